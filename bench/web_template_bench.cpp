// Opening a kept web template through the design program's command against
// opening the same document with the window's own scheme loader
// (LoadSchemeDocument): the command's own work (the picker's answer, the
// kept file's test, the hint, progress and overlay calls) must stay within
// 5 % of the document's reading, rendering and showing.
#include "bench_support.h"

#include "catalog/form_web_temp.h"
#include "catalog/web_template_pick.h"
#include "desk/form_main.h"
#include "placement/web_templates.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "scene/scene.h"
#include "scene/template_document.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

QImage Picture(int width, int height, uint32_t seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) row[x] = (seed * 2654435761u + uint32_t(x * 7 + y * 13)) & 0x00FFFFFFu;
    }
    return image;
}

// A room photo of 3000 x 2000 with twelve textured walls.
QByteArray Document()
{
    tav::Scene scene;
    scene.background = Picture(3000, 2000, 1);
    for (int i = 0; i < 12; ++i) {
        const QRect box((i % 4) * 740 + 20, (i / 4) * 650 + 20, 700, 600);
        tav::RegionPtr region = tav::NewRegion();
        region->quad = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
        region->SetSingleContour({box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()});
        region->realWidth = 3000;
        region->realHeight = 2600;
        region->texture = Picture(box.width(), box.height(), uint32_t(i + 2));
        scene.AppendRegion(region);
    }
    return tav::WriteTemplateDocument(scene);
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    tav::SetProgramFolder(folder.path());
    qputenv("TAV_REGISTRY", folder.filePath(QStringLiteral("registry.json")).toLocal8Bit());
    // The window binds the imaging library from its program folder.
    if (!QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/libTavExtDll.so"),
                     folder.filePath(QStringLiteral("libTavExtDll.so"))))
        return 1;
    QDir().mkpath(folder.filePath(QStringLiteral("temple/web")));
    const QString path = folder.filePath(QStringLiteral("temple/web/room.aspx?id=7"));
    QFile file(path);
    const QByteArray bytes = Document();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return 1;
    file.close();

    tav::ScriptedPrompts prompts;
    tav::desk::TFormMain::Options options;
    options.advertBrowser = false;
    tav::desk::TFormMain form(options);
    if (!form.LibraryBound()) return 1;
    tav::TFormWebTemp picker;
    tav::FormWebTemp = &picker;

    auto direct = [&] {
        if (!form.LoadSchemeDocument(path)) std::abort();
    };
    auto command = [&] {
        prompts.modals.push_back([](QDialog &dialog) {
            static_cast<tav::TFormWebTemp &>(dialog).TemplateUrl = QStringLiteral("http://127.0.0.1:1/t/room.aspx?id=7");
            return tav::kWebTemplateOk;
        });
        form.SpeedButtonWebTempClick();
    };
    auto seconds = [](const auto &step) {
        const auto start = std::chrono::steady_clock::now();
        step();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };

    direct();
    command();
    std::vector<double> ratios;
    // Interleaved pairs, each in turn first, as the machine's load varies.
    for (int i = 0; i < 21; ++i) {
        double a = 0, b = 0;
        if (i % 2 == 0) {
            a = seconds(command);
            b = seconds(direct);
        } else {
            b = seconds(direct);
            a = seconds(command);
        }
        ratios.push_back(a / b);
    }
    if (!prompts.Texts().isEmpty()) return 1;
    std::printf("ratios: webtemplate=%.3f (SpeedButtonWebTempClick of a kept template / its LoadSchemeDocument; goal <= 1.05)\n",
                tav::bench::Median(ratios));
    return 0;
}

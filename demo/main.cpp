// Writes the demo content of a program folder: tavdemo <program folder>.
// Files that are already there are kept, so a user's changes survive.
#include "demo/demo_colours.h"
#include "demo/demo_pictures.h"
#include "demo/demo_report.h"
#include "demo/demo_room.h"
#include "platform/program_folder.h"
#include "render/imaging_library.h"
#include "platform/bitmap.h"
#include "scene/pattern_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

namespace {

bool Missing(const QString &path) { return !QFileInfo::exists(path); }

bool WriteMaterials(const QString &folder)
{
    bool ok = true;
    for (const char *sub : {"/product/jpg", "/product/xjpg", "/product/maps"}) QDir().mkpath(folder + QLatin1String(sub));
    for (const auto &m : tav::demo::DemoMaterials()) {
        const QString jpg = folder + QStringLiteral("/product/jpg/") + m.partsNumber + QStringLiteral(".jpg");
        const QString thumb = folder + QStringLiteral("/product/xjpg/") + m.partsNumber + QStringLiteral(".jpg");
        const QString map = folder + QStringLiteral("/product/maps/") + m.partsNumber + QStringLiteral(".h2d");
        const QImage picture = tav::demo::DrawMaterial(m.partsNumber);
        if (Missing(jpg)) ok = tav::SaveJpeg(picture, jpg) && ok;
        if (Missing(thumb)) ok = tav::SaveJpeg(picture.scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation), thumb) && ok;
        if (Missing(map)) ok = tav::WritePatternFile(map, jpg, 10) && ok;
    }
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tavdemo <program folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    bool ok = WriteMaterials(folder);
    ok = tav::demo::WriteReportTemplate(folder) && ok;
    // The database is made before this program runs; without one there are no colour rows to add.
    const QString database = folder + QStringLiteral("/db/product.cdb");
    if (!Missing(database)) ok = tav::demo::WriteDemoColours(database) && ok;
    QDir().mkpath(folder + QStringLiteral("/start"));
    const QString room = folder + QStringLiteral("/start/room.jpg");
    if (Missing(room)) ok = tav::SaveJpeg(tav::demo::DrawRoomPhoto(), room) && ok;
    const QString start = folder + QStringLiteral("/start/start.tav");
    if (Missing(start)) {
        // The imaging library lies beside this program in the build folder.
        tav::SetProgramFolder(QCoreApplication::applicationDirPath());
        ok = tav::BindImagingLibrary() && tav::demo::WriteDemoRoom(folder, start) && ok;
    }
    return ok ? 0 : 1;
}

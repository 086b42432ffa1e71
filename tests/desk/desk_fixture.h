#pragma once
// A program folder for the design program: the imaging library beside it,
// a typed store, and regions built in code.
#include "catalog/data_module.h"
#include "catalog/product_schema.h"
#include "desk/form_main.h"
#include "platform/program_folder.h"
#include "render/imaging_library.h"
#include "render/renderer.h"
#include "scene/region.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace tav::desk::testing {

// What a reader says of a file that is not the document it should be.
inline const QString kBadDocument = QStringLiteral("文件格式不正确");

// A one-contour region over the box's pixels, its quad the outline box, a
// flat texture.
inline RegionPtr Box(const QString &name, uint8_t kind, QRect box, QColor colour = Qt::darkGreen)
{
    RegionPtr r = NewRegion();
    r->name = name;
    r->kind = kind;
    r->SetSingleContour({box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()});
    r->quad = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    QImage texture(box.size(), QImage::Format_RGB32);
    texture.fill(colour);
    r->texture = texture;
    r->mixFlag = 0;
    return r;
}

class DeskFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previous_ = ProgramFolder();
        SetProgramFolder(dir.path());
        qputenv("TAV_REGISTRY", Path("registry.json").toLocal8Bit());
        UseLibrary(QStringLiteral("libTavExtDll.so"));
    }
    void TearDown() override
    {
        UnbindImagingLibrary();
        SetProgramFolder(previous_);
    }
    // Puts a build of the imaging library into the program folder (empty: none).
    void UseLibrary(const QString &variant)
    {
        const QString target = Path("libTavExtDll.so");
        QFile::remove(target);
        if (!variant.isEmpty()) {
            ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/" + variant, target));
        }
    }
    QString Path(const QString &relative) const { return dir.path() + "/" + relative; }
    void Touch(const QString &relative, const QByteArray &bytes = "x")
    {
        QDir().mkpath(QFileInfo(Path(relative)).absolutePath());
        QFile file(Path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    std::unique_ptr<TFormMain> NewWindow(PackageMerge merge = {})
    {
        TFormMain::Options options;
        options.advertBrowser = false;
        options.mergeUpdatePackages = std::move(merge);
        return std::make_unique<TFormMain>(options);
    }

    QTemporaryDir dir;

private:
    QString previous_;
};

// A shown window over a photo of the test's own, at zoom 1.
class DeskWindowTest : public DeskFolderTest {
protected:
    void SetUp() override
    {
        DeskFolderTest::SetUp();
        window = NewWindow();
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        DeskFolderTest::TearDown();
    }
    void UsePhoto(QSize size)
    {
        QImage photo(size, QImage::Format_RGB32);
        photo.fill(QColor(0xC0, 0xC0, 0xB0));
        window->scene().background = photo;
        window->scenePicture = photo;
        window->ShowScenePicture();
        window->ShowAtZoomOne();
    }
    RegionPtr Add(const RegionPtr &region)
    {
        window->scene().AppendRegion(region);
        return region;
    }
    void Render()
    {
        window->Renderer().RenderAllRegions();
        window->ShowScenePicture();
    }

    std::unique_ptr<TFormMain> window;
};

}  // namespace tav::desk::testing

#pragma once
// A program folder for the design program: the imaging library beside it,
// a typed store, and regions built in code.
#include "catalog/data_module.h"
#include "catalog/product_schema.h"
#include "desk/form_main.h"
#include "render/renderer.h"
#include "support/main_window_fixture.h"

#include <memory>

namespace tav::desk::testing {

using tav::testing::InMetres;
using tav::testing::ShowActive;
using tav::testing::ShowStarted;

// What a reader says of a file that is not the document it should be.
inline const QString kBadDocument = QStringLiteral("文件格式不正确");

// The shared box, its texture laid flat (unlit).
inline RegionPtr Box(const QString &name, uint8_t kind, QRect box, QColor colour = Qt::darkGreen)
{
    RegionPtr r = tav::testing::Box(name, kind, box, colour);
    r->mixFlag = 0;
    return r;
}

class DeskFolderTest : public tav::testing::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        qputenv("TAV_REGISTRY", Path("registry.json").toLocal8Bit());
    }
    std::unique_ptr<TFormMain> NewWindow(PackageMerge merge = {})
    {
        TFormMain::Options options;
        options.advertBrowser = false;
        options.mergeUpdatePackages = std::move(merge);
        return std::make_unique<TFormMain>(options);
    }
};

// A window shown active and focused, over a photo of the test's own, at zoom 1.
class DeskWindowTest : public tav::testing::ShownWindowTest<DeskFolderTest, TFormMain> {
protected:
    void SetUp() override
    {
        DeskFolderTest::SetUp();
        Show(NewWindow());
    }
    void UsePhoto(const QImage &photo)
    {
        window->scene().background = photo;
        window->scenePicture = photo;
        window->ShowScenePicture();
        window->ShowAtZoomOne();
    }
    void UsePhoto(QSize size)
    {
        QImage photo(size, QImage::Format_RGB32);
        photo.fill(QColor(0xC0, 0xC0, 0xB0));
        UsePhoto(photo);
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
};

}  // namespace tav::desk::testing

// Opening documents through the window again and again, and failing to: what
// a read leaves behind, and what a failed read leaves alone.
#include "forge_window_fixture.h"
#include "support/shown_document.h"

#include "catalog/form_sample.h"
#include "platform/prompts.h"
#include "render/shadow_mask.h"
#include "scene/model_file.h"
#include "scene/scene.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <functional>

namespace tav::testing {
namespace {

// Every window in this file starts from these options, with the advert browser turned off.
TFormMain::Options WithoutAdvert()
{
    TFormMain::Options options;
    options.advertBrowser = false;
    return options;
}

// Builds a rectangular region of the given kind whose contour and quad are both the box's corners,
// taken clockwise from the top-left, with a 1000 x 1000 real size and a texture of the box's size
// in one colour.
RegionPtr BoxRegion(uint8_t kind, QRect box, QRgb colour)
{
    RegionPtr region = NewRegion();
    region->kind = kind;
    region->name = QStringLiteral("区域");
    // QRect's right and bottom corners are inclusive pixels (x + width - 1), so the contour covers
    // exactly the box.
    region->SetSingleContour({box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()});
    region->quad = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    region->realWidth = region->realHeight = 1000;
    region->texture = QImage(box.size(), QImage::Format_RGB32);
    region->texture.fill(colour);
    return region;
}

TEST_F(ForgeFolderTest, KeptShadowMasksStayAsAfterTheFirstOpenAndGoWithTheirRegions)
{
    ScriptedPrompts prompts;
    {
        // The author window lives in its own scope, so it is gone before the reader takes its
        // baseline.
        TFormMain author(WithoutAdvert());
        author.show();
        author.scene().background = QImage(640, 480, QImage::Format_RGB32);
        author.scene().background.fill(QColor(200, 180, 150));
        // A 600 x 440 shadow region plus a model flagged to cast a drop shadow give the reader two
        // masks to hold.
        author.scene().AppendRegion(BoxRegion(kShadowRegion, QRect(10, 10, 600, 440), qRgb(90, 90, 90)));
        RegionPtr model = BoxRegion(kModelRegion, QRect(200, 150, 80, 60), qRgb(40, 80, 120));
        model->meshFlag = 1;  // casts its drop shadow
        author.scene().AppendRegion(model);
        prompts.files = {Path("room.tav")};
        ASSERT_TRUE(author.NSaveAsClick());
    }

    TFormMain reader(WithoutAdvert());
    reader.show();
    // The baseline is the shadow-mask byte count before the reader has opened anything.
    const int64_t before = ShadowMaskBytesHeld();
    int64_t afterFirst = 0;
    // Growth would show from the second open on.
    for (int open = 0; open < 4; ++open) {
        prompts.files = {Path("room.tav")};
        reader.NOpenTavFileClick();
        ASSERT_EQ(reader.scene().RegionCount(), 2);
        if (open == 0) {
            afterFirst = ShadowMaskBytesHeld();
            // The shadow region's mask and the model's drop-shadow mask.
            EXPECT_GE(afterFirst - before, int64_t(600) * 440 * 4);
        }
        EXPECT_EQ(ShadowMaskBytesHeld(), afterFirst) << "open " << open;
    }
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join('|').toStdString();

    // The shadow region was appended first, so index 0 removes it: the count falls below its
    // mask's size but stays above the baseline while the model's mask remains; removing the model
    // then returns it to the baseline.
    reader.scene().RemoveRegion(reader.scene().RegionAt(0));
    EXPECT_LT(ShadowMaskBytesHeld() - before, int64_t(600) * 440 * 4);
    EXPECT_GT(ShadowMaskBytesHeld(), before);
    reader.scene().RemoveRegion(reader.scene().RegionAt(0));
    EXPECT_EQ(ShadowMaskBytesHeld(), before);
}

TEST_F(ForgeFolderTest, AFailedReadKeepsTheViewAndItsZoom)
{
    TFormMain window(WithoutAdvert());
    window.show();
    // A 1600 x 1200 background is larger than the view, so at zoom 2 both scroll bars have room to
    // move.
    window.scene().background = QImage(1600, 1200, QImage::Format_RGB32);
    window.scene().background.fill(QColor(200, 180, 150));
    window.Image2->SetPicture(window.scene().background);
    window.DocumentReplaced();
    window.TrackBarScale->setValue(200);
    ASSERT_FLOAT_EQ(window.zoom, 2.0f);
    // Each bar's value is set and its scroll handler called with the same value, as a user scroll
    // would do; the panel geometry and bar values taken next are what the failed read must keep.
    window.ScrollBarX->setValue(300);
    window.ScrollBarXScroll(300);
    window.ScrollBarY->setValue(200);
    window.ScrollBarYScroll(200);
    const QRect panel = window.PanelImage->geometry();
    const QPoint bars(window.ScrollBarX->value(), window.ScrollBarY->value());

    QFile bad(Path("bad.tav"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The text "tav." followed by 40 zero bytes, which the reader refuses with the format message.
    bad.write(QByteArray("tav.").append(QByteArray(40, '\0')));
    bad.close();
    ScriptedPrompts prompts;
    prompts.files = {Path("bad.tav")};
    window.NOpenTavFileClick();

    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("文件格式不正确")});
    // The window had no regions before either, so this shows that the refused read added none.
    EXPECT_EQ(window.scene().RegionCount(), 0);
    EXPECT_FLOAT_EQ(window.zoom, 2.0f);
    EXPECT_EQ(window.TrackBarScale->value(), 200);
    EXPECT_EQ(window.EditScaleZoom->text(), QStringLiteral("200"));
    EXPECT_EQ(window.PanelImage->geometry(), panel);
    EXPECT_EQ(QPoint(window.ScrollBarX->value(), window.ScrollBarY->value()), bars);
    EXPECT_EQ(window.Image2->Picture().size(), QSize(1600, 1200));
}

// Whichever road reads a document over the open one, the caption names the
// file read, the one saving writes, and the side panel shows no region, as
// before any was chosen: the region named there went with its document.
TEST_F(EditingWindowTest, EveryReadNamesItsFileInTheCaptionAndNoRegionInTheSidePanel)
{
    ScriptedPrompts prompts;
    QDir().mkpath(Path("db"));
    CreateProductDatabase(Path("db/product.cdb"));
    TDataModule_Manager module;
    TFormSample sample;
    WriteAll(Path("open.tav"), LaidScheme());
    WriteAll(Path("read.tav"), LaidScheme());
    const RegionPtr cupboard = Box(QStringLiteral("柜"), kModelRegion, QRect(0, 0, 60, 40));
    WriteAll(Path("read.c2d"), WriteModelBytes({*cupboard}, nullptr));
    // Each road pairs a trace name, the path the caption should then name, and a callback that
    // reads the document.
    struct Road {
        const char *name;
        QString path;
        std::function<void()> read;
    };
    const Road roads[] = {
        {"打开", Path("read.tav"),
         [&] {
             prompts.files = {Path("read.tav")};
             window->NOpenTavFileClick();
         }},
        {"装修模板", Path("read.tav"),
         [&] {
             // The library road needs FormSample set; the scripted modal answers the library
             // dialog with 1 after naming read.tav as its template, and FormSample is reset once
             // the click returns.
             FormSample = &sample;
             prompts.modals.push_back([&](QDialog &) {
                 sample.TemplatePath = Path("read.tav");
                 return 1;
             });
             window->ToolButtonSample->click();
             FormSample = nullptr;
         }},
        {"打开模型文件", Path("read.c2d"),
         [&] {
             prompts.files = {Path("read.c2d")};
             window->NOpenModelFileClick();
         }},
    };
    // Each pass first opens open.tav and picks row 1 at zoom 100, so the floor is named in the
    // side panel before the road reads over it.
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        prompts.files = {Path("open.tav")};
        window->NOpenTavFileClick();
        ZoomAndClickRow(*window, 100, 1);
        ASSERT_EQ(window->EditEditName->text(), QStringLiteral("地面"));

        road.read();
        EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join('|').toStdString();
        // The caption is the title, two spaces and the path read.
        EXPECT_EQ(window->windowTitle(), kApplicationTitle + "  " + road.path);
        EXPECT_TRUE(window->ListBoxPoly->selectedItems().isEmpty());
        EXPECT_TRUE(window->scene().CurrentRegion.expired());
        EXPECT_EQ(window->EditEditName->text(), QString());
        // After every road the part size boxes show 6000 and 3000, whichever file was read.
        EXPECT_EQ(window->EditPartW->text(), QStringLiteral("6000"));
        EXPECT_EQ(window->EditPartH->text(), QStringLiteral("3000"));
    }
}

}  // namespace
}  // namespace tav::testing

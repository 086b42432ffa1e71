// Opening documents through the window again and again, and failing to: what
// a read leaves behind, and what a failed read leaves alone.
#include "forge_window_fixture.h"

#include "platform/prompts.h"
#include "render/shadow_mask.h"
#include "scene/scene.h"

#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>

namespace tav::testing {
namespace {

TFormMain::Options WithoutAdvert()
{
    TFormMain::Options options;
    options.advertBrowser = false;
    return options;
}

RegionPtr BoxRegion(uint8_t kind, QRect box, QRgb colour)
{
    RegionPtr region = NewRegion();
    region->kind = kind;
    region->name = QStringLiteral("区域");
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
        TFormMain author(WithoutAdvert());
        author.show();
        author.scene().background = QImage(640, 480, QImage::Format_RGB32);
        author.scene().background.fill(QColor(200, 180, 150));
        author.scene().AppendRegion(BoxRegion(kShadowRegion, QRect(10, 10, 600, 440), qRgb(90, 90, 90)));
        RegionPtr model = BoxRegion(kModelRegion, QRect(200, 150, 80, 60), qRgb(40, 80, 120));
        model->meshFlag = 1;  // casts its drop shadow
        author.scene().AppendRegion(model);
        prompts.files = {Path("room.tav")};
        ASSERT_TRUE(author.NSaveAsClick());
    }

    TFormMain reader(WithoutAdvert());
    reader.show();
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
    window.scene().background = QImage(1600, 1200, QImage::Format_RGB32);
    window.scene().background.fill(QColor(200, 180, 150));
    window.DocumentReplaced();
    window.TrackBarScale->setValue(200);
    ASSERT_FLOAT_EQ(window.zoom, 2.0f);
    window.ScrollBarX->setValue(300);
    window.ScrollBarXScroll(300);
    window.ScrollBarY->setValue(200);
    window.ScrollBarYScroll(200);
    const QRect panel = window.PanelImage->geometry();
    const QPoint bars(window.ScrollBarX->value(), window.ScrollBarY->value());

    QFile bad(Path("bad.tav"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray("tav.").append(QByteArray(40, '\0')));
    bad.close();
    ScriptedPrompts prompts;
    prompts.files = {Path("bad.tav")};
    window.NOpenTavFileClick();

    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("文件格式不正确")});
    EXPECT_EQ(window.scene().RegionCount(), 0);
    EXPECT_FLOAT_EQ(window.zoom, 2.0f);
    EXPECT_EQ(window.TrackBarScale->value(), 200);
    EXPECT_EQ(window.EditScaleZoom->text(), QStringLiteral("200"));
    EXPECT_EQ(window.PanelImage->geometry(), panel);
    EXPECT_EQ(QPoint(window.ScrollBarX->value(), window.ScrollBarY->value()), bars);
    EXPECT_EQ(window.Image2->Picture().size(), QSize(1600, 1200));
}

}  // namespace
}  // namespace tav::testing

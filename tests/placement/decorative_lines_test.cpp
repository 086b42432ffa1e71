// Decorative lines on a scene without a window: the drop box with its
// bounds, the picture reader each program passes, and the undo step that
// only a laid band leaves.
#include "placement/decorative_lines.h"
#include "platform/prompts.h"
#include "render/region_list_commands.h"
#include "render/render_view.h"
#include "render/renderer.h"
#include "scene/scene.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace tav {
namespace {

class DecorativeLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.background = QImage(300, 200, QImage::Format_RGB32);
        scene.background.fill(QColor(180, 170, 160));
        wall = NewRegion();
        wall->name = QStringLiteral("墙面");
        const QPoint tl(20, 10), br(219, 109);  // 200 x 100 pixels
        wall->SetSingleContour({tl, QPoint(br.x(), tl.y()), br, QPoint(tl.x(), br.y())});
        wall->quad = {tl, QPoint(br.x(), tl.y()), br, QPoint(tl.x(), br.y())};
        wall->realWidth = 4000;
        wall->realHeight = 2000;
        wall->texture = QImage(200, 100, QImage::Format_RGB32);
        wall->texture.fill(Qt::darkGreen);
        scene.AppendRegion(wall);
        renderer.RenderAllRegions();
    }
    // A reader that records the files asked for and answers with a red strip.
    ModelPictureReader Reader(bool gives = true)
    {
        return [this, gives](const QString &file) {
            asked << file;
            QImage strip(20, 4, QImage::Format_RGB32);
            strip.fill(Qt::red);
            return gives ? strip : QImage();
        };
    }

    ScriptedPrompts prompts;
    Scene scene;
    OffscreenRenderView view;
    RegionRenderer renderer{scene, view};
    RegionPtr wall;
    QStringList asked;
};

TEST_F(DecorativeLineTest, TheBoxCountsOnePixelPastTheOutlineAndNothingElse)
{
    struct Case {
        QPoint at;
        bool laid;
    };
    for (const Case c : {Case{QPoint(19, 50), false}, Case{QPoint(20, 9), false}, Case{QPoint(221, 50), false},
                         Case{QPoint(100, 111), false}, Case{QPoint(20, 10), true}, Case{QPoint(220, 50), true},
                         Case{QPoint(100, 110), true}}) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.at.x()).arg(c.at.y()).toStdString());
        const QImage before = wall->texture;
        asked.clear();
        const bool laid = LayDecorativeLine(renderer, wall, c.at.x(), c.at.y(), QStringLiteral("/l.c2d"), 100, Reader());
        // Outside the box the file is not even read.
        EXPECT_EQ(asked.size(), c.laid ? 1 : 0);
        EXPECT_EQ(laid, c.laid);
        EXPECT_EQ(scene.undoStack.size(), c.laid ? 1u : 0u);
        if (!c.laid) continue;
        // A band from a point inside runs across the wall.
        if (c.at.y() < 100) {
            EXPECT_NE(wall->texture, before);
        }
        EXPECT_TRUE(UndoLastStep(renderer).reverted);
        EXPECT_EQ(wall->texture, before);
    }
}

TEST_F(DecorativeLineTest, AFileWithoutPictureOrAWallWithoutHeightLaysNothing)
{
    const QImage before = wall->texture;
    EXPECT_FALSE(LayDecorativeLine(renderer, wall, 50, 50, QStringLiteral("/none.c2d"), 100, Reader(false)));
    wall->realHeight = 0;
    EXPECT_FALSE(LayDecorativeLine(renderer, wall, 50, 50, QStringLiteral("/l.c2d"), 100, Reader()));
    EXPECT_EQ(asked, (QStringList{"/none.c2d", "/l.c2d"}));
    EXPECT_TRUE(scene.undoStack.empty());
    EXPECT_EQ(wall->texture, before);
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

}  // namespace
}  // namespace tav

// Dropping the product picture on the dressed demo room and dragging the
// laying band in the design program.
#include "desk_fixture.h"

#include "catalog/product_list.h"
#include "demo/demo_models.h"
#include "demo/demo_pictures.h"
#include "demo/demo_room.h"
#include "placement/product_choice.h"
#include "placement/product_drops.h"
#include "platform/bitmap.h"
#include "platform/prompts.h"
#include "render/frame_record.h"
#include "render/picture_image.h"
#include "scene/geometry.h"
#include "scene/region_ops.h"

#include <QLineEdit>
#include <QListWidget>

namespace tav::desk::testing {
namespace {

class DeskDropTest : public DeskWindowTest {
protected:
    void SetUp() override
    {
        DeskWindowTest::SetUp();
        QDir().mkpath(Path("product/jpg"));
        for (const auto &m : demo::DemoMaterials())
            ASSERT_TRUE(SaveJpeg(demo::DrawMaterial(m.partsNumber), Path("product/jpg/" + m.partsNumber + ".jpg")));
        for (const demo::DemoModel &m : demo::DemoModels()) ASSERT_TRUE(demo::WriteDemoModelFile(m, dir.path()));
        ASSERT_TRUE(demo::BuildDemoRoom(window->scene(), dir.path()));
        window->scenePicture = window->scene().background;
        window->ShowAtZoomOne();
        Render();
        wall = window->scene().RegionAt(WallIndex());
        window->ImageParts->SetPicture(QImage(40, 40, QImage::Format_RGB32));
    }
    static int WallIndex() { return 3; }  // "背景墙"
    // The model becomes the current product as the panel would show it.
    void UseModel(const demo::DemoModel &m, const QString &memo)
    {
        window->productKind = kProductModel;
        window->productInfo = demo::DemoModelInfo(m);
        window->productInfo.replace("PSTypeMemo=" + m.memo + "&", "PSTypeMemo=" + memo + "&");
        window->EditPartsWidth->setText(QString::number(m.widthMm));
        window->EditPartsHeight->setText(QString::number(m.heightMm));
    }
    demo::DemoModel Model(int i) const { return demo::DemoModels()[size_t(i)]; }
    QPoint WallCentre() const
    {
        const auto &q = wall->quad;
        return QPoint((q[0].x() + q[2].x()) / 2, (q[0].y() + q[2].y()) / 2);
    }
    RegionPtr Drop(QPoint at)
    {
        const int before = window->scene().RegionCount();
        window->Image1DragDrop(window->ImageParts, at.x(), at.y());
        if (window->scene().RegionCount() == before) return nullptr;
        return window->scene().CurrentRegion.lock();
    }
    // Points off the photo, far enough apart that models dropped there do not meet.
    QPoint Outside(int i = 0) const { return QPoint(window->scene().background.width() + 400 + 1200 * i, 300); }

    ScriptedPrompts prompts;
    RegionPtr wall;
};

// Twice the area of the triangle: zero when c lies on the line through a and b.
double Cross(QPoint a, QPoint b, QPoint c)
{
    return double(b.x() - a.x()) * (c.y() - a.y()) - double(b.y() - a.y()) * (c.x() - a.x());
}

TEST_F(DeskDropTest, ModelsArePlacedAsTheirKindAsks)
{
    // A door stands on the wall's bottom line, drawn right after the wall.
    UseModel(Model(0), QStringLiteral("门"));
    const RegionPtr door = Drop(WallCentre());
    ASSERT_TRUE(door);
    const QPoint br = wall->quad[2], bl = wall->quad[3];
    const double length = std::hypot(br.x() - bl.x(), br.y() - bl.y());
    EXPECT_LE(std::abs(Cross(bl, br, door->quad[2])) / length, 1.0);
    EXPECT_LE(std::abs(Cross(bl, br, door->quad[3])) / length, 1.0);
    EXPECT_EQ(window->scene().FindRegionIndex(door), WallIndex() + 1);
    EXPECT_EQ(door->name, QStringLiteral("实木门"));
    EXPECT_EQ(door->partsInfo, window->productInfo);
    EXPECT_EQ(window->ListBoxPoly->currentRow(), WallIndex() + 1);

    // A general model is laid in the wall's plane at its real size, and
    // stands upright, centred on the point, over nothing.
    UseModel(Model(1), QStringLiteral("一般模型"));
    const RegionPtr onWall = Drop(WallCentre() + QPoint(5, -40));
    ASSERT_TRUE(onWall);
    EXPECT_EQ(onWall->realWidth, Model(1).widthMm);
    EXPECT_EQ(window->scene().FindRegionIndex(onWall), WallIndex() + 1);
    const QPoint free = Outside();
    const RegionPtr upright = Drop(free);
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->quad[0].y(), upright->quad[1].y());
    EXPECT_EQ(upright->quad[0].x(), upright->quad[3].x());
    EXPECT_EQ(window->scene().FindRegionIndex(upright), window->scene().RegionCount() - 1);
    const QPoint size = RegionPixelSize(*upright), lo = RegionMinCorner(*upright);
    EXPECT_NEAR(upright->offsetX + upright->scaleX / 100.0 * size.x() / 2 + lo.x(), free.x(), 1);

    // 1000 mm of picture model is 200 pixels, whatever its picture.
    UseModel(Model(2), QString());
    window->EditPartsWidth->setText("1000");
    const RegionPtr picture = Drop(Outside(1));
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->kind, kPictureModel);
    EXPECT_NEAR(picture->quad[1].x() - picture->quad[0].x() + 1, 200, 1);

    // A ceiling lamp hangs from the point and casts no shadow.
    UseModel(Model(3), QString());
    const QPoint at = Outside(2);
    const RegionPtr lamp = Drop(at);
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->offsetY, at.y());
    EXPECT_EQ(lamp->meshFlag, 0);
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join("|").toStdString();
}

TEST_F(DeskDropTest, AWallOfNoRealSizeIsNoSurfaceToStandOn)
{
    // Its ratio of sizes would place the door nowhere: it is placed freely instead.
    wall->realWidth = 0;
    UseModel(Model(0), QStringLiteral("门"));
    const RegionPtr door = Drop(WallCentre());
    ASSERT_TRUE(door);
    EXPECT_EQ(window->scene().FindRegionIndex(door), window->scene().RegionCount() - 1);
    EXPECT_EQ(door->quad[0].y(), door->quad[1].y());
}

TEST_F(DeskDropTest, ReplacingAModelAsksAndUndoRunsCleanAfterwards)
{
    UseModel(Model(1), QString());
    const RegionPtr cabinet = Drop(Outside());
    ASSERT_TRUE(cabinet);
    // A material laid on it leaves an undo step acting on it.
    window->productKind = kProductMaterial;
    window->ImageParts->SetPicture(demo::DrawMaterial(demo::DemoMaterials()[0].partsNumber));
    window->Image1DragDrop(window->ImageParts, Outside().x(), Outside().y());
    ASSERT_FALSE(window->scene().undoStack.empty());

    const QPoint on = cabinet->quad[0] + QPoint(cabinet->offsetX + 5, cabinet->offsetY + 5);
    // Yes replaces the model: it is gone with the steps that acted on it.
    UseModel(Model(4), QString());
    prompts.answers.push_back(Answer::Yes);
    const RegionPtr set = Drop(on);
    ASSERT_TRUE(set);
    EXPECT_LT(window->scene().FindRegionIndex(cabinet), 0);
    EXPECT_EQ(prompts.Texts(), QStringList({kReplaceModelQuestion}));

    // No keeps both, the new model placed freely at the point.
    UseModel(Model(1), QString());
    prompts.answers.push_back(Answer::No);
    const RegionPtr second = Drop(on);
    ASSERT_TRUE(second);
    EXPECT_GE(window->scene().FindRegionIndex(set), 0);
    EXPECT_EQ(prompts.Texts(), QStringList({kReplaceModelQuestion, kReplaceModelQuestion}));

    // Undoing every step afterwards runs clean.
    while (!window->scene().undoStack.empty()) window->UndoLastStep();
    EXPECT_GE(window->scene().FindRegionIndex(set), 0);
    EXPECT_GE(window->scene().FindRegionIndex(second), 0);
}

TEST_F(DeskDropTest, EachDemoModelDropsOntoTheDressedRoom)
{
    for (const demo::DemoModel &m : demo::DemoModels()) {
        SCOPED_TRACE(m.partsNumber.toStdString());
        UseModel(m, m.memo);
        const int before = window->scene().RegionCount();
        for (int i = 0; i < 3; ++i) prompts.answers.push_back(Answer::No);
        const RegionPtr model = Drop(WallCentre());
        ASSERT_TRUE(model);
        EXPECT_GT(window->scene().RegionCount(), before);
        EXPECT_FALSE(model->texture.isNull());
        EXPECT_EQ(model->partsInfo, window->productInfo);
    }
    // Models dropped on earlier ones ask first; nothing else is said.
    for (const QString &text : prompts.Texts()) EXPECT_EQ(text, kReplaceModelQuestion);
}

// Mean luminance of an area of a picture.
double MeanBrightness(const QImage &picture, QRect area)
{
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = picture.pixel(x, y);
            sum += 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
        }
    return sum / (double(area.width()) * area.height());
}

QRect InnerHalf(QRect r) { return QRect(r.x() + r.width() / 4, r.y() + r.height() / 4, r.width() / 2, r.height() / 2); }

TEST_F(DeskDropTest, EachDemoModelLooksInTheRoomAsItsThumbnailDoes)
{
    // Without drop shadows what a drop changes is the model alone.
    window->scene().ShadowsEnabled = false;
    Render();
    const QImage room = window->scenePicture.convertToFormat(QImage::Format_RGB32);
    for (const demo::DemoModel &m : demo::DemoModels()) {
        SCOPED_TRACE(m.partsNumber.toStdString());
        const QString thumbnail = Path("product/xjpg/" + m.partsNumber + ".jpg");
        QDir().mkpath(Path("product/xjpg"));
        ASSERT_EQ(MakeJpegThumbnail(Path("product/jpg/" + m.partsNumber + ".jpg"), thumbnail, 100), 1);
        const QImage shownSmall = LoadPicture(thumbnail);

        std::vector<RegionPtr> bare;
        for (int i = 0; i < window->scene().RegionCount(); ++i) bare.push_back(window->scene().RegionAt(i));
        UseModel(m, m.memo);
        const RegionPtr model = Drop(WallCentre());
        ASSERT_TRUE(model);
        model->meshFlag = 0;
        Render();
        const QImage dressed = window->scenePicture.convertToFormat(QImage::Format_RGB32);
        // Where the model's paint changed the room (a lamp's glow reaches
        // past its picture).
        const QRect area = RegionFrameArea(window->scene(), *model, room.rect());
        QRect changed;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (room.pixel(x, y) != dressed.pixel(x, y)) changed |= QRect(x, y, 1, 1);
        ASSERT_GT(changed.width(), 8);
        const double inRoom = MeanBrightness(dressed, InnerHalf(changed));
        const double small = MeanBrightness(shownSmall, InnerHalf(shownSmall.rect()));
        EXPECT_NEAR(inRoom / small, 1.0, 0.15) << inRoom << " in the room against " << small;

        // The room as it was for the next model.
        std::vector<RegionPtr> dropped;
        for (int i = 0; i < window->scene().RegionCount(); ++i)
            if (std::find(bare.begin(), bare.end(), window->scene().RegionAt(i)) == bare.end())
                dropped.push_back(window->scene().RegionAt(i));
        for (const RegionPtr &r : dropped) window->scene().RemoveRegion(r);
        window->scene().ClearUndo();
        Render();
    }
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join("|").toStdString();
}

TEST_F(DeskDropTest, BandsLayMaterialsAndStretchModels)
{
    window->productKind = kProductMaterial;
    window->ImageParts->SetPicture(demo::DrawMaterial(demo::DemoMaterials()[0].partsNumber));
    const QPoint a = WallCentre();
    const auto band = [&](QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
        window->Image1MouseDown(button, {}, from.x(), from.y());
        if (from != to) window->Image1MouseMove(Qt::LeftButton, {}, to.x(), to.y());
        window->Image1MouseUp(button, {}, to.x(), to.y());
    };

    // A click or a one-pixel band only ends the band.
    const QImage texture = wall->texture;
    band(a, a);
    band(a, a + QPoint(1, 40));
    band(a, a + QPoint(40, 1));
    EXPECT_TRUE(window->scene().undoStack.empty());
    EXPECT_EQ(wall->texture, texture);
    EXPECT_FALSE(window->bandActive);

    // A material band (the middle button starts one too) is one undo step.
    band(a, a + QPoint(-40, -30), Qt::MiddleButton);
    ASSERT_EQ(window->scene().undoStack.size(), 1u);
    EXPECT_NE(wall->texture, texture);
    // Never reordered: the start stays the first corner.
    EXPECT_EQ(window->bandStart, a);
    window->UndoLastStep();
    EXPECT_EQ(wall->texture, texture);

    // A door band takes the band seen in the wall's perspective and sits
    // just after the wall: the start and the end are its first and third
    // corners, and the other two lie where the rectangle the two span in
    // the wall's plane is seen. The wall leans away to the right and down.
    wall->quad = {QPoint(300, 166), QPoint(723, 246), QPoint(703, 380), QPoint(320, 448)};
    UseModel(Model(0), QStringLiteral("门"));
    window->SetItemIndex(-1);
    const int count = window->scene().RegionCount();
    band(QPoint(400, 250), QPoint(600, 380));
    ASSERT_GT(window->scene().RegionCount(), count);
    const RegionPtr door = window->scene().RegionAt(WallIndex() + 1);
    EXPECT_EQ(door->quad[0], QPoint(400, 250));
    EXPECT_EQ(door->quad[2], QPoint(600, 380));
    // In the plane, the band spans (351.6, 233.0) to (540.4, 415.1) of the
    // quad's box; seen again, its other corners are (610.0, 269.6) and
    // (403.3, 407.4), a pixel or two off where the points are whole.
    const auto near = [](QPoint seen, QPoint wanted) {
        return std::abs(seen.x() - wanted.x()) <= 2 && std::abs(seen.y() - wanted.y()) <= 2;
    };
    EXPECT_PRED2(near, door->quad[1], QPoint(610, 270));
    EXPECT_PRED2(near, door->quad[3], QPoint(403, 407));
    EXPECT_EQ(window->scene().CurrentRegion.lock(), door);
    EXPECT_TRUE(window->scene().undoStack.empty());

    // A model of another kind stands upright in its band, at the end of the list.
    UseModel(Model(1), QStringLiteral("一般模型"));
    window->SetItemIndex(-1);
    band(QPoint(650, 280), QPoint(690, 360));
    const RegionPtr upright = window->scene().CurrentRegion.lock();
    ASSERT_TRUE(upright);
    EXPECT_NE(upright, door);
    EXPECT_EQ(window->scene().FindRegionIndex(upright), window->scene().RegionCount() - 1);
    EXPECT_EQ(upright->quad, (std::array<QPoint, 4>{QPoint(650, 280), QPoint(690, 280), QPoint(690, 360), QPoint(650, 360)}));
}

}  // namespace
}  // namespace tav::desk::testing

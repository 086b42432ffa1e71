// Model commands on the scene: placing an inserted model, the move handle's
// drag, copy, mirror, drawing order, turning a region into a model and the
// context menu's enable table.
#include "imaging_test_support.h"
#include "region_test_support.h"
#include "scene/document_fixture.h"

#include "render/model_editing.h"
#include "scene/scene.h"

namespace tav {
namespace {

using testing::Picture;
using testing::Region;

class ModelEditingTest : public ::testing::Test {
protected:
    // Creates a named region of the given kind at x through the Region helper and appends it to
    // the scene.
    RegionPtr Add(const QString &name, uint8_t kind, int x = 0)
    {
        RegionPtr r = Region(name, kind, x);
        scene.AppendRegion(r);
        return r;
    }
    // A composite parent with two parts after it.
    RegionPtr AddComposite()
    {
        // The parent is at x 50 and its parts 门0 and 门1 at x 50 and 55. Each part's list text is
        // its name prefixed with "[柜]".
        RegionPtr parent = Add(QStringLiteral("柜"), kModelRegion, 50);
        for (int i = 0; i < 2; ++i) {
            RegionPtr part = Region(QStringLiteral("门%1").arg(i), kModelRegion, 50 + 5 * i);
            part->parent = parent;
            scene.AppendRegion(part, QStringLiteral("[柜]") + part->name);
        }
        return parent;
    }
    Scene scene;
};

TEST_F(ModelEditingTest, InsertedModelGoesBesideAWallOrToTheOrigin)
{
    RegionPtr wall = Add(QStringLiteral("左墙面"), kPlainRegion, 30);
    wall->quad = {QPoint(31, 1), QPoint(40, 2), QPoint(39, 9), QPoint(30, 8)};
    Add(QStringLiteral("地"), kPlainRegion);
    RegionPtr composite = AddComposite();
    // The 3 counts the composite and its two parts, the last three entries. The composite is moved
    // to just after the wall while its parts stay at the end.
    RegionPtr placed = PlaceInsertedModel(scene, 3, wall);
    EXPECT_EQ(placed, composite);
    EXPECT_EQ(scene.RegionAt(1), composite);
    EXPECT_EQ(scene.ListText(1), QStringLiteral("柜"));
    EXPECT_EQ(composite->quad, wall->quad);
    // Besides taking the wall's quad, the composite gets an offset of (30, 0).
    EXPECT_EQ(QPoint(composite->offsetX, composite->offsetY), QPoint(30, 0));
    // The parts stay at the end.
    EXPECT_EQ(scene.ListText(3), QStringLiteral("[柜]门0"));

    RegionPtr model = Add(QStringLiteral("椅"), kModelRegion, 70);
    model->offsetX = 2;
    // The count 1 picks the last entry, 椅. Beside a plain floor it stays last, and its offsetX
    // goes from 2 to -68.
    EXPECT_EQ(PlaceInsertedModel(scene, 1, scene.RegionAt(2)), model);
    EXPECT_EQ(scene.RegionAt(5), model);
    EXPECT_EQ(QPoint(model->offsetX, model->offsetY), QPoint(-68, 0));
}

TEST_F(ModelEditingTest, OneDragIsOneUndoStep)
{
    RegionPtr parent = AddComposite();
    ModelDrag drag;
    // A plain region does not move.
    Add(QStringLiteral("地"), kPlainRegion);
    // Index 3 is the plain floor, so no drag happens and nothing is returned.
    EXPECT_FALSE(drag.Move(scene, 3, 5, 5, 1.0f));
    // Index 2 is a part, so its parent moves. At zoom 2 each 9-pixel move counts as 4, and five
    // moves give 20.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(drag.Move(scene, 2, 9, -9, 2.0f), parent);
    // Grabbing a part moves the composite, 9 screen pixels at zoom 2 being 4.
    EXPECT_EQ(QPoint(parent->offsetX, parent->offsetY), QPoint(20, -20));
    // Five moves make one step, whose saved copy holds the offset from before the drag.
    ASSERT_EQ(scene.undoStack.size(), 1u);
    const UndoObject &step = *scene.undoStack[0];
    EXPECT_EQ(step.kind, kUndoModelMoved);
    EXPECT_EQ(step.targetRegion.lock(), parent);
    EXPECT_EQ(QPoint(step.saved->offsetX, step.saved->offsetY), QPoint(0, 0));
    // End returns the moved parent once. After that a new Move opens a second step.
    EXPECT_EQ(drag.End(scene, 2), parent);
    EXPECT_FALSE(drag.End(scene, 2));
    drag.Move(scene, 0, 1, 1, 1.0f);
    EXPECT_EQ(scene.undoStack.size(), 2u);
}

TEST_F(ModelEditingTest, CopyTakesTheWholeCompositeFifteenPixelsOn)
{
    RegionPtr parent = AddComposite();
    parent->offsetX = 3;
    // Index 2 is the part 门1. The copy is its whole composite, inserted after the original's parts
    // as index 3, with its own parts at 4 and 5.
    RegionPtr copy = CopyModel(scene, scene.RegionAt(2));
    ASSERT_TRUE(copy);
    ASSERT_EQ(scene.RegionCount(), 6);
    EXPECT_EQ(scene.RegionAt(3), copy);
    EXPECT_NE(copy, parent);
    // Offset (3, 0) plus 15 on each axis gives (18, 15).
    EXPECT_EQ(QPoint(copy->offsetX, copy->offsetY), QPoint(18, 15));
    EXPECT_EQ(scene.RegionAt(4)->Parent(), copy);
    EXPECT_EQ(scene.ListText(5), QStringLiteral("[柜]门1"));
    EXPECT_EQ(scene.RegionAt(1)->Parent(), parent);

    RegionPtr lamp = Add(QStringLiteral("灯"), kPictureModel);
    lamp->texture = Picture(4, 4, Qt::red, QImage::Format_ARGB32);
    RegionPtr lampCopy = CopyModel(scene, lamp);
    ASSERT_TRUE(lampCopy);
    // A copied picture model gets no angle record, and a plain region is not copied at all.
    EXPECT_EQ(scene.AngleRecordOf(lampCopy.get()), nullptr);
    EXPECT_FALSE(CopyModel(scene, Add(QStringLiteral("地"), kPlainRegion)));
}

TEST_F(ModelEditingTest, LayersSwapOnlyModelsOutsideGroups)
{
    RegionPtr a = Add(QStringLiteral("a"), kModelRegion);
    RegionPtr b = Add(QStringLiteral("b"), kPlainRegion);
    // Cases: index -1 has no entry, index 1 is plain, and a move the wrong way leaves the order.
    // Moving up swaps a behind b.
    EXPECT_EQ(MoveModelLayer(scene, -1, true, {}), LayerChange::NoEntry);
    EXPECT_EQ(MoveModelLayer(scene, 1, false, {}), LayerChange::NotModel);
    EXPECT_EQ(MoveModelLayer(scene, 0, false, {0}), LayerChange::Unchanged);
    EXPECT_EQ(MoveModelLayer(scene, 0, true, {0}), LayerChange::Moved);
    EXPECT_EQ(scene.RegionAt(1), a);
    EXPECT_EQ(scene.ListText(0), QStringLiteral("b"));
    EXPECT_EQ(MoveModelLayer(scene, 1, true, {1}), LayerChange::Unchanged);

    // Once a and b share a group, the move is refused and a keeps index 1.
    auto group = std::make_unique<TavGroupPL>();
    group->members = {a, b};
    scene.groups.push_back(std::move(group));
    EXPECT_EQ(MoveModelLayer(scene, 1, false, {1}), LayerChange::GroupMember);
    EXPECT_EQ(scene.RegionAt(1), a);
}

TEST_F(ModelEditingTest, MirrorActsOnTheCompositeParent)
{
    RegionPtr parent = AddComposite();
    parent->quad = {QPoint(50, 0), QPoint(60, 1), QPoint(59, 9), QPoint(51, 8)};
    EXPECT_EQ(MirrorModel(scene, 1, true), parent);
    // Mirroring on x sends the first corner from x 50 to 60, the other side of the box. Index 7
    // has no entry, so nothing is mirrored.
    EXPECT_EQ(parent->quad[0].x(), 60);
    EXPECT_FALSE(MirrorModel(scene, 7, false));
}

TEST_F(ModelEditingTest, PlainRegionTurnsIntoAModelLitByThePhoto)
{
    scene.background = Picture(40, 20, Qt::blue);
    RegionPtr plain = Add(QStringLiteral("地"), kPlainRegion, 2);
    ASSERT_TRUE(TurnIntoModel(scene, plain));
    EXPECT_EQ(plain->kind, kModelRegion);
    EXPECT_EQ(plain->lightMap.size(), QSize(10, 10));
    // The 10x10 light map is copied from the photo shifted by the region's x of 2, so pixel (9, 9)
    // matches background (11, 9).
    EXPECT_EQ(plain->lightMap.pixel(9, 9), scene.background.pixel(11, 9));
    // A region already turned into a model is refused the second time.
    EXPECT_FALSE(TurnIntoModel(scene, plain));
}

TEST_F(ModelEditingTest, ContextMenuEnableTable)
{
    RegionPtr model = Add(QStringLiteral("m"), kModelRegion);
    ModelMenuState s = PopupMenu2State(scene, 0, true, false);
    EXPECT_TRUE(s.upLayer && s.saveModel && s.copyModel && s.clearBackmap && s.mirrorX);
    EXPECT_FALSE(s.downLayer);
    EXPECT_EQ(MoveModelLayer(scene, 0, true, {0}), LayerChange::Unchanged);

    Add(QStringLiteral("m2"), kModelRegion);
    s = PopupMenu2State(scene, 1, true, false);
    EXPECT_TRUE(s.downLayer);
    EXPECT_FALSE(s.upLayer);
    // With the last two flags reversed, the save, copy, clear, frame and light entries are all
    // disabled.
    s = PopupMenu2State(scene, 1, false, true);
    EXPECT_FALSE(s.saveModel || s.clearBackmap || s.copyModel || s.addFrame || s.lightSetVisible);

    RegionPtr lamp = Add(QStringLiteral("灯"), kPictureModel);
    // A picture model with this parts info enables the frame and shadow entries, but not the
    // layer, mirror or mesh ones.
    lamp->partsInfo = QStringLiteral("PSTypeName=吊灯");
    s = PopupMenu2State(scene, 2, true, true);
    EXPECT_TRUE(s.saveModel && s.copyModel && s.deleteModel && s.addFrame && s.frameNext && s.setShadow);
    EXPECT_TRUE(s.clearBackmap);  // kept as it was
    EXPECT_FALSE(s.upLayer || s.mirrorX || s.transMesh);

    RegionPtr plain = Add(QStringLiteral("地"), kPlainRegion);
    s = PopupMenu2State(scene, 3, true, false);
    EXPECT_TRUE(s.transMesh && s.saveModel);
    EXPECT_FALSE(s.delMesh || s.copyModel || s.clearBackmap);
    // A mesh owned by the plain region is what enables its delete-mesh entry.
    auto mesh = std::make_unique<TavPolygonMesh>();
    mesh->owner = plain;
    scene.meshes.push_back(std::move(mesh));
    EXPECT_TRUE(PopupMenu2State(scene, 3, true, false).delMesh);
}

}  // namespace
}  // namespace tav

// Undo and the region list's commands on a scene without windows.
#include "imaging_test_support.h"
#include "region_test_support.h"

#include "render/material_laying.h"
#include "render/model_editing.h"
#include "render/region_list_commands.h"
#include "render/render_view.h"
#include "render/renderer.h"
#include "scene/region_meshes.h"
#include "scene/region_ops.h"
#include "scene/template_document.h"
#include "scene/scene.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using test::RectRegion;

// Members are built in declaration order, so scene and view exist before the renderer takes
// references to them. UndoLastStep works through that renderer.
class ListCommandsTest : public test::ImagingTest {
protected:
    void SetUp() override
    {
        test::ImagingTest::SetUp();
        scene.background = test::RampPicture(200, 150);
    }
    // Adds a grey-textured rectangle whose cached picture equals its texture. Its list entry
    // starts as its plain name.
    RegionPtr Add(const QString &name, uint8_t kind = kPlainRegion, QRect box = QRect(10, 10, 40, 30))
    {
        RegionPtr r = RectRegion(kind, box);
        r->name = name;
        r->texture = QImage(box.size(), QImage::Format_RGB32);
        r->texture.fill(Qt::gray);
        r->cached = r->texture;
        scene.AppendRegion(r, name);
        return r;
    }
    QStringList Names() const
    {
        QStringList names;
        for (const RegionPtr &r : scene.Regions()) names << r->name;
        return names;
    }
    QStringList Entries() const
    {
        QStringList texts;
        for (int i = 0; i < scene.RegionCount(); ++i) texts << scene.ListText(i);
        return texts;
    }

    Scene scene;
    OffscreenRenderView view;
    RegionRenderer renderer{scene, view};
};

TEST_F(ListCommandsTest, TextureDeleteUndoUndoBringsTheRegionAndItsOldTexture)
{
    for (const char *name : {"a", "b", "c"}) Add(name);
    const RegionPtr b = scene.RegionAt(1);
    const QImage before = b->texture;
    // The texture step records the grey texture before it is turned red, so two undos are needed
    // to reach it again.
    scene.undoStack.push_back(TextureUndoStep(b));
    b->texture.fill(Qt::red);

    ASSERT_TRUE(DeleteRegions(scene, {1}, 1));
    EXPECT_EQ(Names(), (QStringList{"a", "c"}));
    ASSERT_EQ(scene.undoStack.size(), 2u);
    EXPECT_EQ(scene.undoStack.back()->kind, kUndoRegionDeleted);

    UndoOutcome undone = UndoLastStep(renderer);
    EXPECT_EQ(undone.inserted, std::vector<int>{1});
    EXPECT_EQ(Names(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(scene.RegionAt(1)->texture.pixel(0, 0), QColor(Qt::red).rgb());
    undone = UndoLastStep(renderer);
    EXPECT_TRUE(undone.reverted);
    EXPECT_EQ(scene.RegionAt(1)->texture, before);
    EXPECT_FALSE(UndoLastStep(renderer).reverted);  // empty
}

TEST_F(ListCommandsTest, DeletedRegionsComeBackEachAtItsOwnIndex)
{
    for (const char *name : {"a", "b", "c", "d", "e"}) Add(name);
    // Deleting two regions records a kUndoRegionsDeleted step, where one region records
    // kUndoRegionDeleted. Undo reports the reinserted indices in ascending order.
    ASSERT_TRUE(DeleteRegions(scene, {1, 3}, 3));
    EXPECT_EQ(Names(), (QStringList{"a", "c", "e"}));
    EXPECT_EQ(scene.undoStack.back()->kind, kUndoRegionsDeleted);
    const UndoOutcome undone = UndoLastStep(renderer);
    EXPECT_EQ(Names(), (QStringList{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(undone.inserted, (std::vector<int>{1, 3}));
    // The list entries stay in step with the region order after the reinsertion.
    EXPECT_EQ(Entries(), Names());
}

TEST_F(ListCommandsTest, APartDeletesItsWholeCompositeAndUndoRepointsTheParts)
{
    Add("floor");
    const RegionPtr parent = Add("chair", kModelRegion);
    for (const char *name : {"seat", "back"}) {
        RegionPtr part = Add(name, kModelRegion);
        part->parent = parent;
        // Entries of parts carry their parent's name in brackets.
        scene.SetListText(scene.RegionCount() - 1, "[chair]" + part->name);
    }
    Add("wall");
    // Selecting any part deletes the parent and every part together.
    ASSERT_TRUE(DeleteRegions(scene, {3}, 3));  // only "back" selected
    EXPECT_EQ(Names(), (QStringList{"floor", "wall"}));
    UndoLastStep(renderer);
    EXPECT_EQ(Names(), (QStringList{"floor", "chair", "seat", "back", "wall"}));
    EXPECT_EQ(Entries(), (QStringList{"floor", "chair", "[chair]seat", "[chair]back", "wall"}));
    // The restored parts' Parent() is the restored chair now at index 1.
    EXPECT_EQ(scene.RegionAt(2)->Parent(), scene.RegionAt(1));
    EXPECT_EQ(scene.RegionAt(3)->Parent(), scene.RegionAt(1));
    // Renaming the parent renames the prefix of its parts' entries.
    RenameRegion(scene, 1, "sofa");
    EXPECT_EQ(Entries(), (QStringList{"floor", "sofa", "[sofa]seat", "[sofa]back", "wall"}));
}

TEST_F(ListCommandsTest, MoveDeleteUndoUndoBringsTheModelBackThenItsOffset)
{
    Add("floor");
    const RegionPtr model = Add("sofa", kModelRegion);
    auto moved = std::make_unique<UndoObject>();
    moved->kind = kUndoModelMoved;
    moved->targetRegion = model;
    // The step keeps a copy of the model from before the move, so undoing it brings back offset 0.
    moved->saved = CloneRegion(*model);
    scene.undoStack.push_back(std::move(moved));
    model->offsetX = 25;
    ASSERT_TRUE(DeleteRegions(scene, {1}, 1));
    UndoLastStep(renderer);
    ASSERT_EQ(scene.RegionCount(), 2);
    EXPECT_EQ(scene.RegionAt(1)->offsetX, 25);
    const UndoOutcome undone = UndoLastStep(renderer);
    // The move step still finds the model after the model has been deleted and restored, and it
    // reports that restored region as its target.
    EXPECT_EQ(undone.target, scene.RegionAt(1));
    EXPECT_EQ(scene.RegionAt(1)->offsetX, 0);
}

TEST_F(ListCommandsTest, MergeDropsTheStepsOfTheMergedRegions)
{
    const RegionPtr a = Add("a", kPlainRegion, QRect(0, 0, 20, 20));
    Add("b", kPlainRegion, QRect(50, 50, 20, 20));
    Add("c");
    a->brightness = 30;
    a->blur = 9;
    scene.undoStack.push_back(TextureUndoStep(a));
    scene.undoStack.push_back(TextureUndoStep(scene.RegionAt(2)));
    // Merging a and b leaves one region, which takes a's name and brightness. Blur is reset to 0,
    // there is no texture, and it holds two contours. It is placed after the unmerged c, at index
    // 1.
    const int merged = MergeRegions(scene, {0, 1}, 0);
    ASSERT_EQ(merged, 1);
    const RegionPtr m = scene.RegionAt(1);
    EXPECT_EQ(Names(), (QStringList{"c", "a"}));
    EXPECT_EQ(m->contourCount, 2);
    EXPECT_EQ(m->brightness, 30);
    EXPECT_EQ(m->blur, 0);
    EXPECT_TRUE(m->texture.isNull());
    // Steps whose target was merged away are dropped. c's step keeps pointing at c, which now sits
    // at index 0.
    ASSERT_EQ(scene.undoStack.size(), 1u);  // only c's step stays
    EXPECT_EQ(scene.undoStack[0]->targetRegion.lock(), scene.RegionAt(0));
}

TEST_F(ListCommandsTest, GroupsRenameAndDrawingOrder)
{
    for (const char *name : {"a", "b", "c"}) Add(name);
    // A group name of 25 characters fails with kGroupNameTooLong and creates no group. At 24
    // characters it succeeds and returns an empty string.
    EXPECT_EQ(LinkGroup(scene, {0, 2}, QString(25, QChar(0x58C1))), kGroupNameTooLong);
    EXPECT_TRUE(scene.groups.empty());
    EXPECT_TRUE(LinkGroup(scene, {0, 2}, QString(24, QChar(0x58C1))).isEmpty());
    const QString g = QString(24, QChar(0x58C1));
    EXPECT_EQ(Entries(), (QStringList{"[" + g + "]a", "b", "[" + g + "]c"}));
    // A selection that includes a grouped region can be neither deleted nor merged.
    EXPECT_FALSE(DeleteRegions(scene, {1, 2}, 2));
    EXPECT_EQ(MergeRegions(scene, {0, 1}, 0), -1);
    EXPECT_EQ(scene.RegionCount(), 3);
    RenameRegion(scene, 2, "N");
    EXPECT_EQ(scene.ListText(2), "[" + g + "]N");
    // Ungroup returns the group name and removes the prefix from every member. A second call
    // returns a null string.
    EXPECT_EQ(Ungroup(scene, 2), g);
    EXPECT_EQ(Entries(), (QStringList{"a", "b", "N"}));
    EXPECT_TRUE(Ungroup(scene, 2).isNull());

    // MoveRegionEntry(from, to) moves the entry, so a becomes last. An identical or out-of-range
    // target fails.
    EXPECT_TRUE(MoveRegionEntry(scene, 0, 2));
    EXPECT_EQ(Names(), (QStringList{"b", "N", "a"}));
    EXPECT_FALSE(MoveRegionEntry(scene, 1, 1));
    EXPECT_FALSE(MoveRegionEntry(scene, 1, 5));
    scene.RegionAt(1)->parent = scene.RegionAt(0);
    EXPECT_FALSE(MoveRegionEntry(scene, 1, 2));  // a part does not move alone
}

TEST_F(ListCommandsTest, MeshesFollowTheirRegionsThroughDeleteUndoMergeAndModels)
{
    const RegionPtr a = Add("a"), b = Add("b", kPlainRegion, QRect(60, 10, 40, 30)), c = Add("c");
    const std::vector<QPoint> grid = {{0, 0}, {41, 0}, {0, 31}, {41, 31}};
    ASSERT_NE(SetRegionMesh(scene, a, 2, 2, grid, grid), nullptr);
    ASSERT_NE(SetRegionMesh(scene, b, 2, 2, grid, {{1, 1}, {40, 0}, {0, 30}, {41, 31}}), nullptr);
    // The lambda writes the scene as a template document, reads it into a fresh scene and returns
    // each region's edited mesh points in order, using an empty list where a region has no mesh.
    const auto roundTrip = [this] {
        Scene back;
        test::NoRenderServices services;
        EXPECT_TRUE(ReadTemplateDocument(back, services, WriteTemplateDocument(scene)));
        EXPECT_TRUE(MeshFlagsAgree(back));
        std::vector<std::vector<QPoint>> meshes;
        for (const RegionPtr &r : back.Regions())
            meshes.push_back(back.MeshOf(r.get()) ? back.MeshOf(r.get())->edited : std::vector<QPoint>{});
        return meshes;
    };
    const auto meshes = roundTrip();

    // One region deleted and undone, then two at once: each comes back with its mesh.
    ASSERT_TRUE(DeleteRegions(scene, {0}, 0));
    EXPECT_TRUE(MeshFlagsAgree(scene));
    EXPECT_EQ(scene.meshes.size(), 1u);
    UndoLastStep(renderer);
    ASSERT_TRUE(DeleteRegions(scene, {0, 1}, 0));
    UndoLastStep(renderer);
    EXPECT_TRUE(MeshFlagsAgree(scene));
    EXPECT_EQ(scene.meshes.size(), 2u);
    // After a single delete and a double delete, each undone, the meshes read back exactly as
    // before.
    EXPECT_EQ(roundTrip(), meshes);

    // Merged regions take their meshes with them; the new one has none.
    const int merged = MergeRegions(scene, {0, 1}, 0);
    EXPECT_TRUE(MeshFlagsAgree(scene));
    // The merged region is expected to have meshFlag 1 while scene.meshes is empty, and
    // MeshFlagsAgree accepts that pair.
    EXPECT_EQ(scene.RegionAt(merged)->meshFlag, 1);
    EXPECT_TRUE(scene.meshes.empty());
    (void)c;

    // A region turned into a model has no mesh any more.
    const RegionPtr d = Add("d");
    ASSERT_NE(SetRegionMesh(scene, d, 2, 2, grid, grid), nullptr);
    // Turning a region into a model removes its mesh from the scene.
    ASSERT_TRUE(TurnIntoModel(scene, d));
    EXPECT_EQ(scene.MeshOf(d.get()), nullptr);
}

}  // namespace
}  // namespace tav

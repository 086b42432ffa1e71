// A plain region's no-mesh flag and its mesh never disagree: the commands
// keep them in step, and a document is written so that it reads back
// whatever the scene held in memory.
#include "document_fixture.h"

#include "scene/region_meshes.h"

namespace tav::testing {
namespace {

// The grid holds columns x rows points in row order, 4 apart across and 3 apart down, all moved by
// shift.
std::vector<QPoint> Grid(int columns, int rows, QPoint shift = QPoint())
{
    std::vector<QPoint> grid;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) grid.push_back(QPoint(c * 4, r * 3) + shift);
    return grid;
}

TEST(RegionMeshesTest, SetAndDeleteKeepTheFlagInStep)
{
    Scene scene;
    RegionPtr plain = Region("p", kPlainRegion);
    RegionPtr model = Region("m", kModelRegion);
    scene.AppendRegion(plain);
    scene.AppendRegion(model);

    // Three refusals return nullptr: a model region, 21 columns, and an edited grid of 3 points
    // against a source of 4. After them the flag is still 1 and no mesh is stored.
    EXPECT_EQ(SetRegionMesh(scene, model, 2, 2, Grid(2, 2), Grid(2, 2)), nullptr);
    EXPECT_EQ(SetRegionMesh(scene, plain, 21, 1, Grid(21, 1), Grid(21, 1)), nullptr);
    EXPECT_EQ(SetRegionMesh(scene, plain, 2, 2, Grid(2, 2), Grid(3, 1)), nullptr);
    EXPECT_EQ(plain->meshFlag, 1);
    EXPECT_TRUE(scene.meshes.empty());

    TavPolygonMesh *mesh = SetRegionMesh(scene, plain, 2, 3, Grid(2, 3), Grid(2, 3, QPoint(1, 1)));
    ASSERT_NE(mesh, nullptr);
    // A mesh that is accepted sets the no-mesh flag to 0.
    EXPECT_EQ(plain->meshFlag, 0);
    // Replacing keeps one mesh per region.
    EXPECT_NE(SetRegionMesh(scene, plain, 3, 2, Grid(3, 2), Grid(3, 2)), nullptr);
    EXPECT_EQ(scene.meshes.size(), 1u);
    EXPECT_EQ(scene.MeshOf(plain.get())->columns, 3);
    EXPECT_TRUE(MeshFlagsAgree(scene));

    EXPECT_TRUE(DeleteRegionMesh(scene, *plain));
    EXPECT_EQ(plain->meshFlag, 1);
    // Deleting sets the flag back to 1. A second delete finds nothing and returns false.
    EXPECT_FALSE(DeleteRegionMesh(scene, *plain));
    EXPECT_TRUE(MeshFlagsAgree(scene));
}

// Each scene is written and read back, and the flags then agree with the meshes whatever memory
// held. A mesh returns only if it is consistent: 21 columns or a short source grid is dropped,
// while a mesh whose flag said 1 still returns.
TEST(RegionMeshesTest, ADocumentReadsBackWhateverTheFlagsSaidInMemory)
{
    struct Case {
        const char *name;
        uint8_t flag;
        int columns, rows;  // 0: no mesh
        bool sourceShort;
        bool meshReadBack;
    } cases[] = {
        {"flag without mesh", 0, 0, 0, false, false},
        {"mesh without flag", 1, 3, 2, false, true},
        {"mesh and flag", 0, 2, 2, false, true},
        {"too many lines", 0, 21, 2, false, false},
        {"grids of the wrong size", 0, 2, 2, true, false},
    };
    for (const Case &c : cases) {
        Scene scene;
        scene.background = Picture(16, 12, Qt::darkCyan);
        RegionPtr plain = Region("p", kPlainRegion);
        plain->meshFlag = c.flag;
        scene.AppendRegion(plain);
        // This second region checks that the reader stays in step past a dropped or missing mesh.
        scene.AppendRegion(Region("after", kPlainRegion, 20));
        if (c.columns > 0) {
            auto mesh = std::make_unique<TavPolygonMesh>();
            mesh->owner = plain;
            mesh->columns = c.columns;
            mesh->rows = c.rows;
            // Only the source grid loses its last row; the edited grid keeps full size.
            mesh->source = Grid(c.columns, c.rows - (c.sourceShort ? 1 : 0));
            mesh->edited = Grid(c.columns, c.rows, QPoint(2, 0));
            scene.meshes.push_back(std::move(mesh));
        }
        const QByteArray doc = WriteTemplateDocument(scene);
        Scene back;
        FakeServices services;
        ASSERT_TRUE(ReadTemplateDocument(back, services, doc)) << c.name;
        ASSERT_EQ(back.RegionCount(), 2) << c.name;
        EXPECT_TRUE(MeshFlagsAgree(back)) << c.name;
        const TavPolygonMesh *mesh = back.MeshOf(back.RegionAt(0).get());
        EXPECT_EQ(mesh != nullptr, c.meshReadBack) << c.name;
        if (mesh) {
            EXPECT_EQ(mesh->source, scene.MeshOf(plain.get())->source) << c.name;
            EXPECT_EQ(mesh->edited, scene.MeshOf(plain.get())->edited) << c.name;
        }
        EXPECT_EQ(back.RegionAt(1)->name, "after") << c.name;
    }
}

}  // namespace
}  // namespace tav::testing

/*
 * Writes a JPEG of each demo material into a temporary product/jpg folder, then builds the demo
 * room into a scene from that folder. It checks that each surface became one region in the same
 * order, with the surface's name, a positive real width and a texture sized to its pixel extent.
 * It also checks that the room left no undo steps.
 */
#include "demo/demo_pictures.h"
#include "demo/demo_room.h"
#include "platform/bitmap.h"
#include "platform/program_folder.h"
#include "render/imaging_library.h"
#include "scene/geometry.h"
#include "scene/scene.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tav;

TEST(DemoRoom, EverySurfaceIsARegionAndMaterialsAreLaid)
{
    // The imaging library is bound from the program folder for the JPEG writes and the room build;
    // both are undone at the end so later tests start unbound.
    SetProgramFolder(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(BindImagingLibrary());
    QTemporaryDir folder;
    QDir().mkpath(folder.filePath(QStringLiteral("product/jpg")));
    for (const auto &m : demo::DemoMaterials())
        ASSERT_TRUE(SaveJpeg(demo::DrawMaterial(m.partsNumber), folder.filePath(QStringLiteral("product/jpg/") + m.partsNumber + QStringLiteral(".jpg"))));

    Scene scene;
    ASSERT_TRUE(demo::BuildDemoRoom(scene, folder.path()));
    const auto surfaces = demo::RoomSurfaces();
    ASSERT_EQ(scene.RegionCount(), static_cast<int>(surfaces.size()));
    EXPECT_EQ(scene.background.size(), QSize(demo::kRoomWidth, demo::kRoomHeight));
    for (int i = 0; i < scene.RegionCount(); ++i) {
        const RegionPtr r = scene.RegionAt(i);
        EXPECT_EQ(r->name, surfaces[static_cast<size_t>(i)].name);
        EXPECT_GT(r->realWidth, 0);
        EXPECT_EQ(r->texture.size(), QSize(RegionPixelSize(*r).x(), RegionPixelSize(*r).y()));
        // A region carries parts info exactly when its surface names a part number, so bare
        // surfaces stay unlaid.
        EXPECT_EQ(r->partsInfo.isEmpty(), surfaces[static_cast<size_t>(i)].partsNumber.isEmpty());
    }
    // The window is a hole in the left wall.
    EXPECT_EQ(scene.RegionAt(1)->contourCount, 2);
    // Building the room must push no undo step, so the fresh scene cannot be undone past its
    // start.
    EXPECT_TRUE(scene.undoStack.empty());
    UnbindImagingLibrary();
    SetProgramFolder(QString());
}

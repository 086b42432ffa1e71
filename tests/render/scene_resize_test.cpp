// Changing the scene's pixel size: photo, regions, meshes and lamps scaled together.
#include "region_test_support.h"

#include "platform/bitmap.h"
#include "render/scene_resize.h"
#include "scene/scene.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using test::RectRegion;

QImage Picture(int w, int h, QImage::Format format = QImage::Format_RGB32)
{
    QImage picture(w, h, format);
    picture.fill(QColor(120, 80, 40));
    return picture;
}

class SceneResizeTest : public ::testing::Test {
protected:
    void SetUp() override { scene.background = Picture(1000, 750); }
    Scene scene;
};

// 1000x750 to 500x375 halves both axes.
TEST_F(SceneResizeTest, HalvingRoundsPointsOffsetsQuadsAndMeshesHalfUp)
{
    auto wall = RectRegion(kPlainRegion, QRect(0, 0, 10, 10));
    // 999 and 749 halve to 499.5 and 374.5, which round up to 500 and 375. The point is then at
    // the new width and height, not inside them.
    wall->points = {{333, 101}, {0, 0}, {999, 749}, {1, 1}};
    wall->quad = {QPoint{333, 101}, QPoint{-7, 3}, QPoint{-3, -5}, QPoint{7, 9}};
    wall->texture = Picture(333, 101);
    wall->cached = Picture(333, 101);
    // 7x1 halves to 3.5x0.5, which truncates to 3x0, and the height is then held at 1.
    wall->lightMap = Picture(7, 1);
    wall->realWidth = 4000;
    wall->blur = 6;
    wall->highlightRadius = 40;
    auto model = RectRegion(kModelRegion, QRect(0, 0, 20, 20));
    model->offsetX = -7;
    model->offsetY = 3;
    model->scaleX = 80;
    // scaleX and shadowOffsetX are set to show that they are not among the values halved.
    model->shadowOffsetX = 12;
    scene.AppendRegion(wall);
    scene.AppendRegion(model);
    auto mesh = std::make_unique<TavPolygonMesh>();
    mesh->owner = wall;
    mesh->columns = 2;
    mesh->rows = 1;
    mesh->source = {{0, 0}, {333, 101}};
    // Both the source and the edited mesh points are scaled and rounded like the region's points.
    mesh->edited = {{1, 1}, {-7, 3}};
    scene.meshes.push_back(std::move(mesh));
    // One undo entry, so the test can show that a resize clears the stack.
    scene.undoStack.push_back(std::make_unique<UndoObject>());

    ASSERT_TRUE(ResizeScene(scene, 500, 375));

    EXPECT_EQ(scene.background.size(), QSize(500, 375));
    EXPECT_EQ(scene.background.format(), QImage::Format_RGB32);
    // 166.5 and 50.5 go up; -3.5 goes up to -3; 0.5 to 1.
    EXPECT_EQ(wall->points, (std::vector<QPoint>{{167, 51}, {0, 0}, {500, 375}, {1, 1}}));
    EXPECT_EQ(wall->quad, (std::array<QPoint, 4>{QPoint{167, 51}, QPoint{-3, 2}, QPoint{-1, -2}, QPoint{4, 5}}));
    EXPECT_EQ(model->offsetX, -3);
    EXPECT_EQ(model->offsetY, 2);
    EXPECT_EQ(scene.meshes[0]->source, (std::vector<QPoint>{{0, 0}, {167, 51}}));
    EXPECT_EQ(scene.meshes[0]->edited, (std::vector<QPoint>{{1, 1}, {-3, 2}}));
    // Pictures are truncated, never below one pixel.
    EXPECT_EQ(wall->texture.size(), QSize(166, 50));
    EXPECT_EQ(wall->cached.size(), QSize(166, 50));
    EXPECT_EQ(wall->lightMap.size(), QSize(3, 1));
    // What is not in pixels of the photo stays.
    EXPECT_EQ(wall->realWidth, 4000);
    EXPECT_EQ(wall->blur, 6);
    EXPECT_EQ(wall->highlightRadius, 40);
    EXPECT_EQ(model->scaleX, 80);
    EXPECT_EQ(model->shadowOffsetX, 12);
    // Undo copies hold the old size.
    EXPECT_TRUE(scene.undoStack.empty());
}

TEST_F(SceneResizeTest, UnequalScalesAndTheSameSize)
{
    auto region = RectRegion(kPlainRegion, QRect(10, 10, 100, 30));
    region->texture = Picture(100, 30);
    scene.AppendRegion(region);

    // The same size still succeeds and leaves the points and the texture as they were.
    ASSERT_TRUE(ResizeScene(scene, 1000, 750));  // unchanged: a copy
    EXPECT_EQ(region->points.front(), QPoint(10, 10));
    EXPECT_EQ(region->texture.size(), QSize(100, 30));

    // Each axis uses its own scale: the point (10, 10) becomes (15, 5), and the 100x30 texture
    // becomes 150x15.
    ASSERT_TRUE(ResizeScene(scene, 1500, 375));  // 1.5 across, 0.5 down
    EXPECT_EQ(region->points.front(), QPoint(15, 5));
    EXPECT_EQ(region->texture.size(), QSize(150, 15));
    EXPECT_EQ(scene.background.size(), QSize(1500, 375));
}

TEST_F(SceneResizeTest, PictureSizesTruncateTheExactProductOfTheFloatScale)
{
    // 700 / 1000 as a float lies just below 0.7: 10 pixels scale to
    // 6.99999988, which truncates to 6, though the product rounded to a float
    // would be 7.
    auto region = RectRegion(kPlainRegion, QRect(10, 10, 100, 30));
    region->texture = Picture(10, 30);
    region->cached = Picture(20, 30);
    scene.AppendRegion(region);

    // Only the width changes. The heights keep 30 because 750/750 is exactly 1.
    ASSERT_TRUE(ResizeScene(scene, 700, 750));
    EXPECT_EQ(region->texture.size(), QSize(6, 30));
    EXPECT_EQ(region->cached.size(), QSize(13, 30));  // 13.9999998
}

TEST_F(SceneResizeTest, PictureModelsScaleTheirAnglePicturesAndTheirLampsLight)
{
    auto lamp = RectRegion(kPictureModel, QRect(0, 0, 200, 300));
    auto record = std::make_unique<TavPolygonEx>();
    record->owner = lamp;
    // Each angle picture is halved on its own (200x300 to 100x150 and 100x60 to 50x30) and keeps
    // its ARGB32 format.
    record->anglePictures = {Picture(200, 300, QImage::Format_ARGB32), Picture(100, 60, QImage::Format_ARGB32)};
    record->currentIndex = 0;
    record->shadowMask = Picture(210, 310);
    lamp->texture = record->anglePictures[0];
    lamp->offsetX = 101;
    scene.angleRecords.push_back(std::move(record));
    auto light = std::make_unique<TLightObject>();
    light->owner = lamp;
    light->x = 101;
    light->y = 300;
    light->radius = 1500.0;
    scene.lamps.push_back(std::move(light));
    scene.AppendRegion(lamp);

    ASSERT_TRUE(ResizeScene(scene, 500, 375));

    const TavPolygonEx &angles = *scene.angleRecords[0];
    EXPECT_EQ(angles.anglePictures[0].size(), QSize(100, 150));
    EXPECT_EQ(angles.anglePictures[1].size(), QSize(50, 30));
    EXPECT_EQ(angles.anglePictures[0].format(), QImage::Format_ARGB32);
    // The texture is still the current angle picture, not a copy of it.
    EXPECT_EQ(lamp->texture.cacheKey(), angles.anglePictures[0].cacheKey());
    // A drop-shadow mask of the old size is made again when next painted.
    EXPECT_TRUE(angles.shadowMask.isNull());
    // The offset 101 halves to 50.5, which rounds up to 51. The lamp's position is scaled the same
    // way, but its radius is not.
    EXPECT_EQ(lamp->offsetX, 51);
    EXPECT_EQ(scene.lamps[0]->x, 51);
    EXPECT_EQ(scene.lamps[0]->y, 150);
    EXPECT_EQ(scene.lamps[0]->radius, 1500.0);
}

TEST_F(SceneResizeTest, RefusesWhatItCannotDoAndChangesNothing)
{
    auto region = RectRegion(kPlainRegion, QRect(10, 10, 100, 30));
    scene.AppendRegion(region);
    scene.undoStack.push_back(std::make_unique<UndoObject>());
    const struct {
        int w, h;
        SceneResizeRefusal refusal;
    } cases[] = {
        {0, 375, SceneResizeRefusal::EmptySize},      {500, 0, SceneResizeRefusal::EmptySize},
        {-5, 375, SceneResizeRefusal::EmptySize},     {20000, 375, SceneResizeRefusal::TooLarge},
        {16000, 16000, SceneResizeRefusal::TooLarge},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CheckSceneResize(scene, c.w, c.h), c.refusal) << c.w << "x" << c.h;
        EXPECT_FALSE(SceneResizeRefusalText(c.refusal).isEmpty());
        EXPECT_FALSE(ResizeScene(scene, c.w, c.h));
    }
    // After every refusal, the photo, the points and even the undo entry are unchanged, unlike a
    // successful resize, which empties the stack.
    EXPECT_EQ(scene.background.size(), QSize(1000, 750));
    EXPECT_EQ(region->points.front(), QPoint(10, 10));
    EXPECT_EQ(scene.undoStack.size(), 1u);

    Scene empty;
    // A scene with no photo is refused as NoPhoto before any size is checked, and its background
    // stays null.
    EXPECT_EQ(CheckSceneResize(empty, 500, 375), SceneResizeRefusal::NoPhoto);
    EXPECT_FALSE(ResizeScene(empty, 500, 375));
    EXPECT_TRUE(empty.background.isNull());
}

}  // namespace
}  // namespace tav

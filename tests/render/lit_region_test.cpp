// A lit plain region is lit and painted in one sweep, a few rows at a time;
// the picture must be the one the steps give one after another: the light of
// the photo, then the paint through the region's outline.
#include "imaging_test_support.h"
#include "region_test_support.h"

#include "render/region_effects.h"
#include "render/region_painting.h"
#include "render/renderer.h"
#include "scene/geometry.h"
#include "scene/scene.h"

namespace tav {
namespace {

using test::FlatPicture;
using test::RampPicture;
using test::SameBytes;

constexpr int kWidth = 300, kHeight = 1400;

// The region rendered by the steps one after another onto `frame`.
void RenderByTheSteps(const Scene &scene, TavPolygon region, QImage &frame)
{
    RegionWork work;
    work.picture = region.texture;
    work.boxMin = RegionMinCorner(region);
    work.boxSize = RegionPixelSize(region);
    if (!PlainRegionStep(region, scene.background, work)) return;
    PaintRegionPicture(region, work.picture, frame, frame, scene.AmbientColor);
}

using LitRegionTest = test::ImagingTest;

TEST_F(LitRegionTest, OneSweepGivesThePictureOfTheSteps)
{
    const struct {
        const char *what;
        std::vector<QPoint> outline;
        QImage texture;
        int brightness;
        uint32_t ambient;
    } cases[] = {
        // Tall enough that the rows are lit and painted in several pieces on
        // several threads.
        {"a skewed wall, texture of its box", {{10, 5}, {280, 20}, {290, 1390}, {5, 1380}}, RampPicture(286, 1386), 0,
         0xFFFFFF},
        {"brightened", {{10, 5}, {280, 20}, {290, 1390}, {5, 1380}}, RampPicture(286, 1386), 35, 0xFFFFFF},
        // The picture repeats: the rows below it read it from the top again.
        {"a texture shorter and narrower than the box", {{20, 30}, {250, 10}, {260, 1300}, {15, 1350}},
         RampPicture(97, 411), 0, 0xFFFFFF},
        {"a texture taller than the box", {{20, 30}, {250, 10}, {260, 700}, {15, 650}}, RampPicture(246, 900), 0,
         0xFFFFFF},
        // Its first rows are above the frame; the anti-aliased row above the
        // picture reads the picture's last row.
        {"partly above and left of the frame", {{-40, -25}, {200, -3}, {190, 500}, {-10, 480}},
         RampPicture(241, 526), -20, 0xFFFFFF},
        {"wholly outside the frame", {{400, 10}, {500, 10}, {500, 80}, {400, 80}}, RampPicture(101, 71), 0, 0xFFFFFF},
        // Left to the steps.
        {"under an ambient colour", {{10, 5}, {280, 20}, {290, 900}, {5, 880}}, RampPicture(286, 896), 0, 0xFFE0C0},
        {"a texture with alpha", {{10, 5}, {280, 20}, {290, 900}, {5, 880}},
         RampPicture(286, 896).convertToFormat(QImage::Format_ARGB32), 0, 0xFFFFFF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        scene.background = RampPicture(kWidth, kHeight);
        scene.AmbientColor = c.ambient;
        auto region = NewRegion();
        region->kind = kPlainRegion;
        region->SetSingleContour(c.outline);
        region->texture = c.texture;
        region->brightness = c.brightness;
        scene.AppendRegion(region);

        QImage expected = scene.background.copy();
        RenderByTheSteps(scene, *region, expected);
        OffscreenRenderView view;
        RegionRenderer renderer(scene, view);
        renderer.RenderAllRegions();
        EXPECT_TRUE(SameBytes(view.picture, expected));
        // The cache is the lit picture, and a repaint from it gives the same.
        renderer.RepaintAllRegions();
        EXPECT_TRUE(SameBytes(view.picture, expected));
    }
}

}  // namespace
}  // namespace tav

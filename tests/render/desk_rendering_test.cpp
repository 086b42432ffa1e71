// The design program's rendering steps: unsmoothed stretching, progress that
// leaves the caption alone, and a model's shadow drawn anew at every repaint.
#include "imaging_test_support.h"
#include "region_test_support.h"

#include "render/lamp_light.h"
#include "render/renderer.h"
#include "scene/bitmap_ops.h"
#include "scene/scene.h"

#include <functional>

namespace tav {
namespace {

using test::FlatPicture;
using test::RampPicture;
using test::RectRegion;
using test::SameBytes;

using DeskRenderingTest = test::ImagingTest;

// Gives a model with a ramp picture, so that any stretch or shift of it changes the pixels, and a
// shadow offset 6 to the right and 5 down with blur 6.
RegionPtr ShadowedModel(QRect box)
{
    auto model = RectRegion(kModelRegion, box);
    model->texture = RampPicture(box.width(), box.height());
    model->mixFlag = 0;
    model->shadowOffsetX = 6;
    model->shadowOffsetY = 5;
    model->shadowBlur = 6;
    return model;
}

// A plain region under two shadowed models, one of them with perspective.
void BuildScene(Scene &scene)
{
    // Region 0 is the plain floor and regions 1 and 2 are the models. The second model's quad
    // differs from its 40 by 40 box, so it has to be warped.
    scene.background = RampPicture(160, 120);
    auto floor = RectRegion(kPlainRegion, QRect(0, 60, 160, 60));
    floor->texture = FlatPicture(160, 60, 0x00806040);
    scene.AppendRegion(floor);
    scene.AppendRegion(ShadowedModel(QRect(20, 20, 40, 30)));
    auto skewed = ShadowedModel(QRect(90, 30, 40, 40));
    skewed->quad = {QPoint(92, 30), QPoint(128, 34), QPoint(130, 69), QPoint(90, 66)};
    scene.AppendRegion(skewed);
}

TEST(StretchToBitmap, TakesEachPixelFromWhereItFallsAtExactlyTheSizeAsked)
{
    QImage source(3, 2, QImage::Format_RGB32);
    const QRgb pixels[2][3] = {{0xFF000001, 0xFF000002, 0xFF000003}, {0xFF000004, 0xFF000005, 0xFF000006}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) source.setPixel(x, y, pixels[y][x]);
    // Going from 3 to 6 columns, output x takes source column x / 2, so each source pixel appears
    // twice with no blending.
    const QImage wide = StretchToBitmap(source, 6, 1);
    ASSERT_EQ(wide.size(), QSize(6, 1));
    EXPECT_EQ(wide.format(), QImage::Format_RGB32);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(wide.pixel(x, 0), pixels[0][x / 2]) << x;
    const QImage tall = StretchToBitmap(source, 2, 5);
    ASSERT_EQ(tall.size(), QSize(2, 5));
    // Going from 2 to 5 rows, row y takes source row y * 2 / 5, which gives rows 0, 0, 0, 1, 1 for
    // y = 0 to 4.
    for (int y = 0; y < 5; ++y) EXPECT_EQ(tall.pixel(1, y), pixels[y * 2 / 5][1]) << y;
    EXPECT_TRUE(StretchToBitmap(source, 0, 4).isNull());
}

TEST_F(DeskRenderingTest, AScaledModelIsPaintedFromItsPictureStretchedUnsmoothed)
{
    Scene scene;
    scene.background = RampPicture(400, 300);
    auto model = ShadowedModel(QRect(10, 10, 300, 100));
    model->meshFlag = 0;
    // A scale of 50 and 200 turns the 300 by 100 box into the expected 150 by 200 picture.
    model->scaleX = 50;
    model->scaleY = 200;
    scene.AppendRegion(model);
    OffscreenRenderView view;
    RegionRenderer renderer(scene, view, kDeskRendering);
    renderer.RenderAllRegions();
    ASSERT_EQ(RenderingPicture(*model).size(), QSize(150, 200));
    EXPECT_TRUE(SameBytes(RenderingPicture(*model), StretchToBitmap(model->texture, 150, 200)));

    // Tavforge's step resamples smoothly.
    OffscreenRenderView forgeView;
    // The same scene with the renderer's default setting must come out as the smooth resample,
    // which shows that the unsmoothed stretch belongs to the design setting.
    RegionRenderer(scene, forgeView).RenderAllRegions();
    EXPECT_TRUE(SameBytes(RenderingPicture(*model), ResampleBitmap(model->texture, 150, 200)));
}

TEST_F(DeskRenderingTest, AModelWhoseQuadIsItsBoxIsPaintedWithoutTheLibrary)
{
    Scene scene;
    BuildScene(scene);
    const RegionPtr model = scene.RegionAt(1);
    // Unbound, any warp would come back empty and leave the model unpainted.
    UnbindImagingLibrary();
    OffscreenRenderView view;
    RegionRenderer renderer(scene, view, kDeskRendering);
    renderer.RenderRegion(model);
    EXPECT_TRUE(HasRendering(*model));
    // With a quad equal to its box, the model's rendering is its own picture unchanged.
    EXPECT_TRUE(SameBytes(RenderingPicture(*model), model->texture));
}

TEST_F(DeskRenderingTest, ProgressSetsTheBarAndLeavesTheCaption)
{
    Scene scene;
    BuildScene(scene);
    OffscreenRenderView view;
    view.caption = QStringLiteral("正在铺贴");
    RegionRenderer renderer(scene, view, kDeskRendering);
    // A fraction of 0.5 is reported to the view as position 50, and the call returns 0.
    EXPECT_EQ(renderer.ShowRenderProgress(0.5), 0);
    EXPECT_EQ(view.positions, std::vector<int>{50});
    renderer.RenderAllRegions();
    renderer.RepaintAllRegions();
    renderer.RerenderRegion(scene.RegionAt(0));
    EXPECT_EQ(view.caption, QStringLiteral("正在铺贴"));
    // After the render, repaint and re-render, the last position reported is 100.
    EXPECT_EQ(view.positions.back(), 100);
}

// The picture a fresh renderer with the design program's setting gives.
QImage FullRender(const std::function<void(Scene &)> &build)
{
    Scene scene;
    build(scene);
    OffscreenRenderView view;
    RegionRenderer(scene, view, kDeskRendering).RenderAllRegions();
    return view.picture;
}

TEST_F(DeskRenderingTest, AChangedShadowShowsAtTheNextNudge)
{
    // Builds the final state directly, so a fresh full render of it is the reference for every
    // sequence of edits below.
    const auto edited = [](Scene &s) {
        BuildScene(s);
        s.RegionAt(0)->brightness = 30;
        for (int i : {1, 2}) {
            s.RegionAt(i)->shadowBlur = 14;
            s.RegionAt(i)->shadowColor = 0x404040;
            s.RegionAt(i)->offsetX = 1;
        }
    };
    struct Case {
        const char *what;
        bool partialFirst;  // the floor's edit rebuilt in part before the shadows change
        bool nudgeByRepaint;
    };
    // The cases cover a whole or a partial rebuild of the floor before the shadows change,
    // followed by a full repaint or by re-rendering just the two models.
    for (const Case c : {Case{"whole, then repaint", false, true}, Case{"partial, then repaint", true, true},
                         Case{"partial, then the model re-rendered", true, false}}) {
        SCOPED_TRACE(c.what);
        Scene scene;
        BuildScene(scene);
        OffscreenRenderView view;
        RegionRenderer renderer(scene, view, kDeskRendering);
        renderer.RenderAllRegions();
        scene.RegionAt(0)->brightness = 30;
        // Written to, the picture is rebuilt whole.
        if (!c.partialFirst) view.picture.bits();
        renderer.RerenderRegion(scene.RegionAt(0));
        for (int i : {1, 2}) {
            scene.RegionAt(i)->shadowBlur = 14;
            scene.RegionAt(i)->shadowColor = 0x404040;
            scene.RegionAt(i)->offsetX = 1;
        }
        if (c.nudgeByRepaint) {
            renderer.RepaintAllRegions();
        } else {
            renderer.RerenderRegion(scene.RegionAt(1));
            renderer.RerenderRegion(scene.RegionAt(2));
        }
        // Whatever the order, the picture must equal the fresh render, so the shadows must have
        // been drawn from the new blur, colour and offset rather than from a kept copy.
        EXPECT_TRUE(SameBytes(view.picture, FullRender(edited)));
    }

    // Tavforge repaints the shadow it kept.
    Scene scene;
    BuildScene(scene);
    OffscreenRenderView view;
    RegionRenderer renderer(scene, view);
    renderer.RenderAllRegions();
    scene.RegionAt(1)->shadowBlur = 14;
    renderer.RepaintAllRegions();
    Scene fresh;
    BuildScene(fresh);
    fresh.RegionAt(1)->shadowBlur = 14;
    OffscreenRenderView freshView;
    RegionRenderer(fresh, freshView).RenderAllRegions();
    // With the default setting, the repaint keeps the old shadow, so its picture must differ from
    // a fresh render that has the new blur.
    EXPECT_FALSE(SameBytes(view.picture, freshView.picture));
}

TEST_F(DeskRenderingTest, PartialRebuildsEqualFullRendersWithTheDesignSetting)
{
    Scene partial, full;
    BuildScene(partial);
    BuildScene(full);
    OffscreenRenderView partialView, fullView;
    RegionRenderer partialRenderer(partial, partialView, kDeskRendering), fullRenderer(full, fullView, kDeskRendering);
    partialRenderer.RenderAllRegions();
    fullRenderer.RenderAllRegions();
    // The edits are applied in order, and model 1 is edited twice so that a second change builds
    // on an earlier partial rebuild. After each edit, the partial rebuild must match a renderer
    // whose picture was written to and so is rebuilt whole.
    const std::vector<std::pair<int, std::function<void(TavPolygon &)>>> edits = {
        {0, [](TavPolygon &r) { r.brightness = -40; }},
        {1, [](TavPolygon &r) { r.offsetX = 15, r.scaleX = 70; }},
        {2, [](TavPolygon &r) { r.shadowBlur = 3, r.offsetY = -4; }},
        {1, [](TavPolygon &r) { r.shadowColor = 0x202020; }},
    };
    for (const auto &[index, edit] : edits) {
        SCOPED_TRACE(index);
        edit(*partial.RegionAt(index));
        edit(*full.RegionAt(index));
        partialRenderer.RerenderRegion(partial.RegionAt(index));
        // Written to, the full renderer's picture is rebuilt whole.
        fullView.picture.bits();
        fullRenderer.RerenderRegion(full.RegionAt(index));
        EXPECT_TRUE(SameBytes(partialView.picture, fullView.picture));
    }
}

}  // namespace
}  // namespace tav

// Models on the scene: drop shadows and their strength, placement at the
// quad with offset, scale and transparency, composite pictures from their
// parts, and picture models.
#include "imaging_test_support.h"
#include "region_test_support.h"

#include "render/frame_record.h"
#include "render/model_rendering.h"
#include "render/outline_overlay.h"
#include "render/renderer.h"
#include "scene/bitmap_ops.h"
#include "scene/region_hits.h"
#include "scene/scene.h"

#include <cstring>

namespace tav {
namespace {

using test::Colour;
using test::ColourDistance;
using test::FlatPicture;
using test::RectRegion;

class ModelRenderingTest : public test::ImagingTest {
protected:
    void SetUp() override
    {
        test::ImagingTest::SetUp();
        scene.background = FlatPicture(200, 160, 0xFFC8C8C8);  // 200 in every channel
    }
    RegionPtr AddModel(QRect box, uint32_t colour = 0xFF3060A0)
    {
        auto model = RectRegion(kModelRegion, box);
        model->texture = FlatPicture(box.width(), box.height(), colour);
        model->mixFlag = 0;
        model->meshFlag = 0;  // no drop shadow unless a test asks
        scene.AppendRegion(model);
        return model;
    }
    uint32_t At(int x, int y) { return Colour(view.picture, x, y); }
    int Channel(int x, int y) { return qRed(view.picture.pixel(x, y)); }

    Scene scene;
    OffscreenRenderView view;
    RegionRenderer renderer{scene, view};
};

TEST_F(ModelRenderingTest, ShadowStrengthFollowsTheStoredColour)
{
    auto model = AddModel(QRect(20, 20, 60, 60));
    model->meshFlag = 1;
    model->shadowOffsetX = model->shadowOffsetY = 40;
    model->shadowBlur = 10;
    const QPoint deep(105, 105);  // inside the shadow, 15 pixels from its edges, off the model
    for (const auto &[colour, kept] : {std::pair{0x0000FFu, 0.299}, {0x808080u, 128.0 / 255}, {0xFFFFFFu, 1.0}}) {
        model->shadowColor = colour;
        renderer.RenderAllRegions();
        EXPECT_NEAR(Channel(deep.x(), deep.y()), 200 * kept, 2) << std::hex << colour;
        // A repaint darkens by the cached mask alike.
        renderer.RepaintAllRegions();
        EXPECT_NEAR(Channel(deep.x(), deep.y()), 200 * kept, 2) << std::hex << colour;
    }
    EXPECT_EQ(At(150, 20), 0xC8C8C8u);
    EXPECT_EQ(At(50, 50), 0x3060A0u);  // the model over its own shadow

    // Switched off: no shadow, the cached mask stays.
    scene.ShadowsEnabled = false;
    renderer.RenderAllRegions();
    EXPECT_EQ(At(deep.x(), deep.y()), 0xC8C8C8u);
    ASSERT_NE(scene.AngleRecordOf(model.get()), nullptr);
    EXPECT_FALSE(scene.AngleRecordOf(model.get())->shadowMask.isNull());
}

TEST_F(ModelRenderingTest, ShadowOffsetsFromDocumentsAreHeld)
{
    auto model = AddModel(QRect(20, 20, 30, 30));
    model->meshFlag = 1;
    model->shadowOffsetX = INT32_MAX;
    model->shadowOffsetY = INT32_MIN;
    model->shadowBlur = -40;
    renderer.RenderAllRegions();
    renderer.RepaintAllRegions();
    EXPECT_EQ(At(100, 100), 0xC8C8C8u);
    EXPECT_EQ(ClampShadowOffset(INT64_MAX), ClampShadowOffset(1 << 20));

    // A model reaching left of and above the picture casts its whole shadow.
    auto corner = AddModel(QRect(-30, -30, 40, 40));
    corner->meshFlag = 1;
    corner->shadowOffsetX = corner->shadowOffsetY = 40;
    corner->shadowBlur = 4;
    corner->shadowColor = 0x808080;
    renderer.RenderAllRegions();
    EXPECT_NEAR(Channel(15, 15), 100, 2);
    EXPECT_EQ(At(55, 30), 0xC8C8C8u);
    EXPECT_EQ(ClampShadowOffset(-7), -7);
}

TEST_F(ModelRenderingTest, DarkeningIsClippedToTheTarget)
{
    const QImage mask = FlatPicture(20, 20, 0xFF808080);
    for (const QPoint at : {QPoint(-10, -10), QPoint(90, 70), QPoint(-30, 0), QPoint(1 << 30, 5)}) {
        QImage target = FlatPicture(100, 80, 0xFFC8C8C8);
        DarkenUnderMask(target, mask, at.x(), at.y());
        for (const QPoint p : {QPoint(0, 0), QPoint(99, 79), QPoint(50, 40)}) {
            const bool under = QRect(at, mask.size()).contains(p);
            EXPECT_EQ(Colour(target, p), under ? 0x646464u : 0xC8C8C8u) << at.x() << "," << at.y();
        }
    }
}

TEST_F(ModelRenderingTest, DarkeningALargePieceIsTheLightRuleOnItsPixels)
{
    // Large enough to be shared out over bands; reaching past two borders.
    QImage mask = test::RampPicture(700, 500);
    const QImage backdrop = test::RampPicture(900, 640);
    for (const QPoint at : {QPoint(150, 100), QPoint(-60, 300), QPoint(400, -20)}) {
        QImage target = backdrop.copy();
        DarkenUnderMask(target, mask, at.x(), at.y());
        const QRect piece = QRect(at, mask.size()) & target.rect();
        QImage expected = backdrop.copy();
        const QImage lit = ApplyLightMap(backdrop.copy(piece), mask, piece.x() - at.x(), piece.y() - at.y(), 1.0f);
        for (int row = 0; row < piece.height(); ++row)
            std::memcpy(expected.scanLine(piece.y() + row) + 4 * piece.x(), lit.constScanLine(row),
                        size_t(4) * size_t(piece.width()));
        EXPECT_TRUE(test::SameBytes(target, expected)) << at.x() << "," << at.y();
    }
}

TEST_F(ModelRenderingTest, ModelIsPaintedAtItsQuadWithOffsetScaleAndTransparency)
{
    auto model = AddModel(QRect(10, 10, 20, 20), 0xFFE0C0A0);
    model->offsetX = 30;
    model->offsetY = 5;
    renderer.RenderAllRegions();
    EXPECT_EQ(At(45, 20), 0xE0C0A0u);
    EXPECT_EQ(At(15, 15), 0xC8C8C8u);
    EXPECT_EQ(RenderingPicture(*model).size(), QSize(20, 20));

    // Scale 50 x 200 of a 20 x 20 picture: a 10 x 40 picture from quad min + offset.
    model->scaleX = 50;
    model->scaleY = 200;
    renderer.RerenderRegion(model);
    EXPECT_EQ(RenderingPicture(*model).size(), QSize(10, 40));
    EXPECT_EQ(At(44, 50), 0xE0C0A0u);
    EXPECT_EQ(At(45 + 8, 20), 0xC8C8C8u);

    // Transparency 25: a quarter of the scene under the model shows.
    model->scaleX = model->scaleY = 100;
    model->reflection = 25;
    renderer.RerenderRegion(model);
    EXPECT_LE(ColourDistance(At(45, 20), 0xDAC2AA), 1);
}

// A scaled model's right edge: the last painted column is the one the
// outline overlay draws, and the hit test reaches up to it, at scales and
// distances where a double percentage and the renderer's extended one part.
TEST_F(ModelRenderingTest, OverlayHitTestAndPaintingPlaceAScaledModelAlike)
{
    struct Case {
        int scale, distance;
    };
    const Case cases[] = {{29, 100}, {700, 7}, {7, 700}, {57, 100}, {58, 100}, {113, 100}, {150, 33}, {35, 20}};
    scene.background = FlatPicture(1200, 60, 0xFFC8C8C8);
    for (const Case c : cases) {
        SCOPED_TRACE(::testing::Message() << c.scale << "/" << c.distance);
        scene.Clear();
        auto model = AddModel(QRect(0, 0, c.distance + 1, 50));
        model->scaleX = c.scale;
        renderer.RenderAllRegions();
        const int row = 20;
        int painted = -1;
        for (int x = 0; x < view.picture.width(); ++x)
            if (At(x, row) != 0xC8C8C8u) painted = x;
        OutlineOverlay overlay;
        overlay.SetSize(scene.background.size());
        DrawRegionOutline(overlay, *model, 1.0f, 0x0000FF, true);
        int drawn = -1;
        for (int x = 0; x < overlay.Size().width(); ++x)
            if (overlay.IsDrawnAt(x, row, 0x0000FF)) drawn = x;
        int hit = -1;
        for (int x = 0; x < scene.background.width(); ++x)
            if (FindContourAt(*model, x, row) >= 0) hit = x;
        EXPECT_GT(painted, 0);
        EXPECT_EQ(drawn, painted);
        // The edge column is half covered; the click takes the pixels whose centre lies inside.
        EXPECT_EQ(hit, painted - 1);
    }
    // 29 % of 100 pixels is 29, where a double percentage gives 28.
    scene.Clear();
    auto model = AddModel(QRect(0, 0, 101, 50));
    model->scaleX = 29;
    renderer.RenderAllRegions();
    EXPECT_NE(At(29, 20), 0xC8C8C8u);
    EXPECT_EQ(At(30, 20), 0xC8C8C8u);
}

TEST_F(ModelRenderingTest, ModelWithPerspectiveIsWarpedIntoItsQuad)
{
    auto model = AddModel(QRect(0, 0, 40, 40), 0xFF102030);
    model->quad = {QPoint(100, 50), QPoint(159, 60), QPoint(159, 110), QPoint(100, 119)};
    renderer.RenderAllRegions();
    EXPECT_EQ(RenderingPicture(*model).size(), QSize(60, 70));
    EXPECT_EQ(At(130, 85), 0x102030u);
    EXPECT_EQ(At(20, 20), 0xC8C8C8u);
    EXPECT_EQ(At(158, 52), 0xC8C8C8u);  // above the slanted top edge
    // A repaint puts the cache at the same place.
    renderer.RepaintAllRegions();
    EXPECT_EQ(At(130, 85), 0x102030u);
}

TEST_F(ModelRenderingTest, LightMapIsMixedWithTheBrightnessFactor)
{
    auto model = AddModel(QRect(10, 10, 20, 20), 0xFFFFFFFF);
    model->lightMap = FlatPicture(20, 20, 0xFF808080);
    for (const auto &[mix, brightness, expected] : {std::tuple{0, 0, 255}, {1, 0, 128}, {1, 100, 255}, {1, -50, 64}}) {
        model->mixFlag = uint8_t(mix);
        model->brightness = brightness;
        renderer.RenderAllRegions();
        EXPECT_NEAR(Channel(20, 20), expected, 1) << mix << " " << brightness;
    }
}

TEST_F(ModelRenderingTest, CompositePictureIsPaintedFromItsParts)
{
    auto parent = AddModel(QRect(10, 10, 80, 60), 0xFFFFFFFF);
    auto red = AddModel(QRect(20, 20, 20, 20), 0xFFFF0000);
    red->parent = parent;
    auto blue = AddModel(QRect(30, 30, 20, 20), 0xFF0000FF);  // later in the list: painted over red
    blue->parent = parent;
    blue->meshFlag = 1;
    blue->shadowOffsetX = blue->shadowOffsetY = 20;
    blue->shadowBlur = 0;
    blue->shadowColor = 0x808080;
    ComposeCompositeModel(scene, *parent);
    const QImage &t = parent->texture;
    EXPECT_EQ(Colour(t, 15, 15), 0xFF0000u);
    EXPECT_EQ(Colour(t, 25, 25), 0x0000FFu);
    EXPECT_EQ(Colour(t, 5, 5), 0xFFFFFFu);
    EXPECT_EQ(Colour(t, 50, 50), 0x808080u);  // blue's shadow, drawn before blue
    // The parts are not drawn on their own; the parent carries them.
    renderer.RenderAllRegions();
    EXPECT_EQ(At(25, 25), 0xFF0000u);
    EXPECT_EQ(At(60, 60), 0x808080u);

    // Shadows off: a recomposition paints the parts without their shadows over
    // the picture the parent has.
    scene.ShadowsEnabled = false;
    parent->texture = FlatPicture(80, 60, 0xFFFFFFFF);
    ComposeCompositeModel(scene, *parent);
    EXPECT_EQ(Colour(parent->texture, 50, 50), 0xFFFFFFu);
    EXPECT_EQ(Colour(parent->texture, 25, 25), 0x0000FFu);

    // A part's light map alone.
    red->lightMap = FlatPicture(20, 20, 0xFF404040);
    QImage lights = FlatPicture(80, 60, 0xFFFFFFFF);
    PaintModelLightMap(*red, lights, 10, 10);
    EXPECT_EQ(Colour(lights, 15, 15), 0x404040u);
    EXPECT_EQ(Colour(lights, 35, 35), 0xFFFFFFu);
}

// The box of the pixels that differ from the photo within `within`.
QRect ChangedBox(const QImage &picture, const QImage &photo, QRect within)
{
    QRect box;
    within &= picture.rect();
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (Colour(picture, x, y) != Colour(photo, x, y)) box |= QRect(x, y, 1, 1);
    return box;
}

TEST_F(ModelRenderingTest, PictureModelSizesAreTakenInExtendedArithmetic)
{
    scene.background = FlatPicture(520, 520, 0xFFC8C8C8);
    struct Case {
        int side, scale, blur;
        int64_t drawn, shadow;
    };
    // A double product falls a hair short of the whole number in all but the
    // last two, and is truncated one pixel smaller.
    for (const Case &c : {Case{100, 29, 5, 29, 24}, Case{50, 58, 5, 29, 24}, Case{25, 116, 3, 29, 26},
                          Case{100, 205, 5, 205, 200}, Case{60, 205, 3, 123, 120}, Case{100, 207, 1, 207, 206},
                          Case{20, 100, 5, 20, 15}, Case{7, 33, 0, 2, 2}}) {
        SCOPED_TRACE(::testing::Message() << c.side << " at " << c.scale << " %");
        EXPECT_EQ(PictureModelSide(c.side, c.scale), c.drawn);
        EXPECT_EQ(PictureModelSide(c.side, c.scale, c.blur), c.shadow);

        scene.Clear();
        QImage picture(c.side, c.side, QImage::Format_ARGB32);
        picture.fill(qRgba(200, 100, 50, 255));
        auto model = RectRegion(kPictureModel, QRect(0, 0, c.side, c.side));
        model->texture = picture;
        model->scaleX = model->scaleY = c.scale;
        model->offsetX = model->offsetY = 10;
        model->meshFlag = 0;
        scene.AppendRegion(model);
        const QRect drawn(10, 10, int(c.drawn), int(c.drawn));
        renderer.RenderAllRegions();
        EXPECT_EQ(ChangedBox(view.picture, scene.background, view.picture.rect()), drawn);
        EXPECT_EQ(RegionFrameArea(scene, *model, view.picture.rect()), drawn.adjusted(-1, -1, 1, 1));

        // An unblurred shadow below the picture has the shadow's size; a
        // blurred one stays inside the frame record's area.
        model->meshFlag = 1;
        model->shadowBlur = 0;
        model->shadowOffsetX = 0;
        model->shadowOffsetY = int(c.drawn) + 2;
        renderer.RenderAllRegions();
        const QRect below(0, drawn.bottom() + 1, 520, 520);
        EXPECT_EQ(ChangedBox(view.picture, scene.background, below), drawn.translated(0, int(c.drawn) + 2));
        model->shadowBlur = c.blur;
        renderer.RenderAllRegions();
        const QRect area = RegionFrameArea(scene, *model, view.picture.rect());
        EXPECT_TRUE(area.contains(ChangedBox(view.picture, scene.background, view.picture.rect())));
    }
}

TEST_F(ModelRenderingTest, PictureModelIsDrawnWithShadowAndBrightness)
{
    QImage picture(20, 20, QImage::Format_ARGB32);
    picture.fill(qRgba(200, 100, 50, 255));
    auto model = RectRegion(kPictureModel, QRect(0, 0, 20, 20));
    model->texture = picture;
    model->offsetX = 30;
    model->offsetY = 40;
    model->meshFlag = 0;
    scene.AppendRegion(model);

    struct Case {
        int brightness;
        uint32_t colour;
    };
    for (const Case &c : {Case{0, 0xC86432}, Case{100, 0xFFC864}, Case{150, 0xFFC864}, Case{-100, 0x000000},
                          Case{500, 0xC86432}}) {
        model->brightness = c.brightness;
        renderer.RenderAllRegions();
        EXPECT_LE(ColourDistance(At(40, 50), c.colour), 1) << c.brightness;
    }
    EXPECT_EQ(At(29, 50), 0xC8C8C8u);

    model->brightness = 0;
    model->scaleX = model->scaleY = 200;
    model->meshFlag = 1;
    model->shadowOffsetX = model->shadowOffsetY = 5;
    model->shadowBlur = 10;  // drawn with 5
    renderer.RenderAllRegions();
    EXPECT_EQ(Colour(view.picture, 69, 79), 0xC86432u);  // 40 x 40 at scale 200
    // The shadow beside the picture: darkened, and the photo well beyond it.
    EXPECT_LT(Channel(72, 60), 190);
    EXPECT_EQ(At(90, 60), 0xC8C8C8u);

    // A shadow that shrinks below one pixel is not drawn; the picture is.
    model->scaleX = model->scaleY = 20;
    renderer.RenderAllRegions();
    EXPECT_EQ(At(31, 41), 0xC86432u);
    EXPECT_EQ(At(37, 47), 0xC8C8C8u);
}

TEST_F(ModelRenderingTest, AGreyShadowMaskIsKeptOneByteAPixelAndDarkensAlike)
{
    auto model = AddModel(QRect(20, 20, 60, 60));
    model->meshFlag = 1;
    model->shadowOffsetX = model->shadowOffsetY = 30;
    model->shadowBlur = 10;
    for (const uint32_t colour : {0x808080u, 0x0000FFu}) {
        model->shadowColor = colour;
        renderer.RenderAllRegions();
        const QImage rendered = view.picture.copy();
        const QImage &mask = scene.AngleRecordOf(model.get())->shadowMask;
        EXPECT_EQ(mask.format(), colour == 0x808080u ? QImage::Format_Grayscale8 : QImage::Format_RGB32)
            << std::hex << colour;
        // The kept mask darkens a repaint as the mask just made did.
        renderer.RepaintAllRegions();
        EXPECT_EQ(view.picture, rendered) << std::hex << colour;
        // And as its three-channel picture does.
        QImage target = scene.background.copy(), expected = target;
        DarkenUnderMask(target, mask, 7, 9);
        DarkenUnderMask(expected, mask.convertToFormat(QImage::Format_RGB32), 7, 9);
        EXPECT_EQ(target, expected) << std::hex << colour;
    }
}

}  // namespace
}  // namespace tav

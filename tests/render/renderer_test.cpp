// The region renderer: whole scenes built in code, the render-or-repaint
// rule, progress and painting through contours.
#include "imaging_test_support.h"
#include "region_test_support.h"

#include "render/region_painting.h"
#include "render/renderer.h"
#include "scene/bitmap_ops.h"
#include "scene/scene.h"

#include <QStringList>

namespace tav {
namespace {

using test::Colour;
using test::ColourDistance;
using test::FlatPicture;
using test::RectRegion;
using test::Word;

// Records which regions were rendered and which repainted, by list index.
class SpyRenderer : public RegionRenderer {
public:
    using RegionRenderer::RegionRenderer;
    // Records the region's list index and then calls the base, so rendering still takes place.
    void RenderRegion(const RegionPtr &region) override
    {
        calls << QStringLiteral("R%1").arg(scene().FindRegionIndex(region));
        RegionRenderer::RenderRegion(region);
    }
    // Records the index in the same way for repaints and then delegates.
    void RepaintRegion(const RegionPtr &region) override
    {
        calls << QStringLiteral("P%1").arg(scene().FindRegionIndex(region));
        RegionRenderer::RepaintRegion(region);
    }
    QStringList calls;
};

class RendererTest : public test::ImagingTest {
protected:
    void SetUp() override
    {
        test::ImagingTest::SetUp();
        // A white 120x100 photo, so anything painted shows against it.
        scene.background = FlatPicture(120, 100, 0xFFFFFFFF);
    }
    RegionPtr Add(uint8_t kind, QRect box, uint32_t texture = 0x00000000)
    {
        auto region = RectRegion(kind, box);
        region->texture = FlatPicture(box.width(), box.height(), texture);
        // With mixFlag 0, the flat texture colour itself is expected on screen, as
        // MaterialWithByteXZeroStaysVisible checks.
        region->mixFlag = 0;
        scene.AppendRegion(region);
        return region;
    }
    uint32_t At(int x, int y) { return Colour(view.picture, x, y); }

    Scene scene;
    OffscreenRenderView view;
    // The renderer is declared after scene and view, so both exist before it is built from them.
    SpyRenderer renderer{scene, view};
};

TEST_F(RendererTest, EmptyListGivesExactlyTheBackground)
{
    scene.background = test::RampPicture(50, 40);
    // The view starts with a picture of another size, so the test shows the picture is replaced by
    // the background and not painted over.
    view.picture = FlatPicture(10, 10, 0);
    renderer.RenderAllRegions();
    EXPECT_EQ(view.picture, scene.background);
    EXPECT_TRUE(view.positions.empty());
    // Rerendering with no edited region and an empty list still gives the background and reports
    // no progress.
    renderer.RerenderRegion(nullptr);
    EXPECT_EQ(view.picture, scene.background);
    EXPECT_TRUE(view.positions.empty());
}

TEST_F(RendererTest, FourRegionsReportAQuarterEach)
{
    for (int i = 0; i < 4; ++i) Add(kPlainRegion, QRect(10 * i, 0, 8, 8));
    renderer.RenderAllRegions();
    // Each of the four regions reports its share when done: 100 * (i + 1) / 4.
    EXPECT_EQ(view.positions, (std::vector<int>{25, 50, 75, 100}));
    EXPECT_EQ(view.caption, QStringLiteral("处理进度"));
    view.positions.clear();
    view.caption.clear();
    renderer.RepaintAllRegions();
    EXPECT_EQ(view.positions, (std::vector<int>{25, 50, 75, 100}));
    EXPECT_EQ(view.caption, QStringLiteral("处理进度"));
}

TEST_F(RendererTest, ProgressCallbackReachesTheRunningPassOnly)
{
    // Outside a running pass, the call returns 0 and records nothing.
    EXPECT_EQ(ShowRenderProgress(0.5), 0);
    EXPECT_TRUE(view.positions.empty());

    class Warping : public RegionRenderer {
    public:
        using RegionRenderer::RegionRenderer;
        // With a single region, 0.375 of its work is 37.5 percent, recorded as 37. The pass then
        // reports 100 at its end.
        void RenderRegion(const RegionPtr &) override { ShowRenderProgress(0.375); }
    } warping(scene, view);
    Add(kPlainRegion, QRect(0, 0, 8, 8));
    warping.RenderAllRegions();
    EXPECT_EQ(view.positions, (std::vector<int>{37, 100}));
    // The callable from Progress() still reaches the view after the pass: 0.5 is recorded as 50.
    warping.Progress()(0.5);
    EXPECT_EQ(view.positions.back(), 50);
}

TEST_F(RendererTest, RenderOrRepaintFollowsTheEditedRegion)
{
    // Indexes 0 and 2 are plain, 1 and 3 are shadow. Each case lists the calls RerenderRegion
    // makes for that edited region.
    const RegionPtr list[] = {Add(kPlainRegion, QRect(0, 0, 20, 20)), Add(kShadowRegion, QRect(5, 5, 20, 20)),
                              Add(kPlainRegion, QRect(40, 0, 20, 20)), Add(kShadowRegion, QRect(45, 5, 20, 20))};
    const RegionPtr stranger = RectRegion(kPlainRegion, QRect(0, 0, 5, 5));
    const struct {
        RegionPtr edited;
        const char *calls;
    } cases[] = {
        {list[0], "R0 R1 P2 R3"},   // a plain region before shadows renders them
        {list[1], "P0 R1 P2 P3"},   // an edited shadow region renders only itself
        {list[2], "P0 P1 R2 R3"},   // a shadow before the edit is repainted
        {list[3], "P0 P1 P2 R3"},
        {stranger, "P0 R1 P2 R3"},  // a region not in the list renders every shadow
        {nullptr, "P0 R1 P2 R3"},
    };
    for (const auto &c : cases) {
        renderer.calls.clear();
        renderer.RerenderRegion(c.edited);
        EXPECT_EQ(renderer.calls.join(' '), QString::fromLatin1(c.calls));
    }
}

TEST_F(RendererTest, PicturesHeldElsewhereStayWhenALitRegionRendersAgain)
{
    // Each render replaces the cached picture while something else (as an
    // undo step does) still holds the one before; once let go, that memory
    // may be written again, never before. (A region lit and nothing more
    // keeps no picture: an ambient colour keeps this one's.)
    scene.background = test::RampPicture(120, 100);
    scene.AmbientColor = 0xFEFEFE;
    const auto lit = Add(kPlainRegion, QRect(10, 10, 30, 30), 0x00C89632);
    lit->mixFlag = 1;
    renderer.RenderAllRegions();
    ASSERT_FALSE(lit->cached.isNull());
    const uint32_t colours[] = {0x00204080, 0x00FFFFFF, 0x00102030, 0x00C0C0C0};
    // held shares the cached picture as an undo step would. heldBytes is a deep copy used to catch
    // any write into it.
    QImage held = lit->cached, heldBytes = held.copy();
    const uchar *released = nullptr;
    for (const uint32_t colour : colours) {
        lit->texture = FlatPicture(30, 30, colour);
        renderer.RerenderRegion(lit);
        // The cached picture must equal the texture lit by the photo at the region's corner (10,
        // 10).
        EXPECT_EQ(lit->cached, ApplyLightMap(lit->texture, scene.background, 10, 10, 1.0f)) << std::hex << colour;
        EXPECT_EQ(held, heldBytes) << "the picture held before " << std::hex << colour;
        // The memory let go of is what the render wrote into.
        if (released) {
            // From the second colour on, the new render writes into the buffer given up on the
            // previous round, now that nothing holds it.
            EXPECT_EQ(lit->cached.constBits(), released) << std::hex << colour;
        }
        // The step before lets its picture go; this render's is held now.
        released = held.constBits();
        held = lit->cached, heldBytes = held.copy();
    }
}

TEST_F(RendererTest, PlainRegionIsLitByThePhotoAndCached)
{
    scene.background = FlatPicture(120, 100, 0xFF646464);
    const auto lit = Add(kPlainRegion, QRect(10, 10, 30, 30), 0x00C89632);
    lit->mixFlag = 1;
    const auto brighter = Add(kPlainRegion, QRect(60, 10, 30, 30), 0x00C89632);
    brighter->mixFlag = 1;
    brighter->brightness = 100;
    renderer.RenderAllRegions();
    // 0x4E3A13 matches each texture byte times the photo's 100 over 255 (200*100/255 ≈ 78 = 0x4E).
    // Brightness 100 doubles it to 0x9C7527. A difference of one step is allowed.
    EXPECT_LE(ColourDistance(At(25, 25), 0x4E3A13), 1);
    EXPECT_LE(ColourDistance(At(75, 25), 0x9C7527), 1);
    EXPECT_EQ(At(5, 5), 0x646464u);
    EXPECT_EQ(At(50, 25), 0x646464u);
    // Lit and nothing more, it keeps what it was lit from, not the picture.
    EXPECT_TRUE(lit->cached.isNull());
    // RenderingPicture rebuilds the lit picture from what the region was lit from, since no cache
    // is kept.
    const QImage litPicture = RenderingPicture(*lit);
    ASSERT_EQ(litPicture.size(), QSize(30, 30));
    EXPECT_LE(ColourDistance(Colour(litPicture, 0, 0), 0x4E3A13), 1);
    EXPECT_EQ(litPicture, ApplyLightMap(lit->texture, scene.background, 10, 10, 1.0f));

    // A repaint shows the same picture from the caches.
    const QImage rendered = view.picture.copy();
    renderer.RepaintAllRegions();
    // Only the interior 12..37 is compared, which leaves out the outline's edge pixels. It must
    // match with zero difference.
    EXPECT_LE(test::MaxByteDifference(view.picture.convertToFormat(QImage::Format_RGB32),
                                      rendered.convertToFormat(QImage::Format_RGB32), QRect(12, 12, 26, 26)),
              0);

    // What it was lit from stays with its rendering: a texture or a
    // brightness changed without a render is not shown by a repaint, whole
    // or of a piece, tinted or not.
    lit->texture = FlatPicture(30, 30, 0x00102030);
    lit->brightness = 50;
    renderer.RepaintAllRegions();
    EXPECT_EQ(view.picture, rendered);
    QImage piece = scene.background.copy();
    // Painting only the 7x9 piece at (15, 20) must give the same pixels as the full render there.
    PaintRegionCache(*lit, piece, piece, kNoAmbientTint, nullptr, QRect(15, 20, 7, 9));
    EXPECT_EQ(piece.copy(15, 20, 7, 9), rendered.copy(15, 20, 7, 9));
    QImage tinted = scene.background.copy(), expected = tinted;
    // Painting the cache with a tint must equal painting the rebuilt lit picture with the same
    // tint.
    PaintRegionCache(*lit, tinted, tinted, 0xC08040);
    PaintRegionPicture(*lit, litPicture, expected, expected, 0xC08040);
    EXPECT_EQ(tinted, expected);
}

TEST_F(RendererTest, MaterialWithByteXZeroStaysVisible)
{
    const auto region = Add(kPlainRegion, QRect(20, 20, 40, 30), 0x00336699);
    // This precondition holds: the texture's top byte is zero, yet the colour must still be drawn.
    ASSERT_EQ(Word(region->texture, 0, 0) >> 24, 0u);
    renderer.RerenderRegion(region);
    EXPECT_EQ(At(40, 35), 0x336699u);
    EXPECT_EQ(At(10, 10), 0xFFFFFFu);
    renderer.RepaintAllRegions();
    EXPECT_EQ(At(40, 35), 0x336699u);
}

TEST_F(RendererTest, HoleOfAPlainRegionShowsWhatLiesBelow)
{
    // The inner rectangle is a hole for a plain region, so (40, 40) must show the white photo.
    auto ring = test::RingRegion(kPlainRegion, QRect(10, 10, 60, 60), QRect(30, 30, 20, 20));
    ring->texture = FlatPicture(60, 60, 0x00FF0000);
    ring->mixFlag = 0;
    scene.AppendRegion(ring);
    renderer.RenderAllRegions();
    EXPECT_EQ(At(15, 15), 0xFF0000u);
    EXPECT_EQ(At(40, 40), 0xFFFFFFu);
}

TEST_F(RendererTest, ShadowRegionDarkensWhatIsPaintedBeforeIt)
{
    Add(kPlainRegion, QRect(0, 0, 120, 100), 0x00C8C8C8);
    const auto shadow = Add(kShadowRegion, QRect(20, 20, 50, 50));
    shadow->offsetX = 10;
    shadow->brightness = -50;
    renderer.RenderAllRegions();
    // The shadow covers 20..69 and offsetX 10 moves it to 30..79. The expected grey traces as
    // 200*192/255 = 150, halved to 75 = 0x4B in each byte.
    const uint32_t darkened = (200 * 192 / 255 / 2) * 0x010101u;
    EXPECT_LE(ColourDistance(At(55, 45), darkened), 2);  // the middle, moved by the offset
    EXPECT_EQ(At(5, 5), 0xC8C8C8u);
    EXPECT_EQ(At(100, 90), 0xC8C8C8u);
    EXPECT_EQ(shadow->lightMap.size(), QSize(50, 50));

    // With no texture and no cache, a rerender draws no shadow: the pixel returns to the plain
    // region's colour, and no cache is made.
    shadow->texture = QImage();
    shadow->cached = QImage();
    renderer.RerenderRegion(shadow);
    EXPECT_EQ(At(55, 45), 0xC8C8C8u);
    EXPECT_TRUE(shadow->cached.isNull());
}

TEST_F(RendererTest, EffectsShowInsideTheirRegions)
{
    scene.background = FlatPicture(200, 120, 0xFF808080);
    const auto blurred = Add(kPlainRegion, QRect(10, 10, 50, 50));
    blurred->texture = QImage();
    blurred->blur = 5;
    const auto highlighted = Add(kPlainRegion, QRect(70, 10, 60, 50), 0x00202020);
    highlighted->highlightRadius = 15;
    const auto bumped = Add(kPlainRegion, QRect(140, 10, 50, 50), 0x00505050);
    bumped->bump = 1;
    const auto reflecting = Add(kPlainRegion, QRect(10, 70, 50, 40), 0x00000000);
    reflecting->reflection = 50;
    renderer.RenderAllRegions();
    // The blurred grey photo.
    EXPECT_LE(ColourDistance(At(35, 35), 0x808080), 2);
    // Inside its radius, the highlight raises the dark 0x20 region above 0x60 in red, while the
    // corner pixel (73, 13) keeps its colour.
    EXPECT_GT(qRed(view.picture.pixel(100, 35)), 0x60);
    EXPECT_EQ(At(73, 13), 0x202020u);
    EXPECT_LE(ColourDistance(At(165, 35), 0x505050), 1);
    // Reflection 50 over black mixes in half of the 0x80 photo, which gives 0x40.
    EXPECT_LE(ColourDistance(At(35, 90), 0x404040), 1);  // half of the grey scene
}

TEST_F(RendererTest, DocumentValuesBeyondTheirRangesAreHeldOrSkipped)
{
    const auto wild = Add(kPlainRegion, QRect(10, 10, 40, 40), 0x00112233);
    // Blur and highlight radius far outside their ranges must still let the region render and keep
    // a cache.
    wild->blur = 100000;
    wild->highlightRadius = -5;
    auto huge = RectRegion(kShadowRegion, QRect(0, 0, 10, 10));
    // One corner at a billion pixels, and far's offset at INT32_MAX: the render must still reach
    // 100. The huge shadow is skipped, and the pixel (5, 5) inside both shadow boxes stays white.
    huge->points[2] = QPoint(1000000000, 1000000000);
    huge->texture = FlatPicture(1, 1, 0);
    scene.AppendRegion(huge);
    auto far = Add(kShadowRegion, QRect(0, 0, 10, 10));
    far->offsetX = INT32_MAX;
    renderer.RenderAllRegions();
    EXPECT_EQ(view.positions.back(), 100);
    EXPECT_TRUE(huge->cached.isNull());
    EXPECT_FALSE(wild->cached.isNull());
    EXPECT_EQ(At(5, 5), 0xFFFFFFu);
}

TEST_F(RendererTest, ModelCacheIsPaintedWithOffsetScaleAndTransparency)
{
    scene.background = FlatPicture(120, 100, 0xFF204060);
    auto model = RectRegion(kModelRegion, QRect(10, 10, 20, 20));
    model->cached = FlatPicture(20, 20, 0x00E0C0A0);
    model->offsetX = 30;
    model->offsetY = 5;
    model->reflection = 25;
    scene.AppendRegion(model);
    // Only the cache is painted, with no texture. The box 10..29 moves by (30, 5) to 40..59 by
    // 15..34.
    renderer.RerenderRegion(nullptr);
    // Reflection 25 keeps 3/4 of the model: red 0xE0*3/4 + 0x20/4 = 168 + 8 = 0xB0, and likewise
    // 0xA0 and 0x90.
    EXPECT_LE(ColourDistance(At(50, 25), 0xB0A090), 1);  // 3/4 model, 1/4 photo
    EXPECT_EQ(At(20, 20), 0x204060u);

    // A part of a composite model is never painted on its own.
    auto part = RectRegion(kModelRegion, QRect(80, 60, 20, 20));
    part->cached = FlatPicture(20, 20, 0x00FFFFFF);
    part->texture = part->cached;
    // A region with a parent is part of a composite model. Neither RerenderRegion nor RenderRegion
    // draws it, so (90, 70) keeps the photo.
    part->parent = model;
    scene.AppendRegion(part);
    renderer.RerenderRegion(part);
    renderer.RenderRegion(part);
    EXPECT_EQ(At(90, 70), 0x204060u);
}

TEST(RegionPlacementTest, ModelsScaleAboutTheirQuadCornerAndShadowsMove)
{
    // The box spans x 10..30 and y 10..20. Its origin is the quad corner (10, 10) plus its own
    // offsetX 4 and the parent's offsetY 3, which gives (14, 13). Point 2 traces as x = 10 +
    // 20*50% + 4 = 24 and y = 10 + 10*200% + 3 = 33.
    auto model = RectRegion(kModelRegion, QRect(10, 10, 21, 11));
    model->scaleX = 50;
    model->scaleY = 200;
    model->offsetX = 4;
    auto parent = RectRegion(kModelRegion, QRect(0, 0, 5, 5));
    parent->offsetY = 3;
    model->parent = parent;
    const RegionPlacement placed = PlaceRegion(*model, model->points);
    EXPECT_EQ(placed.origin, QPoint(14, 13));
    EXPECT_EQ(placed.points[2], QPoint(24, 33));

    auto shadow = RectRegion(kShadowRegion, QRect(10, 10, 5, 5));
    shadow->offsetX = -3;
    // A shadow is moved by its offset but not scaled: x 10 - 3 = 7.
    const RegionPlacement moved = PlaceRegion(*shadow, shadow->points);
    EXPECT_EQ(moved.origin, QPoint(7, 10));
    EXPECT_EQ(moved.points[0], QPoint(7, 10));

    // The points placed are the list passed in, not the region's own, so one point gives one point
    // back.
    const RegionPlacement plain = PlaceRegion(*RectRegion(kPlainRegion, QRect(3, 4, 5, 5)), {QPoint(3, 4)});
    EXPECT_EQ(plain.points.size(), 1u);
}

TEST(RegionPaintingTest, AmbientColourTintsThePicture)
{
    auto region = RectRegion(kPlainRegion, QRect(0, 0, 10, 10));
    region->texture = FlatPicture(10, 10, 0x00FFFFFF);
    QImage target = FlatPicture(20, 20, 0xFF000000);
    // The white texture tinted by 0x0000FF comes out as the pixel 0xFF0000.
    PaintRegionImage(*region, target, target, 0x0000FF);  // red, as a colour value
    EXPECT_EQ(Colour(target, 5, 5), 0xFF0000u);
    region->texture = QImage();
    // With no texture, nothing is painted, so the red from before stays.
    PaintRegionImage(*region, target, target, 0xFFFFFF);
    EXPECT_EQ(Colour(target, 5, 5), 0xFF0000u);
}

}  // namespace
}  // namespace tav

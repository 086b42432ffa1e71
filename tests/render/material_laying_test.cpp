// Material laying: tile arithmetic, the tiling measured in the laid texture
// (no perspective, quad, mesh), mirror, rotation, offsets, tint, refusals,
// undo steps and band laying.
#include "imaging_test_support.h"
#include "region_test_support.h"

#include "platform/errors.h"
#include "platform/prompts.h"
#include "render/material_laying.h"
#include "render/renderer.h"
#include "scene/scene.h"

#include <QPainter>

#include <optional>
#include <tuple>

namespace tav {
namespace {

using test::Colour;
using test::FlatPicture;
using test::RectRegion;

// Four quadrants of a product picture, as 0xRRGGBB.
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00, kWhite = 0xFFFFFF;

// A side x side picture: red top-left, blue top-right, green bottom-left,
// white bottom-right.
QImage Quadrants(int side)
{
    QImage picture(side, side, QImage::Format_RGB32);
    const int half = side / 2;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const uint32_t c = y < half ? (x < half ? kRed : kBlue) : (x < half ? kGreen : kWhite);
            picture.setPixel(x, y, 0xFF000000u | c);
        }
    return picture;
}

// The quadrant colour a pixel is nearest to.
uint32_t Nearest(uint32_t c)
{
    uint32_t best = kRed;
    int bestDistance = 1 << 30;
    for (uint32_t q : {kRed, kBlue, kGreen, kWhite}) {
        const int d = test::ColourDistance(c, q);
        if (d < bestDistance) bestDistance = d, best = q;
    }
    return best;
}

// Positions along a row (or column) of the picture where the colour turns
// from `from` to `to`, starting at `start` and walking `count` pixels.
std::vector<int> Turns(const QImage &picture, QPoint start, QPoint step, int count, uint32_t from, uint32_t to)
{
    std::vector<int> at;
    uint32_t previous = Nearest(Colour(picture, start));
    for (int i = 1; i < count; ++i) {
        const uint32_t c = Nearest(Colour(picture, start + step * i));
        if (previous == from && c == to) at.push_back(i);
        previous = c;
    }
    return at;
}

double MeanPeriod(const std::vector<int> &turns)
{
    if (turns.size() < 2) return 0;
    return double(turns.back() - turns.front()) / double(turns.size() - 1);
}

class MaterialLayingTest : public test::ImagingTest {
protected:
    void SetUp() override
    {
        test::ImagingTest::SetUp();
        scene.background = FlatPicture(500, 400, 0xFF808080);
        panel.picture = Quadrants(40);
        panel.width = panel.height = QStringLiteral("500");
    }
    // A region over `box` whose real size is 5 mm per pixel.
    RegionPtr Add(QRect box, uint8_t kind = kPlainRegion)
    {
        auto region = RectRegion(kind, box);
        region->realWidth = box.width() * 5;
        region->realHeight = box.height() * 5;
        region->texture = FlatPicture(box.width(), box.height(), 0xFF404040);
        region->mixFlag = 0;
        scene.AppendRegion(region);
        return region;
    }

    Scene scene;
    OffscreenRenderView view;
    RegionRenderer renderer{scene, view};
    PlainProductPanel panel;
    ScriptedPrompts script;
};

TEST(ProductTileTest, TileSizesAndOffsets)
{
    auto region = RectRegion(kPlainRegion, QRect(0, 0, 400, 300));
    region->realWidth = 2000;
    region->realHeight = 1500;
    struct Case {
        int w, h, productWidth, productHeight;
        QPoint tile;
    };
    for (const Case &c : {
             Case{400, 300, 500, 375, QPoint(100, 75)},
             // A third held as a float is a little above a third: 100.000003 goes up.
             Case{400, 300, 500, 500, QPoint(100, 101)},
             Case{401, 300, 500, 375, QPoint(101, 75)},  // 100.25 goes up to 101
             Case{400, 300, 1, 1, QPoint(2, 2)},         // never below 2
             Case{400, 300, 2000, 1500, QPoint(400, 300)},
             Case{400, 300, -50, 0, QPoint(2, 2)},
         }) {
        EXPECT_EQ(ProductTileSize(*region, c.w, c.h, c.productWidth, c.productHeight), c.tile)
            << c.w << " " << c.productWidth;
    }
    for (const auto &[percent, side, shift] : {std::tuple{25, 400, 100}, {-25, 400, 300}, {0, 400, 0},
                                              {-100, 400, 0}, {100, 400, 400}, {-1, 40, 39},
                                              // Taken in extended arithmetic, these land on the whole
                                              // number that a double misses by a hair.
                                              {-95, 20, 1}, {-80, 10, 2}, {-35, 20, 13}, {-92, 25, 2}})
        EXPECT_EQ(ProductTileOffset(percent, side), shift) << percent;
}

TEST_F(MaterialLayingTest, RegionWithoutPerspectiveTakesTheTileAtRealSize)
{
    auto region = Add(QRect(50, 40, 400, 200));  // 2000 x 1000 mm: a 500 mm product is 100 pixels
    ProRender(renderer, panel, region);
    const QImage &t = region->texture;
    ASSERT_EQ(t.size(), QSize(400, 200));
    EXPECT_NEAR(MeanPeriod(Turns(t, QPoint(0, 25), QPoint(1, 0), 400, kRed, kBlue)), 100, 0.5);
    EXPECT_NEAR(MeanPeriod(Turns(t, QPoint(25, 0), QPoint(0, 1), 200, kRed, kGreen)), 100, 0.5);
    EXPECT_EQ(Nearest(Colour(t, 25, 25)), kRed);
    EXPECT_EQ(Nearest(Colour(t, 75, 75)), kWhite);
    EXPECT_EQ(region->mixFlag, 1);
    EXPECT_TRUE(script.records.empty());

    ASSERT_EQ(scene.undoStack.size(), 1u);
    const UndoObject &undo = *scene.undoStack.front();
    EXPECT_EQ(undo.kind, kUndoTexture);
    EXPECT_EQ(undo.targetRegion.lock(), region);
    EXPECT_EQ(Colour(undo.saved->texture, 10, 10), 0x404040u);
    // The scene shows the laid region.
    EXPECT_EQ(Nearest(Colour(view.picture, 50 + 25, 40 + 25)), kRed);
}

// Outline points are pixel centres: an outline over the whole photo, its
// corners at the first and last pixels, covers its border pixels half and
// paints every one of them.
TEST_F(MaterialLayingTest, AnOutlineOverTheWholePhotoPaintsItsLastColumnAndRow)
{
    const QImage &photo = scene.background;
    auto floor = Add(photo.rect());
    panel.picture = FlatPicture(40, 40, 0xFFFF0000);
    ProRender(renderer, panel, floor);
    renderer.RenderAllRegions();
    const QImage &shown = view.picture;
    int unpainted = 0;
    for (int x = 0; x < photo.width(); ++x)
        for (const int y : {0, photo.height() - 1}) unpainted += Colour(shown, x, y) == Colour(photo, x, y);
    for (int y = 0; y < photo.height(); ++y)
        for (const int x : {0, photo.width() - 1}) unpainted += Colour(shown, x, y) == Colour(photo, x, y);
    EXPECT_EQ(unpainted, 0);
    // Inside, the lit red; on the border, half of it over the photo.
    const uint32_t inside = Colour(shown, 100, 100);
    EXPECT_EQ(inside & 0x00FFFF, 0u);
    EXPECT_NEAR(int(Colour(shown, photo.width() - 1, 100) >> 16), (int(inside >> 16) + 0x80) / 2, 2);
    EXPECT_NEAR(int(Colour(shown, 100, photo.height() - 1) >> 16), (int(inside >> 16) + 0x80) / 2, 2);
    EXPECT_NEAR(int(Colour(shown, 0, 100) >> 16), (int(inside >> 16) + 0x80) / 2, 2);
}

TEST_F(MaterialLayingTest, MirrorRotationOffsetsAndFitFollowThePanel)
{
    auto region = Add(QRect(0, 0, 400, 300));
    struct Case {
        const char *name;
        std::function<void(PlainProductPanel &)> set;
        QPoint probe;
        uint32_t colour;
        std::optional<int> firstRedToBlue;  // along row 25
    };
    const Case cases[] = {
        {"plain", [](PlainProductPanel &) {}, QPoint(25, 25), kRed, 50},
        {"mirror", [](PlainProductPanel &p) { p.mirror = true; }, QPoint(25, 25), kBlue, {}},
        // A quarter turn clockwise brings the bottom-left quadrant to the top-left.
        {"rotate 90", [](PlainProductPanel &p) { p.rotation = QStringLiteral("90"); }, QPoint(25, 25), kGreen, {}},
        {"rotate 180", [](PlainProductPanel &p) { p.rotation = QStringLiteral("180"); }, QPoint(25, 25), kWhite, {}},
        // Offsets shift by a share of the picture's own pixels: 25 % of 40.
        {"offset +25", [](PlainProductPanel &p) { p.effectDialogVisible = true, p.offsets = QPoint(25, 0); },
         QPoint(5, 25), kBlue, 60},
        {"offset -25", [](PlainProductPanel &p) { p.effectDialogVisible = true, p.offsets = QPoint(-25, 0); },
         QPoint(5, 25), kBlue, 80},
        {"offsets of a hidden dialog", [](PlainProductPanel &p) { p.offsets = QPoint(25, 25); }, QPoint(5, 25), kRed,
         50},
        {"whole fit", [](PlainProductPanel &p) { p.wholeFit = true; }, QPoint(150, 100), kRed, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlainProductPanel p = panel;
        c.set(p);
        ProRender(renderer, p, region);
        EXPECT_EQ(Nearest(Colour(region->texture, c.probe)), c.colour);
        if (c.firstRedToBlue) {
            const auto turns = Turns(region->texture, QPoint(0, 25), QPoint(1, 0), 400, kRed, kBlue);
            ASSERT_FALSE(turns.empty());
            EXPECT_NEAR(turns.front(), *c.firstRedToBlue, 1);
        }
    }
    EXPECT_EQ(scene.undoStack.size(), std::size(cases));
}

TEST_F(MaterialLayingTest, EnvironmentColourTintsTheTile)
{
    auto region = Add(QRect(0, 0, 100, 100));
    panel.picture = FlatPicture(10, 10, 0xFFFFFFFF);
    panel.environmentColour = true;
    panel.swatchColour = 0x0000FF;  // stored red
    ProRender(renderer, panel, region);
    EXPECT_EQ(Colour(region->texture, 50, 50), 0xFF0000u);
}

TEST_F(MaterialLayingTest, QuadLayingWarpsTheTileIntoThePerspective)
{
    // A quad that is a rectangle inside the outline: the warp leaves the
    // tiling as it is and the photo shows around it.
    auto moved = Add(QRect(0, 0, 300, 200));
    moved->quad = {QPoint(20, 30), QPoint(219, 30), QPoint(219, 179), QPoint(20, 179)};
    moved->realWidth = 2000;  // the quad box is 200 pixels: 50 pixels per 500 mm
    moved->realHeight = 1500;
    ProRender(renderer, panel, moved);
    const QImage &t = moved->texture;
    ASSERT_EQ(t.size(), QSize(300, 200));
    EXPECT_NEAR(MeanPeriod(Turns(t, QPoint(20, 40), QPoint(1, 0), 200, kRed, kBlue)), 50, 0.5);
    EXPECT_EQ(Nearest(Colour(t, 20 + 10, 30 + 10)), kRed);
    EXPECT_EQ(Colour(t, 5, 5), 0x808080u);  // the photo outside the quad box
    EXPECT_EQ(scene.undoStack.size(), 1u);

    // A trapezoid: the bottom edge keeps the box's width, the top edge is half
    // as long, so the tiling is compressed toward the top.
    auto trapezoid = Add(QRect(0, 0, 400, 200));
    trapezoid->quad = {QPoint(100, 0), QPoint(299, 0), QPoint(399, 199), QPoint(0, 199)};
    trapezoid->realWidth = 2000;
    trapezoid->realHeight = 1000;
    view.positions.clear();
    ProRender(renderer, panel, trapezoid);
    const double bottom = MeanPeriod(Turns(trapezoid->texture, QPoint(0, 195), QPoint(1, 0), 400, kGreen, kWhite));
    const double top = MeanPeriod(Turns(trapezoid->texture, QPoint(100, 3), QPoint(1, 0), 200, kRed, kBlue));
    EXPECT_NEAR(bottom, 100, 3);
    EXPECT_NEAR(top, 50, 3);
    EXPECT_EQ(view.caption, QStringLiteral("处理进度"));
    EXPECT_EQ(scene.undoStack.size(), 2u);
}

TEST_F(MaterialLayingTest, MeshLayingTilesTheOutlineBoxAndPlacesItAtTheGrid)
{
    auto region = Add(QRect(10, 10, 200, 100));
    auto mesh = std::make_unique<TavPolygonMesh>();
    mesh->owner = region;
    mesh->columns = mesh->rows = 2;
    mesh->source = {QPoint(0, 0), QPoint(199, 0), QPoint(0, 99), QPoint(199, 99)};
    mesh->edited = mesh->source;
    scene.meshes.push_back(std::move(mesh));
    ProRender(renderer, panel, region, LayingOptions{false, true});
    const QImage &t = region->texture;
    ASSERT_EQ(t.size(), QSize(200, 100));
    EXPECT_NEAR(MeanPeriod(Turns(t, QPoint(0, 25), QPoint(1, 0), 200, kRed, kBlue)), 100, 1);
    EXPECT_EQ(Nearest(Colour(t, 25, 25)), kRed);
    EXPECT_EQ(scene.undoStack.size(), 1u);

    // An edited grid moved by (10, 5): the warped picture starts there, the
    // photo shows before it.
    for (QPoint &p : scene.meshes.front()->edited) p += QPoint(10, 5);
    ProRender(renderer, panel, region);
    EXPECT_EQ(Colour(region->texture, 5, 2), 0x808080u);
    EXPECT_EQ(Nearest(Colour(region->texture, 15, 8)), kRed);
    EXPECT_EQ(Nearest(Colour(region->texture, 10 + 75, 5 + 25)), kBlue);
}

// An unrotated tiling is the painter's repeat of the picture scaled to the
// tile, byte for byte, whatever the shift.
TEST(ProductTileTest, UnrotatedTilingIsThePaintersRepeat)
{
    auto region = RectRegion(kPlainRegion, QRect(0, 0, 97, 61));
    region->realWidth = 970;
    region->realHeight = 610;
    const QImage picture = test::RampPicture(37, 23);
    for (const auto &[productWidth, productHeight, offsetX, offsetY] :
         {std::tuple{200, 150, 0, 0}, {200, 150, 30, -45}, {370, 230, -10, 99}, {970, 610, 50, 50}}) {
        SCOPED_TRACE(::testing::Message() << productWidth << " " << offsetX << " " << offsetY);
        const QImage tiled = TileProductPicture(*region, nullptr, picture, productWidth, productHeight, 0, offsetX,
                                                offsetY);
        const QPoint tile = ProductTileSize(*region, 97, 61, productWidth, productHeight);
        const QImage scaled = picture.scaled(tile.x(), tile.y(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QImage expected(97, 61, QImage::Format_RGB32);
        expected.fill(Qt::white);
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QBrush brush(scaled);
        brush.setTransform(QTransform::fromTranslate(ProductTileOffset(offsetX, 37), ProductTileOffset(offsetY, 23)));
        painter.fillRect(expected.rect(), brush);
        painter.end();
        ASSERT_EQ(tiled.size(), expected.size());
        ASSERT_EQ(tiled.format(), expected.format());
        for (int y = 0; y < 61; ++y)
            for (int x = 0; x < 97; ++x) ASSERT_EQ(test::Word(tiled, x, y), test::Word(expected, x, y)) << x << "," << y;
    }
}

TEST_F(MaterialLayingTest, LayingIsCutToThePhoto)
{
    // The part of the outline box beyond the photo stays white.
    auto region = Add(QRect(-10, -10, 40, 40));
    ProRender(renderer, panel, region);
    EXPECT_EQ(Colour(region->texture, 5, 5), 0xFFFFFFu);
    EXPECT_EQ(Nearest(Colour(region->texture, 15, 15)), kRed);
}

TEST_F(MaterialLayingTest, RefusalsChangeNothing)
{
    struct Case {
        const char *name;
        std::function<void(TavPolygon &, PlainProductPanel &)> set;
        QString message;
    };
    const Case cases[] = {
        {"no outline", [](TavPolygon &r, PlainProductPanel &) { r.points.clear(), r.pointCount = 0; },
         QStringLiteral("不能进行，数据运算")},
        {"shadow region", [](TavPolygon &r, PlainProductPanel &) { r.kind = kShadowRegion; },
         QStringLiteral("阴影区域不能铺贴。")},
        {"no real width", [](TavPolygon &r, PlainProductPanel &) { r.realWidth = 0; },
         QStringLiteral("区域的实际尺寸不正确，请先设置区域的宽度和高度。")},
        {"negative real height", [](TavPolygon &r, PlainProductPanel &) { r.realHeight = -3; },
         QStringLiteral("区域的实际尺寸不正确，请先设置区域的宽度和高度。")},
        {"no product picture", [](TavPolygon &, PlainProductPanel &p) { p.picture = QImage(); },
         QStringLiteral("没有产品图片，不能铺贴。")},
        // A crossed quad that the warp refuses: nothing is laid and no undo step is left.
        {"refused warp",
         [](TavPolygon &r, PlainProductPanel &) {
             r.quad = {QPoint(0, 0), QPoint(99, 99), QPoint(99, 0), QPoint(0, 99)};
         },
         QStringLiteral("透视变换失败，材质没有铺贴。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script.records.clear();
        auto region = Add(QRect(0, 0, 100, 100));
        PlainProductPanel p = panel;
        c.set(*region, p);
        const QImage before = region->texture;
        ProRender(renderer, p, region);
        EXPECT_EQ(script.Texts(), QStringList{c.message});
        EXPECT_TRUE(scene.undoStack.empty());
        EXPECT_EQ(region->texture, before);
        EXPECT_EQ(region->mixFlag, 0);
    }
}

TEST_F(MaterialLayingTest, MessageOfAnEmptyOutlineHasItsCaption)
{
    auto region = Add(QRect(0, 0, 10, 10));
    region->points.clear();
    region->pointCount = 0;
    ProRender(renderer, panel, region);
    ASSERT_EQ(script.records.size(), 1u);
    EXPECT_EQ(script.records[0].caption, QStringLiteral("操作提示："));
}

TEST_F(MaterialLayingTest, TextsThatAreNoNumbersRaiseBeforeAnythingChanges)
{
    auto region = Add(QRect(0, 0, 100, 100));
    region->quad[1] += QPoint(20, 0);  // the automatic perspective would replace this quad
    const auto quad = region->quad;
    for (const auto &set : std::vector<std::function<void(PlainProductPanel &)>>{
             [](PlainProductPanel &p) { p.width = QStringLiteral("6oo"); },
             [](PlainProductPanel &p) { p.height = QString(); },
             [](PlainProductPanel &p) { p.rotation = QStringLiteral("45°"); },
         }) {
        PlainProductPanel p = panel;
        set(p);
        EXPECT_THROW(ProRender(renderer, p, region, LayingOptions{true, false}), EConvertError);
        EXPECT_EQ(region->quad, quad);
        EXPECT_EQ(region->mixFlag, 0);
        EXPECT_TRUE(scene.undoStack.empty());
    }
}

TEST_F(MaterialLayingTest, ModelsTakeTheTileFlatAndPartsRecomposeTheirParent)
{
    auto model = Add(QRect(10, 10, 100, 100), kModelRegion);
    model->quad = {QPoint(30, 10), QPoint(109, 20), QPoint(109, 109), QPoint(10, 100)};
    ProRender(renderer, panel, model);
    ASSERT_EQ(model->texture.size(), QSize(100, 100));  // the quad's box, unwarped
    EXPECT_EQ(Nearest(Colour(model->texture, 12, 12)), kRed);
    ASSERT_EQ(scene.undoStack.size(), 1u);
    EXPECT_EQ(scene.undoStack[0]->targetRegion.lock(), model);

    auto part = Add(QRect(20, 20, 40, 40), kModelRegion);
    part->parent = model;
    part->meshFlag = 0;
    const QImage partBefore = part->texture;
    model->texture = FlatPicture(100, 100, 0xFFFFFFFF);
    ProRender(renderer, panel, part);
    ASSERT_EQ(scene.undoStack.size(), 2u);
    const UndoObject &undo = *scene.undoStack[1];
    EXPECT_EQ(undo.targetRegion.lock(), model);
    EXPECT_EQ(undo.saved->lightMap, partBefore);
    EXPECT_EQ(undo.saved->Parent(), part);
    // The part's new picture is painted into its parent at the part's place.
    EXPECT_EQ(Nearest(Colour(model->texture, 10 + 5, 10 + 5)), kRed);
    EXPECT_EQ(Colour(model->texture, 5, 5), 0xFFFFFFu);
}

TEST_F(MaterialLayingTest, TileOntoRegionReplacesTheTextureOnly)
{
    auto region = Add(QRect(0, 0, 200, 100));
    region->quad[2] += QPoint(30, 0);
    panel.environmentColour = true;
    panel.swatchColour = 0x00FF00;
    ASSERT_TRUE(TileProductOntoRegion(scene, panel, *region));
    EXPECT_EQ(region->texture.size(), QSize(230, 100));
    EXPECT_EQ(Nearest(Colour(region->texture, 80, 80)), kGreen);  // white tinted green
    EXPECT_TRUE(scene.undoStack.empty());
    EXPECT_EQ(region->mixFlag, 0);

    region->realWidth = 0;
    EXPECT_FALSE(TileProductOntoRegion(scene, panel, *region));
    EXPECT_EQ(region->texture.size(), QSize(230, 100));
}

TEST_F(MaterialLayingTest, BandIsPaintedOverTheDraggedRectangle)
{
    auto region = Add(QRect(10, 10, 200, 100));
    const QImage red = FlatPicture(8, 8, 0xFFFF0000);
    PaintTextureBand(QPoint(30, 30), QPoint(69, 59), *region, red, false, 500, 500, 0);
    EXPECT_EQ(Colour(region->texture, 40, 30), 0xFF0000u);  // (50, 40) in the image
    EXPECT_EQ(Colour(region->texture, 10, 10), 0x404040u);
    EXPECT_EQ(Colour(region->texture, 70, 60), 0x404040u);

    // Fitted at 180 or 270 degrees the computed tile has no size: nothing is painted.
    for (const float angle : {180.0f, 270.0f, 135.0f}) {
        auto other = Add(QRect(10, 10, 200, 100));
        PaintTextureBand(QPoint(30, 30), QPoint(69, 59), *other, red, true, 500, 500, angle);
        EXPECT_EQ(Colour(other->texture, 40, 30), 0x404040u) << angle;
    }
    auto fitted = Add(QRect(10, 10, 200, 100));
    PaintTextureBand(QPoint(30, 30), QPoint(69, 59), *fitted, Quadrants(40), true, 500, 500, 0);
    EXPECT_EQ(Nearest(Colour(fitted->texture, 25, 25)), kRed);  // one picture over the band
    EXPECT_EQ(Nearest(Colour(fitted->texture, 55, 45)), kWhite);
}

}  // namespace
}  // namespace tav

// The render steps of plain and shadow regions.
#include "imaging_test_support.h"
#include "region_test_support.h"

#include "platform/numbers.h"
#include "render/region_effects.h"
#include "render/warps.h"
#include "scene/bitmap_ops.h"

namespace tav {
namespace {

using test::Colour;
using test::ColourDistance;
using test::FlatPicture;
using test::RectRegion;
using test::Word;

TEST(RegionEffectTest, BrightnessFactor)
{
    // The cases follow factor = 1 + brightness / 100: -100 gives 0, 50 gives 1.5 and 400 gives 5.
    for (const auto &[brightness, factor] : {std::pair{-100, 0.0f}, {0, 1.0f}, {50, 1.5f}, {400, 5.0f}}) {
        TavPolygon region;
        region.brightness = brightness;
        EXPECT_FLOAT_EQ(BrightnessFactor(region), factor);
    }
}

TEST(RegionEffectTest, ModulateByLuminanceScalesByLightOverDivisor)
{
    const QImage base = FlatPicture(4, 2, 0xFFC86432);
    const struct {
        uint32_t light;
        uint32_t expected;
    } cases[] = {
        {0xFF808080, 0x00C86432},  // 128 / 128 leaves the base
        {0xFF404040, 0x00643219},  // 64 halves it
        {0xFFFFFFFF, 0x00FFC763},  // capped at 255
        {0xFF000000, 0x00000000},
    };
    for (const auto &c : cases) {
        // The offset (1, 0) makes output pixel x read light pixel x + 1, so the 3-wide light
        // covers base pixels 0 to 2 only.
        const QImage out = ModulateByLuminance(base, FlatPicture(3, 2, c.light), 1, 0, 128);
        EXPECT_LE(ColourDistance(Word(out, 0, 0), c.expected), 1) << std::hex << c.light;
        // Modulated pixels get an alpha of zero.
        EXPECT_EQ(Word(out, 0, 0) >> 24, 0u);
        // A pixel with no light under it keeps its base word, alpha included.
        EXPECT_EQ(Word(out, 3, 0), 0xFFC86432u);  // light pixel (4, 0) does not exist
    }
}

// Pixels where a shortcut gives another byte: the luminance is rounded to a
// float before the channel is multiplied (kept in extended precision it would
// come out one lower), and the channel's product with that float is exact (a
// float product rounds up to the next whole value). Light and base given as
// bytes in memory order.
TEST(RegionEffectTest, ModulateByLuminanceOnPixelsWhereRoundingDecides)
{
    const struct {
        uint32_t light;
        uint8_t base;
        int divisor;
        uint8_t expected;
    } cases[] = {
        // The float product would give one more.
        {0xFF7BDE10, 200, 128, 232},
        {0xFFCD251D, 50, 128, 20},
        {0xFF294A70, 80, 128, 50},
        // The luminance in extended precision would give one less.
        {0xFF1F5703, 200, 100, 111},
        {0xFF3EAE06, 100, 100, 111},
        {0xFF00910F, 125, 100, 112},
    };
    for (const auto &c : cases) {
        const QImage out = ModulateByLuminance(FlatPicture(1, 1, qRgb(c.base, c.base, c.base)),
                                               FlatPicture(1, 1, c.light), 0, 0, c.divisor);
        // Multiplying by 0x010101 spreads the grey byte over three channels and leaves the alpha
        // byte at zero.
        const uint32_t expected = c.expected * 0x010101u;
        EXPECT_EQ(Word(out, 0, 0), expected) << std::hex << c.light << std::dec << " base " << int(c.base);
    }
}

// Every channel value under every light of a sweep: the channel times the
// light held as a float is the exact product (a double holds it exactly),
// truncated, where a float product may round up to the next whole value.
TEST(RegionEffectTest, ModulateByLuminanceTakesTheExactChannelProduct)
{
    // Base column x carries the channel values 255 - x and x, and light row y varies the light.
    // Every channel value 0 to 255 therefore meets 256 different lights.
    QImage base(256, 256, QImage::Format_RGB32), light(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            base.setPixel(x, y, qRgb(255 - x, x, x));
            light.setPixel(x, y, qRgb((y * 13) % 256, (y * 7) % 256, y));
        }
    for (const int divisor : {128, 100}) {
        const QImage out = ModulateByLuminance(base, light, 0, 0, divisor);
        int wrong = 0;
        for (int y = 0; y < 256; ++y) {
            const uchar *l = light.constScanLine(y);
            // The reference applies the weights to the light bytes in memory order, the same order
            // the cases above use. It divides in extended precision and rounds once to float,
            // mirroring the path being checked.
            const float lum = static_cast<float>(
                (l[0] * Extended(0.299) + l[1] * Extended(0.587) + l[2] * Extended(0.114)) / divisor);
            for (int x = 0; x < 256; ++x) {
                const uchar *b = base.constScanLine(y) + 4 * x;
                const uchar *o = out.constScanLine(y) + 4 * x;
                for (int k = 0; k < 3; ++k)
                    if (o[k] != std::min(255, static_cast<int>(double(b[k]) * double(lum)))) ++wrong;
                // The alpha byte of every output pixel must be zero.
                if (o[3] != 0) ++wrong;
            }
        }
        // Mismatches are counted rather than asserted pixel by pixel, so a failure reports one
        // total per divisor.
        EXPECT_EQ(wrong, 0) << divisor;
    }
}

using EffectTest = test::ImagingTest;

TEST_F(EffectTest, BumpLeavesFlatPartsAndShadesEdgesByMode)
{
    // The left half is 0x60 grey and from column 20 on it is 200 grey, leaving a single vertical
    // step at x = 20.
    QImage step = FlatPicture(40, 40, 0xFF606060);
    for (int y = 0; y < 40; ++y)
        for (int x = 20; x < 40; ++x) step.setPixel(x, y, qRgb(200, 200, 200));
    const QImage raised = ApplyBumpMap(step, 0, 128.0f);
    const QImage sunken = ApplyBumpMap(step, 1, 128.0f);
    for (const QImage &out : {raised, sunken}) {
        // Far from the step both modes must leave the picture as it was; only pixels at the edge
        // are shaded.
        EXPECT_LE(ColourDistance(Colour(out, 5, 20), 0x606060), 1);
        EXPECT_LE(ColourDistance(Colour(out, 35, 20), 0xC8C8C8), 1);
    }
    // At the step the two modes must shade differently.
    EXPECT_NE(Colour(raised, 20, 20), Colour(sunken, 20, 20));
}

TEST_F(EffectTest, PlainRegionTakesTheLightOfThePhoto)
{
    // For a neutral grey the luminance equals the grey value, because the weights sum to 1.
    const QImage photo = FlatPicture(60, 60, 0xFF646464);  // luminance 100
    const struct {
        uint8_t mix;
        int brightness;
        uint32_t expected;
    } cases[] = {
        {0, 0, 0xC89632},     // unlit
        {1, 0, 0x4E3A13},     // times 100 / 255
        {1, -100, 0x000000},
        {1, 400, 0xC89632},  // light 500 capped at 255
    };
    for (const auto &c : cases) {
        auto region = RectRegion(kPlainRegion, QRect(10, 10, 20, 20));
        region->texture = FlatPicture(20, 20, 0x00C89632);
        region->mixFlag = c.mix;
        region->brightness = c.brightness;
        // RegionWork carries the picture being built, the region's position in the photo and its
        // size. (5, 5) is a pixel inside the 20x20 work picture.
        RegionWork work{region->texture, QPoint(10, 10), QPoint(20, 20)};
        ASSERT_TRUE(PlainRegionStep(*region, photo, work));
        EXPECT_LE(ColourDistance(Colour(work.picture, 5, 5), c.expected), 1) << int(c.mix) << " " << c.brightness;
    }
    auto bare = RectRegion(kPlainRegion, QRect(10, 10, 20, 20));
    RegionWork none{QImage(), QPoint(10, 10), QPoint(20, 20)};
    // A region with no texture and a null work picture makes the step fail.
    EXPECT_FALSE(PlainRegionStep(*bare, photo, none));
}

TEST_F(EffectTest, BlurredRegionWithoutTextureShowsTheBlurredPhoto)
{
    QImage photo(80, 80, QImage::Format_RGB32);
    // A one-pixel black and white checkerboard; a blur over it should come out near mid grey, 128.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) photo.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    for (const int blur : {6, 1000}) {  // a blur from a document is held to 50
        auto region = RectRegion(kPlainRegion, QRect(20, 20, 40, 40));
        region->blur = blur;
        region->mixFlag = 0;
        RegionWork work{QImage(), QPoint(20, 20), QPoint(40, 40)};
        ASSERT_TRUE(PlainRegionStep(*region, photo, work));
        // With no texture the step still produces a picture of the region's full size, taken from
        // the blurred photo.
        ASSERT_EQ(work.picture.size(), QSize(40, 40));
        EXPECT_NEAR(qRed(work.picture.pixel(20, 20)), 128, 12) << blur;
    }
}

TEST_F(EffectTest, ShadowRegionDarkensTheSceneAndKeepsItsMaskWhileAdjusting)
{
    const QImage scene = FlatPicture(100, 100, 0xFFC8C8C8);
    auto shadow = RectRegion(kShadowRegion, QRect(20, 20, 50, 50));
    shadow->texture = FlatPicture(1, 1, 0);
    shadow->offsetX = 5;
    RegionWork work{shadow->texture, QPoint(20, 20), QPoint(50, 50)};
    ASSERT_TRUE(ShadowRegionStep(*shadow, scene, false, work));
    ASSERT_EQ(shadow->lightMap.size(), QSize(50, 50));
    // The fresh mask's low byte is 192 at the centre, so the scene's 200 becomes 200 × 192 / 255 =
    // 150.
    EXPECT_LE(ColourDistance(Colour(work.picture, 25, 25), 200 * 192 / 255 * 0x010101), 2);
    EXPECT_EQ(Colour(shadow->lightMap, 25, 25) & 0xFF, 192u);

    // While a value is adjusted the cached mask is used as it is.
    shadow->lightMap = FlatPicture(50, 50, 0xFF808080);
    // With mask 128 and brightness 100 the factor of 2 gives 256, which caps at 255, so the
    // darkening disappears.
    shadow->brightness = 100;
    ASSERT_TRUE(ShadowRegionStep(*shadow, scene, true, work));
    EXPECT_LE(ColourDistance(Colour(work.picture, 25, 25), 200 * 255 / 255 * 0x010101), 1);
    // A step that is not adjusting rebuilds the mask, and the stored mask goes back to 192
    // although brightness is now 100.
    ASSERT_TRUE(ShadowRegionStep(*shadow, scene, false, work));
    EXPECT_EQ(Colour(shadow->lightMap, 25, 25) & 0xFF, 192u);

    shadow->texture = QImage();
    // A shadow region without a texture fails.
    EXPECT_FALSE(ShadowRegionStep(*shadow, scene, false, work));
}

TEST_F(EffectTest, ReflectionMirrorsOnUprightSurfacesAndFlipsOnLeaningOnes)
{
    const QImage scene = test::RampPicture(80, 60);
    const QImage texture = FlatPicture(30, 30, 0x00406080);
    struct Case {
        QuadPoints quad;
        bool upright;
    };
    // The first quad is the upright box. The second narrows at the top, which the test treats as a
    // leaning surface.
    const Case cases[] = {
        {{QPoint(10, 10), QPoint(39, 10), QPoint(39, 39), QPoint(10, 39)}, true},
        {{QPoint(20, 10), QPoint(29, 10), QPoint(39, 39), QPoint(10, 39)}, false},
    };
    for (const Case &c : cases) {
        auto region = RectRegion(kPlainRegion, QRect(10, 10, 30, 30));
        region->quad = c.quad;
        region->reflection = 40;
        RegionWork work{texture, QPoint(10, 10), QPoint(30, 30)};
        // A reflection of 40 corresponds to a blend factor of 0.4, applied at the region position
        // (10, 10).
        ApplyReflection(*region, scene, 0, work);
        const QImage expected = c.upright ? BlendReflection(texture, scene, 10, 10, 0.4f)
                                          : BlendFlippedReflection(texture, scene, 10, 10, 0.4f);
        // The result must match the chosen blend byte for byte.
        EXPECT_EQ(test::MaxByteDifference(work.picture, expected), 0) << c.upright;
    }
}

TEST_F(EffectTest, HighlightAddsAWhiteSpotInTheMiddleOfTheBox)
{
    auto region = RectRegion(kPlainRegion, QRect(0, 0, 100, 80));
    const QImage texture = FlatPicture(100, 80, 0x00404040);
    for (const int radius : {20, 100000}) {  // held to 500
        region->highlightRadius = radius;
        RegionWork work{texture, QPoint(0, 0), QPoint(100, 80)};
        ApplyHighlight(*region, work);
        // The centre of the 100x80 box is (50, 40); it must end up brighter than the texture's
        // 0x40.
        EXPECT_GT(qRed(work.picture.pixel(50, 40)), 0x60) << radius;
        if (radius == 20) {
            // (2, 2) lies about 62 pixels from the centre, outside a radius of 20, so it keeps the
            // texture colour.
            EXPECT_EQ(Colour(work.picture, 2, 2), 0x404040u);
        }
    }
}

}  // namespace
}  // namespace tav

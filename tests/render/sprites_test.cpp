// Light sprites and saturated adding.
#include "imaging_test_support.h"
#include "region_test_support.h"

#include "render/sprites.h"

namespace tav {
namespace {

using test::FlatPicture;
using test::Word;

// sum(x,y) adds b's pixel (x+2, y+1). For example 0x30+0xE0 and 0x20+0xF0 both cap at 0xFF,
// 0x10+0x00 stays 0x10, and byte 3 becomes 0. Pixels whose partner falls outside b keep a's bytes
// unchanged, 0xFF included.
TEST(SaturatedAddTest, AddsColourBytesCappedAndClearsByteX)
{
    const QImage a = FlatPicture(4, 3, 0xFF102030);
    const QImage b = FlatPicture(3, 3, 0x7F00F0E0);
    const QImage sum = AddBitmapSaturated(a, b, 2, 1);
    ASSERT_EQ(sum.size(), a.size());
    EXPECT_EQ(Word(sum, 0, 0), 0x0010FFFFu);  // partner (2, 1)
    EXPECT_EQ(Word(sum, 0, 1), 0x0010FFFFu);
    EXPECT_EQ(Word(sum, 1, 1), 0xFF102030u);  // partner (3, 2) beyond b
    EXPECT_EQ(Word(sum, 0, 2), 0xFF102030u);
    // The partner picture itself is not written to.
    EXPECT_EQ(Word(b, 0, 0), 0x7F00F0E0u);

    // Here the result has the second picture's size, and into(x,y) takes sprite pixel (x-2, y+1).
    // So (2,0) reads sprite (0,1), while (1,0) would need column -1.
    const QImage into = AddBitmapSaturatedInto(b, a, 2, -1);
    ASSERT_EQ(into.size(), a.size());
    EXPECT_EQ(Word(into, 2, 0), 0x0010FFFFu);
    EXPECT_EQ(Word(into, 3, 1), 0x0010FFFFu);
    EXPECT_EQ(Word(into, 1, 0), 0xFF102030u);
    EXPECT_EQ(Word(into, 2, 2), 0xFF102030u);  // sprite row 3 does not exist

    // With an empty first picture, AddBitmapSaturated gives null, but the Into form returns the
    // second picture as it was.
    EXPECT_TRUE(AddBitmapSaturated(QImage(), b, 0, 0).isNull());
    EXPECT_EQ(AddBitmapSaturatedInto(QImage(), a, 0, 0), a);
}

using SpriteTest = test::ImagingTest;

// The side is a fifth of the radius for 1500 and 1000. Radii 10 and 5 both give 2, and an enormous
// radius gives an empty sprite rather than a huge picture.
TEST_F(SpriteTest, SpriteSideFollowsTheRadius)
{
    const struct {
        double radius;
        int side;
    } cases[] = {{1500.0, 300}, {1000.0, 200}, {10.0, 2}, {5.0, 2}, {1e12, 0}};
    for (const auto &c : cases) {
        TLightObject light;
        light.radius = c.radius;
        BuildGlowSprite(light);
        EXPECT_EQ(light.glowSprite.width(), c.side) << c.radius;
        EXPECT_EQ(light.glowSprite.height(), c.side) << c.radius;
    }
}

TEST_F(SpriteTest, GlowIsADiskOfTheLightColourFadingToBlack)
{
    TLightObject light;
    light.radius = 1500.0;
    light.color = 0x0000FFFF;  // yellow, red in the low byte
    BuildGlowSprite(light);
    // The side is 300, so (150,150) is the centre. (5,5) lies in a corner outside the disk, and
    // (100,150) lies 50 pixels out, where the glow is dimmer.
    const QRgb centre = light.glowSprite.pixel(150, 150);
    EXPECT_GT(qRed(centre), 60);
    EXPECT_EQ(qRed(centre), qGreen(centre));
    EXPECT_LT(qBlue(centre), 5);
    EXPECT_LT(qRed(light.glowSprite.pixel(5, 5)), 3);
    EXPECT_GT(qRed(centre), qRed(light.glowSprite.pixel(100, 150)));

    TLightObject spot = light;
    // A spot sprite built from the same light is brighter at its centre than the glow.
    BuildSpotSprite(spot);
    EXPECT_GT(qRed(spot.glowSprite.pixel(150, 150)), qRed(centre));
}

TEST_F(SpriteTest, HighlightSpotIsCentredAndClipped)
{
    const QImage black = FlatPicture(400, 300, 0xFF000000);
    // The result keeps the background's size. Pixels 60 above or 60 left of (200,150) lie beyond
    // radius 50 and stay black.
    const QImage spot = MakeHighlightSpot(black, 200, 150, 50, 0xFFFFFF);
    ASSERT_EQ(spot.size(), black.size());
    EXPECT_GT(qRed(spot.pixel(200, 150)), 200);
    EXPECT_EQ(qRed(spot.pixel(200, 150)), qBlue(spot.pixel(200, 150)));
    EXPECT_EQ(qRed(spot.pixel(200, 90)), 0);
    EXPECT_EQ(qRed(spot.pixel(140, 150)), 0);
    // (195,150) and (204,150) mirror each other about the sprite's centre at 199.5.
    EXPECT_NEAR(qRed(spot.pixel(195, 150)), qRed(spot.pixel(204, 150)), 4);  // the sprite spans 150..249

    // With the centre on the picture's corner, three quarters of the spot are clipped, but (0,0)
    // still gets the bright middle.
    const QImage corner = MakeHighlightSpot(FlatPicture(60, 40, 0xFF000000), 0, 0, 30, 0xFFFFFF);
    EXPECT_GT(qRed(corner.pixel(0, 0)), 200);
}

}  // namespace
}  // namespace tav

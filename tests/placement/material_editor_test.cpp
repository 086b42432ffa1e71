// The material editor's picture work: the tolerance test, colourising, and
// the entries recoloured and textured on the source pattern.
#include "placement/material_editor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tav {
namespace {

// Colour values are 0x00BBGGRR; pixels 0xXXRRGGBB.
constexpr uint32_t kKeyA = 0x3264C8;   // red 200, green 100, blue 50
constexpr uint32_t kNearA = 0x3264CA;  // red 202
constexpr uint32_t kKeyB = 0x1E140A;   // red 10, green 20, blue 30

uint32_t Pixel(uint32_t colour)
{
    return 0xFF000000u | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// 8 x 4: columns 0..3 key A, 4..7 key B, and pixel (0, 0) the near colour.
QImage Pattern()
{
    QImage p(8, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) p.setPixel(x, y, Pixel(x < 4 ? kKeyA : kKeyB));
    p.setPixel(0, 0, Pixel(kNearA));
    return p;
}

uint32_t At(const QImage &image, int x, int y) { return ColorOfPixel(image.pixel(x, y)); }

// A texture whose every pixel tells its own position: red = x * 10, green = y * 10.
QImage PositionTexture(int w, int h)
{
    QImage t(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t.setPixel(x, y, qRgb(x * 10, y * 10, 77));
    return t;
}

TEST(MaterialEditorTolerance, BoundsPerByte)
{
    struct Case {
        uint32_t pixel;
        uint32_t key;
        int t;
        bool match;
    };
    const Case cases[] = {
        {0xFFC86432, 0x3264C8, 0, true},     // the three bytes equal
        {0x00C86432, 0x3264C8, 0, true},     // fourth byte differs: ignored
        {0xFFC86433, 0x3264C8, 0, false},    // blue one off at tolerance 0
        {0xFF000000, 0xFFFFFF, 255, true},   // 255 takes everything
        {0xFFFFFFFF, 0x000000, 255, true},
        {0xFFF00000, 0x0000FA, 10, true},    // key red 250, t 10: 240 accepted
        {0xFFEF0000, 0x0000FA, 10, false},   // 239 refused
        {0xFFFF0000, 0x0000FA, 10, true},    // 255 accepted (bound clamped)
        {0xFF000005, 0x000000, 5, true},     // key blue 0: 0..5
        {0xFF000006, 0x000000, 5, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PixelWithinTolerance(c.pixel, c.key, static_cast<uint8_t>(c.t)), c.match)
            << std::hex << c.pixel << " key " << c.key << " t " << std::dec << c.t;
}

TEST(MaterialEditorColorize, KeepsShadingTakesColour)
{
    QImage grey(2, 1, QImage::Format_RGB32);
    grey.setPixel(0, 0, qRgb(255, 255, 255));
    grey.setPixel(1, 0, qRgb(0, 0, 100));  // byte 0 = 100: grey 29.9
    const QImage c = ColorizeBitmap(0x2080FF, grey);  // red 255, green 128, blue 32
    EXPECT_EQ(c.pixel(0, 0) & 0xFFFFFF, 0xFF8020u);
    // 29.9 / 255 * 255 = 29, * 128 = 15, * 32 = 3
    EXPECT_EQ(c.pixel(1, 0) & 0xFFFFFF, 0x1D0F03u);
    EXPECT_EQ(c.constScanLine(0)[3], 0);
}

TEST(MaterialEditorTexture, ScaledFromTheStoredTextureAndAtLeastTwoPixels)
{
    const QImage t = PositionTexture(20, 10);
    EXPECT_EQ(ScaledTexture(t, 50).size(), QSize(10, 5));
    EXPECT_EQ(ScaledTexture(t, 250).size(), QSize(50, 25));
    EXPECT_EQ(ScaledTexture(t, 10).size(), QSize(2, 2));  // 2 x 1 would be too small to resample
    EXPECT_EQ(ScaledTexture(t, 100), t);
}

TEST(MaterialEditorTexture, OnlyBmpAndJpgFilesThatDecode)
{
    QTemporaryDir dir;
    const QImage t = PositionTexture(4, 4);
    ASSERT_TRUE(t.save(dir.filePath("a.JPG"), "JPG"));
    ASSERT_TRUE(t.save(dir.filePath("b.bmp"), "BMP"));
    ASSERT_TRUE(t.save(dir.filePath("c.png"), "PNG"));
    QFile broken(dir.filePath("d.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    EXPECT_EQ(ReadTextureFile(dir.filePath("a.JPG")).size(), QSize(4, 4));
    EXPECT_EQ(ReadTextureFile(dir.filePath("b.bmp")).size(), QSize(4, 4));
    EXPECT_TRUE(ReadTextureFile(dir.filePath("c.png")).isNull());
    EXPECT_TRUE(ReadTextureFile(dir.filePath("d.jpg")).isNull());
    EXPECT_TRUE(ReadTextureFile(dir.filePath("missing.jpg")).isNull());
}

class MaterialEditorTest : public ::testing::Test {
protected:
    void SetUp() override { editor.SetPictures(Pattern()); }
    MaterialEditor editor;
};

TEST_F(MaterialEditorTest, RecolouringTwiceActsOnTheSourceArea)
{
    editor.PaintColourAt({1, 1}, 0x0000FF, true, 0);
    EXPECT_EQ(At(editor.edited, 3, 3), 0x0000FFu);
    EXPECT_EQ(At(editor.edited, 0, 0), kNearA);  // outside tolerance 0
    EXPECT_EQ(At(editor.edited, 4, 0), kKeyB);
    ASSERT_EQ(editor.entries.size(), 1u);

    // The second colour finds the same entry and the same area, though the
    // edited picture no longer holds the key.
    editor.PaintColourAt({2, 2}, 0x00FF00, false, 0);
    EXPECT_EQ(editor.entries.size(), 1u);
    EXPECT_EQ(editor.entries[0].newColor, 0x00FF00u);
    EXPECT_EQ(At(editor.edited, 3, 3), 0x00FF00u);
    EXPECT_EQ(At(editor.edited, 1, 0), 0x00FF00u);
}

TEST_F(MaterialEditorTest, ANearColourMakesASecondOverlappingEntry)
{
    editor.PaintColourAt({1, 1}, 0x0000FF, true, 5);
    EXPECT_EQ(At(editor.edited, 0, 0), 0x0000FFu);  // within 5 of the key
    editor.PaintColourAt({0, 0}, 0xFF0000, true, 5);
    ASSERT_EQ(editor.entries.size(), 2u);
    EXPECT_EQ(editor.entries[1].keyColor, kNearA);
    EXPECT_EQ(editor.current, 1);
    EXPECT_EQ(At(editor.edited, 2, 2), 0xFF0000u);  // its area takes in the first's
}

TEST_F(MaterialEditorTest, ColourWithMixReshadesATextureWithoutMixDropsIt)
{
    const QImage texture = PositionTexture(3, 2);
    editor.PaintTextureAt({5, 1}, texture, false, 0);
    ASSERT_EQ(editor.entries.size(), 1u);
    EXPECT_EQ(editor.entries[0].newColor, kKeyB);
    // Repeated from the top-left corner of the picture.
    EXPECT_EQ(editor.edited.pixel(7, 3), texture.pixel(7 % 3, 3 % 2));
    EXPECT_EQ(At(editor.edited, 1, 1), kKeyA);

    editor.ApplyEntryColor(0x0000FF, true, 0);
    EXPECT_FALSE(editor.entries[0].texture.isNull());
    const QImage shaded = ColorizeBitmap(0x0000FF, texture);
    EXPECT_EQ(editor.edited.pixel(5, 1) & 0xFFFFFF, shaded.pixel(5 % 3, 1) & 0xFFFFFF);

    editor.ApplyEntryColor(0x00FF00, false, 0);
    EXPECT_TRUE(editor.entries[0].texture.isNull());
    EXPECT_EQ(At(editor.edited, 5, 1), 0x00FF00u);
    EXPECT_EQ(editor.entries[0].newColor, 0x00FF00u);
}

TEST_F(MaterialEditorTest, ANewTextureWithMixIsShadedInTheKeyColour)
{
    const QImage texture = PositionTexture(3, 2);
    editor.PaintTextureAt({1, 2}, texture, true, 0);
    const QImage shaded = ColorizeBitmap(kKeyA, texture);
    EXPECT_EQ(editor.edited.pixel(2, 3) & 0xFFFFFF, shaded.pixel(2, 1) & 0xFFFFFF);
    EXPECT_EQ(editor.entries[0].scale, 100);
    EXPECT_EQ(editor.entries[0].texture, texture);  // stored as loaded
}

TEST_F(MaterialEditorTest, ScaleStartsFromTheStoredTexture)
{
    QImage pattern(16, 8, QImage::Format_RGB32);
    pattern.fill(Pixel(kKeyA));
    editor.SetPictures(pattern);
    const QImage texture = PositionTexture(8, 4);
    editor.PaintTextureAt({0, 0}, texture, false, 0);
    ASSERT_TRUE(editor.ScaleCurrentTexture(200, false, 0));
    ASSERT_TRUE(editor.ScaleCurrentTexture(50, false, 0));
    EXPECT_EQ(editor.entries[0].scale, 50);
    // At half the file size the texture repeats every 4 x 2 pixels.
    const QImage half = ScaledTexture(texture, 50);
    ASSERT_EQ(half.size(), QSize(4, 2));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(editor.edited.pixel(x, y), half.pixel(x % 4, y % 2)) << x << "," << y;
    EXPECT_FALSE(editor.ScaleCurrentTexture(50, false, 0));  // already at that scale
}

TEST_F(MaterialEditorTest, ResetAndClearing)
{
    editor.PaintColourAt({1, 1}, 0x0000FF, true, 0);
    editor.Reset();
    EXPECT_EQ(editor.edited, editor.source);
    EXPECT_TRUE(editor.entries.empty());
    EXPECT_EQ(editor.current, -1);
    EXPECT_EQ(editor.Current(), nullptr);
}

TEST_F(MaterialEditorTest, TextureFillReportsEveryRow)
{
    std::vector<int> seen;
    editor.progress = [&](int p) { seen.push_back(p); };
    editor.PaintTextureAt({1, 1}, PositionTexture(2, 2), false, 0);
    EXPECT_EQ(seen, (std::vector<int>{0, 25, 50, 75, 100}));
    seen.clear();
    editor.PaintColourAt({5, 1}, 0x123456, true, 0);
    EXPECT_TRUE(seen.empty());  // a colour leaves the progress alone
}

}  // namespace
}  // namespace tav

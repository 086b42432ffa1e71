/*
 * Checks the scene's pixel operations (resampling, remapping, light maps, cross-fades,
 * reflections, tints, mirror, flip, rotate and crop) by writing and reading each pixel's four raw
 * bytes in memory order. Picture, Solid, Numbered and At build and read these pictures directly.
 * ResampledByTheRule and LitByTheRule restate two rules one pixel at a time, so every output byte
 * can be compared exactly. The mixing operations set byte 3 to 0 in each pixel they write, and
 * pixels they don't cover keep their bytes. Empty inputs or sizes give null pictures, while an
 * empty second picture returns the base unchanged.
 */
#include "scene/bitmap_ops.h"

#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace tav {
namespace {

using Bytes4 = std::array<uint8_t, 4>;  // bytes 0..3 in memory order

// Copies four bytes per pixel straight into the scan line, so the format must be 32 bits per
// pixel. The bytes land as given, byte 3 included.
QImage Picture(int w, int h, const std::function<Bytes4(int x, int y)> &fill,
               QImage::Format format = QImage::Format_RGB32)
{
    QImage img(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Bytes4 b = fill(x, y);
            std::memcpy(img.scanLine(y) + 4 * x, b.data(), 4);
        }
    return img;
}

QImage Solid(int w, int h, Bytes4 b)
{
    return Picture(w, h, [b](int, int) { return b; });
}

Bytes4 At(const QImage &img, int x, int y)
{
    Bytes4 b;
    // Reads the same four bytes back. It does no bounds check, so x and y must lie inside the
    // picture.
    std::memcpy(b.data(), img.constScanLine(y) + 4 * x, 4);
    return b;
}

// Every pixel distinct, byte 3 included.
QImage Numbered(int w, int h, QImage::Format format = QImage::Format_RGB32)
{
    // n wraps at 256, so pictures of more than 256 pixels repeat. For example, pixel (2,1) of a
    // 5-wide picture has n = 7 and gives {7, 107, 207, 57}.
    return Picture(w, h, [w](int x, int y) {
        const uint8_t n = static_cast<uint8_t>(y * w + x);
        return Bytes4{n, static_cast<uint8_t>(n + 100), static_cast<uint8_t>(n + 200), static_cast<uint8_t>(n + 50)};
    }, format);
}

void ExpectSamePixels(const QImage &a, const QImage &b)
{
    ASSERT_EQ(a.size(), b.size());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) ASSERT_EQ(At(a, x, y), At(b, x, y)) << x << "," << y;
}

TEST(BitmapOpsResample, SameSizeIsAnIdenticalCopy)
{
    const QImage src = Numbered(5, 3);
    const QImage out = ResampleBitmap(src, 5, 3);
    ExpectSamePixels(out, src);
    // The copy must not share the source's pixel memory.
    EXPECT_NE(out.constBits(), src.constBits()) << "a new picture, not the source's pixels";
}

TEST(BitmapOpsResample, BilinearRoundsHalvesUpAndKeepsCorners)
{
    const QImage src = Picture(2, 2, [](int x, int y) {
        return Bytes4{static_cast<uint8_t>(x ? 255 : 0), static_cast<uint8_t>(y ? 90 : 10), 7, 0};
    });
    // Halfway between 0 and 255 is 127.5, which rounds up to 128. Halfway between 10 and 90 is
    // exactly 50.
    const QImage out = ResampleBitmap(src, 3, 3);
    ASSERT_EQ(out.size(), QSize(3, 3));
    for (int y = 0; y < 3; ++y) EXPECT_EQ(At(out, 1, y)[0], 128) << "row " << y;  // 127.5 up
    for (int x = 0; x < 3; ++x) EXPECT_EQ(At(out, x, 1)[1], 50) << "column " << x;
    EXPECT_EQ(At(out, 0, 0), At(src, 0, 0));
    EXPECT_EQ(At(out, 2, 0), At(src, 1, 0));
    EXPECT_EQ(At(out, 0, 2), At(src, 0, 1));
    EXPECT_EQ(At(out, 2, 2), At(src, 1, 1));

    // Shrinking also keeps the corners.
    const QImage big = Numbered(7, 5);
    // Positions are c × (sw - 1) / (dw - 1), so the last target column lands on source column 6
    // and the last row on row 4.
    const QImage small = ResampleBitmap(big, 3, 2);
    EXPECT_EQ(At(small, 0, 0), At(big, 0, 0));
    EXPECT_EQ(At(small, 2, 1), At(big, 6, 4));
}

TEST(BitmapOpsResample, SingleRowOrColumnTargetTakesFirstSourceLine)
{
    const QImage src = Numbered(4, 3);
    // A one-row target has dh - 1 = 0, treated as 1. So row 0 maps to source row 0 × (sh - 1) = 0,
    // and likewise for one column.
    const QImage row = ResampleBitmap(src, 4, 1);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(row, x, 0), At(src, x, 0));
    const QImage column = ResampleBitmap(src, 1, 3);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(At(column, 0, y), At(src, 0, y));
    const QImage one = ResampleBitmap(src, 1, 1);
    EXPECT_EQ(At(one, 0, 0), At(src, 0, 0));
}

// Every byte of a resample is the rounded bilinear mean, taken pixel by
// pixel in whole numbers: the rule the pictures of earlier versions followed.
QImage ResampledByTheRule(const QImage &src, int dw, int dh)
{
    // Target row r sits at r × (sh - 1) / ny: ry / ny gives y0 and ry % ny gives the fraction fy
    // in units of 1/ny, with x the same. The four corners are weighted wx·wy, fx·wy, wx·fy and
    // fx·fy, and the sum is divided by D = nx·ny, rounding halves up. For 2 → 3 columns at row 0:
    // nx = 2 and column 1 has fx = 1, wx = 1, wy = 2, so (0·2 + 255·2 + 2) / 4 = 128.
    QImage out(dw, dh, QImage::Format_RGB32);
    const int64_t sw = src.width(), sh = src.height();
    const int64_t nx = std::max(dw - 1, 1), ny = std::max(dh - 1, 1);
    const uint64_t D = uint64_t(nx * ny);
    for (int r = 0; r < dh; ++r) {
        const int64_t ry = r * (sh - 1), y0 = ry / ny;
        const uint64_t fy = uint64_t(ry % ny), wy = uint64_t(ny) - fy;
        // A zero fraction reuses y0 as y1, so the last row (y0 = sh - 1) never reads past the
        // edge. The same holds for x1 in the last column.
        const int y1 = int(fy == 0 ? y0 : y0 + 1);
        for (int c = 0; c < dw; ++c) {
            const int64_t rx = c * (sw - 1), x0 = rx / nx;
            const uint64_t fx = uint64_t(rx % nx), wx = uint64_t(nx) - fx;
            const int x1 = int(fx == 0 ? x0 : x0 + 1);
            Bytes4 v{};
            for (int k = 0; k < 4; ++k) {
                const uint64_t sum = At(src, int(x0), int(y0))[size_t(k)] * wx * wy +
                                     At(src, x1, int(y0))[size_t(k)] * fx * wy +
                                     At(src, int(x0), y1)[size_t(k)] * wx * fy + At(src, x1, y1)[size_t(k)] * fx * fy;
                // Adding D / 2 before the integer division rounds halves up, and does so exactly.
                v[size_t(k)] = uint8_t((sum + D / 2) / D);
            }
            std::memcpy(out.scanLine(r) + 4 * c, v.data(), 4);
        }
    }
    return out;
}

TEST(BitmapOpsResample, EveryByteFollowsTheRoundedBilinearRule)
{
    // Grain in every byte, so that sums fall on every side of a half.
    const QImage grain = Picture(97, 83, [](int x, int y) {
        // The products with x, y and k give every byte, alpha included, values that vary with no
        // simple pattern.
        const auto b = [&](int k) { return static_cast<uint8_t>((x * 73 + y * 151 + k * 29 + x * y * 7) % 256); };
        return Bytes4{b(0), b(1), b(2), b(3)};
    });
    const QImage mask = Picture(160, 130, [](int x, int y) {
        // A ramp clamped to 0..255 has its low bit flipped on odd rows, so neighbouring rows
        // differ by one.
        const uint8_t v = static_cast<uint8_t>(std::clamp((x - 12) * 9, 0, 255) ^ (y & 1));
        return Bytes4{v, v, static_cast<uint8_t>(255 - v), 0};
    });
    const QImage one = Picture(1, 1, [](int, int) { return Bytes4{9, 200, 31, 77}; });
    // Over 49 steps the second column's sums are whole multiples of 49, which
    // a quotient taken through the reciprocal puts just below.
    const QImage tie = Picture(2, 1, [](int x, int) {
        // With 50 target columns, nx = 49 and ny is treated as 1, so column c has weights 49 - c
        // and c over a divisor of 49.
        return x ? Bytes4{25, 74, 123, 172} : Bytes4{0, 0, 0, 0};
    });
    const struct {
        const char *what;
        const QImage &src;
        QSize size;
    } cases[] = {
        {"a blurred mask shrunk by its margin", mask, {148, 118}},
        {"shrunk by half and more", grain, {40, 31}},
        {"enlarged", grain, {211, 190}},
        {"wider, lower", grain, {150, 20}},
        {"one row", grain, {60, 1}},
        {"one column", grain, {1, 60}},
        {"from one pixel", one, {5, 4}},
        {"same size", grain, {97, 83}},
        {"sums on a whole quotient", tie, {50, 1}},
    };
    for (const auto &c : cases) {
        QImage out(c.size, QImage::Format_RGB32);
        // ResampleBilinear writes into a target allocated beforehand. The target's size sets the
        // scale.
        ResampleBilinear(out, c.src);
        SCOPED_TRACE(c.what);
        ExpectSamePixels(out, ResampledByTheRule(c.src, c.size.width(), c.size.height()));
    }
}

TEST(BitmapOpsRemap, StretchFollowsTheSquareRootRule)
{
    const QImage src = Picture(100, 3, [](int x, int y) {
        return Bytes4{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0, 9};
    });
    // Factors of 1 leave the picture as it is.
    ExpectSamePixels(RemapBitmap(src, 1.0f, 1.0f), src);

    const QImage bent = RemapBitmap(src, 0.5f, 1.0f);
    ASSERT_EQ(bent.size(), src.size());
    // With 0.5 across, target column 50 takes source column 61. The ends still map to columns 0
    // and 99, and every column in between is non-decreasing.
    EXPECT_EQ(At(bent, 50, 0)[0], 61);
    EXPECT_EQ(At(bent, 0, 0)[0], 0);
    int previous = 0;
    for (int x = 0; x < 100; ++x) {
        const int col = At(bent, x, 2)[0];
        EXPECT_GE(col, previous);
        previous = col;
        EXPECT_EQ(At(bent, x, 2)[1], 2) << "rows stay where they are";
        EXPECT_EQ(At(bent, x, 2)[3], 9) << "whole pixels are copied";
    }
    EXPECT_EQ(previous, 99);
}

TEST(BitmapOpsLight, WhiteLightLeavesEveryByteValue)
{
    const QImage base = Picture(256, 1, [](int x, int) {
        const uint8_t v = static_cast<uint8_t>(x);
        return Bytes4{v, static_cast<uint8_t>(255 - v), v, 0x7F};
    });
    // White light weighs 255. With a factor of 2 the luminance is capped at 255, so each byte b
    // gives b × 255 / 255 = b, and only byte 3 is cleared.
    for (float factor : {1.0f, 2.0f}) {  // a factor above 1 is capped at 255
        const QImage out = ApplyLightMap(base, Solid(256, 1, {255, 255, 255, 255}), 0, 0, factor);
        for (int x = 0; x < 256; ++x) {
            const Bytes4 b = At(base, x, 0);
            EXPECT_EQ(At(out, x, 0), (Bytes4{b[0], b[1], b[2], 0})) << "value " << x << " factor " << factor;
        }
    }
}

TEST(BitmapOpsLight, LuminanceWeighsBytesInMemoryOrder)
{
    struct Case {
        Bytes4 light;
        Bytes4 base;
        Bytes4 expected;
    } cases[] = {
        {{255, 0, 0, 0}, {255, 255, 255, 1}, {76, 76, 76, 0}},     // 0.299 x 255 = 76.245
        {{0, 255, 0, 0}, {255, 255, 255, 1}, {149, 149, 149, 0}},  // 0.587 x 255 = 149.685
        {{0, 0, 255, 0}, {255, 255, 255, 1}, {29, 29, 29, 0}},     // 0.114 x 255 = 29.07
        {{128, 128, 128, 0}, {100, 200, 255, 1}, {50, 100, 128, 0}},
        {{0, 0, 0, 0}, {100, 200, 255, 1}, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        // The light's byte 0 carries the 0.299 weight. In the fourth case the luminance is 128, so
        // the base bytes give 100 × 128 / 255 = 50.2 → 50, 200 → 100.4 → 100, and 255 → 128.
        const QImage out = ApplyLightMap(Solid(1, 1, c.base), Solid(1, 1, c.light), 0, 0, 1.0f);
        EXPECT_EQ(At(out, 0, 0), c.expected) << int(c.light[0]) << "," << int(c.light[1]) << "," << int(c.light[2]);
    }
}

// Pixels where the rule's precision decides: in float arithmetic each would
// come out one higher. A negative factor darkens to black whatever the light.
TEST(BitmapOpsLight, PixelsWhereRoundingDecides)
{
    struct Case {
        Bytes4 light;
        uint8_t base;
        float factor;
        uint8_t expected;
    } cases[] = {
        {{108, 222, 41, 0}, 125, 1.0f, 81},
        {{114, 0, 41, 0}, 125, 1.0f, 18},
        {{228, 0, 82, 0}, 125, 1.0f, 37},
        {{132, 222, 0, 0}, 148, 1.37f, 134},
        {{255, 255, 255, 0}, 200, -0.3f, 0},
        {{108, 222, 41, 0}, 255, -0.3f, 0},
        {{1, 0, 0, 0}, 255, -5.0f, 0},
    };
    for (const Case &c : cases) {
        // A negative factor gives a negative luminance, so every product comes out below zero and
        // is clamped to 0.
        const QImage out = ApplyLightMap(Solid(1, 1, {c.base, c.base, c.base, 0}), Solid(1, 1, c.light), 0, 0, c.factor);
        EXPECT_EQ(At(out, 0, 0), (Bytes4{c.expected, c.expected, c.expected, 0}))
            << int(c.light[0]) << "," << int(c.light[1]) << "," << int(c.light[2]) << " factor " << c.factor;
    }
}

// The light rule as written down, in extended precision, one pixel at a time.
Bytes4 LitByTheRule(Bytes4 base, Bytes4 light, float factor)
{
    // The luminance is formed in Extended precision and scaled by the factor, then narrowed to
    // float. Only the upper bound is capped at 255. Each colour byte is TruncL(lum × base / 255),
    // clamped to 0..255, and byte 3 is left 0. For example, light {128,128,128} with base 200
    // gives 100.39 → 100.
    float lum = static_cast<float>((light[0] * Extended(0.299) + light[1] * Extended(0.587) +
                                    light[2] * Extended(0.114)) * factor);
    if (lum > 255.0f) lum = 255.0f;
    Bytes4 out{0, 0, 0, 0};
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<uint8_t>(std::clamp(TruncL(1.0L / 255.0L * lum * base[k]), 0, 255));
    return out;
}

TEST(BitmapOpsLight, EveryLightAndBaseByteFollowsTheRule)
{
    // Light colours on a grid through the whole cube, and every base byte
    // value against each of them in turn: the rule's rounding near whole
    // numbers (lum x b a multiple of 255) and the cap are where a shortcut
    // would slip.
    std::vector<Bytes4> lights;
    // Red steps by 15 (18 values), green by 17 (16 values) and blue by 5 (52 values), giving 14976
    // colours. The 256 greys bring the total to 15232.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 5)
                lights.push_back({uint8_t(r), uint8_t(g), uint8_t(b), 0});
    for (int v = 0; v < 256; ++v) lights.push_back({uint8_t(v), uint8_t(v), uint8_t(v), 0});
    const int count = static_cast<int>(lights.size());
    // The multiples wrap at 256, so the three colour bytes run through the range at different
    // rates. Byte 3 is 0x7F and must come out 0.
    const auto baseAt = [](int i) { return Bytes4{uint8_t(i), uint8_t(i * 7 + 3), uint8_t(i * 13 + 255), 0x7F}; };
    // One long row, and rows of 7 pixels, whose ends are taken by groups of
    // pixels other than the row's middle.
    for (const int w : {count, 7}) {
        // The height rounds up. index clamps to the last entry, so the spare pixels at the end of
        // the last row repeat the final light.
        const int h = (count + w - 1) / w;
        const auto index = [&](int x, int y) { return std::min(y * w + x, count - 1); };
        const QImage light = Picture(w, h, [&](int x, int y) { return lights[size_t(index(x, y))]; });
        const QImage base = Picture(w, h, [&](int x, int y) { return baseAt(index(x, y)); });
        for (float factor : {0.0f, 0.35f, 1.0f, 1.1f, 1.37f, 2.5f, 5.0f, -0.3f}) {
            const QImage out = ApplyLightMap(base, light, 0, 0, factor);
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w && wrong < 5; ++x) {
                    const int i = index(x, y);
                    if (At(out, x, y) != LitByTheRule(baseAt(i), lights[size_t(i)], factor)) {
                        ++wrong;
                        ADD_FAILURE() << "factor " << factor << " width " << w << " pixel " << i;
                    }
                }
        }
    }
}

TEST(BitmapOpsLight, ScatteredLightsFollowTheRuleInEveryRunLength)
{
    // Every light colour is a different luminance, so groups of pixels taken
    // together must each keep their own; the row widths leave every remainder
    // after groups of two, four and eight, and a row longer than the stretch
    // the luminances are found in. A few bright lights with a factor above 1
    // are capped among uncapped neighbours.
    uint32_t state = 12345;
    // A linear congruential step from a fixed seed, so each run sees the same pixels. Its top byte
    // is taken because that byte varies most.
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<uint8_t>(state >> 24);
    };
    // Widths 1 to 17 leave every remainder after groups of two, four and eight. Widths 300 and
    // 1031 are longer rows.
    for (const int w : {1, 3, 7, 8, 9, 15, 17, 300, 1031}) {
        const int h = 3;
        std::vector<Bytes4> lights, bases;
        for (int i = 0; i < w * h; ++i) {
            lights.push_back({next(), next(), next(), next()});
            bases.push_back({next(), next(), next(), next()});
        }
        const QImage light = Picture(w, h, [&](int x, int y) { return lights[size_t(y * w + x)]; });
        const QImage base = Picture(w, h, [&](int x, int y) { return bases[size_t(y * w + x)]; });
        for (const float factor : {1.0f, 1.1f, 1.8f}) {
            const QImage out = ApplyLightMap(base, light, 0, 0, factor);
            int wrong = 0;
            for (int i = 0; i < w * h && wrong < 5; ++i)
                if (At(out, i % w, i / w) != LitByTheRule(bases[size_t(i)], lights[size_t(i)], factor)) {
                    ++wrong;
                    ADD_FAILURE() << "factor " << factor << " width " << w << " pixel " << i;
                }
        }
    }
}

TEST(BitmapOpsLight, OffsetSelectsTheLightPixel)
{
    // Light columns 10..19 are white, the rest black; base column x reads
    // light column x + 10, and the light map is 10 pixels narrower.
    const QImage light = Picture(30, 4, [](int x, int) {
        const uint8_t v = (x >= 10 && x < 20) ? 255 : 0;
        return Bytes4{v, v, v, 0};
    });
    const QImage base = Solid(40, 4, {10, 20, 30, 0x7F});
    // Base column x reads light column x + 10. Columns 0..9 read white and keep their colour with
    // byte 3 cleared, while 10..19 read black and go to 0. Columns 20..39 would need light columns
    // 30..49, which lie past the 30-wide map, so they are left untouched.
    const QImage out = ApplyLightMap(base, light, 10, 0, 1.0f);
    for (int x = 0; x < 40; ++x) {
        const Bytes4 expected = x < 10 ? Bytes4{10, 20, 30, 0} : x < 20 ? Bytes4{0, 0, 0, 0} : Bytes4{10, 20, 30, 0x7F};
        EXPECT_EQ(At(out, x, 1), expected) << "column " << x;
    }
    // A row offset moves rows the same way: only base rows 2 and 3 are covered.
    const QImage shifted = ApplyLightMap(base, light, 0, -2, 1.0f);
    // With row offset -2, base row y reads light row y - 2. Rows 0 and 1 are uncovered and keep
    // 0x7F, and (15,3) reads the white light column 15.
    EXPECT_EQ(At(shifted, 0, 1)[3], 0x7F);
    EXPECT_EQ(At(shifted, 0, 2), (Bytes4{0, 0, 0, 0}));
    EXPECT_EQ(At(shifted, 15, 3), (Bytes4{10, 20, 30, 0}));
}

TEST(BitmapOpsBlend, CrossFadeTruncates)
{
    struct Case {
        uint8_t over, base;
        float w;
        uint8_t expected;
    } cases[] = {
        {200, 100, 0.5f, 150}, {201, 100, 0.5f, 150}, {200, 100, 0.0f, 100},
        {200, 100, 1.0f, 200}, {0, 255, 0.25f, 191},
    };
    for (const Case &c : cases) {
        const QImage out = CrossFadeBitmaps(Solid(1, 1, {c.base, c.base, c.base, 9}),
                                            Solid(1, 1, {c.over, c.over, c.over, 9}), 0, 0, c.w);
        // Each byte is over × w + base × (1 - w), cut to a whole number. For example, 201 on 100
        // at 0.5 gives 150.5 → 150, and 0 on 255 at 0.25 gives 191.25 → 191.
        EXPECT_EQ(At(out, 0, 0), (Bytes4{c.expected, c.expected, c.expected, 0}))
            << int(c.over) << " on " << int(c.base) << " at " << c.w;
    }
    // Only the covered part is mixed.
    const QImage out = CrossFadeBitmaps(Solid(4, 1, {100, 100, 100, 9}), Solid(2, 1, {200, 200, 200, 9}), -2, 0, 0.5f);
    // The overlay sits at -2, so base column x reads overlay column x - 2. Only base columns 2 and
    // 3 are covered.
    EXPECT_EQ(At(out, 1, 0), (Bytes4{100, 100, 100, 9}));
    EXPECT_EQ(At(out, 2, 0), (Bytes4{150, 150, 150, 0}));
}

TEST(BitmapOpsBlend, ReflectionsMirrorOrFlipTheSource)
{
    const QImage base = Solid(2, 2, {0, 0, 0, 0});
    const QImage src = Numbered(2, 2);
    // With weight 1 the result is the source's bytes. The flipped form reads row 1 - y and the
    // mirrored form reads column 1 - x.
    const QImage flipped = BlendFlippedReflection(base, src, 0, 0, 1.0f);
    const QImage mirrored = BlendReflection(base, src, 0, 0, 1.0f);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            Bytes4 f = At(src, x, 1 - y), m = At(src, 1 - x, y);
            f[3] = m[3] = 0;
            EXPECT_EQ(At(flipped, x, y), f);
            EXPECT_EQ(At(mirrored, x, y), m);
        }
}

TEST(BitmapOpsTint, MultipliesByColour)
{
    // Red 255, green 128, blue 0.
    const QImage out = TintBitmap(Solid(1, 1, {200, 200, 200, 5}), 0x0080FF);
    // The colour's low byte, 0xFF, scales memory byte 2. 0x80 scales byte 1: 200 × 128 / 255 =
    // 100.4 → 100. The high byte, 0x00, zeroes byte 0.
    EXPECT_EQ(At(out, 0, 0), (Bytes4{0, 100, 200, 0}));

    const QImage all = Picture(256, 1, [](int x, int) {
        const uint8_t v = static_cast<uint8_t>(x);
        return Bytes4{v, static_cast<uint8_t>(255 - v), v, 0x7F};
    });
    // A white tint multiplies every byte by 255 / 255, so only byte 3 changes, to 0.
    const QImage white = TintBitmap(all, 0xFFFFFF);
    for (int x = 0; x < 256; ++x) {
        const Bytes4 b = At(all, x, 0);
        EXPECT_EQ(At(white, x, 0), (Bytes4{b[0], b[1], b[2], 0})) << "value " << x;
    }
}

TEST(BitmapOpsCopy, MirrorFlipRotateMoveWholePixels)
{
    const QImage src = Numbered(3, 2);
    const QImage mirror = MirrorBitmapHorizontally(src);
    const QImage flip = FlipBitmapVertically(src);
    const QImage turn = RotateBitmap90(src);
    ASSERT_EQ(turn.size(), QSize(2, 3));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(At(mirror, x, y), At(src, 2 - x, y));
            EXPECT_EQ(At(flip, x, y), At(src, x, 1 - y));
            // Source pixel (x,y) lands at (y, w-1-x), so a 3×2 picture becomes 2×3. This is a
            // quarter turn against the clock.
            EXPECT_EQ(At(turn, y, 2 - x), At(src, x, y));
        }
    EXPECT_EQ(At(turn, 0, 0), At(src, 2, 0)) << "the top-right pixel becomes the top-left";
}

TEST(BitmapOpsCopy, PictureFormats)
{
    // A picture with real alpha keeps its format and its alpha bytes.
    const QImage argb = Numbered(3, 2, QImage::Format_ARGB32);
    // These whole-pixel copies keep byte 3. For ARGB32 that byte is alpha, and the format is kept
    // too.
    const QImage mirror = MirrorBitmapHorizontally(argb);
    EXPECT_EQ(mirror.format(), QImage::Format_ARGB32);
    EXPECT_EQ(At(mirror, 0, 0), At(argb, 2, 0));

    // A 24-bit picture is read as its 32-bit conversion.
    QImage rgb888(2, 1, QImage::Format_RGB888);
    // After conversion to RGB32, memory byte 0 holds blue (60) and byte 2 holds red (40), as on a
    // little-endian machine. Flipping a single row leaves it in place.
    rgb888.setPixel(0, 0, qRgb(10, 20, 30));
    rgb888.setPixel(1, 0, qRgb(40, 50, 60));
    const QImage flipped = FlipBitmapVertically(rgb888);
    EXPECT_EQ(flipped.format(), QImage::Format_RGB32);
    EXPECT_EQ(At(flipped, 1, 0)[0], 60);
    EXPECT_EQ(At(flipped, 1, 0)[2], 40);
}

TEST(BitmapOpsCrop, CopiesTheRectangleAndLeavesOutsideWhite)
{
    const QImage src = Numbered(4, 3);
    const QImage inside = CropBitmap(src, 1, 1, 2, 2);
    ASSERT_EQ(inside.size(), QSize(2, 2));
    EXPECT_EQ(inside.format(), QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(At(inside, x, y), At(src, x + 1, y + 1));

    // The crop starts one column left of the picture and one row above its bottom. So column 0 and
    // the whole second row fall outside and are filled with 255 in all four bytes.
    const QImage overhang = CropBitmap(src, -1, 2, 3, 2);
    ASSERT_EQ(overhang.size(), QSize(3, 2));
    EXPECT_EQ(At(overhang, 0, 0), (Bytes4{255, 255, 255, 255}));
    EXPECT_EQ(At(overhang, 1, 0), At(src, 0, 2));
    EXPECT_EQ(At(overhang, 2, 0), At(src, 1, 2));
    EXPECT_EQ(At(overhang, 1, 1), (Bytes4{255, 255, 255, 255}));

    for (const QPoint corner : {QPoint(100, 100), QPoint(100, 0), QPoint(-10, 0), QPoint(0, -10)}) {
        // A rectangle wholly outside the picture still gives a picture of the asked size, all
        // white.
        const QImage away = CropBitmap(src, corner.x(), corner.y(), 2, 2);
        EXPECT_EQ(At(away, 1, 1), (Bytes4{255, 255, 255, 255}));
    }
}

TEST(BitmapOpsEmpty, EmptyPictureOrSizeGivesEmptyResult)
{
    const QImage none;
    const QImage pic = Numbered(3, 2);
    const std::vector<std::pair<const char *, QImage>> results{
        {"resample empty", ResampleBitmap(none, 3, 3)},
        {"resample to width 0", ResampleBitmap(pic, 0, 3)},
        {"resample to negative height", ResampleBitmap(pic, 3, -1)},
        {"remap", RemapBitmap(none, 0.5f, 0.5f)},
        {"light on empty base", ApplyLightMap(none, pic, 0, 0, 1.0f)},
        {"fade on empty base", CrossFadeBitmaps(none, pic, 0, 0, 0.5f)},
        {"tint", TintBitmap(none, 0xFFFFFF)},
        {"mirror", MirrorBitmapHorizontally(none)},
        {"flip", FlipBitmapVertically(none)},
        {"reflection on empty base", BlendReflection(none, pic, 0, 0, 0.5f)},
        {"rotate", RotateBitmap90(none)},
        {"crop empty", CropBitmap(none, 0, 0, 2, 2)},
        {"crop width 0", CropBitmap(pic, 0, 0, 0, 2)},
        {"crop negative height", CropBitmap(pic, 0, 0, 2, -3)},
    };
    for (const auto &[what, result] : results) EXPECT_TRUE(result.isNull()) << what;

    // An empty second picture covers nothing: the base comes back.
    ExpectSamePixels(ApplyLightMap(pic, none, 0, 0, 1.0f), pic);
    ExpectSamePixels(CrossFadeBitmaps(pic, none, 0, 0, 0.5f), pic);
    ExpectSamePixels(BlendFlippedReflection(pic, none, 0, 0, 0.5f), pic);

    // Resampling into or from nothing leaves the target alone.
    QImage target = Solid(2, 2, {1, 2, 3, 4});
    // A null source leaves the target's bytes untouched, and a null target stays null.
    ResampleBilinear(target, none);
    EXPECT_EQ(At(target, 1, 1), (Bytes4{1, 2, 3, 4}));
    QImage emptyTarget;
    ResampleBilinear(emptyTarget, pic);
    EXPECT_TRUE(emptyTarget.isNull());
}

}  // namespace
}  // namespace tav

namespace tav {
namespace {

TEST(BitmapOpsLight, ReusedMemoryGivesTheSameBytesAndSparesOtherHolders)
{
    const QImage base = Picture(40, 30, [](int x, int y) { return Bytes4{uint8_t(x * 5), uint8_t(y * 7), 200, 0}; });
    const QImage light = Picture(50, 40, [](int x, int y) { return Bytes4{uint8_t(x * 3), 90, uint8_t(y * 6), 0}; });
    // Sets the expected bytes that every reuse below must match.
    const QImage expected = ApplyLightMap(base, light, 4, 6, 1.3f);

    QImage spare(40, 30, QImage::Format_RGB32);
    const uchar *memory = spare.constBits();
    // The spare has the right size and is held only here, so its memory is written over and
    // returned.
    const QImage reused = ApplyLightMapReusing(std::move(spare), base, light, 4, 6, 1.3f);
    EXPECT_EQ(reused, expected);
    EXPECT_EQ(reused.constBits(), memory);

    // A picture someone else holds, or one of another size, is left alone.
    QImage held(40, 30, QImage::Format_RGB32);
    held.fill(0x123456);
    const QImage holder = held;
    // held shares its pixels with holder, so a new picture is made and holder keeps 0x123456. A
    // spare of a different size is not used either.
    const QImage fresh = ApplyLightMapReusing(held, base, light, 4, 6, 1.3f);
    EXPECT_EQ(fresh, expected);
    EXPECT_NE(fresh.constBits(), holder.constBits());
    EXPECT_EQ(holder.pixel(3, 3) & 0xFFFFFFu, 0x123456u);
    EXPECT_EQ(ApplyLightMapReusing(QImage(10, 10, QImage::Format_RGB32), base, light, 4, 6, 1.3f), expected);
    // The base itself is never written over.
    const QImage baseCopy = base.copy();
    // The base is still held by its own variable when passed as the spare, so it is treated like
    // any other shared picture and left as it was.
    EXPECT_EQ(ApplyLightMapReusing(base, base, light, 4, 6, 1.3f), expected);
    EXPECT_EQ(base, baseCopy);
}

}  // namespace
}  // namespace tav

// The pattern generator's picture operations.
#include "maptool_test_support.h"
#include "placement/maptool_pictures.h"
#include "platform/numbers.h"
#include "render/warps.h"
#include "scene/bitmap_ops.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <random>

namespace tav {
namespace {

using test::AsymmetricPicture;
using test::SameBytes;
using test::Word;

// Where a pixel of the result comes from in the picture, per the table.
enum class Part { Picture, Mirror, Flip };

// Each kind doubles the picture, either across (2w x h) or down (w x 2h). The first and second
// halves come from the picture as it is, mirrored left to right, or flipped top to bottom, as the
// table lists.
TEST(MaptoolPictures, MirrorAndCopyTable)
{
    const QImage picture = AsymmetricPicture(5, 3);
    const int w = 5, h = 3;
    struct Case {
        TileCopy kind;
        bool across;
        Part first, second;
    };
    const Case cases[] = {
        {TileCopy::MirrorLeft, true, Part::Mirror, Part::Picture},
        {TileCopy::MirrorRight, true, Part::Picture, Part::Mirror},
        {TileCopy::MirrorUp, false, Part::Flip, Part::Picture},
        {TileCopy::MirrorDown, false, Part::Picture, Part::Flip},
        {TileCopy::CopyRight, true, Part::Picture, Part::Picture},
        {TileCopy::CopyDown, false, Part::Picture, Part::Picture},
        {TileCopy::MirrorCopyRight, true, Part::Picture, Part::Flip},
        {TileCopy::MirrorCopyDown, false, Part::Picture, Part::Mirror},
    };
    // Mirror reads column w - 1 - x and Flip reads row h - 1 - y, so either part can be compared
    // pixel by pixel with the picture.
    auto source = [&](Part part, int x, int y) {
        switch (part) {
        case Part::Mirror: return Word(picture, w - 1 - x, y);
        case Part::Flip: return Word(picture, x, h - 1 - y);
        default: return Word(picture, x, y);
        }
    };
    for (const Case &c : cases) {
        const QImage result = TileCopyPicture(picture, c.kind);
        ASSERT_EQ(result.size(), c.across ? QSize(2 * w, h) : QSize(w, 2 * h)) << int(c.kind);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                EXPECT_EQ(Word(result, x, y), source(c.first, x, y)) << int(c.kind);
                // The second half starts at column w when the copy goes across and at row h when
                // it goes down.
                EXPECT_EQ(Word(result, c.across ? x + w : x, c.across ? y : y + h), source(c.second, x, y)) << int(c.kind);
            }
    }
    // A single pixel copied to the right: two of the same colour.
    const QImage one = TileCopyPicture(AsymmetricPicture(1, 1), TileCopy::CopyRight);
    ASSERT_EQ(one.size(), QSize(2, 1));
    EXPECT_EQ(Word(one, 0, 0), Word(one, 1, 0));
    // An empty picture gives an empty result rather than a doubled size.
    EXPECT_TRUE(TileCopyPicture(QImage(), TileCopy::CopyDown).isNull());
}

TEST(MaptoolPictures, TwoTileCommandsAndFourTurns)
{
    const QImage picture = AsymmetricPicture(30, 20);
    // 30 x 20 becomes 60 x 20, then 60 x 40. The right half of the top row is the picture flipped
    // top to bottom. The bottom row is the top row mirrored left to right.
    const QImage twice = TileCopyPicture(TileCopyPicture(picture, TileCopy::MirrorCopyRight), TileCopy::MirrorCopyDown);
    ASSERT_EQ(twice.size(), QSize(60, 40));
    EXPECT_TRUE(SameBytes(twice.copy(30, 0, 30, 20), FlipBitmapVertically(picture)));
    EXPECT_TRUE(SameBytes(twice.copy(0, 20, 60, 20), MirrorBitmapHorizontally(twice.copy(0, 0, 60, 20))));

    QImage turned = picture;
    // Four quarter turns bring back the same bytes, so no pixel is lost or shifted by a turn.
    for (int i = 0; i < 4; ++i) turned = RotateBitmap90(turned);
    EXPECT_TRUE(SameBytes(turned, picture));
}

// The light correction as its rule reads, pixel by pixel, for comparison.
QImage NaiveLightCorrection(const QImage &picture)
{
    const int w = picture.width(), h = picture.height();
    auto lum = [&](int x, int y) {
        const uchar *p = picture.constScanLine(y) + 4 * x;
        return std::min(255.0, 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
    };
    double all = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) all += lum(x, y);
    const int a = Trunc(all / (double(w) * h));
    QImage out(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            int n = 0;
            // The window runs from y - 5 to y + 4 and from x - 5 to x + 4, clipped at the edges,
            // and n counts the pixels it covers. At a corner that is 5 x 5 = 25 pixels; inside the
            // picture it is 100.
            for (int j = std::max(0, y - 5); j < std::min(h, y + 5); ++j)
                for (int i = std::max(0, x - 5); i < std::min(w, x + 5); ++i, ++n) sum += lum(i, j);
            const int l = Trunc(sum / n);
            // Darker windows (l < a) get a factor above 1. For a = 200 and l = 149, f = 1 + 51 /
            // 255 = 1.2.
            const float f = static_cast<float>(1.0 + (a - l) / 255.0);
            const uchar *in = picture.constScanLine(y) + 4 * x;
            uchar *o = out.scanLine(y) + 4 * x;
            // The product is taken at long double precision before truncation and capped at 255.
            // The fourth byte is always set to 0.
            for (int c = 0; c < 3; ++c) o[c] = uchar(std::min(255, Trunc(double(in[c] * static_cast<long double>(f)))));
            o[3] = 0;
        }
    return out;
}

TEST(MaptoolPictures, LightCorrection)
{
    // One colour: unchanged but for the fourth byte.
    QImage flat(23, 17, QImage::Format_RGB32);
    flat.fill(qRgb(90, 140, 200));
    const QImage same = EqualizeLighting(flat);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x) ASSERT_EQ(Word(same, x, y), 0x005A8CC8u);
    EXPECT_EQ(AverageLuminance(flat), WindowLuminance(flat, 3, 3));

    // A dark left half and a bright right half: the dark side is brightened,
    // the bright side darkened, and nothing passes 255.
    QImage halves(40, 20, QImage::Format_RGB32);
    QPainter painter(&halves);
    painter.fillRect(0, 0, 20, 20, QColor(40, 40, 40));
    painter.fillRect(20, 0, 20, 20, QColor(250, 250, 250));
    painter.end();
    const QImage even = EqualizeLighting(halves);
    EXPECT_GT(qRed(even.pixel(2, 10)), 40);
    EXPECT_LT(qRed(even.pixel(37, 10)), 250);
    QImage bright(40, 20, QImage::Format_RGB32);
    bright.fill(qRgb(250, 250, 250));
    QPainter dark(&bright);
    dark.fillRect(0, 0, 12, 12, QColor(0, 0, 0));
    dark.end();
    const QImage capped = EqualizeLighting(bright);
    // The white next to the black patch lies in a darker window: capped at 255.
    EXPECT_EQ(qRed(capped.pixel(13, 5)), 255);

    // Equal to the rule's own loop, on noise and on pictures whose window means are whole numbers.
    std::mt19937 random(7);
    QImage noise(37, 29, QImage::Format_RGB32);
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 37; ++x) noise.setPixel(x, y, random() & 0xFFFFFF);
    QImage grey(31, 22, QImage::Format_RGB32);
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 31; ++x) grey.setPixel(x, y, qRgb(100 + (x / 10) * 50, 100 + (x / 10) * 50, 100 + (x / 10) * 50));
    for (const QImage &p : {noise, grey, halves, bright}) EXPECT_TRUE(SameBytes(EqualizeLighting(p), NaiveLightCorrection(p)));
}

// Byte times factor is taken at full precision before truncation: a float
// product would round 85 x 1.0235294 up to 87 where the exact product is
// just under it.
TEST(MaptoolPictures, LightCorrectionTruncatesTheExactProductOfByteAndFactor)
{
    bool found = false;
    // Tries greys from 86 up. Pixel (0, 0) has a window of 5 x 5 pixels, all inside the 85 patch,
    // so l = 85. The first grey where the float product and the exact product truncate differently
    // is the one checked.
    for (int g = 86; g < 160 && !found; ++g) {
        QImage picture(100, 100, QImage::Format_RGB32);
        picture.fill(qRgb(g, g, g));
        QPainter painter(&picture);
        painter.fillRect(0, 0, 10, 10, QColor(85, 85, 85));
        painter.end();
        const int a = AverageLuminance(picture), l = WindowLuminance(picture, 0, 0);
        const float f = static_cast<float>(1.0 + (a - l) / 255.0);
        const int exact = std::min(255, Trunc(double(85 * static_cast<long double>(f))));
        if (exact == std::min(255, Trunc(85 * f))) continue;
        found = true;
        EXPECT_EQ(qRed(EqualizeLighting(picture).pixel(0, 0)), exact) << "grey " << g;
    }
    // Fails if no grey in the range shows the difference, since then nothing above was checked.
    EXPECT_TRUE(found);
}

TEST(MaptoolPictures, EdgeStrokeIsABandOfTheWidthInside)
{
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // For each thickness, the band must cover rows and columns 0 to thickness - 1 from each side.
    for (int thickness : {1, 3}) {
        const QImage stroked = StrokePictureEdge(picture, QColor(255, 0, 0), thickness);
        // Border pixels are red on every side, and the middle stays white.
        for (int i = 0; i < thickness; ++i) {
            EXPECT_EQ(stroked.pixel(15, i) & 0xFFFFFF, 0xFF0000u) << thickness;
            EXPECT_EQ(stroked.pixel(29 - i, 10) & 0xFFFFFF, 0xFF0000u) << thickness;
            EXPECT_EQ(stroked.pixel(15, 19 - i) & 0xFFFFFF, 0xFF0000u) << thickness;
            EXPECT_EQ(stroked.pixel(i, 10) & 0xFFFFFF, 0xFF0000u) << thickness;
        }
        // Row thickness + 1 is already past the band, so it must stay white.
        EXPECT_EQ(stroked.pixel(15, thickness + 1) & 0xFFFFFF, 0xFFFFFFu) << thickness;
        EXPECT_EQ(stroked.pixel(15, 10) & 0xFFFFFF, 0xFFFFFFu);
        // Without smoothing: only the two colours.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) {
                const QRgb c = stroked.pixel(x, y) & 0xFFFFFF;
                ASSERT_TRUE(c == 0xFF0000u || c == 0xFFFFFFu) << x << "," << y;
            }
    }
}

TEST(MaptoolPictures, ResizeRefusesLessThanTwoPixels)
{
    const QImage picture = AsymmetricPicture(40, 30);
    // A width below 2 or a height below 2 is refused, and an empty picture is refused with its own
    // outcome.
    EXPECT_EQ(ResizeMaptoolPicture(picture, 1, 30).outcome, PictureOutcome::TooSmall);
    EXPECT_EQ(ResizeMaptoolPicture(picture, 40, 0).outcome, PictureOutcome::TooSmall);
    EXPECT_EQ(ResizeMaptoolPicture(QImage(), 40, 30).outcome, PictureOutcome::NoPicture);
    // Two pixels in a direction is enough: 80 x 2 is accepted.
    const PictureResult r = ResizeMaptoolPicture(picture, 80, 2);
    EXPECT_EQ(r.outcome, PictureOutcome::Done);
    EXPECT_EQ(r.picture.size(), QSize(80, 2));
}

class MaptoolCorrection : public test::MaptoolTest {};

// Squares of side square alternate, with the top-left one white. A square is black when (x /
// square + y / square) is odd.
QImage Checkerboard(int size, int square)
{
    QImage board(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) board.setPixel(x, y, ((x / square + y / square) % 2) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return board;
}

TEST_F(MaptoolCorrection, AWarpedCheckerboardIsStraightened)
{
    QImage board = Checkerboard(200, 25);
    const QuadPoints quad{QPoint(30, 10), QPoint(180, 30), QPoint(170, 190), QPoint(10, 170)};
    const QImage warped = WarpToQuad(board, quad);
    // The warped picture is the quad's bounding box: x from 10 to 180 is 171 pixels, and y from 10
    // to 190 is 181 pixels.
    ASSERT_EQ(warped.size(), QSize(171, 181));
    // The warped board photographed on grey, 20 pixels in.
    QImage photo(240, 240, QImage::Format_RGB32);
    photo.fill(qRgb(128, 128, 128));
    QPainter painter(&photo);
    painter.drawImage(QPoint(20, 20), warped.copy(0, 0, 171, 181));
    painter.end();
    std::array<QPoint, 4> corners;
    // Each quad corner is moved by the box's origin (10, 10) and by the 20-pixel offset in the
    // photo. For example (30, 10) becomes (40, 20).
    for (int i = 0; i < 4; ++i) corners[i] = quad[i] - QPoint(10, 10) + QPoint(20, 20);
    std::vector<double> seen;
    // Collects every progress fraction the correction reports, so the test can check that it
    // reported at least once.
    const PictureResult r = CorrectPerspective(photo, corners, [&](double f) {
        seen.push_back(f);
        return 0;
    });
    ASSERT_EQ(r.outcome, PictureOutcome::Done);
    ASSERT_EQ(r.picture.size(), QSize(171, 181));
    EXPECT_FALSE(seen.empty());
    // The centre of every square has the square's colour again.
    int wrong = 0;
    for (int sy = 0; sy < 8; ++sy)
        for (int sx = 0; sx < 8; ++sx) {
            // Square centres sx x 25 + 12.5 are scaled from the board's last index, 199, to the
            // result's, 170 and 180. For sx = 0 that gives 12.5 x 170 / 199, about 10.7, cut down
            // to 10.
            const int x = Trunc((sx * 25 + 12.5) * 170.0 / 199.0), y = Trunc((sy * 25 + 12.5) * 180.0 / 199.0);
            const int expected = ((sx + sy) % 2) ? 0 : 255;
            // A centre counts as wrong when its red differs from the square's colour by more than
            // 40, which allows for smoothing by the warp.
            if (std::abs(qRed(r.picture.pixel(x, y)) - expected) > 40) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(MaptoolCorrection, RefusalsKeepThePicture)
{
    const QImage wide = AsymmetricPicture(2001, 100);
    // A picture 2001 pixels wide is refused as too large before any handles are used.
    EXPECT_EQ(CorrectPerspective(wide, {QPoint(0, 0), QPoint(2000, 0), QPoint(2000, 99), QPoint(0, 99)}).outcome,
              PictureOutcome::TooLarge);
    const QImage picture = AsymmetricPicture(100, 80);
    // Crossed ("bow-tie") and flat quads: the library gives nothing.
    EXPECT_EQ(CorrectPerspective(picture, {QPoint(0, 0), QPoint(99, 79), QPoint(99, 0), QPoint(0, 79)}).outcome,
              PictureOutcome::CopyFailed);
    EXPECT_EQ(CorrectPerspective(picture, {QPoint(0, 0), QPoint(50, 0), QPoint(99, 0), QPoint(0, 0)}).outcome,
              PictureOutcome::CopyFailed);
}

TEST_F(MaptoolCorrection, WhatLiesOutsideThePictureIsWhite)
{
    QImage black(50, 50, QImage::Format_RGB32);
    black.fill(qRgb(0, 0, 0));
    // The handles' box reaches 30 pixels past every side.
    const PictureResult r =
        CorrectPerspective(black, {QPoint(-30, -30), QPoint(79, -30), QPoint(79, 79), QPoint(-30, 79)});
    ASSERT_EQ(r.outcome, PictureOutcome::Done);
    ASSERT_EQ(r.picture.size(), QSize(110, 110));
    EXPECT_EQ(r.picture.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(r.picture.pixel(55, 55) & 0xFFFFFF, 0u);
}

}  // namespace
}  // namespace tav

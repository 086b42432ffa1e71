/*
 * Checks that painting a region's picture through the banded and coverage paths gives exactly the
 * bytes one QPainter gives when it fills the region's contours with the picture as a brush.
 * PaintedByOnePainter is that reference: it places the region with PlaceRegion, moves the brush to
 * the placed origin and fills with antialiasing. Grain makes seeded noise pictures and backdrops,
 * so a pixel off by one place or one colour step shows as a byte difference. Further tests check
 * that coverage follows an outline changed between paints, that a picture with alpha matches the
 * painter, that PaintInBands touches nothing outside its area, and that outlines at the ends of
 * the int range leave the target unchanged.
 */
#include "render/banded_painting.h"
#include "render/contours.h"
#include "render/coverage_paint.h"
#include "render/region_painting.h"

#include "imaging_test_support.h"
#include "region_test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace tav {
namespace {

using test::SameBytes;

// Each pixel mixes x, y and the seed, so the same size and seed always give the same bytes, and
// neighbouring pixels differ.
QImage Grain(int width, int height, uint32_t seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(image.scanLine(y));
        // The mask keeps only the three colour bytes and leaves the top byte zero.
        for (int x = 0; x < width; ++x) row[x] = (uint32_t(x * 2654435761u) ^ uint32_t(y * 40503u) ^ seed) & 0xFFFFFFu;
    }
    return image;
}

// What one painter over the whole target paints.
QImage PaintedByOnePainter(const TavPolygon &region, const QImage &picture, QImage target)
{
    // The origin and points are what the renderer places, so the reference follows a model's scale
    // and offset as well.
    const RegionPlacement placement = PlaceRegion(region, region.points);
    QPainter painter(&target);
    // With antialiasing on, partly covered edge pixels are part of the reference, so the banded
    // path must match them byte for byte.
    painter.setRenderHint(QPainter::Antialiasing);
    QBrush brush(picture);
    // Moving the brush to the placed origin puts the picture's first pixel at that origin and
    // tiles it from there.
    brush.setTransform(QTransform::fromTranslate(placement.origin.x(), placement.origin.y()));
    painter.setBrush(brush);
    FillContours(painter, region, placement.points);
    // Painting must be finished before the caller reads or compares the target.
    painter.end();
    return target;
}

TEST(BandedPainting, LargeRegionsGetThePixelsOfOnePainter)
{
    // Slanted edges, a hole, a model's overlapping contours and a region
    // reaching past the picture's border: every band boundary crosses them.
    auto slanted = NewRegion();
    slanted->SetSingleContour({QPoint(37, 12), QPoint(1013, 61), QPoint(977, 731), QPoint(5, 690)});
    auto beyond = NewRegion();
    beyond->SetSingleContour({QPoint(-40, -30), QPoint(1100, 20), QPoint(900, 900), QPoint(100, 760)});
    auto model = NewRegion();
    model->kind = kModelRegion;
    model->SetSingleContour({QPoint(100, 100), QPoint(700, 110), QPoint(690, 700), QPoint(90, 650)});
    // The quad is the axis-aligned box, while the contour leans slightly inside it.
    model->quad = {QPoint(100, 100), QPoint(700, 100), QPoint(700, 700), QPoint(100, 700)};
    // A scaled, moved model, and one of two overlapping contours (each
    // filled over the other).
    auto scaled = NewRegion();
    scaled->kind = kModelRegion;
    scaled->SetSingleContour({QPoint(120, 90), QPoint(650, 140), QPoint(700, 640), QPoint(60, 600)});
    scaled->quad = {QPoint(60, 90), QPoint(700, 90), QPoint(700, 640), QPoint(60, 640)};
    // Scales other than 100 and a negative offsetY make placement both stretch and move the
    // outline.
    scaled->scaleX = 87;
    scaled->scaleY = 113;
    scaled->offsetX = 31;
    scaled->offsetY = -17;
    // The rectangles span 100..599 and 300..799 across, so they overlap only in part. For a model,
    // the comment above says each contour is filled over the other rather than cut out.
    auto overlapping = test::RingRegion(kModelRegion, QRect(100, 100, 500, 400), QRect(300, 250, 500, 400));
    overlapping->quad = {QPoint(100, 100), QPoint(800, 100), QPoint(800, 650), QPoint(100, 650)};
    struct Case {
        const char *name;
        RegionPtr region;
    } cases[] = {
        {"slanted", slanted},
        {"ring", test::RingRegion(kPlainRegion, QRect(20, 30, 900, 650), QRect(300, 200, 301, 257))},
        {"beyond the border", beyond},
        {"model", model},
        {"scaled model", scaled},
        {"model of overlapping contours", overlapping},
    };
    const QImage backdrop = Grain(1024, 768, 0x123456);
    // A picture larger than the region, and one it tiles many times over.
    for (const QSize pictureSize : {QSize(1200, 900), QSize(97, 61)}) {
        const QImage picture = Grain(pictureSize.width(), pictureSize.height(), 0xABCDEF);
        for (const Case &c : cases) {
            QImage painted = backdrop.copy();
            // The test expects a 0xFFFFFF tint to leave colours as the untinted reference paints
            // them.
            PaintRegionPicture(*c.region, picture, painted, painted, 0xFFFFFF);
            EXPECT_TRUE(SameBytes(painted, PaintedByOnePainter(*c.region, picture, backdrop.copy())))
                << c.name << " " << pictureSize.width();
            // Without this check, a paint that drew nothing would still pass if the reference also
            // drew nothing.
            EXPECT_FALSE(SameBytes(painted, backdrop)) << c.name << ": nothing painted";
        }
    }
}

TEST(CoveragePaint, AChangedOutlineIsMeasuredAgain)
{
    // The same region painted, then moved, then given a hole: each paint must
    // follow its outline of the moment, not the coverage kept from before.
    auto region = NewRegion();
    region->SetSingleContour({QPoint(40, 30), QPoint(500, 45), QPoint(480, 400), QPoint(20, 380)});
    const QImage picture = Grain(300, 200, 0x55AA33);
    const QImage backdrop = Grain(640, 480, 0x0F0F0F);
    // Each call paints a fresh copy of the backdrop, so any difference comes from that call alone.
    const auto check = [&](const char *step) {
        QImage painted = backdrop.copy();
        PaintRegionPicture(*region, picture, painted, painted, 0xFFFFFF);
        EXPECT_TRUE(SameBytes(painted, PaintedByOnePainter(*region, picture, backdrop.copy()))) << step;
    };
    check("first");
    // Painting the unchanged outline a second time is where any coverage kept from the first paint
    // would be reused.
    check("again");
    // Moving every point keeps the point and contour counts the same, so only the coordinates tell
    // the two outlines apart.
    for (QPoint &p : region->points) p += QPoint(33, 17);
    check("moved");
    auto ring = test::RingRegion(kPlainRegion, QRect(30, 30, 500, 400), QRect(100, 120, 200, 150));
    // All four fields are copied together so that the counts agree with the new eight points and
    // the contour ends {3, 7}.
    region->points = ring->points;
    region->contourEnds = ring->contourEnds;
    region->contourCount = ring->contourCount;
    region->pointCount = ring->pointCount;
    check("holed");
}

TEST(CoveragePaint, PicturesWithAlphaAreLeftToThePainter)
{
    auto region = test::RectRegion(kPlainRegion, QRect(10, 10, 200, 150));
    // The fill has alpha 90, so the picture is partly transparent and must blend over the backdrop
    // as the reference painter blends it.
    QImage picture(220, 170, QImage::Format_ARGB32);
    picture.fill(QColor(200, 40, 40, 90));
    const QImage backdrop = Grain(300, 200, 3);
    QImage painted = backdrop.copy();
    // (10, 10) is the rectangle's top-left corner, where the picture's first pixel is meant to
    // land.
    PaintThroughCoverage(*region, region->points, picture, QPoint(10, 10), painted);
    EXPECT_TRUE(SameBytes(painted, PaintedByOnePainter(*region, picture, backdrop.copy())));
}

TEST(BandedPainting, NothingBeyondTheAreaIsTouched)
{
    QImage target = Grain(600, 400, 7);
    const QImage before = target.copy();
    const QRect area(50, 40, 500, 300);
    // The callback fills the whole 600x400 target, so any red pixel outside the area means the
    // bands were not clipped to it.
    PaintInBands(target, area, [](QPainter &painter) { painter.fillRect(QRect(0, 0, 600, 400), Qt::red); });
    // Every third pixel in each direction is sampled. It must be red exactly when it lies inside
    // the area.
    for (int y = 0; y < 400; y += 3)
        for (int x = 0; x < 600; x += 3)
            EXPECT_EQ(target.pixel(x, y) == QColor(Qt::red).rgba(), area.contains(x, y)) << x << "," << y;
    EXPECT_EQ(before.size(), target.size());
}

}  // namespace
}  // namespace tav

namespace tav {
namespace {

TEST(CoveragePaint, OutlinesAtTheEndsOfTheNumberRangeLeaveTheTargetAlone)
{
    // From kNear to kFar is a span that does not fit in an int.
    constexpr int kFar = std::numeric_limits<int>::max();
    constexpr int kNear = std::numeric_limits<int>::min();
    const QImage picture = Grain(50, 40, 9);
    for (const uint8_t kind : {kPlainRegion, kModelRegion}) {
        auto region = NewRegion();
        region->kind = kind;
        region->SetSingleContour({QPoint(kFar - 5, kFar - 5), QPoint(kFar, kFar - 5), QPoint(kFar, kFar),
                                  QPoint(kNear, kFar)});
        // The quad is an ordinary 10x10 box, so only the outline is extreme.
        region->quad = {QPoint(0, 0), QPoint(10, 0), QPoint(10, 10), QPoint(0, 10)};
        QImage target = Grain(64, 48, 1);
        const QImage before = target.copy();
        // Both plain and model kinds go through the same entry point, and the target must come out
        // unchanged.
        PaintRegionPicture(*region, picture, target, target, 0xFFFFFF);
        EXPECT_TRUE(SameBytes(target, before)) << int(kind);
    }
}

}  // namespace
}  // namespace tav

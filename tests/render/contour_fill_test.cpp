// Holes, circle runs, contour fills and soft edges.
#include "imaging_test_support.h"
#include "region_test_support.h"

#include "render/contour_fill.h"

namespace tav {
namespace {

using test::Colour;
using test::FlatPicture;
using test::RectRegion;
using test::RingRegion;

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;

TEST(ContourFillTest, AContourIsAHoleOnlyInsideAnother)
{
    EXPECT_FALSE(IsContourInsideOther(*RectRegion(kPlainRegion, QRect(0, 0, 10, 10)), 0));
    const auto ring = RingRegion(kPlainRegion, QRect(0, 0, 30, 30), QRect(10, 10, 10, 10));
    EXPECT_FALSE(IsContourInsideOther(*ring, 0));
    EXPECT_TRUE(IsContourInsideOther(*ring, 1));
    EXPECT_FALSE(IsContourInsideOther(*ring, 2));
    const auto apart = RingRegion(kPlainRegion, QRect(0, 0, 10, 10), QRect(20, 0, 10, 10));
    EXPECT_FALSE(IsContourInsideOther(*apart, 1));
}

TEST(ContourFillTest, CircleRunStepsAlongX)
{
    using Points = std::vector<QPoint>;
    const struct {
        QPoint a, b;
        Points centres;
    } cases[] = {
        {{10, 10}, {13, 10}, Points{{10, 10}, {11, 10}, {12, 10}, {13, 10}}},
        {{13, 10}, {10, 10}, Points{{10, 10}, {11, 10}, {12, 10}, {13, 10}}},
        {{10, 10}, {10, 10}, Points{}},
        {{0, 0}, {2, 5}, Points{{0, 0}, {1, 2}, {2, 5}}},
        {{2, 5}, {0, 0}, Points{{0, 0}, {1, 3}, {2, 5}}},
        {{4, 3}, {4, 1}, Points{{4, 1}, {4, 2}, {4, 3}}},
    };
    for (const auto &c : cases) EXPECT_EQ(CircleRunCentres(c.a.x(), c.a.y(), c.b.x(), c.b.y()), c.centres);

    QImage target = FlatPicture(30, 20, 0xFF000000);
    DrawCircleRun(10, 10, 13, 10, 2, target, qRgb(255, 0, 0));
    EXPECT_EQ(Colour(target, 11, 10), kRed);
    EXPECT_EQ(Colour(target, 11, 3), 0u);
    DrawCircleRun(0, 0, 29, 19, 5, target, qRgb(0, 0, 255));  // runs off the picture
    EXPECT_EQ(Colour(target, 0, 0), kBlue);
}

TEST(ContourFillTest, FillPaintsTheRingAndLeavesTheHole)
{
    QImage target = FlatPicture(40, 40, 0xFF000000);
    const QImage picture = FlatPicture(40, 40, 0x00FF0000);
    FillRegionContours(*RingRegion(kPlainRegion, QRect(5, 5, 30, 30), QRect(15, 15, 10, 10)), target, picture);
    EXPECT_EQ(Colour(target, 8, 8), kRed);
    EXPECT_EQ(Colour(target, 20, 20), 0u);
    EXPECT_EQ(Colour(target, 2, 2), 0u);
}

// Outline points are pixel centres: the pixels whose centres lie inside are
// painted, on upright and level edges those of the first row and column of
// the outline's box and, as the platform's polygon fill does, not those of
// its last ones.
TEST(ContourFillTest, FillPaintsThePixelsWhoseCentresAreInside)
{
    QImage target = FlatPicture(40, 40, 0xFF000000);
    const QImage picture = FlatPicture(40, 40, 0x00FF0000);
    FillRegionContours(*RectRegion(kPlainRegion, QRect(10, 10, 10, 10)), target, picture);
    QRect painted;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (Colour(target, x, y) == kRed) painted |= QRect(x, y, 1, 1);
    EXPECT_EQ(painted, QRect(10, 10, 9, 9));
}

TEST(ContourFillTest, FillInAWindowTakesPicturePointsAndStaysInside)
{
    // The target stands for the photo's pixels from (100, 50); only its
    // left half counts as photo.
    QImage target = FlatPicture(20, 20, 0xFF000000);
    QImage picture = FlatPicture(20, 20, 0x00FF0000);
    picture.setPixel(5, 5, qRgb(0, 0, 255));
    FillRegionContours(*RectRegion(kPlainRegion, QRect(100, 50, 20, 20)), target, picture, QPoint(100, 50),
                       QRect(0, 0, 10, 20));
    EXPECT_EQ(Colour(target, 5, 5), kBlue);
    EXPECT_EQ(Colour(target, 3, 10), kRed);
    EXPECT_EQ(Colour(target, 15, 10), 0u);
}

using SoftEdgeTest = test::ImagingTest;

TEST_F(SoftEdgeTest, UniformPhotoStaysUniform)
{
    QImage photo = FlatPicture(80, 80, 0xFF808080);
    const QImage before = photo.copy();
    auto region = RectRegion(kPlainRegion, QRect(20, 20, 40, 40));
    PaintSoftEdges(*region, 5, photo);
    EXPECT_EQ(test::MaxByteDifference(photo, before), 0);
}

TEST_F(SoftEdgeTest, RegionColoursSpreadIntoABandAround)
{
    QImage photo = FlatPicture(100, 100, 0xFF0000FF);
    for (int y = 30; y < 70; ++y)
        for (int x = 30; x < 70; ++x) photo.setPixel(x, y, qRgb(255, 0, 0));
    PaintSoftEdges(*RectRegion(kPlainRegion, QRect(30, 30, 40, 40)), 5, photo);
    EXPECT_EQ(Colour(photo, 50, 50), kRed);
    for (const QPoint p : {QPoint(25, 50), QPoint(50, 24), QPoint(74, 50), QPoint(50, 75)}) EXPECT_EQ(Colour(photo, p), kRed) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(10, 50), QPoint(50, 90), QPoint(5, 5)}) EXPECT_EQ(Colour(photo, p), kBlue) << p.x() << "," << p.y();
}

TEST_F(SoftEdgeTest, RegionAtThePhotoBorderStaysInsideThePicture)
{
    // The region reaches past the photo's corner; circles and reads stop at the border.
    QImage photo = FlatPicture(40, 40, 0xFF0000FF);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) photo.setPixel(x, y, qRgb(255, 0, 0));
    auto region = RectRegion(kPlainRegion, QRect(-10, -10, 30, 30));
    PaintSoftEdges(*region, 10, photo);
    EXPECT_EQ(Colour(photo, 5, 5), kRed);
    EXPECT_EQ(Colour(photo, 25, 5), kRed);
    EXPECT_EQ(Colour(photo, 39, 39), kBlue);

    // In a window whose right part lies beyond the photo, that part is left alone.
    QImage window = FlatPicture(40, 40, 0xFFFFFFFF);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x) window.setPixel(x, y, y < 20 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    PaintSoftEdges(*RectRegion(kPlainRegion, QRect(100, 0, 20, 20)), 10, window, QPoint(100, 0), QRect(0, 0, 20, 40));
    EXPECT_EQ(Colour(window, 10, 25), kRed);
    EXPECT_EQ(Colour(window, 30, 10), 0xFFFFFFu);
}

}  // namespace
}  // namespace tav

// Decorative strips: the quad row of a drop point, the strip's height and
// repetition, and its course along a quad in perspective.
#include "platform/bitmap.h"
#include "scene/strip_laying.h"

#include <QImage>
#include <gtest/gtest.h>

namespace tav {
namespace {

RegionPtr Wall(QRect box, int realHeight)
{
    auto region = NewRegion();
    region->SetSingleContour({box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()});
    region->quad = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    region->realWidth = box.width() * 2;
    region->realHeight = realHeight;
    region->texture = NewScenePicture(box.width(), box.height());
    return region;
}

QImage Flat(int width, int height, QRgb colour)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

bool IsRed(const QImage &picture, int x, int y)
{
    const QRgb p = picture.pixel(x, y);
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}

bool IsWhite(const QImage &picture, int x, int y) { return (picture.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF; }

TEST(StripGeometryTest, RowOfTheDropPoint)
{
    // Box 100 high: row i of a quad without perspective lies at y = 0.99 i.
    auto wall = Wall(QRect(0, 0, 100, 100), 1000);
    for (const auto &[y, row] : {std::pair{0, 0}, {30, 31}, {50, 51}, {99, 99}})
        EXPECT_EQ(StripGeometry(*wall, 50, y), row) << y;
    auto lower = Wall(QRect(0, 20, 100, 100), 1000);
    EXPECT_EQ(StripGeometry(*lower, 50, 50), 31);
}

TEST(StripLayingTest, DropPointsOutsideTheOutlineBoxAreRefused)
{
    auto wall = Wall(QRect(0, 0, 100, 100), 1000);
    QImage red = Flat(20, 20, qRgb(255, 0, 0));
    for (const QPoint p : {QPoint(101, 50), QPoint(-1, 50), QPoint(50, 101), QPoint(50, -1)}) {
        LayStripAlongRegion(*wall, red, 100, p.x(), p.y());
        EXPECT_TRUE(IsWhite(wall->texture, 50, 50)) << p.x() << "," << p.y();
    }
    // One pixel beyond the right edge is still accepted.
    LayStripAlongRegion(*wall, red, 100, 100, 50);
    EXPECT_TRUE(IsRed(wall->texture, 50, 55));

    // A region without real height, and a line without height, lay nothing.
    for (const auto &[realHeight, lineHeight] : {std::pair{0, 100}, {1000, 0}, {-5, 100}}) {
        auto other = Wall(QRect(0, 0, 100, 100), realHeight);
        LayStripAlongRegion(*other, red, lineHeight, 50, 50);
        EXPECT_TRUE(IsWhite(other->texture, 50, 55));
    }
}

TEST(StripLayingTest, WithoutPerspectiveTheStripIsAHorizontalBandAtTheDropRow)
{
    // 200 pixels for 400 mm: a 100 mm line is 50 pixels high; a 20 x 100
    // picture becomes a 10 x 50 tile, repeated across.
    auto wall = Wall(QRect(0, 0, 100, 200), 400);
    QImage picture = Flat(20, 100, qRgb(0, 0, 255));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 10; ++x) picture.setPixel(x, y, qRgb(255, 0, 0));
    LayStripAlongRegion(*wall, picture, 100, 50, 40);
    const QImage &t = wall->texture;
    ASSERT_EQ(t.size(), QSize(100, 200));
    EXPECT_TRUE(IsWhite(t, 50, 35));
    EXPECT_TRUE(IsWhite(t, 50, 96));
    for (const int x : {2, 12, 52, 92}) {
        EXPECT_TRUE(IsRed(t, x, 45)) << x;
        EXPECT_TRUE(IsRed(t, x, 88)) << x;
        EXPECT_EQ(qBlue(t.pixel(x + 5, 60)), 255) << x;
    }
}

TEST(StripLayingTest, StripFollowsTheQuadsPerspective)
{
    // The right side is half as long as the left: the rows converge to the right.
    auto wall = Wall(QRect(0, 0, 100, 100), 200);  // 50 mm = 25 pixels
    wall->quad = {QPoint(0, 0), QPoint(99, 25), QPoint(99, 74), QPoint(0, 99)};
    QImage red = Flat(30, 30, qRgb(255, 0, 0));
    LayStripAlongRegion(*wall, red, 50, 5, 40);
    const QImage &t = wall->texture;
    // Near the left side the strip spans about 25 rows from y = 40.
    EXPECT_TRUE(IsWhite(t, 5, 36));
    EXPECT_TRUE(IsRed(t, 5, 45));
    EXPECT_TRUE(IsRed(t, 5, 60));
    EXPECT_TRUE(IsWhite(t, 5, 70));
    // Near the right side it starts lower and is half as high.
    EXPECT_TRUE(IsWhite(t, 95, 40));
    EXPECT_TRUE(IsRed(t, 95, 47));
    EXPECT_TRUE(IsRed(t, 95, 53));
    EXPECT_TRUE(IsWhite(t, 95, 62));
    // Beyond the last row of the quad nothing is laid.
    auto low = Wall(QRect(0, 0, 100, 100), 200);
    LayStripAlongRegion(*low, red, 50, 50, 90);
    EXPECT_TRUE(IsRed(low->texture, 50, 97));
}

}  // namespace
}  // namespace tav

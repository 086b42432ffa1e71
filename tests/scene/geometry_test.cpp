/*
 * Checks the scene geometry helpers against small tables of points with expected answers: bounding
 * corners and pixel size, distances, exact point-on-segment tests, line crossings with wide and
 * saturated arithmetic, the sign of polygon area, and point-in-polygon and point-in-region tests
 * where boundary points count as outside. Each table test loops over a Case array and streams the
 * inputs into the failure message, so a failing row identifies itself. kSquare is shared by the
 * empty-input, polygon and region cases. The tests share no other state and can run in any order.
 */
#include "scene/geometry.h"

#include "contour_regions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace tav {
namespace {

using test::RegionOf;

// A 10 by 10 axis-aligned square whose edges and corners are used as boundary cases.
const std::vector<QPoint> kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST(GeometryCorners, EmptyInputGivesOrigin)
{
    const RegionPtr empty = NewRegion();
    EXPECT_EQ(MinCornerOfPoints(nullptr, 0), QPoint(0, 0));
    // A count of zero gives the origin even with a valid pointer: the count, not the data, decides
    // emptiness.
    EXPECT_EQ(MaxCornerOfPoints(kSquare.data(), 0), QPoint(0, 0));
    EXPECT_EQ(MinCornerOfPointList({}), QPoint(0, 0));
    EXPECT_EQ(MaxCornerOfPointList({}), QPoint(0, 0));
    EXPECT_EQ(RegionMinCorner(*empty), QPoint(0, 0));
    EXPECT_EQ(RegionMaxCorner(*empty), QPoint(0, 0));
    // Pixel size is max minus min plus one per axis, so an empty region whose corners are both the
    // origin measures 1 by 1.
    EXPECT_EQ(RegionPixelSize(*empty), QPoint(1, 1));
    EXPECT_TRUE(SameFloatPoint(MinCornerOfFloatPoints({}), Tav_Point{0, 0}));
    EXPECT_TRUE(SameFloatPoint(MaxCornerOfFloatPoints({}), Tav_Point{0, 0}));
}

TEST(GeometryCorners, AxesTakenSeparately)
{
    const std::vector<QPoint> pts{{5, -3}, {-2, 7}, {4, 1}};
    EXPECT_EQ(MinCornerOfPointList(pts), QPoint(-2, -3));
    EXPECT_EQ(MaxCornerOfPointList(pts), QPoint(5, 7));
    // A count of 1 restricts the scan to the first point, so that point is both corners.
    EXPECT_EQ(MinCornerOfPoints(pts.data(), 1), QPoint(5, -3));

    const RegionPtr r = RegionOf({pts});
    EXPECT_EQ(RegionMinCorner(*r), QPoint(-2, -3));
    EXPECT_EQ(RegionMaxCorner(*r), QPoint(5, 7));
    // Worked: x spans -2..5 and y spans -3..7, giving 5-(-2)+1 = 8 and 7-(-3)+1 = 11.
    EXPECT_EQ(RegionPixelSize(*r), QPoint(8, 11));
}

// Both corners are truncated, not floored. Min y -1.5 becomes -1 and max y -1.2 also becomes -1,
// while 2.7 and 3.1 become 2 and 3.
TEST(GeometryCorners, FloatCornersTruncateTowardZero)
{
    const FloatPointList pts{{2.7f, -1.5f}, {3.1f, -1.2f}};
    const Tav_Point lo = MinCornerOfFloatPoints(pts);
    const Tav_Point hi = MaxCornerOfFloatPoints(pts);
    EXPECT_EQ(lo.x, 2.0f);
    EXPECT_EQ(lo.y, -1.0f);
    EXPECT_EQ(hi.x, 3.0f);
    EXPECT_EQ(hi.y, -1.0f);
}

TEST(GeometryDistance, IntegerAndFloat)
{
    EXPECT_DOUBLE_EQ(PointDistance(0, 0, 3, 4), 5.0);
    EXPECT_DOUBLE_EQ(PointDistanceF({1.5f, 1}, {1.5f, -2}), 3.0);
    // Far corners of the coordinate range must not overflow into a negative square.
    const double far = PointDistance(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    EXPECT_NEAR(far, std::sqrt(2.0) * 4294967295.0, 1.0);
}

TEST(GeometryDistance, PointOnSegmentHasNoTolerance)
{
    struct Case {
        float px, py;
        int x1, y1, x2, y2;
        bool on;
    } cases[] = {
        {5.0f, 0.0f, 0, 0, 10, 0, true},
        {5.0f, 0.5f, 0, 0, 10, 0, false},
        {0.0f, 0.0f, 0, 0, 10, 0, true},     // an end point
        {11.0f, 0.0f, 0, 0, 10, 0, false},   // on the line, beyond the end
        {3.0f, 7.0f, 3, 0, 3, 10, true},     // vertical
        {4.0f, 4.0f, 0, 0, 8, 8, true},      // exact diagonal
        {4.5f, 4.5f, 0, 0, 8, 8, false},     // on the diagonal, but the sum is rounded
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsPointOnSegment(c.px, c.py, c.x1, c.y1, c.x2, c.y2), c.on)
            << c.px << "," << c.py << " on " << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
}

TEST(GeometryLines, IntersectLines)
{
    // Coordinates near 2e9 make the cross products about 4e18, far past 32 bits. Only wide
    // intermediate arithmetic returns the exact crossings in the last three rows.
    const int big = 2000000000;
    struct Case {
        int x1, y1, x2, y2, x3, y3, x4, y4;
        bool meets;
        float x, y;
    } cases[] = {
        {0, 0, 10, 0, 5, -5, 5, 5, true, 5, 0},
        {0, 0, 10, 0, 0, 5, 10, 5, false, 0, 0},
        {0, 0, 10, 10, 0, 10, 10, 0, true, 5, 5},
        {0, 0, 10, 0, 20, -1, 20, 1, true, 20, 0},  // beyond both segments
        {0, 0, 10, 10, 20, 20, 30, 30, false, 0, 0},  // the same line
        // 32-bit products of these overflow; wide ones give the exact crossing.
        {0, 0, big, big, 0, big, big, 0, true, big / 2.0f, big / 2.0f},
        {-big, -big, big, big, -big, big, big, -big, true, 0, 0},
        {INT32_MIN, 0, INT32_MAX, 0, 7, INT32_MIN, 7, INT32_MAX, true, 7, 0},
    };
    // The call tests infinite lines, not segments, so a crossing outside both segments still
    // counts. Parallel and coincident lines both return false.
    for (const Case &c : cases) {
        // out is seeded with (-1, -1) so the false rows can prove the function leaves it
        // untouched.
        Tav_Point out{-1, -1};
        EXPECT_EQ(IntersectLines(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, out), c.meets) << c.x1 << "," << c.y4;
        if (c.meets) {
            EXPECT_EQ(out.x, c.x);
            EXPECT_EQ(out.y, c.y);
        } else {
            EXPECT_TRUE(SameFloatPoint(out, {-1, -1})) << "out must stay unchanged";
        }
    }
}

// The float variant truncates its end points to integers and clamps the line coefficients into the
// 32-bit range before solving, as the cases below show.
TEST(GeometryLines, IntersectLinesFTruncatesAndClampsCoefficients)
{
    Tav_Point out{};
    ASSERT_TRUE(IntersectLinesF({0, 0}, {10, 0}, {5, -5}, {5, 5}, out));
    EXPECT_EQ(out.x, 5.0f);
    EXPECT_EQ(out.y, 0.0f);

    EXPECT_FALSE(IntersectLinesF({0, 0}, {10, 0}, {0, 5}, {10, 5}, out));

    // Direction (10.7, 0.9) truncates to (10, 0): the line becomes horizontal.
    ASSERT_TRUE(IntersectLinesF({0, 0}, {10.7f, 0.9f}, {3, -5}, {3, 5}, out));
    EXPECT_EQ(out.y, 0.0f);

    // A coefficient beyond the 32-bit range saturates instead of wrapping.
    ASSERT_TRUE(IntersectLinesF({0, 0}, {1e10f, 0}, {5, -5}, {5, 5}, out));
    EXPECT_EQ(out.x, 5.0f);
    EXPECT_EQ(out.y, 0.0f);
    // A vertical line through x = 0 with ends at ±1e12 has saturated coefficients but still
    // crosses y = 2 at (0, 2).
    ASSERT_TRUE(IntersectLinesF({0, 1e12f}, {0, -1e12f}, {-3, 2}, {3, 2}, out));
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 2.0f);
}

// Vertices running clockwise in mathematical axes give a negative area, matching screen
// coordinates with y down. Worked: the 4 by 3 right triangle gives -6. Fewer than three points
// give 0.
TEST(GeometryArea, SignFollowsScreenOrientation)
{
    EXPECT_DOUBLE_EQ(PolygonAreaF({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), -1.0);
    EXPECT_DOUBLE_EQ(PolygonAreaF({{0, 0}, {0, 1}, {1, 1}, {1, 0}}), 1.0);
    EXPECT_DOUBLE_EQ(PolygonAreaF({{0, 0}, {1, 0}}), 0.0);
    EXPECT_DOUBLE_EQ(PolygonAreaF({}), 0.0);
    EXPECT_DOUBLE_EQ(PolygonAreaF({{0, 0}, {4, 0}, {0, 3}}), -6.0);
}

// dup repeats its first vertex, to check that a zero-length edge does not change the result.
// Points on any edge or vertex count as outside. For the triangle, (10, 10) lies on x + y = 20 and
// is outside, while (1, 18) sums to 19 and is inside.
TEST(GeometryPointIn, Polygon)
{
    const std::vector<QPoint> dup{{0, 0}, {0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // An L shape: the notch (6..10, 6..10) is outside.
    const std::vector<QPoint> ell{{0, 0}, {10, 0}, {10, 6}, {6, 6}, {6, 10}, {0, 10}};
    const std::vector<QPoint> triangle{{0, 0}, {20, 0}, {0, 20}};
    struct Case {
        const std::vector<QPoint> *poly;
        int x, y;
        bool inside;
    } cases[] = {
        {&kSquare, 5, 5, true},   {&kSquare, 15, 5, false}, {&kSquare, 0, 0, false},
        {&kSquare, 5, 0, false},  {&kSquare, 10, 5, false}, {&kSquare, 0, 5, false},
        {&kSquare, 5, 10, false}, {&kSquare, 1, 9, true},   {&kSquare, 9, 1, true},
        {&kSquare, -1, -1, false},
        {&dup, 5, 5, true},       {&dup, 15, 5, false},     {&dup, 0, 0, false},
        {&dup, 5, 0, false},      {&dup, 1, 9, true},
        {&ell, 3, 3, true},       {&ell, 8, 3, true},       {&ell, 3, 8, true},
        {&ell, 8, 8, false},      {&ell, 6, 8, false},      {&ell, 8, 6, false},
        {&triangle, 5, 5, true},  {&triangle, 15, 15, false}, {&triangle, 10, 10, false},
        {&triangle, 1, 18, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PointInPolygon(*c.poly, c.x, c.y), c.inside)
            << "(" << c.x << "," << c.y << ") in polygon of " << c.poly->size() << " points";
}

// kContourSeparator splits the list into contours, and the edges joining a contour to the
// separator are not counted. A point between the two squares is outside. An empty list or a single
// point contains nothing.
TEST(GeometryPointIn, FloatPolygonIgnoresSeparatorEdges)
{
    // Two closed unit-10 squares side by side, joined by a separator.
    const FloatPointList list{{0, 0},   {10, 0},  {10, 10}, {0, 10},  {0, 0}, kContourSeparator,
                              {20, 0},  {30, 0},  {30, 10}, {20, 10}, {20, 0}};
    EXPECT_TRUE(PointInFloatPolygon(list, {5, 5}));
    EXPECT_TRUE(PointInFloatPolygon(list, {25, 5}));
    EXPECT_FALSE(PointInFloatPolygon(list, {15, 5}));
    EXPECT_FALSE(PointInFloatPolygon({}, {0, 0}));
    EXPECT_FALSE(PointInFloatPolygon({{2.5f, 2.5f}}, {2, 2}));
}

// Each region's contours combine so a hole excludes its inside. As with plain polygons, points on
// either contour's edges or vertices count as outside. A region with no contours contains no
// point.
TEST(GeometryPointIn, RegionWithHoleAndSeparateContours)
{
    const RegionPtr holed = RegionOf({{{0, 0}, {100, 0}, {100, 100}, {0, 100}},
                                      {{25, 25}, {75, 25}, {75, 75}, {25, 75}}});
    const RegionPtr twoParts = RegionOf({{{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                                         {{20, 0}, {30, 0}, {30, 10}, {20, 10}}});
    const RegionPtr single = RegionOf({kSquare});
    struct Case {
        const TavPolygon *region;
        int x, y;
        bool inside;
    } cases[] = {
        {holed.get(), 50, 50, false},   // in the hole
        {holed.get(), 10, 10, true},    // between the contours
        {holed.get(), 90, 50, true},
        {holed.get(), 50, 85, true},
        {holed.get(), 25, 50, false},   // on the hole's edge
        {holed.get(), 25, 25, false},   // a vertex of the hole
        {holed.get(), 0, 50, false},    // on the outer edge
        {holed.get(), 150, 50, false},
        {twoParts.get(), 5, 5, true},
        {twoParts.get(), 25, 5, true},
        {twoParts.get(), 15, 5, false},
        {single.get(), 5, 5, true},
        {single.get(), 5, 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PointInRegion(*c.region, c.x, c.y), c.inside)
            << "(" << c.x << "," << c.y << ") in region of " << c.region->contourCount << " contours";

    EXPECT_FALSE(PointInRegion(*NewRegion(), 0, 0));
}

// The quad must equal the bounding box of the points. Here x runs 2..40 and y runs 3..20, listed
// top-left, top-right, bottom-right, bottom-left. Moving any one corner's x by 1 must break the
// match, so every corner is compared.
TEST(GeometryQuad, IsQuadBoundingBox)
{
    const RegionPtr r = RegionOf({{{2, 3}, {40, 5}, {30, 20}, {4, 18}}});
    r->quad = {QPoint(2, 3), QPoint(40, 3), QPoint(40, 20), QPoint(2, 20)};
    EXPECT_TRUE(IsQuadBoundingBox(*r));
    for (int corner = 0; corner < 4; ++corner) {
        // Each pass builds a fresh region from the same points, so only that pass's nudged corner
        // differs from the matching quad.
        const RegionPtr moved = RegionOf({r->points});
        moved->quad = r->quad;
        moved->quad[corner].rx() += 1;
        EXPECT_FALSE(IsQuadBoundingBox(*moved)) << "corner " << corner;
    }
}

}  // namespace
}  // namespace tav

/*
 * Point, box and polygon arithmetic for regions. Integer products are widened to 128 bits, and
 * float sums are done in Extended before they are narrowed. Corners and pixel sizes come from
 * MinCornerOfPoints and MaxCornerOfPoints, applied to the region's counted outline points.
 * PointInRegion flattens the contours into one float list, closing each one and splitting them
 * with kContourSeparator. PointInFloatPolygon then counts ray crossings from the point through the
 * midpoint of a reference edge, using IntersectLinesF and sums of distances to decide which
 * crossings lie on an edge.
 */
#include "scene/geometry.h"

#include "platform/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tav {

namespace {

// Products of 32-bit coordinates exceed 32 bits (and their second products 64
// bits) for steep lines; 128 bits hold every one exactly, so no product can
// overflow and ordinary photo coordinates give the same results as narrower
// arithmetic would.
using Wide = __int128;

int OutlineCount(const TavPolygon &region)
{
    // Takes the smaller of the stored count and the array length, so a count past the array never
    // reads beyond it; a negative count gives 0.
    const int n = std::min<int64_t>(region.pointCount, static_cast<int64_t>(region.points.size()));
    return std::max(n, 0);
}

bool IntersectCoefficients(Wide g, Wide m, Wide t, Wide h, Wide r, Wide u, Tav_Point &out)
{
    // Cramer's rule for g·x + m·y + t = 0 and h·x + r·y + u = 0. For y = 1 (g 0, m 1, t −1) and x
    // = 2 (h 1, r 0, u −2): det = −1, x = (1·−2 − 0)/−1 = 2, y = (1·−1 − 0)/−1 = 1.
    const Wide det = g * r - h * m;
    // Parallel or coincident lines leave out untouched.
    if (det == 0) return false;
    const Extended d = static_cast<Extended>(det);
    out.x = static_cast<float>(static_cast<Extended>(m * u - r * t) / d);
    out.y = static_cast<float>(static_cast<Extended>(h * t - g * u) / d);
    return true;
}

}  // namespace

QPoint MinCornerOfPoints(const QPoint *points, int count)
{
    // A null pointer or a count of zero or less gives (0, 0), which RegionPixelSize turns into (1,
    // 1).
    if (!points || count <= 0) return QPoint(0, 0);
    QPoint lo = points[0];
    for (int i = 1; i < count; ++i) {
        lo.setX(std::min(lo.x(), points[i].x()));
        lo.setY(std::min(lo.y(), points[i].y()));
    }
    return lo;
}

QPoint MaxCornerOfPoints(const QPoint *points, int count)
{
    if (!points || count <= 0) return QPoint(0, 0);
    QPoint hi = points[0];
    for (int i = 1; i < count; ++i) {
        hi.setX(std::max(hi.x(), points[i].x()));
        hi.setY(std::max(hi.y(), points[i].y()));
    }
    return hi;
}

QPoint MinCornerOfPointList(const std::vector<QPoint> &points)
{
    return MinCornerOfPoints(points.data(), static_cast<int>(points.size()));
}

QPoint MaxCornerOfPointList(const std::vector<QPoint> &points)
{
    return MaxCornerOfPoints(points.data(), static_cast<int>(points.size()));
}

QPoint RegionMinCorner(const TavPolygon &region)
{
    return MinCornerOfPoints(region.points.data(), OutlineCount(region));
}

QPoint RegionMaxCorner(const TavPolygon &region)
{
    return MaxCornerOfPoints(region.points.data(), OutlineCount(region));
}

Tav_Point MinCornerOfFloatPoints(const FloatPointList &points)
{
    if (points.empty()) return {};
    // Keeps a truncated value and replaces it when a later coordinate is below it: x values 2.7
    // then 2.2 keep 2, because 2 > 2.2 is false, which equals trunc(2.2).
    int32_t x = Trunc(points[0].x);
    int32_t y = Trunc(points[0].y);
    for (size_t i = 1; i < points.size(); ++i) {
        if (static_cast<Extended>(x) > points[i].x) x = Trunc(points[i].x);
        if (static_cast<Extended>(y) > points[i].y) y = Trunc(points[i].y);
    }
    return {static_cast<float>(x), static_cast<float>(y)};
}

Tav_Point MaxCornerOfFloatPoints(const FloatPointList &points)
{
    if (points.empty()) return {};
    // Mirror of the minimum: x values 2.2 then 2.7 give 2, because 2 < 2.7 replaces it with
    // trunc(2.7) = 2.
    int32_t x = Trunc(points[0].x);
    int32_t y = Trunc(points[0].y);
    for (size_t i = 1; i < points.size(); ++i) {
        if (static_cast<Extended>(x) < points[i].x) x = Trunc(points[i].x);
        if (static_cast<Extended>(y) < points[i].y) y = Trunc(points[i].y);
    }
    return {static_cast<float>(x), static_cast<float>(y)};
}

QPoint RegionPixelSize(const TavPolygon &region)
{
    const QPoint lo = RegionMinCorner(region);
    const QPoint hi = RegionMaxCorner(region);
    // Both ends are counted, so x from 3 to 7 gives 5; the span is capped at INT32_MAX because hi
    // − lo + 1 can exceed 32 bits.
    const auto span = [](int32_t a, int32_t b) {
        return static_cast<int32_t>(std::min<int64_t>(int64_t(b) - a + 1, INT32_MAX));
    };
    return QPoint(span(lo.x(), hi.x()), span(lo.y(), hi.y()));
}

double PointDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Differences are taken wide, so even INT32_MIN to INT32_MAX squares without overflow before
    // the square root in double.
    const Wide dx = Wide(x1) - x2;
    const Wide dy = Wide(y1) - y2;
    return std::sqrt(static_cast<double>(dx * dx + dy * dy));
}

double PointDistanceF(Tav_Point a, Tav_Point b)
{
    const Extended dx = static_cast<Extended>(a.x) - b.x;
    const Extended dy = static_cast<Extended>(a.y) - b.y;
    return std::sqrt(static_cast<double>(dx * dx + dy * dy));
}

bool SameFloatPoint(Tav_Point a, Tav_Point b) { return a.x == b.x && a.y == b.y; }

bool IsPointOnSegment(float px, float py, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Each distance is narrowed to float and the sum is compared exactly. (1.5, 0) on (0, 0)–(3,
    // 0) gives 1.5 + 1.5 == 3 and is on the segment; (1.5, 1) gives about 3.606 and is not.
    const float len = static_cast<float>(PointDistance(x1, y1, x2, y2));
    const auto endDistance = [px, py](int32_t x, int32_t y) {
        const Extended dx = static_cast<Extended>(px) - x;
        const Extended dy = static_cast<Extended>(py) - y;
        return static_cast<float>(std::sqrt(dx * dx + dy * dy));
    };
    const float d1 = endDistance(x1, y1);
    const float d2 = endDistance(x2, y2);
    return static_cast<Extended>(d1) + d2 == len;
}

bool IntersectLines(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    int32_t x3, int32_t y3, int32_t x4, int32_t y4, Tav_Point &out)
{
    // Coefficients as in IntersectCoefficients; the cross products such as x1·y2 can reach 2^62,
    // so they are formed wide.
    const Wide g = Wide(y1) - y2, m = Wide(x2) - x1, t = Wide(x1) * y2 - Wide(x2) * y1;
    const Wide h = Wide(y3) - y4, r = Wide(x4) - x3, u = Wide(x3) * y4 - Wide(x4) * y3;
    return IntersectCoefficients(g, m, t, h, r, u, out);
}

bool IntersectLinesF(Tav_Point a, Tav_Point b, Tav_Point c, Tav_Point d, Tav_Point &out)
{
    using E = Extended;
    // TruncL clamps, so a coefficient beyond the 32-bit range saturates
    // instead of converting out of range.
    const Wide g = TruncL(E(a.y) - b.y);
    const Wide m = TruncL(E(b.x) - a.x);
    const Wide h = TruncL(E(c.y) - d.y);
    const Wide r = TruncL(E(d.x) - c.x);
    const Wide t = TruncL((E(a.x) - b.x) * b.y - (E(a.y) - b.y) * b.x);
    const Wide u = TruncL((E(c.x) - d.x) * d.y - (E(c.y) - d.y) * d.x);
    return IntersectCoefficients(g, m, t, h, r, u, out);
}

// Trapezoid sum over each edge, with the last edge closing back to the first point. (0,0), (2,0),
// (2,2) gives 0 + 0 + (2+0)(0−2)·0.5 = −2: clockwise on screen, negative.
double PolygonAreaF(const FloatPointList &p)
{
    const size_t n = p.size();
    if (n < 3) return 0.0;
    double area = 0.0;
    for (size_t i = 1; i < n; ++i)
        area += (double(p[i - 1].y) + p[i].y) * (double(p[i].x) - p[i - 1].x) * 0.5;
    area += (double(p[n - 1].y) + p[0].y) * (double(p[0].x) - p[n - 1].x) * 0.5;
    return area;
}

bool PointInFloatPolygon(const FloatPointList &list, Tav_Point p)
{
    // Fewer than two points make no edge and no reference edge.
    const size_t n = list.size();
    if (n < 2) return false;

    // The box test uses the truncated corners: with points reaching x 4.9, the maximum is 4, so a
    // point at x 4.5 is rejected here.
    const Tav_Point lo = MinCornerOfFloatPoints(list);
    const Tav_Point hi = MaxCornerOfFloatPoints(list);
    if (p.x < lo.x || p.y < lo.y || p.x > hi.x || p.y > hi.y) return false;

    // A vertex is outside, as strict insideness demands.
    for (const Tav_Point &q : list)
        if (SameFloatPoint(p, q)) return false;

    // Every consecutive pair, including those touching a separator, is tested by exact
    // distance-sum equality as in IsPointOnSegment, and a point on one is outside.
    for (size_t j = 0; j + 1 < n; ++j) {
        const Extended sum = static_cast<Extended>(PointDistanceF(p, list[j])) + PointDistanceF(p, list[j + 1]);
        if (sum == static_cast<Extended>(PointDistanceF(list[j], list[j + 1]))) return false;
    }

    // The first edge longer than 0.01 becomes the reference, or edge 0 when none is. The ray aims
    // at its midpoint, so that edge is skipped below and counted in advance as one crossing.
    size_t ref = 0;
    for (size_t j = 0; j + 1 < n; ++j) {
        if (PointDistanceF(list[j + 1], list[j]) > 0.01) {
            ref = j;
            break;
        }
    }
    const Tav_Point mid{static_cast<float>((static_cast<Extended>(list[ref].x) + list[ref + 1].x) * 0.5L),
                        static_cast<float>((static_cast<Extended>(list[ref].y) + list[ref + 1].y) * 0.5L)};
    const float refDist = static_cast<float>(PointDistanceF(p, mid));

    // The ray from p through mid crosses the reference edge at mid.
    int count = 1;
    for (size_t k = 0; k + 1 < n; ++k) {
        if (k == ref) continue;
        const Tav_Point a = list[k];
        const Tav_Point b = list[k + 1];
        // An edge into or out of a separator joins two contours and belongs to neither outline.
        if (SameFloatPoint(a, kContourSeparator) || SameFloatPoint(b, kContourSeparator)) continue;
        Tav_Point x;
        if (!IntersectLinesF(a, b, p, mid, x)) continue;
        // A crossing exactly through a vertex counts for neither edge.
        if (SameFloatPoint(x, a) || SameFloatPoint(x, b)) continue;
        // Keeps only intersections that lie on segment ab within 0.01, judged by how far the
        // distances to its ends exceed its length.
        const float e = static_cast<float>(static_cast<Extended>(PointDistanceF(x, a)) + PointDistanceF(x, b) -
                                           PointDistanceF(a, b));
        if (!(std::fabs(static_cast<double>(e)) < 0.01)) continue;
        // Counts a crossing between p and mid (the distance sum matches refDist within 0.01) or
        // beyond mid (farther from p than from mid). A crossing behind p has d1 < d2 and a sum of
        // refDist + 2·d1, so it is ignored.
        const float d1 = static_cast<float>(PointDistanceF(x, p));
        const float d2 = static_cast<float>(PointDistanceF(x, mid));
        const Extended between = std::fabs(static_cast<Extended>(d1) + d2 - refDist);
        if (between < 0.01 || d1 > d2) ++count;
    }
    // An odd count is inside: p at the centre of a square crosses only the reference edge, giving
    // count 1.
    return count % 2 == 1;
}

bool PointInPolygon(const std::vector<QPoint> &points, int32_t x, int32_t y)
{
    if (points.empty()) return false;
    FloatPointList list;
    list.reserve(points.size() + 1);
    for (const QPoint &q : points) list.push_back({static_cast<float>(q.x()), static_cast<float>(q.y())});
    // The first point is repeated to close the outline, because PointInFloatPolygon takes only
    // consecutive pairs as edges.
    list.push_back(list.front());
    return PointInFloatPolygon(list, {static_cast<float>(x), static_cast<float>(y)});
}

bool PointInRegion(const TavPolygon &region, int32_t x, int32_t y)
{
    const int n = OutlineCount(region);
    // The contour count is clamped to the stored ends, as OutlineCount clamps the points.
    const int contours = std::min<int64_t>(region.contourCount, static_cast<int64_t>(region.contourEnds.size()));
    const auto toFloat = [](QPoint q) { return Tav_Point{static_cast<float>(q.x()), static_cast<float>(q.y())}; };

    FloatPointList list;
    list.reserve(static_cast<size_t>(n) + 2 * static_cast<size_t>(std::max(contours, 0)));
    int contour = 0;
    int start = 0;
    for (int j = 0; j < n; ++j) {
        list.push_back(toFloat(region.points[j]));
        // At each contour's last index the contour is closed back to its first point, then a
        // separator is added unless it is the last contour. With ends {3, 7} the list is p0..p3,
        // p0, separator, p4..p7, p4. Points after the last listed end are added unclosed.
        if (contour < contours && j == region.contourEnds[contour]) {
            list.push_back(toFloat(region.points[start]));
            if (contour != contours - 1) list.push_back(kContourSeparator);
            ++contour;
            start = j + 1;
        }
    }
    return PointInFloatPolygon(list, {static_cast<float>(x), static_cast<float>(y)});
}

bool IsQuadBoundingBox(const TavPolygon &region)
{
    const QPoint lo = RegionMinCorner(region);
    const QPoint hi = RegionMaxCorner(region);
    const auto &q = region.quad;
    // The corners must run top-left, top-right, bottom-right, bottom-left with y down; any corner
    // off the box counts as perspective.
    return q[0] == QPoint(lo.x(), lo.y()) && q[1] == QPoint(hi.x(), lo.y()) &&
           q[2] == QPoint(hi.x(), hi.y()) && q[3] == QPoint(lo.x(), hi.y());
}

QPoint ScaledModelPoint(QPoint p, QPoint reference, QPoint origin, int scaleX, int scaleY)
{
    // Scale 150, p.x 30, reference 10 and origin 100 give trunc(20 × 1.5 + 100) = 130.
    const Extended sx = Extended(scaleX) / 100, sy = Extended(scaleY) / 100;
    return QPoint(TruncL((Extended(p.x()) - reference.x()) * sx + origin.x()),
                  TruncL((Extended(p.y()) - reference.y()) * sy + origin.y()));
}

}  // namespace tav

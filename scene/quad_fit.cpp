#include "scene/quad_fit.h"

#include "platform/numbers.h"
#include "scene/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tav {

namespace {

int OutlineCount(const TavPolygon &region)
{
    // Bounded by both the stored count and the vector, so neither a count larger than the points
    // nor a negative one indexes outside them.
    const int n = std::min<int64_t>(region.pointCount, static_cast<int64_t>(region.points.size()));
    return std::max(n, 0);
}

// The second point of a supporting line lies 100 pixels on; saturate so a
// point at the edge of the 32-bit range cannot overflow.
int32_t Plus100(int32_t v)
{
    return static_cast<int32_t>(std::min<int64_t>(int64_t(v) + 100, INT32_MAX));
}

bool IsVerticalSide(const TavPolygon &region, int side)
{
    // Side s runs from quad[s - 1] to quad[s mod 4], so side 4 closes back to quad[0].
    return region.quad[side - 1].x() == region.quad[side % 4].x();
}

struct SupportLine {
    QPoint a;
    QPoint b;
};

bool Meet(const SupportLine &l1, const SupportLine &l2, Tav_Point &out)
{
    return IntersectLines(l1.a.x(), l1.a.y(), l1.b.x(), l1.b.y(), l2.a.x(), l2.a.y(), l2.b.x(), l2.b.y(), out);
}

}  // namespace

bool LineCutsOutline(float slope, int32_t x, int32_t y, const TavPolygon &region)
{
    const int32_t x2 = Plus100(x);
    const int32_t y2 = TruncL(100.0L * slope + y);
    const int n = OutlineCount(region);
    const auto &pts = region.points;
    // Pairs follow the outline array: a contour's closing edge is not tested,
    // and the step from one contour to the next is tested like an edge.
    for (int i = 0; i + 1 < n; ++i) {
        const QPoint p = pts[i];
        const QPoint q = pts[i + 1];
        // Edges of 2 pixels or less are skipped, and a crossing exactly at (x, y) does not count,
        // so the point's own edges never mark it as cutting.
        if (PointDistance(p.x(), p.y(), q.x(), q.y()) <= 2) continue;
        Tav_Point cut;
        if (!IntersectLines(p.x(), p.y(), q.x(), q.y(), x, y, x2, y2, cut)) continue;
        if (cut.x == static_cast<float>(x) && cut.y == static_cast<float>(y)) continue;
        if (IsPointOnSegment(cut.x, cut.y, p.x(), p.y(), q.x(), q.y())) return true;
    }
    return false;
}

int FindSidePoint(const TavPolygon &region, int side, float &slope)
{
    if (side < 1 || side > 4) return -1;
    const int n = OutlineCount(region);
    const auto &pts = region.points;
    const QPoint P = region.quad[side - 1];
    const QPoint Q = region.quad[side % 4];
    const QPoint qlo = MinCornerOfPoints(region.quad.data(), 4);
    const QPoint qhi = MaxCornerOfPoints(region.quad.data(), 4);
    const int32_t cx = Trunc((double(qlo.x()) + qhi.x()) * 0.5);
    const int32_t cy = Trunc((double(qlo.y()) + qhi.y()) * 0.5);

    if (P.x() == Q.x()) {
        // A vertical side left of the quad's centre looks for the outline's smallest x, otherwise
        // its largest, and takes the first point at that x.
        const int32_t target = P.x() < cx ? RegionMinCorner(region).x() : RegionMaxCorner(region).x();
        for (int i = 0; i < n; ++i)
            if (pts[i].x() == target) return i;
        return -1;
    }

    // Corner differences are taken in 64 bits before dividing. Example: for the quad (0,0),
    // (100,0), (100,50), (0,50), side 1 gives k = 0, a centre intercept of 25 and a side intercept
    // of 0, so the smallest intercept wins and the topmost outline point is chosen.
    const float k = static_cast<float>(static_cast<Extended>(int64_t(P.y()) - Q.y()) / (int64_t(P.x()) - Q.x()));
    slope = k;
    const auto intercept = [k](int32_t x, int32_t y) { return static_cast<float>(y - static_cast<Extended>(x) * k); };
    const float bC = intercept(cx, cy);
    const float bP = intercept(P.x(), P.y());
    // The side lies towards larger intercepts (further down for a nearly
    // horizontal side) or towards smaller ones.
    const bool larger = bP >= bC;

    int best = -1;
    float bestB = 0.0f;
    for (int i = 0; i < n; ++i) {
        // A point whose line would cut through the outline cannot support it and is skipped; the
        // result is -1 when every point is skipped.
        if (LineCutsOutline(k, pts[i].x(), pts[i].y(), region)) continue;
        const float b = intercept(pts[i].x(), pts[i].y());
        if (best < 0 || (larger && b > bestB) || (!larger && b < bestB)) {
            best = i;
            bestB = b;
        }
    }
    return best;
}

bool FitQuadToRegion(const TavPolygon &region, std::array<QPoint, 4> &out)
{
    // Vertical sides leave their slope at 0; slopes are used only for sides that are not vertical.
    float k[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    SupportLine line[4];
    for (int s = 1; s <= 4; ++s) {
        const int i = FindSidePoint(region, s, k[s - 1]);
        if (i < 0) return false;
        const QPoint S = region.points[i];
        const QPoint second = IsVerticalSide(region, s)
                                  ? QPoint(S.x(), Plus100(S.y()))
                                  : QPoint(Plus100(S.x()), TruncL(S.y() + 100.0L * k[s - 1]));
        line[s - 1] = {S, second};
    }

    Tav_Point corner[4];
    // Corner 0 is where side 4 meets side 1, and each next corner joins the next pair of sides.
    if (!Meet(line[3], line[0], corner[0])) return false;
    if (!Meet(line[0], line[1], corner[1])) return false;
    if (!Meet(line[1], line[2], corner[2])) return false;
    if (!Meet(line[2], line[3], corner[3])) return false;

    // Side s runs from corner s - 1 to corner s mod 4 and must keep its
    // direction: vertical stays vertical, otherwise the slope may change by
    // less than 1.
    for (int s = 1; s <= 4; ++s) {
        const Tav_Point F = corner[s - 1];
        const Tav_Point G = corner[s % 4];
        if (IsVerticalSide(region, s)) {
            if (F.x != G.x) return false;
            continue;
        }
        const Extended dx = static_cast<Extended>(F.x) - G.x;
        if (dx == 0) return false;
        const float fitted = static_cast<float>((static_cast<Extended>(F.y) - G.y) / dx);
        if (!(std::fabs(static_cast<double>(fitted) - k[s - 1]) < 1.0)) return false;
    }

    double length[4];
    for (int s = 0; s < 4; ++s) length[s] = PointDistanceF(corner[s], corner[(s + 1) % 4]);
    for (double len : length)
        if (len < 5) return false;
    for (double len : length)
        if (len > 5000) return false;

    // Corners are truncated toward zero and written to out before the last test, which can still
    // return false: the fitted quad's bounding box must contain the region's.
    for (int s = 0; s < 4; ++s) out[s] = QPoint(Trunc(corner[s].x), Trunc(corner[s].y));

    const QPoint qlo = MinCornerOfPoints(out.data(), 4);
    const QPoint qhi = MaxCornerOfPoints(out.data(), 4);
    const QPoint lo = RegionMinCorner(region);
    const QPoint hi = RegionMaxCorner(region);
    return qlo.x() <= lo.x() && qlo.y() <= lo.y() && qhi.x() >= hi.x() && qhi.y() >= hi.y();
}

}  // namespace tav

// Point mappings between the image and a quad's plane.
#include "ext/tavext/internal.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace tavext {

namespace {

// With a count of 0, null arrays are accepted; a negative count is refused.
bool ValidArrays(const TavPoint *points, const TavPoint *out, int32_t count)
{
    return count >= 0 && (count == 0 || (points && out));
}

// Maps every point or none: a failure leaves out as it was.
uint32_t MapPoints(const TavPoint *points, TavPoint *out, int32_t count, const std::array<cv::Point2d, 4> &from,
                   const std::array<cv::Point2d, 4> &to)
{
    // Corners are compared exactly, which happens when the quad is itself its axis-aligned box.
    // memmove is used because out may overlap points.
    if (from == to) {
        // Exact when nothing moves, whatever the rounding of a solved perspective.
        if (count > 0 && points != out) std::memmove(out, points, size_t(count) * sizeof(TavPoint));
        return 1;
    }
    cv::Matx33d m;
    if (!Perspective(from, to, m)) return 0;
    // Results are gathered apart from out, so a failure part way leaves out untouched. It also
    // lets points and out be one array, since every input is read before any output is written.
    std::vector<TavPoint> result(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const double x = points[i].x, y = points[i].y;
        const double w = m(2, 0) * x + m(2, 1) * y + m(2, 2);
        // w near 0 means the point is carried to infinity. The negated comparison also refuses a
        // NaN w.
        if (!(std::abs(w) > 1e-12)) return 0;
        const double u = (m(0, 0) * x + m(0, 1) * y + m(0, 2)) / w;
        const double v = (m(1, 0) * x + m(1, 1) * y + m(1, 2)) / w;
        if (!std::isfinite(u) || !std::isfinite(v)) return 0;
        // saturate_cast rounds to the nearest integer (12.6 becomes 13) and clamps to the int32
        // range.
        result[size_t(i)] = TavPoint{cv::saturate_cast<int32_t>(u), cv::saturate_cast<int32_t>(v)};
    }
    std::copy(result.begin(), result.end(), out);
    return 1;
}

uint32_t QuadPlaneToImage(const TavPoint *points, TavPoint *out, int32_t count, const TavPoint quadPoints[4])
{
    Quad quad;
    if (!ValidArrays(points, out, count) || !ReadQuad(quadPoints, quad)) return 0;
    // The box's corners go onto the quad's corners, so the box's min corner lands on the quad's
    // top-left.
    return MapPoints(points, out, count, quad.BoxCorners(), quad.corners);
}

uint32_t ImageToQuadPlane(const TavPoint *points, TavPoint *out, int32_t count, const TavPoint quadPoints[4])
{
    Quad quad;
    if (!ValidArrays(points, out, count) || !ReadQuad(quadPoints, quad)) return 0;
    // This is the reverse pairing, quad corners onto box corners.
    return MapPoints(points, out, count, quad.corners, quad.BoxCorners());
}

uint32_t PointsBoxToQuad(const TavPoint *points, TavPoint *out, int32_t count, const TavPoint quadPoints[4])
{
    Quad quad;
    if (!ValidArrays(points, out, count) || !ReadQuad(quadPoints, quad)) return 0;
    // Returning here avoids reading points[0] when there are no points.
    if (count == 0) return 1;
    Quad box;
    box.minX = box.maxX = points[0].x;
    box.minY = box.maxY = points[0].y;
    for (int32_t i = 1; i < count; ++i) {
        box.minX = std::min<int64_t>(box.minX, points[i].x);
        box.maxX = std::max<int64_t>(box.maxX, points[i].x);
        box.minY = std::min<int64_t>(box.minY, points[i].y);
        box.maxY = std::max<int64_t>(box.maxY, points[i].y);
    }
    // A box without area cannot be stretched onto a quad.
    if (box.minX == box.maxX || box.minY == box.maxY) return 0;
    // For example, points spanning (0, 0) to (10, 5) have (10, 5) carried to the quad's
    // bottom-right corner.
    return MapPoints(points, out, count, box.BoxCorners(), quad.corners);
}

}  // namespace

}  // namespace tavext

extern "C" {

uint32_t TransPoint(const TavPoint *points, TavPoint *out, int32_t count, const TavPoint quad[4])
{
    tavext::CountCall();
    // Guarded turns a failed allocation of the result vector into 0, with out unchanged.
    return tavext::Guarded<uint32_t>(0, [&] { return tavext::QuadPlaneToImage(points, out, count, quad); });
}

uint32_t aTransPoint(const TavPoint *points, TavPoint *out, int32_t count, const TavPoint quad[4])
{
    tavext::CountCall();
    return tavext::Guarded<uint32_t>(0, [&] { return tavext::ImageToQuadPlane(points, out, count, quad); });
}

uint32_t PsTransPoint(const TavPoint *points, TavPoint *out, int32_t count, const TavPoint quad[4])
{
    tavext::CountCall();
    return tavext::Guarded<uint32_t>(0, [&] { return tavext::PointsBoxToQuad(points, out, count, quad); });
}

}

#pragma once
// Point and polygon helpers under every region operation, the renderer and
// hit testing. Free functions without state; they never change their
// arguments.
//
// The arithmetic follows fixed precision rules (32-bit floats where values are
// single, long double where the sums were extended, truncation toward zero):
// stored documents and the hit tests depend on the exact results, including
// where an equality test decides whether a point lies on an edge.
#include "scene/region.h"

#include <QPoint>
#include <vector>

namespace tav {

// A point of two 32-bit floats.
struct Tav_Point {
    float x = 0.0f;
    float y = 0.0f;
};

using FloatPointList = std::vector<Tav_Point>;

// Separates the contours of one region inside a single float list.
constexpr Tav_Point kContourSeparator{-99999.0f, -99999.0f};

// Smallest (largest) x and y taken separately; (0, 0) without points.
QPoint MinCornerOfPoints(const QPoint *points, int count);
QPoint MaxCornerOfPoints(const QPoint *points, int count);
QPoint MinCornerOfPointList(const std::vector<QPoint> &points);
QPoint MaxCornerOfPointList(const std::vector<QPoint> &points);

// A model's outline point scaled about `reference` (its quad's corner) and
// placed at `origin`: trunc((p − reference) × scale / 100 + origin), the
// percentage taken in extended precision. The renderer, the outline overlay
// and the hit tests all place a model through it, so the drawn outline and
// the clickable area lie on the painted model.
QPoint ScaledModelPoint(QPoint p, QPoint reference, QPoint origin, int scaleX, int scaleY);

// Corners of the region's outline points; (0, 0) when it has none.
QPoint RegionMinCorner(const TavPolygon &region);
QPoint RegionMaxCorner(const TavPolygon &region);

// (trunc(min x), trunc(min y)) and (trunc(max x), trunc(max y)); (0, 0) for
// an empty list.
Tav_Point MinCornerOfFloatPoints(const FloatPointList &points);
Tav_Point MaxCornerOfFloatPoints(const FloatPointList &points);

// Width and height of the outline box in pixels, both ends counted; (1, 1)
// for an outline without points.
QPoint RegionPixelSize(const TavPolygon &region);

double PointDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
double PointDistanceF(Tav_Point a, Tav_Point b);
bool SameFloatPoint(Tav_Point a, Tav_Point b);

// Exact test without tolerance: the distances to both ends must add up to the
// segment's length.
bool IsPointOnSegment(float px, float py, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Intersection of the infinite lines through 1-2 and 3-4; false (out
// unchanged) when they are parallel.
bool IntersectLines(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    int32_t x3, int32_t y3, int32_t x4, int32_t y4, Tav_Point &out);
// The same for the lines ab and cd; the line coefficients are truncated to
// integers first.
bool IntersectLinesF(Tav_Point a, Tav_Point b, Tav_Point c, Tav_Point d, Tav_Point &out);

// Signed area; negative for a polygon traced clockwise on screen (y down).
double PolygonAreaF(const FloatPointList &points);

// Strictly inside: vertices and points on edges are outside. Consecutive
// points are the edges (the caller closes each contour); edges touching
// kContourSeparator are not counted.
bool PointInFloatPolygon(const FloatPointList &points, Tav_Point p);
bool PointInPolygon(const std::vector<QPoint> &points, int32_t x, int32_t y);
// Over all contours of the region; a point inside a hole is outside. The
// region's model offset is not applied.
bool PointInRegion(const TavPolygon &region, int32_t x, int32_t y);

// True when the quad is exactly the outline box (the region has no perspective).
bool IsQuadBoundingBox(const TavPolygon &region);

}  // namespace tav

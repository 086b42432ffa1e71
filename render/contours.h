#pragma once
// The contours of a region's outline as index ranges into its points.
#include "scene/region.h"

#include <QPolygonF>

class QPainter;
#include <vector>

namespace tav {

// Contour i runs from the point after contour i - 1's end (point 0 for the
// first) to its own end. A range with first > last holds no points.
struct ContourRange {
    int first = 0;
    int last = -1;
    int Size() const { return last >= first ? last - first + 1 : 0; }
};

// A region's outline as what is made from it depends on it: the points
// (as placed, or as the region holds them) and the contours over them.
struct OutlineShape {
    std::vector<QPoint> points;
    std::vector<int32_t> contourEnds;
    int32_t contourCount = 0;
    int32_t pointCount = 0;
    uint8_t kind = 0;
    bool operator==(const OutlineShape &) const = default;
};
OutlineShape ShapeOf(const TavPolygon &region, const std::vector<QPoint> &points);
inline OutlineShape ShapeOf(const TavPolygon &region) { return ShapeOf(region, region.points); }

// One range per contour. Ends read from a document are not trusted: they are
// cut to the points the region holds, so no range reaches past them.
std::vector<ContourRange> RegionContours(const TavPolygon &region);

// An outline point is the centre of its pixel, as in the warps: the painter's
// pixel (x, y) spans x .. x + 1, so the point is drawn at x + 0.5. An outline
// from column 0 to the photo's last column thus covers both half, and a
// picture laid into a filled outline lies where the warp put it.
constexpr double kPixelCentre = 0.5;

// The contour's points moved by (dx, dy), each on its pixel's centre.
QPolygonF ContourPolygon(const std::vector<QPoint> &points, ContourRange range, double dx = 0, double dy = 0);

// Fills the contours (given by the region, points taken from `points`, which
// run parallel to the region's own) with the painter's brush, without outline:
// a model's contours each as a polygon of its own, so overlapping ones are all
// painted; other kinds as one path under the alternate rule, so a contour
// inside another leaves a hole.
void FillContours(QPainter &painter, const TavPolygon &region, const std::vector<QPoint> &points);

}  // namespace tav

#pragma once
// Filling a region's contours with a picture, and the soft edges that spread
// the colours just inside a region's outline over its surroundings before the
// photo under a blurred region is blurred.
//
// The target may stand for a part of the photo: its pixel (0, 0) is the
// picture point `origin`, and only the target pixels inside `valid` (the
// whole target when empty) are read or painted, so the part of a window that
// lies beyond the photo's border stays as it was.
#include "scene/region.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <vector>

namespace tav {

// True when the last point of contour k lies strictly inside another contour
// of the region: contour k is a hole.
bool IsContourInsideOther(const TavPolygon &region, int k);

// Filled circles of radius r in the colour, one per pixel step along x from
// (x1, y1) to (x2, y2) (along y for an upright line); nothing when both ends
// are one point. Coordinates are target pixels.
void DrawCircleRun(int x1, int y1, int x2, int y2, int r, QImage &target, QRgb colour);
// The centres DrawCircleRun draws at, in order.
std::vector<QPoint> CircleRunCentres(int x1, int y1, int x2, int y2);

// Paints every contour that is not a hole with the picture (its pixel (0, 0)
// on the target's pixel (0, 0)), without outline; the holes keep the
// target's pixels.
void FillRegionContours(const TavPolygon &region, QImage &target, const QImage &picture,
                        QPoint origin = QPoint(0, 0), QRect valid = QRect());

// Spreads the colours found 2 pixels inside the outline outward by circles of
// radius 2r, then paints the region's own pixels back as they were.
void PaintSoftEdges(TavPolygon &region, int r, QImage &target, QPoint origin = QPoint(0, 0), QRect valid = QRect());

}  // namespace tav

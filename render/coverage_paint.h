#pragma once
// Painting an opaque picture through a region's outline as the anti-aliased
// painter does, without its cost per pixel. The painter puts the picture's
// own pixel, all four bytes, wherever the outline covers a pixel fully, and
// blends it with the target's pixel by its rule where the outline covers it
// partly. Which pixels are covered, and how much, is found once by letting
// the painter fill the outline on a coverage picture, and kept for the region
// while its outline and placement stay the same; a paint then copies the
// fully covered runs and blends the edge pixels.
#include "scene/region.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <vector>

namespace tav {

// The target pixels an anti-aliased fill through the points may reach: the
// points' box and one pixel around it, within the target rectangle.
QRect PaintedArea(const std::vector<QPoint> &points, QRect target);

// Fills the region's contours (one path, alternate rule: not for models,
// whose contours are filled one by one) with the picture tiled from
// `origin`, anti-aliased, on the target; `points` are the outline points
// as placed. With a clip rectangle only the target pixels inside it are
// written, each exactly as the whole fill writes it.
void PaintThroughCoverage(const TavPolygon &region, const std::vector<QPoint> &points, const QImage &picture,
                          QPoint origin, QImage &target, QRect clip = QRect());

}  // namespace tav

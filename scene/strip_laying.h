#pragma once
// Decorative strips (mouldings, borders, skirtings): a picture laid along a
// region at a fixed real height, repeated across the width of the region's
// quad and bent for its perspective, row by row from the row of the drop
// point downward.
#include "scene/region.h"

#include <QImage>
#include <cstdint>

namespace tav {

// The index of the quad row through the image point (x, y): the quad's left
// and right sides are divided into as many points as its box is high, and
// row i joins the i-th points of both. The point's offset below the quad
// box's top when it crosses no row line.
int32_t StripGeometry(const TavPolygon &region, int32_t x, int32_t y);

// Paints the picture, scaled to heightMm of the region's real height, into
// the region's texture along the quad's rows, starting at the drop point's
// row; every other field stays. Nothing happens for a drop point outside the
// outline box extended by one pixel to the right and bottom, a region
// without real height or a degenerate quad, or a strip less than a pixel
// high. The picture is made 32-bit in place.
void LayStripAlongRegion(TavPolygon &region, QImage &picture, int32_t heightMm, int32_t x, int32_t y);

}  // namespace tav

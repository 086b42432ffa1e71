#pragma once
// Painting a large area of a picture on several threads: the rows of the
// area are split into bands and each band gets a painter of its own over the
// same pixel memory, set up by the caller in picture coordinates. A painter
// rasterizes a shape the same way whatever whole-pixel translation it works
// under, so the bands together give the pixels one painter would.
#include <QImage>
#include <QPainter>
#include <QRect>

#include <functional>

namespace tav {

// Runs setUp on a painter for each band of `area` (clipped to the target)
// and lets it paint; the painter is already translated and clipped so that
// picture coordinates reach only the band's rows. A small area is painted
// on the calling thread with one painter.
void PaintInBands(QImage &target, QRect area, const std::function<void(QPainter &)> &paint);

}  // namespace tav

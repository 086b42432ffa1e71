#pragma once
// Painting a large area of a picture on several threads: the rows of the
// area are split into bands and each band gets a painter of its own over the
// same pixel memory, translated so that the caller works in picture
// coordinates and clipped to the band. A painter rasterizes a shape alike
// under any whole-pixel translation and a clip only drops pixels, so the
// bands together give the pixels one painter would.
#include <QImage>
#include <QPainter>
#include <QRect>

#include <functional>

namespace tav {

// Runs paint with a painter for each band of `area` (clipped to the
// target); the painter is already clipped to the band's rows. A small area
// is painted on the calling thread with one painter.
void PaintInBands(QImage &target, QRect area, const std::function<void(QPainter &)> &paint);

}  // namespace tav

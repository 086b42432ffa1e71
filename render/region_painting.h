#pragma once
// Painting a region's picture onto a target through its contours.
#include "scene/region.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <vector>

namespace tav {

// Where the region's picture goes and where its outline points are drawn: a
// model is scaled about its quad's min corner and moved by its model offset
// (and its parent's); a shadow region is moved by its model offset.
struct RegionPlacement {
    QPoint origin;
    std::vector<QPoint> points;
};
RegionPlacement PlaceRegion(const TavPolygon &region, const std::vector<QPoint> &outline);

// Paints the source picture onto the target, anti-aliased, through the
// region's contours, the picture's pixel (0, 0) at the placement's origin. A
// model with transparency t is first cross-faded with the backdrop under it
// (weight t / 100; the backdrop is read before anything is painted, so it may
// be the target itself); an ambient colour other than 0xFFFFFF tints the
// picture. `outline` replaces the region's outline points for this paint when
// given. Byte X of the picture is never taken as coverage. With a clip
// rectangle only the target pixels inside it are written, each as the whole
// paint writes it (a see-through model still reads the backdrop under all
// of it).
void PaintRegionPicture(const TavPolygon &region, const QImage &source, QImage &target, const QImage &backdrop,
                        uint32_t ambientColour, const std::vector<QPoint> *outline = nullptr, QRect clip = QRect());

// The texture, or the last rendering (RenderingPicture); nothing when the
// region has none.
void PaintRegionImage(const TavPolygon &region, QImage &target, const QImage &backdrop, uint32_t ambientColour);
void PaintRegionCache(const TavPolygon &region, QImage &target, const QImage &backdrop, uint32_t ambientColour,
                      const std::vector<QPoint> *outline = nullptr, QRect clip = QRect());

}  // namespace tav

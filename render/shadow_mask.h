#pragma once
// Shadow masks: a region's silhouette in a colour on white, blurred. The
// scene under a shadow is multiplied by the mask's luminance.
#include "scene/region.h"

#include <QColor>
#include <QImage>
#include <QPoint>

namespace tav {

// Alpha 255 with red from bits 16-23 and blue from bits 0-7 of the value: a
// colour stored as 0x00BBGGRR comes out with red and blue swapped, which the
// shadow's luminance relies on.
QColor OpaqueColor(uint32_t value);

// Fills the region's contours on the bitmap, anti-aliased, in OpaqueColor(value);
// the bitmap's pixel (0, 0) is the picture point `origin`.
void FillRegionSolid(const TavPolygon &region, QImage &bitmap, uint32_t value, QPoint origin = QPoint(0, 0));

// A picture of the region's outline box: white outside the outline, the
// colour inside, blurred in a white margin of size / 2. Null when the box is
// beyond the picture limits.
QImage MakeShadowMask(const TavPolygon &region, int size, uint32_t colour);

// MakeShadowMask of the shape, kept for its owner (a region serial) and made
// again only when the shape's outline, the size, the colour or the bound
// blur have changed since the owner's last mask: a full render of a scene
// would otherwise blur every unchanged shadow again.
QImage KeptShadowMask(uint32_t owner, const TavPolygon &shape, int size, uint32_t colour);

}  // namespace tav

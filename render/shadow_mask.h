#pragma once
// Shadow masks: a region's silhouette in a colour on white, blurred. The
// scene under a shadow is multiplied by the mask's luminance.
#include "render/contours.h"
#include "scene/region.h"

#include <QColor>
#include <QImage>
#include <QPoint>

#include <cstdint>
#include <memory>
#include <vector>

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

// What a kept mask was made from.
struct ShadowMaskSource {
    OutlineShape shape;  // taken from its box's corner
    int size = 0;
    uint32_t colour = 0;
    const void *blur = nullptr;  // the imaging library's blur the mask was made with
    qint64 maskKey = 0;          // the mask's picture
    bool operator==(const ShadowMaskSource &) const = default;
};

// The mask of the shape kept with its owner between renders: `kept` (a
// shadow region's light map, a model's angle record) is made again, and
// `source` with it, only when the shape's outline (other than by a move),
// the size, the colour or the bound blur have changed since, or `kept` holds
// another picture; a full
// render of a scene would otherwise blur every unchanged shadow again. The
// mask lives and dies with its owner.
// With `grey`, a mask whose three channels are equal (a grey colour's) is
// kept as one byte a pixel (Format_Grayscale8), a quarter of the memory, for
// owners that only darken through it (DarkenUnderMask reads either).
void KeepShadowMask(QImage &kept, std::shared_ptr<const ShadowMaskSource> &source, const TavPolygon &shape,
                    int size, uint32_t colour, bool grey = false);

// The bytes of the shadow masks alive in the process, kept or not.
int64_t ShadowMaskBytesHeld();

}  // namespace tav

#pragma once
// The steps that turn the texture of a plain or shadow region into its
// rendered picture: the light of the photo, the blurred photo under a blurred
// region, the darkening of a shadow region, the highlight spot, the relief and
// the reflection of the scene.
#include "scene/bitmap_ops.h"
#include "scene/region.h"

#include <QImage>
#include <QPoint>

namespace tav {

// brightness / 100 + 1 in single precision: 0 at -100, 5 at 400.
float BrightnessFactor(const TavPolygon &region);

// Each base pixel whose light pixel (x + dx, y + dy) exists: every channel
// times luminance / divisor, capped at 255, byte 3 = 0; other pixels as they are.
QImage ModulateByLuminance(const QImage &base, const QImage &light, int dx, int dy, int divisor);

// The picture modulated by the library's relief of it: mode 0 raised, 1 sunken.
QImage ApplyBumpMap(const QImage &picture, int mode, float divisor);

// The patch of the photo under a blurred region, of the given size at the
// outline box's min corner: the region's edges softened on the photo and the
// patch blurred with radius r. Null when the size is beyond the limits.
QImage SoftBlurredPatch(TavPolygon &region, const QImage &background, int r, QSize size);

// What the renderer hands the steps: the working picture (a copy of the
// texture, null when there is none) and the outline box's min corner.
struct RegionWork {
    QImage picture;
    QPoint boxMin;
    QPoint boxSize;
};

// Plain regions: light from the photo, or from its blurred patch when the
// region is blurred. False when there is nothing to paint. An unblurred lit
// region's cached picture, about to be replaced, may lend its memory to the
// result (it is then null until the render caches the new one). When that
// picture is still held elsewhere (an undo step), `spare`, a picture the
// caller keeps between renders, lends its memory instead once nothing else
// holds it, and the held picture becomes the spare. rowsDone, when given,
// is told of the lit picture's rows as they are finished when the region is
// lit from the photo unblurred (and only then).
bool PlainRegionStep(TavPolygon &region, const QImage &background, RegionWork &work, QImage *spare = nullptr,
                     const RowsDone &rowsDone = {});

// Shadow regions: the scene painted so far under the region, darkened by the
// region's shadow mask (kept in its light-map slot and reused while a value is
// being adjusted). False for a region without texture.
bool ShadowRegionStep(TavPolygon &region, const QImage &scenePicture, bool valueAdjusting, RegionWork &work);

// The highlight spot of a plain region, in its perspective.
void ApplyHighlight(const TavPolygon &region, RegionWork &work);
// The relief (bump 1 raised, 2 sunken).
void ApplyBump(const TavPolygon &region, RegionWork &work);
// The reflection of the scene; the scene is first blurred by sceneBlur when
// that is above 0 (the effect dialog's reflection blur while it is shown).
void ApplyReflection(const TavPolygon &region, const QImage &scenePicture, int sceneBlur, RegionWork &work);

}  // namespace tav

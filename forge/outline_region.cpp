/*
 * Turns a region that the settings dialog has just appended into a finished outlined region. It
 * copies the drawn contour ends and the panel's brightness and reflection, then picks the quad. It
 * then fills the pictures by kind, cropped from the outline box, and repaints the region.
 */
#include "forge/outline_region.h"

#include "render/renderer.h"
#include "render/region_transforms.h"
#include "render/shadow_mask.h"
#include "scene/bitmap_ops.h"
#include "scene/geometry.h"
#include "scene/scene.h"

namespace tav {

void FinishOutlinedRegion(RegionRenderer &renderer, const RegionPtr &region, const OutlinedRegionSettings &settings)
{
    TavPolygon &r = *region;
    r.contourEnds = settings.contourEnds;
    // The count is kept equal to the number of ends, which OutlineIsConsistent requires.
    r.contourCount = static_cast<int32_t>(settings.contourEnds.size());
    // The texture is cleared first, so a kind the switch does not handle is left with no texture
    // rather than an older one.
    r.texture = QImage();
    r.brightness = settings.brightness;
    r.reflection = settings.reflection;
    r.blur = 0;
    r.mixFlag = 0;

    // Only a plain region inherits a quad, and only when a source region is given; every other
    // case gets its own box.
    if (settings.inheritQuadFrom && r.kind == kPlainRegion)
        r.quad = settings.inheritQuadFrom->quad;
    else
        ResetQuadToBounds(r);

    const QPoint m = RegionMinCorner(r);
    const QPoint size = RegionPixelSize(r);
    const QImage &photo = renderer.scene().background;
    const auto crop = [&](const QImage &source) { return CropBitmap(source, m.x(), m.y(), size.x(), size.y()); };
    switch (r.kind) {
    case kPlainRegion:
        r.texture = crop(photo);
        r.lightMap = crop(photo);
        r.cached = crop(photo);
        renderer.RerenderRegion(region);
        break;
    case kModelRegion:
        r.texture = crop(photo);
        r.lightMap = crop(photo);
        renderer.RerenderRegion(region);
        break;
    // The shadow's picture is cropped from the rendered scene rather than the photo, so regions
    // painted under it show through.
    case kShadowRegion: {
        r.lightMap = MakeShadowMask(r, 15, 0xC0C0C0);
        const QImage under = crop(renderer.ScenePicture());
        // For example, brightness 20 gives a factor of 1.2, and -50 gives 0.5.
        const float factor = static_cast<float>(r.brightness * 0.01 + 1.0);
        r.texture = ApplyLightMap(under, r.lightMap, 0, 0, factor);
        r.cached = ApplyLightMap(under, r.lightMap, 0, 0, factor);
        r.mixFlag = 1;
        renderer.RerenderRegion(region);
        break;
    }
    // For any other kind, only the fields set above change and nothing is rendered.
    default:
        break;
    }
}

}  // namespace tav

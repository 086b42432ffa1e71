/*
 * Bakes the blur of blurred regions into the photo: each such region's blurred patch is rendered
 * into a fresh copy of the background, and the result becomes the new background.
 */
#include "render/blur_burn_in.h"

#include "platform/bitmap.h"
#include "render/render_view.h"
#include "render/renderer.h"
#include "scene/scene.h"

#include <utility>

namespace tav {

bool AnyRegionBlurred(const Scene &scene)
{
    for (const RegionPtr &region : scene.Regions())
        if (region->blur > 0) return true;
    return false;
}

void BurnInBlurredRegions(Scene &scene, RenderView &view)
{
    view.ScenePicture() = scene.background.copy();
    RegionRenderer renderer(scene, view);
    for (const RegionPtr &region : scene.Regions()) {
        if (region->blur <= 0) continue;
        // The patch is the photo's own, whatever material the region carries.
        QImage texture = std::exchange(region->texture, QImage());
        renderer.RenderBlurredRegion(region);
        region->texture = std::move(texture);
        // With its blur at 0, the region will not blur the new photo a second time.
        region->blur = 0;
    }
    scene.background = ToScenePicture(view.ScenePicture().copy());
}

}  // namespace tav

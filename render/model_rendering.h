#pragma once
// Rendering of models and picture models, called by the region renderer.
// Models (kinds 1 and 3) are warped into their quad, scaled and moved when
// rendered; their drop shadow is cached for repaints. Picture models (kind 4)
// are always rendered fully.
//
// Not built yet: these are placeholders that paint nothing, so that a scene
// holding models renders its other regions. Filling them in is the next step
// of the model work.
#include "scene/region.h"

namespace tav {

class RegionRenderer;

// Full render of a model (kinds 1 and 3): shadow, warp, scale, paint, cache.
void RenderModelRegion(RegionRenderer &renderer, const RegionPtr &model);
// The model's drop shadow from its cached mask, before it is repainted.
void RepaintModelShadow(RegionRenderer &renderer, const RegionPtr &model);
// Full render of a picture model (kind 4) with its lamp light.
void RenderPictureModel(RegionRenderer &renderer, const RegionPtr &model);

}  // namespace tav

#include "render/model_rendering.h"

namespace tav {

void RenderModelRegion(RegionRenderer &, const RegionPtr &) {}

void RepaintModelShadow(RegionRenderer &, const RegionPtr &) {}

void RenderPictureModel(RegionRenderer &, const RegionPtr &) {}

}  // namespace tav

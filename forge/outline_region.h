#pragma once
// The new region an outline becomes: once the region-settings dialog has
// appended it, it takes the drawn contours, the panel's brightness and
// reflection, a perspective (inherited from the selected plain region or its
// own outline box) and its pictures cropped from the photo by kind, and is
// painted into the scene.
#include "scene/region.h"

#include <vector>

namespace tav {

class RegionRenderer;

struct OutlinedRegionSettings {
    std::vector<int32_t> contourEnds;
    int brightness = 0;
    int reflection = 0;
    // The region whose quad a plain region inherits; null for its own box.
    RegionPtr inheritQuadFrom;
};

void FinishOutlinedRegion(RegionRenderer &renderer, const RegionPtr &region, const OutlinedRegionSettings &settings);

}  // namespace tav

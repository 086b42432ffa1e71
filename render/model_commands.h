#pragma once
// The two main-window commands that recolour regions or clear a model's
// light map, over the scene and the renderer; the window supplies the chosen
// colour and the list box's selection.
#include "scene/region.h"

#include <cstdint>
#include <vector>

namespace tav {

class RegionRenderer;

// The colour swatch's fill (ShapeColorMouseDown with "前景色" selected):
// each selected region, in list order, gets a texture of its outline box
// filled with the colour (0x00BBGGRR) and an undo step of kind 0. Shadow
// regions, composite parents and parts other than the current entry are
// skipped; nothing happens without a current entry or a photo. With `mix`
// ("叠加底图") the region is lit by the photo and re-rendered (a part through
// its parent); without it the fill is painted straight onto the scene
// picture and the cached picture stays.
void RecolourSelectedRegions(RegionRenderer &renderer, const std::vector<RegionPtr> &selected,
                             const RegionPtr &current, uint32_t colour, bool mix);

// NClearBackmapClick ("清空模型底图"): the current model's light map becomes
// white, so it shows its texture times its brightness only.
void ClearModelLightMap(RegionRenderer &renderer, const RegionPtr &current);

}  // namespace tav

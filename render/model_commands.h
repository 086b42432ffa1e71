#pragma once
// The two main-window commands that recolour regions or clear a model's
// light map, over the scene and the renderer; the window supplies the chosen
// colour and the list box's selection.
#include "scene/region.h"

#include <QImage>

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
// picture and the cached picture stays. Picture models are passed over:
// their texture is the PNG picture with its alpha, which a flat colour
// would destroy.
void RecolourSelectedRegions(RegionRenderer &renderer, const std::vector<RegionPtr> &selected,
                             const RegionPtr &current, uint32_t colour, bool mix);

// The colour cards' fill (tavdesk's ApplySwatchColor with "前景色"
// selected): every selected region in list order, shadow regions, composite
// parents and every part included, gets the colour texture and the mix flag
// and is re-rendered (a part through its parent). No undo step is kept.
// Nothing happens without a current entry or a photo; picture models are
// passed over, as above.
void RecolourRegionsFromCard(RegionRenderer &renderer, const std::vector<RegionPtr> &selected,
                             const RegionPtr &current, uint32_t colour);

// A flat texture of the region's outline box in the colour (0x00BBGGRR),
// bytes B, G, R in memory; null when the box is past the picture limits.
QImage ColourTexture(const TavPolygon &region, uint32_t colour);

// NClearBackmapClick ("清空模型底图"): the current model's light map becomes
// white, so it shows its texture times its brightness only.
void ClearModelLightMap(RegionRenderer &renderer, const RegionPtr &current);

}  // namespace tav

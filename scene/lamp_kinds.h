#pragma once
// Which picture models are lamps: the product kinds that carry a light.
#include "scene/region.h"

namespace tav {

// A picture model whose product kind (PSTypeName of its product info) is one
// of the five lamp kinds; never true for another region kind.
bool IsLampModel(const TavPolygon &region);

}  // namespace tav

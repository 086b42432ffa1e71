#pragma once
// Operations on a single region and the relations between a composite model
// and its parts.
#include "scene/region.h"

#include <vector>

namespace tav {

class Scene;

// A deep copy with a serial of its own. A picture model's texture becomes a
// separate ARGB picture; the parent reference is kept.
RegionPtr CloneRegion(const TavPolygon &region);

// The record as a model file stores it: offset 0, scale 100 %, the quad equal
// to the outline box. For a picture model the first four outline points of
// the region itself become the picture rectangle (the copy shares them).
TavPolygon NormalizeModelCopy(TavPolygon &region);

// Picture models only: the quad from the picture size and the scale.
void SetPictureModelQuad(TavPolygon &region);

// Index of a region in a list, -1 when absent.
int IndexInRegionList(const std::vector<RegionPtr> &list, const TavPolygon *region);

// Every region of the scene whose parent is the given one, in scene order.
void CollectChildren(const Scene &scene, const TavPolygon *parent, std::vector<RegionPtr> &children);
int FindChildOfContour(const std::vector<RegionPtr> &children, int contourIndex);
int ChildIndexInParent(const Scene &scene, const TavPolygon &region);
int ChildPointOffset(const Scene &scene, const TavPolygon &region);
int ChildContourOffset(const Scene &scene, const TavPolygon &region);
int ChildOfContourIndex(const Scene &scene, const TavPolygon *parent, int contourIndex);

}  // namespace tav

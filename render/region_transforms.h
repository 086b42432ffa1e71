#pragma once
// Operations that change one region as a whole: merging, mirroring, resetting
// the perspective, baking a model's offset and scale, flattening the
// perspective into the pictures, and the grown or shrunk copy of an outline.
// They live beside the warps because flattening and the grown copy carry
// outlines and pictures onto quads.
#include "scene/region.h"

namespace tav {

// A new region whose outline holds a's contours followed by b's; it has no
// pictures and no product text, and its quad is the united outline's box.
RegionPtr UniteRegions(const TavPolygon &a, const TavPolygon &b);

// Left to right (top to bottom). A model keeps its outline and texture and
// only has its quad mirrored; the light map and cached picture stay.
void MirrorRegionHorizontally(TavPolygon &region);
void MirrorRegionVertically(TavPolygon &region);

// Quad := the outline box.
void ResetQuadToBounds(TavPolygon &region);

// Applies the model offset and scale to the outline (and, for a scale, to
// the pictures); afterwards offset (0, 0) and scale 100 %.
void BakeOffsetAndScale(TavPolygon &region);

// Bakes the perspective into the outline and pictures, then the offset and scale.
void FlattenRegion(TavPolygon &region);

class Scene;
// FlattenRegion on a region of the scene, keeping its undo steps true: a
// move step returns to the same place on the baked outline (its offset less
// the baked one), and scale steps are dropped, as the scale is in the
// outline and pictures now.
void FlattenRegionInScene(Scene &scene, TavPolygon &region);

// A normalised copy whose outline is the region's outline carried onto its
// outline box grown by margin on every side (shrunk for a negative margin).
TavPolygon InsetRegionCopy(TavPolygon &region, int margin);

}  // namespace tav

#pragma once
// Which region lies under a point of the photo, and the look-ups the
// selection needs: the contour under a point (through a model's offset and
// scale, a shadow region's offset), the opacity of a picture model's pixel,
// whether a region is a composite's parent, and the group a region is in.
// Picture points throughout; no window involved.
#include "scene/region.h"

#include <QPoint>
#include <functional>
#include <vector>

namespace tav {

class Scene;

// True when some region of the scene names the region as its parent.
bool HasChildRegions(const Scene &scene, const TavPolygon *region);

// Index of the first group holding the region at that list index, -1 when none.
int FindGroupOfRegion(const Scene &scene, int listIndex);

// For a model (kind 1): the index of the contour under the picture point, the
// last contour tried first, -1 when none; the contours are taken through the
// model's offset (and its parent's) and scale about the quad's min corner.
// Every other kind: 0 inside, -1 outside (holes are outside); a shadow
// region's contours are taken at its offset. `points`, when given, stand in
// for the region's outline (a model's outline seen through its quad).
int FindContourAt(const TavPolygon &region, int x, int y, const std::vector<QPoint> *points = nullptr);

// True when the point falls strictly inside the picture model's placed
// picture on a pixel whose alpha is above 0.
bool IsOpaquePicturePixel(const TavPolygon &region, int x, int y);

// A model's outline carried onto its quad (render/warps.h MapOutlineToQuad).
using OutlineMapping = std::function<std::vector<QPoint>(const TavPolygon &)>;

// List index of the topmost region under the picture point, -1 when none.
// `contour` receives the contour result of the last model tested and is left
// as it was when no model was tested.
int FindRegionAt(const Scene &scene, int x, int y, int &contour, const OutlineMapping &mapOutline);

}  // namespace tav

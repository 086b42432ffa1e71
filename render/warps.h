#pragma once
// Warps of a picture into a region's perspective quad or mesh, and mappings of
// points between the image and a quad's plane, over the bound imaging library
// (render/imaging_library.h).
//
// A quad is four image points: top-left, top-right, bottom-right, bottom-left.
// Its plane is the rectangle of its bounding box, carried onto the quad corner
// to corner. A warp returns a new picture of the quad's (or the edited grid's)
// box size, max - min + 1 each way, whose pixel (0, 0) is the box's min
// corner, black outside the quad; or a null picture when the library is not
// bound or refuses (a quad that is not convex, a box above the library's size
// limit). Callers change nothing on a null picture.
#include "scene/region.h"

#include <QImage>
#include <QPoint>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tav {

using QuadPoints = std::array<QPoint, 4>;

// Told the fraction done (0..1) from inside a long warp, on the calling
// thread; its result is ignored.
using WarpProgress = std::function<int(double fraction)>;

// The picture is made 32-bit in place first (RGB32, or ARGB32 when it has
// alpha; 32-bit pictures are kept as they are); the result has its format.
// WarpMapToQuad is the warp of light pictures.
QImage WarpToQuad(QImage &picture, const QuadPoints &quad, const WarpProgress &progress = {});
QImage WarpToQuadQuiet(QImage &picture, const QuadPoints &quad);
QImage WarpMapToQuad(QImage &picture, const QuadPoints &quad, const WarpProgress &progress = {});
// The inverse: the picture is a quad's box cut from a larger picture, the quad
// given in its pixels; the quad's area stretched over the whole box.
QImage RectifyQuad(QImage &picture, const QuadPoints &quad, const WarpProgress &progress = {});

// The picture carried through a mesh: each cell of the source grid onto the
// same cell of the edited grid; both grids are columns x rows points, row by
// row, in the picture's pixels. Null when a grid has another point count.
QImage WarpToMesh(int columns, int rows, const std::vector<QPoint> &source, const std::vector<QPoint> &edited,
                  const QImage &picture, const WarpProgress &progress = {});

// The region's outline points with their bounding box carried onto the quad;
// a plain copy of them when the mapping fails.
std::vector<QPoint> MapOutlineToQuad(const TavPolygon &region, const QuadPoints &quad);

// A new quad fitted to the region's outline and seen through its current
// quad; the low byte of the result is nonzero when out holds it.
uint32_t AutoFitQuad(const TavPolygon &region, QuadPoints &out);

// Sets the model's quad so that it stands at the drop point (x, y) of the
// surface, sized by the ratio of real sizes, in the surface's perspective.
// A surface whose real width or height is 0 or less is refused with a message
// and the model is left as it was.
bool PlaceModelInRegion(const TavPolygon &surface, TavPolygon &model, int x, int y);

// The rectangle spanned by two image points in the region's plane, seen in
// the image: (x1, y1), top-right, (x2, y2), bottom-left.
void MapRectToQuad(int x1, int y1, int x2, int y2, const TavPolygon &region, QuadPoints &out);

// The width x height rectangle of the quad's plane centred on the image point
// (x, y) (half sizes truncated toward zero), seen in the image; the mapping's
// result (low byte nonzero on success; out then holds the plane's corners).
uint32_t MapRectAroundPoint(int x, int y, int width, int height, const QuadPoints &quad, QuadPoints &out);

// The library's point mappings: quad plane to image, image to quad plane, and
// the points' own bounding box onto the quad. Low byte nonzero on success;
// out (at least as long as points) is left as it was on failure.
uint32_t TransPoint(std::span<const QPoint> points, std::span<QPoint> out, const QuadPoints &quad);
uint32_t aTransPoint(std::span<const QPoint> points, std::span<QPoint> out, const QuadPoints &quad);
uint32_t PsTransPoint(std::span<const QPoint> points, std::span<QPoint> out, const QuadPoints &quad);

// One point each way; the point itself when the mapping fails.
QPoint TransPoint(QPoint point, const QuadPoints &quad);
QPoint aTransPoint(QPoint point, const QuadPoints &quad);

}  // namespace tav

/*
 * Copies and normalizes region records, and relates a composite model to its parts. Parts are
 * found by scanning the scene for regions whose parent reference is the model, in scene order.
 * That order fixes each part's run of points and contours within the composite. ChildPointOffset
 * and ChildContourOffset sum those runs, and FindChildOfContour maps a contour index back to a
 * part.
 */
#include "scene/region_ops.h"
#include "scene/geometry.h"
#include "scene/scene.h"

#include <algorithm>

namespace tav {

RegionPtr CloneRegion(const TavPolygon &region)
{
    // Copying the record gives the copy a new serial through RegionSerial. For a picture model,
    // convertToFormat followed by copy() gives the texture its own pixels.
    auto copy = std::make_shared<TavPolygon>(region);
    if (region.kind == kPictureModel && !region.texture.isNull())
        copy->texture = region.texture.convertToFormat(kModelFormat).copy();
    return copy;
}

TavPolygon NormalizeModelCopy(TavPolygon &region)
{
    if (region.kind == kPictureModel && !region.texture.isNull()) {
        const int w = region.texture.width();
        const int h = region.texture.height();
        // These are the picture's corner pixels. For example, 40x30 gives (0, 0), (39, 0), (39,
        // 29) and (0, 29). At most the first four points of the passed region are overwritten.
        const QPoint rect[4] = {{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}};
        const size_t n = std::min<size_t>(4, region.points.size());
        for (size_t i = 0; i < n; ++i) region.points[i] = rect[i];
    }
    TavPolygon copy = region;
    copy.offsetX = copy.offsetY = 0;
    copy.scaleX = copy.scaleY = 100;
    if (!copy.points.empty()) {
        const QPoint lo = MinCornerOfPointList(copy.points), hi = MaxCornerOfPointList(copy.points);
        // The quad is the outline's bounding box in quad order (top-left, top-right, bottom-right,
        // bottom-left). An empty outline keeps the old quad.
        copy.quad = {lo, QPoint(hi.x(), lo.y()), hi, QPoint(lo.x(), hi.y())};
    }
    return copy;
}

void SetPictureModelQuad(TavPolygon &region)
{
    if (region.kind != kPictureModel) return;
    const int64_t w = region.texture.width();
    const int64_t h = region.texture.height();
    // The width and height are 64-bit so the product with the scale fits. For example, 200 px at
    // 150 gives 300.
    const auto sw = static_cast<int32_t>(w * region.scaleX / 100);
    const auto sh = static_cast<int32_t>(h * region.scaleY / 100);
    // The quad starts at (0, 0); the offset stays in offsetX and offsetY.
    region.quad = {QPoint(0, 0), QPoint(sw, 0), QPoint(sw, sh), QPoint(0, sh)};
}

int IndexInRegionList(const std::vector<RegionPtr> &list, const TavPolygon *region)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == region) return static_cast<int>(i);
    return -1;
}

void CollectChildren(const Scene &scene, const TavPolygon *parent, std::vector<RegionPtr> &children)
{
    children.clear();
    if (!parent) return;
    for (const RegionPtr &r : scene.Regions())
        if (r->parent.lock().get() == parent) children.push_back(r);
}

int FindChildOfContour(const std::vector<RegionPtr> &children, int contourIndex)
{
    int before = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        const int count = children[i]->contourCount;
        // For example, children with 2 and 3 contours map indices 0..1 to child 0 and 2..4 to
        // child 1. Index 5 gives -1.
        if (before <= contourIndex && contourIndex < before + count) return static_cast<int>(i);
        before += count;
    }
    return -1;
}

int ChildIndexInParent(const Scene &scene, const TavPolygon &region)
{
    const RegionPtr parent = region.parent.lock();
    if (!parent) return -1;
    std::vector<RegionPtr> children;
    CollectChildren(scene, parent.get(), children);
    return IndexInRegionList(children, &region);
}

namespace {
// This sums the given count over the siblings listed before the region. It gives -1 when there is
// no parent or the parent has no parts.
template <typename Count>
int ChildOffset(const Scene &scene, const TavPolygon &region, Count count)
{
    const RegionPtr parent = region.parent.lock();
    if (!parent) return -1;
    std::vector<RegionPtr> children;
    CollectChildren(scene, parent.get(), children);
    if (children.empty()) return -1;
    const int position = IndexInRegionList(children, &region);
    // A region not found among the parts counts from 0, like the first part.
    const size_t end = position < 0 ? 0 : static_cast<size_t>(position);
    int sum = 0;
    for (size_t i = 0; i < end; ++i) sum += count(*children[i]);
    return sum;
}
}  // namespace

int ChildPointOffset(const Scene &scene, const TavPolygon &region)
{
    return ChildOffset(scene, region, [](const TavPolygon &p) { return p.pointCount; });
}

int ChildContourOffset(const Scene &scene, const TavPolygon &region)
{
    return ChildOffset(scene, region, [](const TavPolygon &p) { return p.contourCount; });
}

int ChildOfContourIndex(const Scene &scene, const TavPolygon *parent, int contourIndex)
{
    std::vector<RegionPtr> children;
    CollectChildren(scene, parent, children);
    if (children.empty()) return -1;
    const int child = FindChildOfContour(children, contourIndex);
    if (child < 0) return -1;
    // The part's position is turned into its scene list index.
    return scene.FindRegionIndex(children[static_cast<size_t>(child)]);
}

}  // namespace tav

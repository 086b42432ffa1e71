/*
 * Gives each region a run-unique serial and each kept rendering a key, drawing both from atomic
 * counters. A region's last rendering is held either as pixels in cached or as a RenderingSource
 * that relights them on demand. The helpers test cached first.
 */
#include "scene/region.h"

#include "scene/bitmap_ops.h"

#include <atomic>
#include <utility>

namespace tav {

namespace {
std::atomic<uint32_t> g_nextSerial{1};
// Negative, as no picture's cache key is.
std::atomic<qint64> g_nextLitKey{-1};
}  // namespace

// Keys count down from -1, so successive renderings never repeat a key.
RenderingSource::RenderingSource() : key(g_nextLitKey--) {}

LitRendering::LitRendering(QImage texture, QImage photo, QPoint at, float factor)
    : texture(std::move(texture)), photo(std::move(photo)), at(at), factor(factor)
{
}

QImage LitRendering::Picture() const { return ApplyLightMap(texture, photo, at.x(), at.y(), factor); }

RegionSerial::RegionSerial() : value(g_nextSerial++) {}

void TavPolygon::SetSingleContour(std::vector<QPoint> outline)
{
    points = std::move(outline);
    pointCount = static_cast<int32_t>(points.size());
    // Each end is the last index. An empty outline gives {-1} with one contour.
    contourEnds = {pointCount - 1};
    contourCount = 1;
}

RegionPtr NewRegion() { return std::make_shared<TavPolygon>(); }

bool HasRendering(const TavPolygon &region) { return !region.cached.isNull() || region.rendering; }

qint64 RenderingKey(const TavPolygon &region)
{
    if (!region.cached.isNull()) return region.cached.cacheKey();
    return region.rendering ? region.rendering->key : 0;
}

QImage RenderingPicture(const TavPolygon &region)
{
    // Kept pixels win. With neither kind of rendering, the null cached image is returned.
    if (!region.cached.isNull() || !region.rendering) return region.cached;
    return region.rendering->Picture();
}

void ForgetRendering(TavPolygon &region)
{
    region.cached = QImage();
    region.rendering.reset();
}

}  // namespace tav

/*
 * Finds which region lies under a picture point. FindRegionAt walks the scene from the last listed
 * region to the first and dispatches on kind. Models go through FindContourAt, optionally with a
 * mapped outline; shadow regions go through PointInRegion at their offset; picture models go
 * through IsOpaquePicturePixel; every other kind goes through FindContourAt. FindContourAt builds
 * odd-even Qt painter paths from ContourSpans and tests the pixel's centre. HasChildRegions and
 * FindGroupOfRegion are linear scans over the scene's regions and groups.
 */
#include "scene/region_hits.h"

#include "platform/numbers.h"
#include "scene/geometry.h"
#include "scene/scene.h"

#include <QPainterPath>
#include <QPolygonF>

namespace tav {

namespace {

// Pixel (x, y) is covered when its centre is: the same convention as the fill.
QPointF PixelCentre(int x, int y) { return QPointF(x + 0.5, y + 0.5); }

// The contours as (first, last) index pairs, clipped to the points held.
std::vector<std::pair<int, int>> ContourSpans(const TavPolygon &region, int pointCount)
{
    // The loop stops at contourCount or at contourEnds' size, whichever is smaller. For example,
    // ends {3, 7} over 6 points give spans (0, 3) and (4, 5).
    std::vector<std::pair<int, int>> spans;
    int first = 0;
    for (int c = 0; c < region.contourCount && c < static_cast<int>(region.contourEnds.size()); ++c) {
        const int last = std::min(region.contourEnds[static_cast<size_t>(c)], pointCount - 1);
        spans.emplace_back(first, last);
        first = std::max(first, last + 1);
    }
    return spans;
}

}  // namespace

bool HasChildRegions(const Scene &scene, const TavPolygon *region)
{
    if (!region) return false;
    for (const RegionPtr &r : scene.Regions())
        if (r->Parent().get() == region) return true;
    return false;
}

int FindGroupOfRegion(const Scene &scene, int listIndex)
{
    const RegionPtr region = scene.RegionAt(listIndex);
    if (!region) return -1;
    for (size_t g = 0; g < scene.groups.size(); ++g)
        for (const RegionRef &member : scene.groups[g]->members)
            if (member.lock() == region) return static_cast<int>(g);
    return -1;
}

int FindContourAt(const TavPolygon &region, int x, int y, const std::vector<QPoint> *points)
{
    const std::vector<QPoint> &outline = points ? *points : region.points;
    const int n = static_cast<int>(outline.size());
    const auto spans = ContourSpans(region, n);
    QPoint m, b;
    // For a model, m is the quad's min corner and b adds the model's offset plus its parent's.
    // Both are computed once and passed to ScaledModelPoint for every point.
    if (region.kind == kModelRegion) {
        m = MinCornerOfPoints(region.quad.data(), 4);
        b = m + QPoint(region.offsetX, region.offsetY);
        if (const RegionPtr parent = region.Parent()) b += QPoint(parent->offsetX, parent->offsetY);
    }
    const auto transform = [&](QPoint p) {
        if (region.kind == kModelRegion)
            return ScaledModelPoint(p, m, b, region.scaleX, region.scaleY);
        if (region.kind == kShadowRegion) return p + QPoint(region.offsetX, region.offsetY);
        return p;
    };
    const auto polygon = [&](std::pair<int, int> span) {
        QPolygonF contour;
        for (int i = span.first; i <= span.second; ++i) contour << transform(outline[static_cast<size_t>(i)]);
        return contour;
    };
    const QPointF at = PixelCentre(x, y);
    // Each model contour is tested on its own, from the last one down. Where contours overlap, the
    // later one's index is returned.
    if (region.kind == kModelRegion) {
        for (int c = static_cast<int>(spans.size()) - 1; c >= 0; --c) {
            QPainterPath path;
            path.setFillRule(Qt::OddEvenFill);
            path.addPolygon(polygon(spans[static_cast<size_t>(c)]));
            path.closeSubpath();
            if (path.contains(at)) return c;
        }
        return -1;
    }
    // All contours go into one odd-even path, so a contour inside another cuts a hole. The result
    // is only 0 or -1.
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const auto &span : spans) {
        path.addPolygon(polygon(span));
        path.closeSubpath();
    }
    return path.contains(at) ? 0 : -1;
}

bool IsOpaquePicturePixel(const TavPolygon &region, int x, int y)
{
    const QPoint q = MinCornerOfPoints(region.quad.data(), 4);
    const QPoint Q = MaxCornerOfPoints(region.quad.data(), 4);
    const QPoint o(region.offsetX, region.offsetY);
    // The bounds are strict, so a point on the placed picture's min or max edge is outside.
    if (!(o.x() + q.x() < x && x < o.x() + Q.x() && o.y() + q.y() < y && y < o.y() + Q.y())) return false;
    // A scale of 0 has no pixel under any point.
    if (region.scaleX == 0 || region.scaleY == 0) return false;
    // The picture's pixel under the point, by the renderer's extended percentage.
    const int px = TruncL((Extended(x) - o.x() - q.x()) / (Extended(region.scaleX) / 100));
    // For example, with offset (100, 50), min corner (0, 0) and scaleX 200, x 110 maps to px 10 /
    // 2 = 5.
    const int py = TruncL((Extended(y) - o.y() - q.y()) / (Extended(region.scaleY) / 100));
    // This rejects pixels beyond the texture, and any pixel of a null texture.
    if (!region.texture.valid(px, py)) return false;
    return qAlpha(region.texture.pixel(px, py)) > 0;
}

int FindRegionAt(const Scene &scene, int x, int y, int &contour, const OutlineMapping &mapOutline)
{
    // The scan runs from the end of the list, so a later-listed region is found before any region
    // listed earlier.
    for (int i = scene.RegionCount() - 1; i >= 0; --i) {
        const TavPolygon &r = *scene.RegionAt(i);
        switch (r.kind) {
        case kModelRegion: {
            int found;
            // The mapped outline is used only when a mapping is given and the quad is not the
            // outline's bounding box.
            if (IsQuadBoundingBox(r) || !mapOutline) {
                found = FindContourAt(r, x, y);
            } else {
                const std::vector<QPoint> mapped = mapOutline(r);
                found = FindContourAt(r, x, y, &mapped);
            }
            contour = found;
            // A model that has a parent is never returned; the scan goes on to earlier regions,
            // though contour keeps this result.
            if (found >= 0 && found < r.contourCount && !r.HasParent()) return i;
            break;
        }
        case kShadowRegion:
            // The point is shifted back by the shadow's offset, and the unshifted outline is
            // tested.
            if (PointInRegion(r, x - r.offsetX, y - r.offsetY)) return i;
            break;
        case kPictureModel:
            if (IsOpaquePicturePixel(r, x, y)) return i;
            break;
        default:
            if (FindContourAt(r, x, y) >= 0) return i;
            break;
        }
    }
    return -1;
}

}  // namespace tav

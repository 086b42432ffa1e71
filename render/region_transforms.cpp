/*
 * Whole-region edits on a TavPolygon's outline, quad and pictures. Every loop over the outline
 * reads only the first min(pointCount, points.size()) points, so a count larger than the vector
 * never indexes past it. Mirroring reflects coordinates about the middle of a box. Baking folds
 * the offset and scale into the outline, resets the quad to the outline box and resamples the
 * pictures. Flattening first warps the pictures and outline onto the quad and then bakes, and
 * FlattenRegionInScene follows a flatten by rewriting the scene's undo steps that point at that
 * region.
 */
#include "render/region_transforms.h"

#include "platform/numbers.h"
#include "render/picture_limits.h"
#include "render/warps.h"
#include "scene/bitmap_ops.h"
#include "scene/geometry.h"
#include "scene/region_ops.h"
#include "scene/scene.h"

#include <algorithm>

namespace tav {

namespace {

// Corners run min, (max x, min y), max, (min x, max y); InsetRegionCopy grows corners 0 to 3 in
// this order.
QuadPoints OutlineBox(const TavPolygon &region)
{
    const QPoint lo = RegionMinCorner(region), hi = RegionMaxCorner(region);
    return {lo, QPoint(hi.x(), lo.y()), hi, QPoint(lo.x(), hi.y())};
}

// The count is clamped to zero from below and to the vector's size from above, so callers may
// index points with it.
int OutlineCount(const TavPolygon &region)
{
    return std::max(0, static_cast<int>(std::min<int64_t>(region.pointCount, static_cast<int64_t>(region.points.size()))));
}

// Reflects one coordinate of every point about the middle of [lo, hi].
template <typename Get, typename Set>
void Reflect(std::vector<QPoint> &points, int count, int lo, int hi, Get get, Set set)
{
    // The sum lo + hi is taken in 64 bits so it cannot overflow before being narrowed; lo 10 and
    // hi 50 send 20 to 40 and leave 30 in place.
    for (int i = 0; i < count; ++i) {
        QPoint &p = points[static_cast<size_t>(i)];
        set(p, static_cast<int>(int64_t(lo) + hi - get(p)));
    }
}

void MirrorRegion(TavPolygon &region, bool horizontal)
{
    const auto get = [horizontal](const QPoint &p) { return horizontal ? p.x() : p.y(); };
    const auto set = [horizontal](QPoint &p, int v) { horizontal ? p.setX(v) : p.setY(v); };
    const bool model = region.kind == kModelRegion;
    // A model's outline stays put. Only its quad is reflected below, about the quad's own box
    // rather than the outline's.
    if (!model) {
        const QPoint lo = RegionMinCorner(region), hi = RegionMaxCorner(region);
        Reflect(region.points, OutlineCount(region), get(lo), get(hi), get, set);
    }
    const QPoint qlo = MinCornerOfPoints(region.quad.data(), 4), qhi = MaxCornerOfPoints(region.quad.data(), 4);
    std::vector<QPoint> quad(region.quad.begin(), region.quad.end());
    Reflect(quad, 4, get(qlo), get(qhi), get, set);
    std::copy(quad.begin(), quad.end(), region.quad.begin());
    // The texture is mirrored only for non-models, matching the outline it fills; the light map
    // and cached picture are left as they are.
    if (!model && !region.texture.isNull())
        region.texture = horizontal ? MirrorBitmapHorizontally(region.texture) : FlipBitmapVertically(region.texture);
}

}  // namespace

RegionPtr UniteRegions(const TavPolygon &a, const TavPolygon &b)
{
    auto united = NewRegion();
    united->name = a.name;
    const int na = OutlineCount(a), nb = OutlineCount(b);
    united->points.assign(a.points.begin(), a.points.begin() + na);
    united->points.insert(united->points.end(), b.points.begin(), b.points.begin() + nb);
    united->pointCount = na + nb;
    // Size, kind, brightness and reflection come from a alone.
    united->realWidth = a.realWidth;
    united->realHeight = a.realHeight;
    united->kind = a.kind;
    united->brightness = a.brightness;
    united->reflection = a.reflection;
    const auto countOf = [](const TavPolygon &r) {
        return std::max(0, static_cast<int>(std::min<int64_t>(r.contourCount, static_cast<int64_t>(r.contourEnds.size()))));
    };
    const int ca = countOf(a), cb = countOf(b);
    united->contourEnds.assign(a.contourEnds.begin(), a.contourEnds.begin() + ca);
    // b's contour ends are shifted by a's point count: with 5 points in a, b's end 3 becomes 8, so
    // it indexes the joined point list.
    for (int i = 0; i < cb; ++i) united->contourEnds.push_back(b.contourEnds[static_cast<size_t>(i)] + na);
    united->contourCount = ca + cb;
    united->quad = OutlineBox(*united);
    return united;
}

void MirrorRegionHorizontally(TavPolygon &region) { MirrorRegion(region, true); }

void MirrorRegionVertically(TavPolygon &region) { MirrorRegion(region, false); }

void ResetQuadToBounds(TavPolygon &region) { region.quad = OutlineBox(region); }

void BakeOffsetAndScale(TavPolygon &region)
{
    const QPoint lo = RegionMinCorner(region);
    const bool scaled = region.scaleX != 100 || region.scaleY != 100;
    if (region.offsetX != 0 || region.offsetY != 0 || scaled) {
        // Each point becomes (p - lo) * scale / 100 + lo + offset, truncated: lo.x 100, p.x 150,
        // scaleX 200 and offsetX 10 give 50 * 2 + 110 = 210.
        const Extended sx = region.scaleX * Extended(0.01), sy = region.scaleY * Extended(0.01);
        const Extended ox = Extended(region.offsetX) + lo.x(), oy = Extended(region.offsetY) + lo.y();
        const int n = OutlineCount(region);
        for (int i = 0; i < n; ++i) {
            QPoint &p = region.points[static_cast<size_t>(i)];
            p = QPoint(TruncL((Extended(p.x()) - lo.x()) * sx + ox), TruncL((Extended(p.y()) - lo.y()) * sy + oy));
        }
    }
    // The quad is reset to the outline box even when nothing was applied, so any perspective left
    // in it is dropped.
    ResetQuadToBounds(region);
    if (scaled) {
        // Pictures are resampled to the new outline box only when the scale changed; a pure move
        // leaves them untouched.
        const QPoint size = RegionPixelSize(region);
        if (!region.texture.isNull()) region.texture = ResampleBitmap(region.texture, size.x(), size.y());
        if (!region.lightMap.isNull()) region.lightMap = ResampleBitmap(region.lightMap, size.x(), size.y());
    }
    region.offsetX = region.offsetY = 0;
    region.scaleX = region.scaleY = 100;
}

void FlattenRegion(TavPolygon &region)
{
    // Only a quad that differs from its box holds perspective to warp; otherwise flattening is
    // just the bake.
    if (!IsQuadBoundingBox(region)) {
        // A quad the library refuses leaves the picture as it was rather
        // than losing it.
        if (!region.texture.isNull()) {
            QImage warped = WarpToQuadQuiet(region.texture, region.quad);
            if (!warped.isNull()) region.texture = warped;
        }
        if (!region.lightMap.isNull()) {
            QImage warped = WarpToQuadQuiet(region.lightMap, region.quad);
            if (!warped.isNull()) region.lightMap = warped;
        }
        region.points = MapOutlineToQuad(region, region.quad);
    }
    BakeOffsetAndScale(region);
}

void FlattenRegionInScene(Scene &scene, TavPolygon &region)
{
    // These are read before the flatten, which zeroes the offset.
    const int32_t bakedX = region.offsetX, bakedY = region.offsetY;
    FlattenRegion(region);
    auto &steps = scene.undoStack;
    const auto onRegion = [&](const std::unique_ptr<UndoObject> &step) {
        // A step whose region has expired locks to null and so never matches.
        return step->targetRegion.lock().get() == &region;
    };
    // Scale steps on this region are removed outright. Move steps only have their saved offsets
    // shifted, clamped rather than wrapping: a saved 30 with 20 baked becomes 10.
    steps.erase(std::remove_if(steps.begin(), steps.end(),
                               [&](const std::unique_ptr<UndoObject> &step) {
                                   return step->kind == kUndoModelScaled && onRegion(step);
                               }),
                steps.end());
    for (const std::unique_ptr<UndoObject> &step : steps) {
        if (step->kind != kUndoModelMoved || !step->saved || !onRegion(step)) continue;
        step->saved->offsetX = ClampedSum(step->saved->offsetX, -int64_t(bakedX));
        step->saved->offsetY = ClampedSum(step->saved->offsetY, -int64_t(bakedY));
    }
}

TavPolygon InsetRegionCopy(TavPolygon &region, int margin)
{
    TavPolygon copy = NormalizeModelCopy(region);
    const int m = margin;
    // Corner 0 moves up-left, 1 up-right, 2 down-right and 3 down-left, so a positive margin grows
    // the box: m 5 widens it by 10.
    copy.quad[0] += QPoint(-m, -m);
    copy.quad[1] += QPoint(m, -m);
    copy.quad[2] += QPoint(m, m);
    copy.quad[3] += QPoint(-m, m);
    // The outline is mapped from the original region onto the grown quad, not from the copy.
    copy.points = MapOutlineToQuad(region, copy.quad);
    return copy;
}

}  // namespace tav

#include "render/frame_record.h"

#include "render/coverage_paint.h"
#include "render/region_painting.h"
#include "scene/geometry.h"
#include "scene/scene.h"

#include <algorithm>

namespace tav {

namespace {

bool Followed(const TavPolygon &region)
{
    return (region.kind == kPlainRegion || region.kind == kShadowRegion) && !region.HasParent();
}

// The frame pixels of a box at (x, y), taken wide: values read from documents
// may lie anywhere.
QRect BoxInFrame(int64_t x, int64_t y, int64_t w, int64_t h, QRect frame)
{
    const int64_t left = std::max<int64_t>(x, frame.left());
    const int64_t top = std::max<int64_t>(y, frame.top());
    const int64_t right = std::min<int64_t>(x + w - 1, frame.right());
    const int64_t bottom = std::min<int64_t>(y + h - 1, frame.bottom());
    if (left > right || top > bottom) return QRect();
    return QRect(QPoint(int(left), int(top)), QPoint(int(right), int(bottom)));
}

FrameRecord::Entry EntryOf(const TavPolygon &region, QRect frame)
{
    FrameRecord::Entry entry;
    entry.serial = region.serial.value;
    entry.kind = region.kind;
    entry.pointCount = region.pointCount;
    entry.points = region.points;
    entry.contourEnds = region.contourEnds;
    entry.contourCount = region.contourCount;
    entry.offsetX = region.offsetX;
    entry.offsetY = region.offsetY;
    entry.cachedKey = region.cached.cacheKey();
    entry.area = RegionFrameArea(region, frame);
    return entry;
}

bool SamePaint(const FrameRecord::Entry &a, const FrameRecord::Entry &b)
{
    return a.kind == b.kind && a.pointCount == b.pointCount && a.points == b.points &&
           a.contourEnds == b.contourEnds && a.contourCount == b.contourCount && a.offsetX == b.offsetX &&
           a.offsetY == b.offsetY && a.cachedKey == b.cachedKey && a.area == b.area;
}

}  // namespace

QRect RegionFrameArea(const TavPolygon &region, QRect frame)
{
    QRect area = PaintedArea(PlaceRegion(region, region.points).points, frame);
    if (region.kind == kShadowRegion) {
        const QPoint min = RegionMinCorner(region), size = RegionPixelSize(region);
        area |= BoxInFrame(int64_t(min.x()) + region.offsetX, int64_t(min.y()) + region.offsetY, size.x(), size.y(),
                           frame);
    }
    return area;
}

FrameRecord RecordFrame(const Scene &scene, const QImage &frame)
{
    FrameRecord record;
    if (frame.isNull()) return record;
    record.entries.reserve(scene.Regions().size());
    for (const RegionPtr &region : scene.Regions()) {
        if (!region || !Followed(*region)) return FrameRecord();
        record.entries.push_back(EntryOf(*region, frame.rect()));
    }
    record.frameKey = frame.cacheKey();
    record.backgroundKey = scene.background.cacheKey();
    record.ambientColour = scene.AmbientColor;
    record.valid = true;
    return record;
}

std::optional<QRect> DirtyFrameArea(const FrameRecord &record, const Scene &scene, const QImage &frame,
                                    const RegionPtr &edited, int editedIndex)
{
    const QImage &photo = scene.background;
    if (!record.valid || frame.isNull() || photo.isNull() || frame.cacheKey() != record.frameKey ||
        photo.cacheKey() != record.backgroundKey || scene.AmbientColor != record.ambientColour)
        return std::nullopt;
    // A picture shared with a display is copied when it is first written,
    // as in a full pass; its pixels are still those of the record.
    if (frame.size() != photo.size() || frame.format() != photo.format() ||
        frame.bytesPerLine() != photo.bytesPerLine() || frame.constBits() == photo.constBits())
        return std::nullopt;
    const int count = scene.RegionCount();
    if (editedIndex < 0 || editedIndex >= count || size_t(count) != record.entries.size()) return std::nullopt;
    // The render of a plain region that reflects the scene reads all of it.
    if (edited->kind == kPlainRegion && edited->reflection > 0) return std::nullopt;

    const QRect bounds = frame.rect();
    const bool shadowEdited = edited->kind == kShadowRegion;
    std::vector<QRect> areas(static_cast<size_t>(count));
    QRect dirty = record.entries[size_t(editedIndex)].area;
    for (int i = 0; i < count; ++i) {
        const RegionPtr region = scene.RegionAt(i);
        const FrameRecord::Entry &was = record.entries[size_t(i)];
        if (!region || !Followed(*region) || region->serial.value != was.serial) return std::nullopt;
        FrameRecord::Entry now = EntryOf(*region, bounds);
        areas[size_t(i)] = now.area;
        if (i == editedIndex) {
            dirty |= now.area;
        } else if (!shadowEdited && i > editedIndex && region->kind == kShadowRegion) {
            // Rendered again from the picture under it: all it reads must be
            // rebuilt first, and all it paints is new.
            dirty |= now.area | was.area;
        } else if (!SamePaint(now, was)) {
            return std::nullopt;
        }
    }
    // A region reaching into the area is painted whole, so the area takes it in.
    for (bool grown = true; grown;) {
        grown = false;
        for (const QRect &area : areas)
            if (area.intersects(dirty) && !dirty.contains(area)) {
                dirty |= area;
                grown = true;
            }
    }
    if (dirty == bounds) return std::nullopt;
    return dirty;
}

}  // namespace tav

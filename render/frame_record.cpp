#include "render/frame_record.h"

#include "platform/numbers.h"
#include "render/coverage_paint.h"
#include "render/lamp_light.h"
#include "render/model_rendering.h"
#include "render/region_painting.h"
#include "render/region_transforms.h"
#include "render/warps.h"
#include "scene/geometry.h"
#include "scene/scene.h"

#include <algorithm>

namespace tav {

namespace {

// A lamp's glow reaches wherever its light falls, beyond its picture, and
// changes with its light: a scene with a glowing lamp is rebuilt whole.
bool Followed(const Scene &scene, const TavPolygon &region)
{
    return region.kind <= kPictureModel && !LampGlows(scene, region);
}

// A model's or picture model's paint depends on more than its outline and
// cache: its quad, scale, transparency, brightness and drop shadow. A shadow
// region's render depends on its picture, mask and brightness: one after an
// edited region is kept as it is only while these stay.
std::vector<int64_t> LooksOf(const Scene &scene, const TavPolygon &region)
{
    if (region.kind == kShadowRegion && !region.HasParent())
        return {region.brightness, region.texture.cacheKey(), region.lightMap.cacheKey(),
                int64_t(scene.ValueAdjusting)};
    if (!region.IsModelKind() || region.HasParent()) return {};
    const auto &q = region.quad;
    std::vector<int64_t> looks = {q[0].x(),         q[0].y(),          q[1].x(),
                                  q[1].y(),         q[2].x(),          q[2].y(),
                                  q[3].x(),         q[3].y(),          region.scaleX,
                                  region.scaleY,    region.reflection, region.brightness,
                                  region.meshFlag,  region.shadowOffsetX, region.shadowOffsetY,
                                  region.shadowBlur, int64_t(region.shadowColor)};
    if (region.kind == kPictureModel) {
        looks.push_back(region.texture.cacheKey());
    } else {
        const TavPolygonEx *record = scene.AngleRecordOf(&region);
        looks.push_back(record ? record->shadowMask.cacheKey() : 0);
    }
    return looks;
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

FrameRecord::Entry EntryOf(const Scene &scene, const TavPolygon &region, QRect frame)
{
    FrameRecord::Entry entry;
    entry.serial = region.serial.value;
    entry.shape = ShapeOf(region);
    entry.offsetX = region.offsetX;
    entry.offsetY = region.offsetY;
    entry.cachedKey = RenderingKey(region);
    entry.looks = LooksOf(scene, region);
    entry.area = RegionFrameArea(scene, region, frame);
    return entry;
}

// Where a model's drop shadow darkens the picture: from its kept mask when
// repainted, from a mask made of its placed silhouette when rendered. Both
// are taken, as either may be the one painted.
QRect ModelShadowArea(const Scene &scene, const TavPolygon &model, QRect frame)
{
    if (!scene.ShadowsEnabled || model.meshFlag == 0) return QRect();
    const int64_t dx = ClampShadowOffset(model.shadowOffsetX), dy = ClampShadowOffset(model.shadowOffsetY);
    QRect area;
    if (model.kind == kModelRegion)
        if (const TavPolygonEx *record = scene.AngleRecordOf(&model); record && !record->shadowMask.isNull()) {
            const QPoint q = MinCornerOfPoints(model.quad.data(), 4);
            area |= BoxInFrame(int64_t(q.x()) + model.offsetX + dx, int64_t(q.y()) + model.offsetY + dy,
                               record->shadowMask.width(), record->shadowMask.height(), frame);
        }
    TavPolygon silhouette;
    silhouette.kind = model.kind;
    silhouette.points = MapOutlineToQuad(model, model.quad);
    silhouette.pointCount = model.pointCount;
    silhouette.contourEnds = model.contourEnds;
    silhouette.contourCount = model.contourCount;
    silhouette.offsetX = model.offsetX;
    silhouette.offsetY = model.offsetY;
    silhouette.scaleX = model.scaleX;
    silhouette.scaleY = model.scaleY;
    BakeOffsetAndScale(silhouette);
    const QPoint m = RegionMinCorner(silhouette), size = RegionPixelSize(silhouette);
    area |= BoxInFrame(int64_t(m.x()) + dx, int64_t(m.y()) + dy, size.x(), size.y(), frame);
    return area;
}

// Models (kinds 1 and 3): the outline placed for painting, as a repaint and
// as a render place it, and the drop shadow.
QRect ModelFrameArea(const Scene &scene, const TavPolygon &model, QRect frame)
{
    QRect area = PaintedArea(PlaceRegion(model, model.points).points, frame);
    if (!IsQuadBoundingBox(model))
        area |= PaintedArea(PlaceRegion(model, MapOutlineToQuad(model, model.quad)).points, frame);
    return area | ModelShadowArea(scene, model, frame);
}

// A picture model: its scaled picture at its offset, and its shadow (blurred
// in a margin of at most the largest blur), each with a pixel to spare for
// smoothing.
QRect PictureModelFrameArea(const TavPolygon &model, QRect frame)
{
    if (model.texture.isNull()) return QRect();
    const int64_t w = PictureModelSide(model.texture.width(), model.scaleX);
    const int64_t h = PictureModelSide(model.texture.height(), model.scaleY);
    if (w <= 0 || h <= 0) return QRect();
    QRect area = BoxInFrame(int64_t(model.offsetX) - 1, int64_t(model.offsetY) - 1, w + 2, h + 2, frame);
    if (model.meshFlag != 0) {
        const int64_t m = kPictureModelMaxShadowBlur + 1;
        area |= BoxInFrame(int64_t(model.offsetX) + ClampShadowOffset(model.shadowOffsetX) - 1,
                           int64_t(model.offsetY) + ClampShadowOffset(model.shadowOffsetY) - 1, w + 2 * m,
                           h + 2 * m, frame);
    }
    return area;
}

}  // namespace

bool RepaintsClipped(const TavPolygon &region)
{
    return (region.kind == kPlainRegion || region.kind == kShadowRegion) && !region.HasParent();
}

QRect RegionFrameArea(const Scene &scene, const TavPolygon &region, QRect frame)
{
    // Parts of composite models are painted only within their parent's picture.
    if (region.HasParent()) return QRect();
    if (region.kind == kPictureModel) return PictureModelFrameArea(region, frame);
    if (region.kind == kModelRegion || region.kind == kRenderedLikeModel) return ModelFrameArea(scene, region, frame);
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
        if (!region || !Followed(scene, *region)) return FrameRecord();
        record.entries.push_back(EntryOf(scene, *region, frame.rect()));
    }
    record.frameKey = frame.cacheKey();
    record.backgroundKey = scene.background.cacheKey();
    record.ambientColour = scene.AmbientColor;
    record.shadowsEnabled = scene.ShadowsEnabled;
    record.valid = true;
    return record;
}

std::optional<QRegion> DirtyFrameArea(const FrameRecord &record, const Scene &scene, const QImage &frame,
                                    const RegionPtr &edited, int editedIndex)
{
    const QImage &photo = scene.background;
    if (!record.valid || frame.isNull() || photo.isNull() || frame.cacheKey() != record.frameKey ||
        photo.cacheKey() != record.backgroundKey || scene.AmbientColor != record.ambientColour || scene.ShadowsEnabled != record.shadowsEnabled)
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
    // Shadow regions after the edited one that are rendered again, each with
    // the areas it read and painted last time and reads and paints now.
    struct Rerendered {
        QRect was, now;
        bool changed = false;
        bool in = false;
    };
    std::vector<Rerendered> shadows;
    QRegion dirty(record.entries[size_t(editedIndex)].area);
    for (int i = 0; i < count; ++i) {
        const RegionPtr region = scene.RegionAt(i);
        const FrameRecord::Entry &was = record.entries[size_t(i)];
        if (!region || !Followed(scene, *region) || region->serial.value != was.serial) return std::nullopt;
        FrameRecord::Entry now = EntryOf(scene, *region, bounds);
        areas[size_t(i)] = now.area;
        if (i == editedIndex)
            dirty += now.area;
        else if (!shadowEdited && i > editedIndex && region->kind == kShadowRegion)
            shadows.push_back(Rerendered{was.area, now.area, now != was});
        else if (now != was)
            return std::nullopt;
    }
    // A shadow region after the edit is rendered again from the picture
    // under it: when anything it reads or paints may change, all it reads
    // must be rebuilt first and all it paints is new. One whose reading and
    // painting lie wholly outside the area, itself unchanged, would render
    // the very pixels it left: it keeps them. A region reaching into the area
    // whose repaint is not cut to it is painted whole, so the area takes it
    // in. Either may grow the area into more of the other.
    for (bool grown = true; grown;) {
        grown = false;
        for (Rerendered &shadow : shadows)
            if (!shadow.in && (shadow.changed || dirty.intersects(shadow.was) || dirty.intersects(shadow.now))) {
                shadow.in = true;
                dirty += shadow.now;
                dirty += shadow.was;
                grown = true;
            }
        for (int i = 0; i < count; ++i) {
            const QRect &area = areas[size_t(i)];
            // (QRegion::contains(QRect) tells overlap, not containment.)
            if (!area.isEmpty() && dirty.intersects(area) && !(QRegion(area) - dirty).isEmpty() &&
                !RepaintsClipped(*scene.RegionAt(i))) {
                dirty += area;
                grown = true;
            }
        }
    }
    if ((QRegion(bounds) - dirty).isEmpty()) return std::nullopt;
    return dirty;
}

}  // namespace tav

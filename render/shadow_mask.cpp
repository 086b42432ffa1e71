#include "render/shadow_mask.h"

#include "platform/bitmap.h"
#include "render/banded_painting.h"
#include "render/blur_helpers.h"
#include "render/contours.h"
#include "render/imaging_library.h"
#include "render/picture_limits.h"
#include "scene/geometry.h"

#include <QPainter>

#include <unordered_map>
#include <vector>

namespace tav {

QColor OpaqueColor(uint32_t value)
{
    return QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, 255);
}

void FillRegionSolid(const TavPolygon &region, QImage &bitmap, uint32_t value, QPoint origin)
{
    if (bitmap.isNull()) return;
    PaintInBands(bitmap, bitmap.rect(), [&](QPainter &painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-origin);
        painter.setBrush(OpaqueColor(value));
        FillContours(painter, region, region.points);
    });
}

QImage MakeShadowMask(const TavPolygon &region, int size, uint32_t colour)
{
    const QPoint box = RegionPixelSize(region);
    if (!FitsPictureLimits(box.x(), box.y())) return QImage();
    // Only the outline box is made: the rest of the larger picture would be
    // cut away unseen.
    QImage mask = NewScenePicture(box.x(), box.y());
    FillRegionSolid(region, mask, colour, RegionMinCorner(region));
    BlurBitmapInMargin(mask, ClampBlurRadius(size / 2));
    return mask;
}

namespace {

struct MaskKey {
    std::vector<QPoint> points;
    std::vector<int32_t> contourEnds;
    int32_t contourCount = 0;
    int32_t pointCount = 0;
    uint8_t kind = 0;
    int size = 0;
    uint32_t colour = 0;
    const void *blur = nullptr;
    bool operator==(const MaskKey &) const = default;
};

struct KeptMask {
    MaskKey key;
    QImage mask;
};

// A program shows a few hundred regions at most; the store is dropped when
// it grows beyond that.
constexpr size_t kMaxKeptMasks = 1024;
std::unordered_map<uint32_t, KeptMask> g_masks;

}  // namespace

QImage KeptShadowMask(uint32_t owner, const TavPolygon &shape, int size, uint32_t colour)
{
    const ImagingFunctions *library = Imaging();
    MaskKey key{shape.points, shape.contourEnds, shape.contourCount, shape.pointCount, shape.kind, size, colour,
                library ? reinterpret_cast<const void *>(library->GaussBlurCV2) : nullptr};
    const auto found = g_masks.find(owner);
    if (found != g_masks.end() && found->second.key == key) return found->second.mask;
    if (g_masks.size() >= kMaxKeptMasks) g_masks.clear();
    KeptMask &kept = g_masks[owner];
    kept.mask = MakeShadowMask(shape, size, colour);
    kept.key = std::move(key);
    return kept.mask;
}

}  // namespace tav

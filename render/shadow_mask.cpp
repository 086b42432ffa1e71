#include "render/shadow_mask.h"

#include "platform/bitmap.h"
#include "render/banded_painting.h"
#include "render/blur_helpers.h"
#include "render/contours.h"
#include "render/imaging_library.h"
#include "render/picture_limits.h"
#include "scene/geometry.h"

#include <QPainter>

#include <atomic>
#include <cstring>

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

namespace {

std::atomic<int64_t> g_maskBytes{0};

struct CountedPixels {
    std::unique_ptr<uchar[]> bytes;
    int64_t size = 0;
};

void ReleaseCounted(void *info)
{
    auto *pixels = static_cast<CountedPixels *>(info);
    g_maskBytes -= pixels->size;
    delete pixels;
}

// The mask's pixels in memory of their own, counted while any picture
// shares them.
QImage Counted(const QImage &mask)
{
    if (mask.isNull()) return mask;
    auto *pixels = new CountedPixels{std::make_unique<uchar[]>(size_t(mask.sizeInBytes())), mask.sizeInBytes()};
    std::memcpy(pixels->bytes.get(), mask.constBits(), size_t(pixels->size));
    g_maskBytes += pixels->size;
    return QImage(pixels->bytes.get(), mask.width(), mask.height(), mask.bytesPerLine(), mask.format(), ReleaseCounted,
                  pixels);
}

}  // namespace

QImage MakeShadowMask(const TavPolygon &region, int size, uint32_t colour)
{
    const QPoint box = RegionPixelSize(region);
    if (!FitsPictureLimits(box.x(), box.y())) return QImage();
    // Only the outline box is made: the rest of the larger picture would be
    // cut away unseen.
    QImage mask = NewScenePicture(box.x(), box.y());
    FillRegionSolid(region, mask, colour, RegionMinCorner(region));
    BlurBitmapInMargin(mask, ClampBlurRadius(size / 2));
    return Counted(mask);
}

void KeepShadowMask(QImage &kept, std::shared_ptr<const ShadowMaskSource> &source, const TavPolygon &shape,
                    int size, uint32_t colour)
{
    const ImagingFunctions *library = Imaging();
    auto now = std::make_shared<ShadowMaskSource>();
    // The mask is the outline's box and is placed by the caller: an outline
    // only moved makes the same mask.
    now->shape = ShapeOf(shape);
    const QPoint corner = RegionMinCorner(shape);
    for (QPoint &p : now->shape.points) p -= corner;
    now->size = size;
    now->colour = colour;
    now->blur = library ? reinterpret_cast<const void *>(library->GaussBlurCV2) : nullptr;
    now->maskKey = kept.cacheKey();
    if (source && !kept.isNull() && *source == *now) return;
    // The old mask goes before the new one is made: both are never held.
    kept = QImage();
    kept = MakeShadowMask(shape, size, colour);
    now->maskKey = kept.cacheKey();
    source = kept.isNull() ? nullptr : std::move(now);
}

int64_t ShadowMaskBytesHeld() { return g_maskBytes; }

}  // namespace tav

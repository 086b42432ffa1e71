#include "render/shadow_mask.h"

#include "platform/bitmap.h"
#include "platform/picture_memory.h"
#include "render/banded_painting.h"
#include "render/blur_helpers.h"
#include "render/contours.h"
#include "render/imaging_library.h"
#include "render/picture_limits.h"
#include "scene/bitmap_ops.h"
#include "scene/geometry.h"

#include <QPainter>

#include <atomic>
#include <cstring>
#include <new>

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

// A mask lives as long as its owner, while the pictures it is made from
// go at once: a large one gets memory of its own (LargeMemory) rather than
// the heap's, where it would keep the freed memory below it from going back
// to the system.
struct CountedPixels {
    explicit CountedPixels(int64_t bytes) : memory(qsizetype(bytes)), size(bytes) {}
    uchar *Bytes() const { return reinterpret_cast<uchar *>(memory.Data()); }
    LargeMemory memory;
    int64_t size = 0;
};

void ReleaseCounted(void *info)
{
    auto *pixels = static_cast<CountedPixels *>(info);
    g_maskBytes -= pixels->size;
    delete pixels;
}

// A scene picture of the size in memory of its own, counted while any
// picture shares it; its pixels are left for the caller to write.
QImage CountedPicture(int width, int height)
{
    const qsizetype stride = qsizetype(width) * 4;
    const int64_t size = int64_t(stride) * height;
    auto *pixels = new CountedPixels(size);
    if (!pixels->Bytes()) {
        delete pixels;
        throw std::bad_alloc();
    }
    g_maskBytes += size;
    QImage picture(pixels->Bytes(), width, height, stride, QImage::Format_RGB32, ReleaseCounted, pixels);
    if (picture.isNull()) ReleaseCounted(pixels);
    return picture;
}

// A grey mask's one channel in counted memory of its own; null when the
// mask is not grey throughout.
QImage CountedGrey(const QImage &mask)
{
    const int w = mask.width(), h = mask.height();
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const uint32_t *>(mask.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            if (((p >> 8) & 0xFF) != (p & 0xFF) || ((p >> 16) & 0xFF) != (p & 0xFF)) return QImage();
        }
    }
    const qsizetype stride = (qsizetype(w) + 3) / 4 * 4;
    const int64_t size = int64_t(stride) * h;
    auto *pixels = new CountedPixels(size);
    if (!pixels->Bytes()) {
        delete pixels;
        return QImage();
    }
    g_maskBytes += size;
    QImage grey(pixels->Bytes(), w, h, stride, QImage::Format_Grayscale8, ReleaseCounted, pixels);
    if (grey.isNull()) {
        ReleaseCounted(pixels);
        return grey;
    }
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const uint32_t *>(mask.constScanLine(y));
        uchar *out = grey.scanLine(y);
        for (int x = 0; x < w; ++x) out[x] = uchar(row[x] & 0xFF);
    }
    return grey;
}

QImage Counted(const QImage &mask)
{
    if (mask.isNull()) return mask;
    QImage counted = CountedPicture(mask.width(), mask.height());
    if (counted.isNull()) return counted;
    for (int y = 0; y < mask.height(); ++y)
        std::memcpy(counted.scanLine(y), mask.constScanLine(y), size_t(counted.bytesPerLine()));
    return counted;
}

// The mask in counted memory of its own, or, when `counted` is false, a
// plain picture that is only passed on (made one byte a pixel).
QImage MakeMask(const TavPolygon &region, int size, uint32_t colour, bool counted)
{
    const QPoint box = RegionPixelSize(region);
    if (!FitsPictureLimits(box.x(), box.y())) return QImage();
    // Only the outline box is made: the rest of the larger picture would be
    // cut away unseen. The box is blurred in a white margin of r and shrunk
    // back; it is filled where it lies in that margin, clipped to itself,
    // which gives the pixels of a box filled apart and then set there.
    const int w = box.x(), h = box.y();
    const int r = ClampBlurRadius(size / 2);
    const QPoint origin = RegionMinCorner(region);
    const bool margin = FitsPictureLimits(int64_t(w) + 2 * r, int64_t(h) + 2 * r);
    const int cw = margin ? w + 2 * r : w, ch = margin ? h + 2 * r : h, at = margin ? r : 0;
    QImage canvas = NewScenePicture(cw, ch);
    if (canvas.isNull()) return QImage();
    PaintInBands(canvas, QRect(at, at, w, h), [&](QPainter &painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(QPoint(at, at) - origin);
        painter.setBrush(OpaqueColor(colour));
        FillContours(painter, region, region.points);
    });
    const QImage blurred = margin ? GaussBlurPicture(canvas, r, r) : QImage();
    // Without a blur the box stays as it was filled.
    if (blurred.isNull()) {
        const QImage box = margin ? CropBitmap(canvas, r, r, w, h) : canvas;
        return counted ? Counted(box) : box;
    }
    // Gone before the mask is made: the three are never held at once.
    canvas = QImage();
    if (blurred.width() == w && blurred.height() == h) return counted ? Counted(blurred) : blurred;
    QImage mask = counted ? CountedPicture(w, h) : QImage(w, h, QImage::Format_RGB32);
    if (!mask.isNull()) ResampleBilinear(mask, As32Bit(blurred));
    return mask;
}

}  // namespace

QImage MakeShadowMask(const TavPolygon &region, int size, uint32_t colour)
{
    return MakeMask(region, size, colour, true);
}

void KeepShadowMask(QImage &kept, std::shared_ptr<const ShadowMaskSource> &source, const TavPolygon &shape,
                    int size, uint32_t colour, bool grey)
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
    if (grey) {
        // Made as a passing picture, kept as one byte a pixel when it is
        // grey throughout (as counted as any mask otherwise).
        const QImage made = MakeMask(shape, size, colour, false);
        if (!made.isNull() && made.format() == QImage::Format_RGB32) kept = CountedGrey(made);
        if (kept.isNull()) kept = Counted(made);
    } else {
        kept = MakeShadowMask(shape, size, colour);
    }
    now->maskKey = kept.cacheKey();
    source = kept.isNull() ? nullptr : std::move(now);
}

int64_t ShadowMaskBytesHeld() { return g_maskBytes; }

}  // namespace tav

#include "render/region_effects.h"

#include "platform/bitmap.h"
#include "platform/numbers.h"
#include "platform/picture_memory.h"
#include "render/blur_helpers.h"
#include "render/contour_fill.h"
#include "render/imaging_library.h"
#include "render/picture_limits.h"
#include "render/shadow_mask.h"
#include "render/sprites.h"
#include "render/warps.h"
#include "scene/bitmap_ops.h"
#include "scene/geometry.h"

#include <QPainter>
#include <cmath>
#include <utility>

namespace tav {

namespace {

constexpr int kShadowRegionMaskSize = 15;
constexpr uint32_t kShadowRegionMaskColour = 0xC0C0C0;
constexpr uint32_t kHighlightColour = 0xFFFFFF;
constexpr float kUprightLow = 1.3955555f;
constexpr float kUprightHigh = 1.7444445f;

bool Upright(double angle)
{
    const double a = std::fabs(angle);
    return kUprightLow < a && a < kUprightHigh;
}

}  // namespace

float BrightnessFactor(const TavPolygon &region) { return static_cast<float>(region.brightness) / 100.0f + 1.0f; }

QImage ModulateByLuminance(const QImage &baseIn, const QImage &lightIn, int dx, int dy, int divisor)
{
    const QImage base = As32Bit(baseIn);
    if (base.isNull()) return QImage();
    QImage result = base.copy();
    const QImage light = As32Bit(lightIn);
    if (light.isNull() || divisor == 0) return result;
    const QRect overlap = result.rect().intersected(light.rect().translated(-dx, -dy));
    for (int y = overlap.top(); y <= overlap.bottom(); ++y) {
        uchar *out = result.scanLine(y);
        const uchar *l = light.constScanLine(y + dy);
        for (int x = overlap.left(); x <= overlap.right(); ++x) {
            const uchar *lp = l + 4 * (x + dx);
            const float lum = static_cast<float>((lp[0] * Extended(0.299) + lp[1] * Extended(0.587) +
                                                  lp[2] * Extended(0.114)) / divisor);
            uchar *o = out + 4 * x;
            // The channel's product with the float is taken in extended
            // precision: a float product can round up to the next whole value.
            for (int k = 0; k < 3; ++k) o[k] = static_cast<uchar>(std::clamp(TruncL(o[k] * Extended(lum)), 0, 255));
            o[3] = 0;
        }
    }
    return result;
}

QImage ApplyBumpMap(const QImage &picture, int mode, float divisor)
{
    const QImage copy = As32Bit(picture).copy();
    const ImagingFunctions *library = Imaging();
    if (copy.isNull() || !library || !library->GetBumpMap) return copy;
    const TavPicture view = LibraryView(copy);
    const QImage relief = AdoptLibraryPicture(library->GetBumpMap(&view, mode), copy.format());
    if (relief.isNull()) return copy;
    return ModulateByLuminance(copy, relief, 0, 0, Trunc(divisor));
}

QImage SoftBlurredPatch(TavPolygon &region, const QImage &background, int r, QSize size)
{
    if (!FitsPictureLimits(size.width(), size.height())) return QImage();
    const QPoint m = RegionMinCorner(region);
    const QPoint box = RegionPixelSize(region);
    // Only the window around the region and the patch is softened: what lies
    // beyond it never reaches the patch. The photo's own border still bounds
    // what is read and painted.
    const QRect window = QRect(m, size).united(QRect(m, QSize(box.x(), box.y())));
    if (!FitsPictureLimits(window.width(), window.height())) return QImage();
    QImage work = CropBitmap(background, window.x(), window.y(), window.width(), window.height());
    const QRect photo = QRect(QPoint(0, 0), background.size()).translated(-window.topLeft());
    PaintSoftEdges(region, r, work, window.topLeft(), photo);
    QImage patch = CropBitmap(work, m.x() - window.x(), m.y() - window.y(), size.width(), size.height());
    BlurBitmapStretched(patch, r);
    return patch;
}

bool PlainRegionStep(TavPolygon &region, const QImage &background, RegionWork &work, QImage *spare,
                     const RowsDone &rowsDone)
{
    const int r = ClampBlurRadius(region.blur);
    const float f = BrightnessFactor(region);
    if (r == 0) {
        if (work.picture.isNull()) return false;
        // The render succeeds from here on and replaces the cached picture:
        // its memory takes the lit picture when nothing else holds it.
        if (region.mixFlag) {
            QImage reuse = std::exchange(region.cached, QImage());
            // Laying material keeps the old picture in its undo step, which
            // is dropped later: kept as the spare, it is free memory for the
            // next render of a box this size, sparing a fresh picture's page
            // faults.
            if (spare && !reuse.isDetached()) std::swap(reuse, *spare);
            // A first render has nothing to reuse: the lit picture is made in
            // memory of its own, cheaper to write the first time. Only here,
            // where the picture then lives on as the cache and lends itself to
            // the next render; a picture made anew on every pass would pay for
            // fresh memory every time.
            if (reuse.isNull() && work.picture.format() == QImage::Format_RGB32)
                reuse = NewLargePicture(work.picture.width(), work.picture.height(), QImage::Format_RGB32);
            work.picture = ApplyLightMapReusing(std::move(reuse), work.picture, background, work.boxMin.x(),
                                                work.boxMin.y(), f, rowsDone);
        }
        return true;
    }
    const QSize size = work.picture.isNull() ? QSize(work.boxSize.x(), work.boxSize.y()) : work.picture.size();
    const QImage patch = SoftBlurredPatch(region, background, r, size);
    if (patch.isNull()) return false;
    if (work.picture.isNull()) work.picture = patch;
    if (region.mixFlag) work.picture = ApplyLightMap(work.picture, patch, 0, 0, f);
    return true;
}

bool ShadowRegionStep(TavPolygon &region, const QImage &scenePicture, bool valueAdjusting, RegionWork &work)
{
    if (region.texture.isNull()) return false;
    if (!FitsPictureLimits(work.boxSize.x(), work.boxSize.y())) return false;
    const QImage patch = CropBitmap(scenePicture, ClampedSum(work.boxMin.x(), region.offsetX),
                                    ClampedSum(work.boxMin.y(), region.offsetY), work.boxSize.x(), work.boxSize.y());
    if (!(valueAdjusting && !region.lightMap.isNull()))
        KeepShadowMask(region.lightMap, region.lightMapSource, region, kShadowRegionMaskSize, kShadowRegionMaskColour);
    // The picture is kept as the region's rendering, which it replaces: it
    // takes the memory of the one before when nothing else holds that, or
    // memory of its own (a large picture in the heap would keep the freed
    // memory below it from going back to the system).
    QImage reuse = std::exchange(region.cached, QImage());
    if (!reuse.isDetached() || reuse.size() != patch.size() || reuse.format() != patch.format())
        reuse = NewLargePicture(patch.width(), patch.height(), QImage::Format_RGB32);
    work.picture = ApplyLightMapReusing(std::move(reuse), patch, region.lightMap, 0, 0, BrightnessFactor(region));
    return true;
}

void ApplyHighlight(const TavPolygon &region, RegionWork &work)
{
    const int h = ClampHighlightRadius(region.highlightRadius);
    if (h <= 0 || work.picture.isNull()) return;
    const int w = work.boxSize.x(), hh = work.boxSize.y();
    if (!FitsPictureLimits(w, hh)) return;
    QImage spot = NewScenePicture(w, hh);
    spot.fill(Qt::black);
    spot = MakeHighlightSpot(spot, w / 2, hh / 2, h, kHighlightColour);
    const QImage warped = WarpMapToQuad(spot, region.quad);
    if (warped.isNull()) return;
    const QPoint q = MinCornerOfPoints(region.quad.data(), 4);
    work.picture = AddBitmapSaturated(work.picture, warped, ClampedSum(work.boxMin.x(), -int64_t(q.x())),
                                      ClampedSum(work.boxMin.y(), -int64_t(q.y())));
}

void ApplyBump(const TavPolygon &region, RegionWork &work)
{
    if (region.bump <= 0 || work.picture.isNull()) return;
    work.picture = ApplyBumpMap(work.picture, region.bump - 1, 128.0f);
}

void ApplyReflection(const TavPolygon &region, const QImage &scenePicture, int sceneBlur, RegionWork &work)
{
    if (region.reflection <= 0 || work.picture.isNull()) return;
    QImage scene = scenePicture;
    if (sceneBlur > 0) BlurBitmapStretched(scene, ClampBlurRadius(sceneBlur));
    const auto &q = region.quad;
    const double a1 = std::atan2(double(q[0].y()) - q[3].y(), double(q[0].x()) - q[3].x());
    const double a2 = std::atan2(double(q[1].y()) - q[2].y(), double(q[1].x()) - q[2].x());
    const float weight = static_cast<float>(region.reflection) / 100.0f;
    if (Upright(a1) && Upright(a2))
        work.picture = BlendReflection(work.picture, scene, work.boxMin.x(), work.boxMin.y(), weight);
    else
        work.picture = BlendFlippedReflection(work.picture, scene, work.boxMin.x(), work.boxMin.y(), weight);
}

}  // namespace tav

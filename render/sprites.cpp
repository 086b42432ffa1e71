/*
 * Builds a lamp's sprite by drawing a coloured disk on a black canvas, blurring it and resampling
 * it to the lamp's size. The Add functions add a sprite or a second picture onto a copy of a
 * picture, capping each colour byte at 255. Black pixels add nothing, so only the blurred disk
 * brightens the target.
 */
#include "render/sprites.h"

#include "platform/bitmap.h"
#include "platform/numbers.h"
#include "render/blur_helpers.h"
#include "render/picture_limits.h"
#include "scene/bitmap_ops.h"

#include <QPainter>
#include <algorithm>

namespace tav {

namespace {

// The canvas on which every sprite is drawn before it is sized.
constexpr double kCanvasRadius = 1500.0;

// A colour value 0x00BBGGRR: red in the low byte.
QColor FromColourValue(uint32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

void BuildSprite(TLightObject &light, double diskMillimetres, double blurMillimetres)
{
    // Cleared first, so a light too large for a picture is left with no sprite rather than its old
    // one.
    light.glowSprite = QImage();
    // At 10 mm a pixel the canvas is 300 × 300 whatever the radius; only the final resample
    // depends on the light.
    const int side = Trunc(2 * kCanvasRadius / kLightScale);
    QImage canvas = NewScenePicture(side, side);
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(FromColourValue(light.color));
        // A glow gives from = 120 and to = 180, a disk over pixels 120 to 179; a spot gives 110 to
        // 189.
        const int from = Trunc((kCanvasRadius - diskMillimetres) / kLightScale);
        const int to = Trunc((kCanvasRadius + diskMillimetres) / kLightScale);
        painter.drawEllipse(QRect(QPoint(from, from), QPoint(to - 1, to - 1)));
    }
    // The blur width is 60 for a glow and 40 for a spot.
    BlurBitmapStretched(canvas, Trunc(2.0 * blurMillimetres / kLightScale));
    // A radius of 500 gives 100 pixels; any radius below 10 still gives 2.
    const int d = std::max(2, Trunc(2.0 * light.radius / kLightScale));
    if (FitsPictureLimits(d, d)) light.glowSprite = ResampleBitmap(canvas, d, d);
}

uint32_t AddSaturated(uint32_t a, uint32_t b)
{
    uint32_t sum = 0;
    // Bytes 0 to 2 are summed one by one: 0xC8 + 0x64 = 300 is capped at 0xFF, and byte 3 stays 0.
    for (int shift = 0; shift < 24; shift += 8)
        sum |= std::min<uint32_t>(((a >> shift) & 0xFF) + ((b >> shift) & 0xFF), 255) << shift;
    return sum;
}

}  // namespace

void BuildGlowSprite(TLightObject &light) { BuildSprite(light, 300.0, 300.0); }

void BuildSpotSprite(TLightObject &light) { BuildSprite(light, 400.0, 200.0); }

QImage AddBitmapSaturated(const QImage &aIn, const QImage &bIn, int x, int y)
{
    if (aIn.isNull()) return QImage();
    QImage result = As32Bit(aIn).copy();
    const QImage b = As32Bit(bIn);
    if (b.isNull()) return result;
    const QRect overlap = result.rect().intersected(b.rect().translated(-x, -y));
    for (int r = overlap.top(); r <= overlap.bottom(); ++r) {
        auto *out = reinterpret_cast<uint32_t *>(result.scanLine(r));
        const auto *in = reinterpret_cast<const uint32_t *>(b.constScanLine(r + y));
        for (int c = overlap.left(); c <= overlap.right(); ++c) out[c] = AddSaturated(out[c], in[c + x]);
    }
    return result;
}

QImage AddBitmapSaturatedInto(const QImage &spriteIn, const QImage &target, int x, int y)
{
    if (target.isNull()) return QImage();
    QImage result = As32Bit(target).copy();
    const QImage sprite = As32Bit(spriteIn);
    if (sprite.isNull()) return result;
    // The sprite's pixel (0, 0) lands on the target's (x, y); the overlap clips a sprite lying
    // partly off any edge.
    const QRect overlap = result.rect().intersected(sprite.rect().translated(x, y));
    for (int r = overlap.top(); r <= overlap.bottom(); ++r) {
        auto *out = reinterpret_cast<uint32_t *>(result.scanLine(r));
        const auto *in = reinterpret_cast<const uint32_t *>(sprite.constScanLine(r - y));
        for (int c = overlap.left(); c <= overlap.right(); ++c) out[c] = AddSaturated(out[c], in[c - x]);
    }
    return result;
}

QImage MakeHighlightSpot(const QImage &bitmap, int cx, int cy, int r, uint32_t colour)
{
    TLightObject light;
    // A radius of r × 10 mm gives a sprite of 2r pixels, so (cx − r, cy − r) centres it: r = 25
    // makes 50 pixels.
    light.radius = r * kLightScale;
    light.color = colour;
    BuildSpotSprite(light);
    return AddBitmapSaturatedInto(light.glowSprite, bitmap, cx - r, cy - r);
}

}  // namespace tav

/*
 * Adds the glow of lit lamp models onto the scene picture. Each lamp's light sits in scene.lamps
 * and is made on its first draw, with position and sizes set by its kind. LampPoint carries the
 * light's position through the owner's scale and offset. DrawLampLight finds the region under that
 * point through the given locator. On a plain region that is not box-shaped it warps the glow
 * sprite into the region's quad; otherwise, or when that warp yields nothing, it squashes the
 * sprite flat. Either way the glow is added with saturation and copied back into the picture.
 */
#include "render/lamp_light.h"

#include "platform/numbers.h"
#include "render/picture_limits.h"
#include "render/sprites.h"
#include "scene/bitmap_ops.h"
#include "scene/geometry.h"
#include "scene/lamp_kinds.h"
#include "scene/region_hits.h"
#include "scene/scene.h"
#include "scene/stored_records.h"
#include "scene/text_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tav {

namespace {

// Copies the picture into the target at (x, y), clipped to the target.
void CopyInto(QImage &target, const QImage &picture, int x, int y)
{
    if (target.isNull() || picture.isNull()) return;
    // Example: a 100x100 target and a 50x50 picture at (80, -10) give columns 80..99 and rows
    // 0..39, read from picture rows 10..49 and columns 0..19.
    const QRect area = target.rect().intersected(QRect(x, y, picture.width(), picture.height()));
    if (area.isEmpty()) return;
    const QImage source = As32Bit(picture);
    // The row copy moves 4 bytes per pixel, so the target must be 32-bit first.
    if (target.depth() != 32) target = target.convertToFormat(kSceneFormat);
    for (int row = area.top(); row <= area.bottom(); ++row)
        std::memcpy(target.scanLine(row) + 4 * size_t(area.left()),
                    source.constScanLine(row - y) + 4 * size_t(area.left() - x), 4 * size_t(area.width()));
}

// A lamp point this far away lights nothing of any scene picture, and
// sizes added to it could leave the integers.
bool FarAway(QPoint p)
{
    constexpr int64_t kFarAway = int64_t(1) << 30;
    // Widening to 64 bits keeps std::abs defined for the most negative int.
    return std::abs(int64_t(p.x())) > kFarAway || std::abs(int64_t(p.y())) > kFarAway;
}

TLightObject &LightOfLamp(Scene &scene, const RegionPtr &lamp)
{
    // An existing light is reused, so the kind's settings are applied only once, when the light is
    // made.
    const int found = scene.FindLightOfRegion(lamp.get());
    if (found >= 0) return *scene.lamps[size_t(found)];
    auto light = std::make_unique<TLightObject>();
    light->owner = lamp;
    SetUpLampLight(*light, *lamp);
    BuildGlowSprite(*light);
    scene.lamps.push_back(std::move(light));
    return *scene.lamps.back();
}

}  // namespace

double ClampLightRadius(double radius, double fallback)
{
    // std::clamp would hand NaN through unchanged, because every comparison with it is false.
    if (std::isnan(radius)) return fallback;
    return std::clamp(radius, kMinLightRadius, kMaxLightRadius);
}

std::unique_ptr<TLightObject> LightFromStored(const SLightObject &record)
{
    std::unique_ptr<TLightObject> light = LightFieldsFromStored(record);
    light->radius = ClampLightRadius(light->radius);
    BuildGlowSprite(*light);
    return light;
}

void SetUpLampLight(TLightObject &light, const TavPolygon &lamp)
{
    const QString kind = GetParamValue(QStringLiteral("PSTypeName"), lamp.partsInfo);
    const int w = lamp.texture.width(), h = lamp.texture.height();
    light.x = w / 2;
    // Only this kind changes glowRadius and radius; every kind sets x to the middle column and y
    // by the checks below.
    if (kind == QStringLiteral("吸顶灯")) {
        light.glowRadius = 400.0;
        light.radius = 2000.0;
    }
    // y is the texture's bottom row for these two kinds, its middle row for the next, and its top
    // row for all others.
    if (kind == QStringLiteral("台灯") || kind == QStringLiteral("落地灯"))
        light.y = h;
    else if (kind == QStringLiteral("壁灯"))
        light.y = h / 2;
    else
        light.y = 0;
}

QPoint LampPoint(const TLightObject &light)
{
    const RegionPtr owner = light.owner.lock();
    if (!owner) return QPoint();
    // Scales are percentages: offset 100, x 50 and scale 200 give 100 + 50 * 200 * 0.01 = 200.
    return QPoint(Trunc(owner->offsetX + double(light.x) * owner->scaleX * 0.01),
                  Trunc(owner->offsetY + double(light.y) * owner->scaleY * 0.01));
}

int RegionUnderLamp(const Scene &scene, int x, int y)
{
    int contour = -1;
    return FindRegionAt(scene, x, y, contour, [](const TavPolygon &r) { return MapOutlineToQuad(r, r.quad); });
}

bool LampGlows(const Scene &scene, const TavPolygon &region)
{
    if (region.HasParent() || !IsLampModel(region)) return false;
    const int found = scene.FindLightOfRegion(&region);
    // A lamp whose light is not yet made counts as on, because a new light is drawn as on.
    return found < 0 || scene.lamps[size_t(found)]->on;
}

void DrawLampLight(Scene &scene, const RegionPtr &lamp, QImage &picture, const RegionLocator &regionAt,
                   bool unsmoothedStretch)
{
    if (!lamp || !IsLampModel(*lamp)) return;
    const TLightObject &light = LightOfLamp(scene, lamp);
    if (!light.on) return;
    const QPoint at = LampPoint(light);
    if (FarAway(at)) return;

    QImage glow;
    int x = 0, y = 0;
    // Without a locator no surface is found, and the flat glow is used.
    const int under = regionAt ? regionAt(scene, at.x(), at.y()) : -1;
    if (under >= 0 && under < scene.RegionCount()) {
        const RegionPtr surface = scene.RegionAt(under);
        if (surface->kind == kPlainRegion && !IsQuadBoundingBox(*surface)) {
            QuadPoints quad;
            const QImage projected = ProjectLightOntoRegion(light, surface.get(), quad);
            // A surface the light cannot be laid on gets the flat glow.
            if (!projected.isNull()) {
                const QPoint corner = MinCornerOfPoints(quad.data(), 4);
                x = corner.x();
                y = corner.y();
                glow = AddBitmapSaturated(projected, picture, x, y);
            }
        }
    }
    if (glow.isNull()) {
        const QImage &sprite = light.glowSprite;
        if (sprite.isNull()) return;
        // The flat glow is three quarters as tall as the sprite is wide: a 400-pixel sprite
        // becomes 400x300, centred vertically on the lamp point.
        const int m = Trunc(sprite.width() * 3.0 * 0.25);
        if (m < 1) return;
        x = Trunc(at.x() - light.radius / kLightScale);
        y = at.y() - m / 2;
        const QImage flat = unsmoothedStretch ? StretchToBitmap(sprite, sprite.width(), m)
                                              : ResampleBitmap(sprite, sprite.width(), m);
        glow = AddBitmapSaturated(flat, picture, x, y);
    }
    // The saturated sum is written back over the picture at the same place, clipped to it.
    CopyInto(picture, glow, x, y);
}

QImage ProjectLightOntoRegion(const TLightObject &light, const TavPolygon *region, QuadPoints &out)
{
    // Without a region, out is left untouched.
    if (!region) return light.glowSprite.copy();
    if (region->realWidth <= 0 || region->realHeight <= 0 || light.glowSprite.isNull() || light.owner.expired())
        return QImage();
    const QPoint at = LampPoint(light);
    if (FarAway(at)) return QImage();
    const QPoint size = RegionPixelSize(*region);
    // The sprite spans twice the radius in the region's pixels per millimetre: 1000 pixels over
    // 4000 mm with radius 1500 gives 1000 * 3000 / 4000 = 750.
    const int w = Trunc(size.x() * 2 * light.radius / region->realWidth);
    const int h = Trunc(size.y() * 2 * light.radius / region->realHeight);
    if (!FitsPictureLimits(w, h)) return QImage();
    QuadPoints quad;
    // A zero low byte means the rectangle could not be mapped; out then keeps its earlier value.
    if ((MapRectAroundPoint(at.x(), at.y(), w, h, region->quad, quad) & 0xFF) == 0) return QImage();
    out = quad;
    QImage sprite = light.glowSprite;
    return WarpMapToQuad(sprite, out);
}

}  // namespace tav

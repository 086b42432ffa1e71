#include "render/model_rendering.h"

#include "platform/bitmap.h"
#include "platform/numbers.h"
#include "render/blur_helpers.h"
#include "render/contours.h"
#include "render/lamp_light.h"
#include "render/picture_limits.h"
#include "render/region_effects.h"
#include "render/region_painting.h"
#include "render/region_transforms.h"
#include "render/renderer.h"
#include "render/shadow_mask.h"
#include "render/warps.h"
#include "scene/bitmap_ops.h"
#include "scene/geometry.h"
#include "scene/grey_light_map.h"
#include "scene/region_ops.h"
#include "scene/scene.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace tav {

namespace {

bool Is32Bit(const QImage &image)
{
    const QImage::Format f = image.format();
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

bool CastsShadow(const TavPolygon &model) { return model.meshFlag != 0; }

QPoint QuadMin(const TavPolygon &region) { return MinCornerOfPoints(region.quad.data(), 4); }

// The picture's contours filled with `picture` on the target, each contour a
// polygon of its own; the picture's pixel (0, 0) lies at `at` and nothing
// beyond the picture's own rectangle is painted.
void PaintPartPicture(const TavPolygon &part, const QImage &picture, QImage &target, QPoint at, int x0, int y0)
{
    if (picture.isNull() || target.isNull()) return;
    if (!Is32Bit(target)) target = target.convertToFormat(kSceneFormat);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setClipRect(QRect(at, picture.size()));
    QBrush brush(picture);
    brush.setTransform(QTransform::fromTranslate(at.x(), at.y()));
    painter.setBrush(brush);
    for (const ContourRange &range : RegionContours(part))
        painter.drawPolygon(ContourPolygon(part.points, range, -x0, -y0));
}

QPoint PartOrigin(const TavPolygon &part, int x0, int y0)
{
    const QPoint s = RegionMinCorner(part);
    return QPoint(ClampedSum(s.x(), -int64_t(x0)), ClampedSum(s.y(), -int64_t(y0)));
}

// The colour matrix of a picture model's brightness: red, green and blue
// times f, alpha kept.
QImage Brightened(const QImage &picture, float f)
{
    QImage result = picture.convertToFormat(kModelFormat);
    for (int y = 0; y < result.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb p = row[x];
            const auto scaled = [f](int c) { return std::min(255, Trunc(double(c) * f)); };
            row[x] = qRgba(scaled(qRed(p)), scaled(qGreen(p)), scaled(qBlue(p)), qAlpha(p));
        }
    }
    return result;
}

}  // namespace

int64_t PictureModelSide(int side, int scalePercent, int less)
{
    return TruncL(Extended(side) * scalePercent * kExtendedPercent - less);
}

int ClampShadowOffset(int64_t offset)
{
    return static_cast<int>(std::clamp<int64_t>(offset, -kMaxPictureSide, kMaxPictureSide));
}

void DarkenUnderMask(QImage &target, const QImage &mask, int64_t x, int64_t y)
{
    if (target.isNull() || mask.isNull()) return;
    const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(x + mask.width(), target.width());
    const int64_t bottom = std::min<int64_t>(y + mask.height(), target.height());
    if (left >= right || top >= bottom) return;
    if (!Is32Bit(target)) target = target.convertToFormat(kSceneFormat);
    // Only the covered piece is multiplied, with the light-map rule, read
    // where it lies and copied back with all four bytes a few rows at a time,
    // while they are still cached. A row is written back only once it has
    // been read, by the band that read it.
    const int w = int(right - left), h = int(bottom - top);
    uchar *bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    uchar *corner = bits + stride * top + 4 * left;
    const QImage piece(corner, w, h, stride, target.format());
    const RowsDone writeBack = [corner, stride, w](const QImage &lit, int first, int end) {
        for (int row = first; row < end; ++row)
            std::memcpy(corner + stride * row, lit.constScanLine(row), size_t(4) * size_t(w));
    };
    // A grey mask kept as one channel darkens as its three equal channels do.
    if (mask.format() == QImage::Format_Grayscale8)
        ApplyGreyLightMapReusing(QImage(), piece, mask, int(left - x), int(top - y), 1.0f, writeBack);
    else
        ApplyLightMapReusing(QImage(), piece, mask, int(left - x), int(top - y), 1.0f, writeBack);
}

void DrawRegionShadow(const TavPolygon &region, int blur, uint32_t colour, QImage &target, int x, int y,
                      bool shadowsEnabled)
{
    if (!shadowsEnabled) return;
    const QImage mask = MakeShadowMask(region, blur, colour);
    DarkenUnderMask(target, mask, x, y);
}

void RenderModelShadow(RegionRenderer &renderer, const RegionPtr &model)
{
    Scene &scene = renderer.scene();
    if (!scene.ShadowsEnabled || !model || !CastsShadow(*model)) return;
    TavPolygon silhouette = *model;
    silhouette.points = MapOutlineToQuad(*model, model->quad);
    silhouette.texture = QImage();
    silhouette.lightMap = QImage();
    silhouette.cached = QImage();
    BakeOffsetAndScale(silhouette);

    const QPoint m = RegionMinCorner(silhouette);
    // The mask is kept in the model's angle record, made when the model has
    // none and the mask could be made.
    TavPolygonEx *record = scene.AngleRecordOf(model.get());
    auto made = record ? nullptr : std::make_unique<TavPolygonEx>();
    TavPolygonEx &keeper = record ? *record : *made;
    KeepShadowMask(keeper.shadowMask, keeper.shadowMaskSource, silhouette, model->shadowBlur, model->shadowColor,
                   true);
    if (keeper.shadowMask.isNull()) return;
    DarkenUnderMask(renderer.ScenePicture(), keeper.shadowMask, int64_t(m.x()) + ClampShadowOffset(model->shadowOffsetX),
                    int64_t(m.y()) + ClampShadowOffset(model->shadowOffsetY));
    if (made) {
        made->owner = model;
        scene.angleRecords.push_back(std::move(made));
    }
}

void RepaintModelShadow(RegionRenderer &renderer, const RegionPtr &model)
{
    Scene &scene = renderer.scene();
    if (!scene.ShadowsEnabled || !model || !CastsShadow(*model)) return;
    const TavPolygonEx *record = scene.AngleRecordOf(model.get());
    if (!record || record->shadowMask.isNull()) {
        RenderModelShadow(renderer, model);
        return;
    }
    const QPoint q = QuadMin(*model);
    const int64_t x = int64_t(q.x()) + model->offsetX + ClampShadowOffset(model->shadowOffsetX);
    const int64_t y = int64_t(q.y()) + model->offsetY + ClampShadowOffset(model->shadowOffsetY);
    DarkenUnderMask(renderer.ScenePicture(), record->shadowMask, x, y);
}

namespace {

// What a model's picture is made from.
struct ModelLook {
    QImage texture;
    QImage lightMap;  // null when it is not lit
    float factor = 1.0f;
    QuadPoints quad{};
    bool warped = false;
    int32_t scaleX = 100;
    int32_t scaleY = 100;
    bool unsmoothed = false;
};

// The model's picture as a render makes it: lit, warped into its quad and
// scaled. Null when the library refuses the quad or the scaled size is
// beyond the limits.
QImage ModelPicture(const ModelLook &look, const WarpProgress &progress)
{
    QImage picture = look.texture;
    if (!look.lightMap.isNull()) picture = ApplyLightMap(look.texture, look.lightMap, 0, 0, look.factor);
    if (look.warped) {
        picture = WarpToQuad(picture, look.quad, progress);
        if (picture.isNull()) return picture;
    }
    if (look.scaleX != 100 || look.scaleY != 100) {
        const int64_t w = Trunc(double(picture.width()) * look.scaleX / 100);
        const int64_t h = Trunc(double(picture.height()) * look.scaleY / 100);
        if (!FitsPictureLimits(w, h)) return QImage();
        picture = look.unsmoothed ? StretchToBitmap(picture, int(w), int(h)) : ResampleBitmap(picture, int(w), int(h));
    }
    return picture;
}

// A model's rendering kept as what it was made from: a repaint makes the
// picture again (a light, a warp and a scale of the model's size), where
// keeping it would hold one more picture of that size for every model.
class ModelRendering final : public RenderingSource {
public:
    explicit ModelRendering(ModelLook look) : look_(std::move(look)) {}
    QImage Picture() const override { return ModelPicture(look_, {}); }

private:
    const ModelLook look_;
};

}  // namespace

void RenderModelRegion(RegionRenderer &renderer, const RegionPtr &model)
{
    if (!model || model->HasParent()) return;
    RenderModelShadow(renderer, model);
    QImage &scenePicture = renderer.ScenePicture();
    TavPolygon &m = *model;
    if (m.texture.isNull()) return;

    ModelLook look;
    look.texture = m.texture;
    if (m.mixFlag && !m.lightMap.isNull()) {
        look.lightMap = m.lightMap;
        look.factor = BrightnessFactor(m);
    }
    look.quad = m.quad;
    look.warped = !IsQuadBoundingBox(m);
    look.scaleX = m.scaleX;
    look.scaleY = m.scaleY;
    look.unsmoothed = renderer.settings().unsmoothedStretch;
    // A quad the library refuses, or a scale past the limits, leaves the
    // model unpainted and its rendering as it was.
    const QImage picture = ModelPicture(look, renderer.Progress());
    if (picture.isNull()) return;
    const std::vector<QPoint> outline = look.warped ? MapOutlineToQuad(m, m.quad) : m.points;
    PaintRegionPicture(m, picture, scenePicture, scenePicture, renderer.scene().AmbientColor, &outline);
    m.cached = QImage();
    m.rendering = std::make_shared<const ModelRendering>(std::move(look));
}

void RenderPictureModel(RegionRenderer &renderer, const RegionPtr &model)
{
    if (!model || model->HasParent() || model->texture.isNull()) return;
    const TavPolygon &m = *model;
    QImage &scenePicture = renderer.ScenePicture();
    const QImage &picture = m.texture;
    const int64_t dw = PictureModelSide(picture.width(), m.scaleX);
    const int64_t dh = PictureModelSide(picture.height(), m.scaleY);

    // The light lies beneath the shadow, the shadow beneath the picture.
    DrawLampLight(renderer.scene(), model, scenePicture, RegionUnderLamp, renderer.settings().unsmoothedStretch);
    if (CastsShadow(m)) {
        const int b = std::clamp(m.shadowBlur, 0, kPictureModelMaxShadowBlur);
        const int64_t w = PictureModelSide(picture.width(), m.scaleX, b);
        const int64_t h = PictureModelSide(picture.height(), m.scaleY, b);
        // A shadow smaller than one pixel is not drawn.
        if (FitsPictureLimits(w, h)) {
            QImage shape = NewModelPicture(int(w), int(h));
            {
                QPainter painter(&shape);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(shape.rect(), picture);
            }
            // Without blur the silhouette is only set on white.
            const QImage shadow = b > 0 ? BlurImageWithMargin(shape, b) : ImageToBitmap(shape);
            DarkenUnderMask(scenePicture, shadow, int64_t(m.offsetX) + ClampShadowOffset(m.shadowOffsetX),
                            int64_t(m.offsetY) + ClampShadowOffset(m.shadowOffsetY));
        }
    }

    // A picture placed this far away lies beyond any scene picture.
    constexpr int64_t kFarAway = int64_t(1) << 30;
    if (!FitsPictureLimits(dw, dh) || std::abs(int64_t(m.offsetX)) > kFarAway ||
        std::abs(int64_t(m.offsetY)) > kFarAway)
        return;
    const bool brightened = m.brightness != 0 && std::abs(m.brightness) <= 400;
    const float f = std::clamp(1.0f + float(m.brightness) * 0.01f, 0.0f, 2.0f);
    QPainter painter(&scenePicture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(m.offsetX, m.offsetY, int(dw), int(dh)), brightened ? Brightened(picture, f) : picture);
}

void ComposeCompositeModel(const Scene &scene, TavPolygon &parent)
{
    std::vector<RegionPtr> parts;
    CollectChildren(scene, &parent, parts);
    if (parts.empty()) return;
    const QPoint a = RegionMinCorner(parent);
    for (const RegionPtr &part : parts) PaintModelImage(*part, parent.texture, a.x(), a.y(), scene.ShadowsEnabled);
}

void PaintModelImage(const TavPolygon &part, QImage &target, int x0, int y0, bool shadowsEnabled)
{
    if (part.texture.isNull() || target.isNull()) return;
    const QPoint at = PartOrigin(part, x0, y0);
    if (CastsShadow(part))
        DrawRegionShadow(part, part.shadowBlur, part.shadowColor, target,
                         ClampedSum(at.x(), ClampShadowOffset(part.shadowOffsetX)),
                         ClampedSum(at.y(), ClampShadowOffset(part.shadowOffsetY)), shadowsEnabled);
    const QImage picture = part.lightMap.isNull()
                               ? part.texture
                               : ApplyLightMap(part.texture, part.lightMap, 0, 0, BrightnessFactor(part));
    PaintPartPicture(part, picture, target, at, x0, y0);
}

void PaintModelLightMap(const TavPolygon &part, QImage &target, int x0, int y0)
{
    if (part.lightMap.isNull() || target.isNull()) return;
    PaintPartPicture(part, part.lightMap, target, PartOrigin(part, x0, y0), x0, y0);
}

}  // namespace tav

#include "render/material_laying.h"

#include "platform/bitmap.h"
#include "platform/gbk.h"
#include "platform/numbers.h"
#include "platform/prompts.h"
#include "render/contours.h"
#include "render/model_rendering.h"
#include "render/picture_limits.h"
#include "render/renderer.h"
#include "render/warps.h"
#include "scene/bitmap_ops.h"
#include "scene/geometry.h"
#include "scene/region_ops.h"
#include "scene/row_bands.h"
#include "scene/scene.h"

#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tav {

namespace {

const QString kNoOutline = QStringLiteral("不能进行，数据运算");
const QString kShadowRefused = QStringLiteral("阴影区域不能铺贴。");
const QString kBadRealSize = QStringLiteral("区域的实际尺寸不正确，请先设置区域的宽度和高度。");
const QString kNoProductPicture = QStringLiteral("没有产品图片，不能铺贴。");
const QString kWarpFailed = QStringLiteral("透视变换失败，材质没有铺贴。");

constexpr int kSmallestTile = 2;

// What one laying reads of the panel, converted before anything changes.
struct PanelValues {
    QImage picture;
    int width = 0;
    int height = 0;
    int angle = 0;
    QPoint offsets;
};

PanelValues ReadPanel(const ProductPanel &panel, const TavPolygon &region)
{
    PanelValues values;
    values.width = StrToInt(panel.WidthText());
    values.height = StrToInt(panel.HeightText());
    values.angle = StrToInt(panel.RotationText());
    values.picture = panel.Picture();
    if (panel.Mirror() && !values.picture.isNull()) values.picture = MirrorBitmapHorizontally(values.picture);
    if (panel.WholeFit()) {
        values.width = region.realWidth;
        values.height = region.realHeight;
    }
    values.offsets = panel.EffectOffsets();
    return values;
}

bool HasRealSize(const TavPolygon &region) { return region.realWidth > 0 && region.realHeight > 0; }

struct Box {
    QPoint min;
    int64_t width = 0;
    int64_t height = 0;
};

Box CornersBox(QPoint lo, QPoint hi)
{
    return Box{lo, int64_t(hi.x()) - lo.x() + 1, int64_t(hi.y()) - lo.y() + 1};
}

Box QuadBox(const TavPolygon &region)
{
    return CornersBox(MinCornerOfPoints(region.quad.data(), 4), MaxCornerOfPoints(region.quad.data(), 4));
}

Box OutlineBox(const TavPolygon &region) { return CornersBox(RegionMinCorner(region), RegionMaxCorner(region)); }

// The picture tiled so that one picture covers tile pixels: a picture point
// is rotated by `angle` about the picture's origin, then scaled to the tile,
// then moved by `shift`. The brush repeats the picture across the plane, so a
// rotated tiling leaves no gaps.
//
// The picture is scaled to the tile once beforehand: an unrotated tiling of
// an opaque picture is then a plain repeat of it, which the painter would
// copy pixel for pixel; it is copied here row by row, without the painter's
// cost per pixel and without first whitening a picture that is wholly
// overwritten.
QImage TiledPicture(int w, int h, const QImage &picture, QPoint tile, float angle, QPoint shift)
{
    const QImage scaled = picture.size() == QSize(tile.x(), tile.y())
                              ? picture
                              : picture.scaled(tile.x(), tile.y(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double sx = double(tile.x()) / picture.width(), sy = double(tile.y()) / picture.height();
    // In the scaled picture's pixels: back to the picture's, then the
    // rotation, the scale and the shift; each call prepends.
    QTransform transform;
    transform.translate(shift.x(), shift.y());
    transform.scale(sx, sy);
    transform.rotate(angle);
    transform.scale(1 / sx, 1 / sy);

    if (transform.type() <= QTransform::TxTranslate && scaled.format() == kSceneFormat && !scaled.isNull()) {
        QImage result(w, h, kSceneFormat);
        if (result.isNull()) return result;
        const int tw = scaled.width(), th = scaled.height();
        const int dx = shift.x(), dy = shift.y();
        const auto wrap = [](int64_t v, int size) {
            const int64_t m = v % size;
            return int(m < 0 ? m + size : m);
        };
        const int firstColumn = wrap(-int64_t(dx), tw);
        uchar *bits = result.bits();
        const qsizetype stride = result.bytesPerLine();
        ForRowBands(h, int64_t(w) * h, [&](int first, int end) {
            for (int y = first; y < end; ++y) {
                const auto *in = reinterpret_cast<const uint32_t *>(scaled.constScanLine(wrap(int64_t(y) - dy, th)));
                auto *out = reinterpret_cast<uint32_t *>(bits + stride * y);
                for (int x = 0, column = firstColumn; x < w;) {
                    const int piece = std::min(w - x, tw - column);
                    std::memcpy(out + x, in + column, size_t(4) * size_t(piece));
                    x += piece;
                    column = 0;
                }
            }
        });
        return result;
    }

    QImage result = NewScenePicture(w, h);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QBrush brush(scaled);
    brush.setTransform(transform);
    painter.fillRect(result.rect(), brush);
    return result;
}

QPoint QuadMin(const QuadPoints &quad) { return MinCornerOfPoints(quad.data(), 4); }

}  // namespace

std::unique_ptr<UndoObject> TextureUndoStep(const RegionPtr &region)
{
    auto step = std::make_unique<UndoObject>();
    step->kind = kUndoTexture;
    if (const RegionPtr parent = region->Parent()) {
        step->targetRegion = parent;
        step->saved = CloneRegion(*parent);
        step->saved->lightMap = region->texture;
        step->saved->parent = region;
    } else {
        step->targetRegion = region;
        step->saved = CloneRegion(*region);
    }
    return step;
}

QPoint ProductTileSize(const TavPolygon &region, int w, int h, int productWidth, int productHeight)
{
    const float sx = static_cast<float>(double(productWidth) / region.realWidth);
    const float sy = static_cast<float>(double(productHeight) / region.realHeight);
    const int tw = Trunc(std::ceil(double(w) * double(sx)));
    const int th = Trunc(std::ceil(double(h) * double(sy)));
    return QPoint(std::max(tw, kSmallestTile), std::max(th, kSmallestTile));
}

int ProductTileOffset(int offsetPercent, int pictureSide)
{
    // A negative shift is taken as the equal shift forward by the rest of
    // the picture, so the tiling never starts left of or above the box.
    if (offsetPercent < 0) return TruncL(pictureSide * (offsetPercent * kExtendedPercent + 1));
    return TruncL(Extended(offsetPercent) * pictureSide * kExtendedPercent);
}

QImage TileProductPicture(const TavPolygon &region, const TavPolygonMesh *mesh, const QImage &picture,
                          int productWidth, int productHeight, float angle, int offsetX, int offsetY)
{
    if (picture.isNull() || !HasRealSize(region)) return QImage();
    const Box box = mesh ? OutlineBox(region) : QuadBox(region);
    if (!FitsPictureLimits(box.width, box.height)) return QImage();
    const int w = int(box.width), h = int(box.height);
    const QPoint tile = ProductTileSize(region, w, h, productWidth, productHeight);
    const int ox = ProductTileOffset(offsetX, picture.width());
    const int oy = ProductTileOffset(offsetY, picture.height());

    return TiledPicture(w, h, picture, tile, angle, QPoint(ox, oy));
}

bool TileProductOntoRegion(const Scene &scene, const ProductPanel &panel, TavPolygon &region)
{
    const PanelValues values = ReadPanel(panel, region);
    QImage tile = TileProductPicture(region, scene.MeshOf(&region), values.picture, values.width, values.height,
                                     float(values.angle), values.offsets.x(), values.offsets.y());
    if (tile.isNull()) return false;
    if (panel.EnvironmentColour()) tile = TintBitmap(tile, panel.SwatchColour());
    region.texture = tile;
    return true;
}

QImage ComposeRegionImage(const TavPolygon &region, const TavPolygonMesh *mesh, const QImage &warped,
                          const QImage &photo)
{
    const Box box = OutlineBox(region);
    if (!FitsPictureLimits(box.width, box.height)) return QImage();
    const int w = int(box.width), h = int(box.height);
    // Where the warped picture's pixel (0, 0) lies in the box; values read
    // from documents may lie anywhere, so the sum is taken wide.
    const QPoint gridMin = mesh ? MinCornerOfPointList(mesh->edited) : QPoint();
    const QPoint quadMin = QuadMin(region.quad);
    const int64_t offX = mesh ? int64_t(gridMin.x()) : int64_t(quadMin.x()) - box.min.x();
    const int64_t offY = mesh ? int64_t(gridMin.y()) : int64_t(quadMin.y()) - box.min.y();

    // Only the outline box of the photo is taken; the warped picture drawn on
    // the whole photo would have been cut to the photo's area, so it is here.
    const QRect boxRect(box.min, QSize(w, h));
    // A warped picture that fills the whole box, all inside the photo (or
    // with no photo at all), replaces every pixel the photo would lend: it is
    // the result itself, and the box of the photo need not be copied first.
    if (!warped.isNull() && warped.format() == kSceneFormat && warped.size() == QSize(w, h) && offX == 0 &&
        offY == 0 && (photo.isNull() || photo.rect().contains(boxRect)))
        return warped;
    QImage result = photo.format() == kSceneFormat && photo.rect().contains(boxRect)
                        ? photo.copy(boxRect)
                        : CropBitmap(photo, box.min.x(), box.min.y(), w, h);
    const bool hasPhoto = !result.isNull();
    if (!hasPhoto) result = NewScenePicture(w, h);
    if (warped.isNull() || std::abs(offX) > kMaxPictureSide || std::abs(offY) > kMaxPictureSide) return result;
    // The warped picture replaces the pixels it covers, all four bytes,
    // within the photo's area.
    const QImage source = warped.depth() == 32 ? warped : warped.convertToFormat(kSceneFormat);
    const QPoint at{int(offX), int(offY)};
    QRect area = QRect(at, source.size()) & result.rect();
    if (hasPhoto) {
        constexpr int64_t kFar = int64_t(1) << 30;
        const QPoint photoAt(int(std::clamp(-int64_t(box.min.x()), -kFar, kFar)),
                             int(std::clamp(-int64_t(box.min.y()), -kFar, kFar)));
        area &= QRect(photoAt, photo.size());
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *from = reinterpret_cast<const uint32_t *>(source.constScanLine(y - at.y()));
        auto *to = reinterpret_cast<uint32_t *>(result.scanLine(y));
        std::copy_n(from + (area.left() - at.x()), area.width(), to + area.left());
    }
    return result;
}

bool ProRender(RegionRenderer &renderer, const ProductPanel &panel, const RegionPtr &region, LayingOptions options)
{
    if (!region) return false;
    TavPolygon &r = *region;
    if (r.pointCount <= 0 || r.points.empty()) {
        prompts().Message(kNoOutline, kPromptCaption, Icon::Question);
        return false;
    }
    if (r.kind == kShadowRegion) {
        ShowMessage(kShadowRefused);
        return false;
    }
    const PanelValues values = ReadPanel(panel, r);
    if (!HasRealSize(r)) {
        ShowMessage(kBadRealSize);
        return false;
    }
    if (values.picture.isNull()) {
        ShowMessage(kNoProductPicture);
        return false;
    }

    Scene &scene = renderer.scene();
    if (options.autoPerspective) {
        QuadPoints fitted;
        if (AutoFitQuad(r, fitted) & 0xFF) r.quad = fitted;
    }
    const TavPolygonMesh *mesh = scene.MeshOf(&r);
    QImage tile = TileProductPicture(r, mesh, values.picture, values.width, values.height, float(values.angle),
                                     values.offsets.x(), values.offsets.y());
    if (tile.isNull()) return false;

    const uint8_t mixBefore = r.mixFlag;
    r.mixFlag = 1;
    if (panel.EnvironmentColour()) tile = TintBitmap(tile, panel.SwatchColour());
    std::unique_ptr<UndoObject> undo = TextureUndoStep(region);

    if (r.kind == kModelRegion) {
        // Models keep their picture flat; they are warped when rendered.
        scene.undoStack.push_back(std::move(undo));
        r.texture = tile;
        if (const RegionPtr parent = r.Parent()) {
            ComposeCompositeModel(scene, *parent);
            renderer.RerenderRegion(parent);
            return true;
        }
        renderer.RerenderRegion(region);
        return true;
    }

    QImage warped;
    if (!mesh && IsQuadBoundingBox(r))
        warped = tile;
    else if (mesh)
        warped = WarpToMesh(mesh->columns, mesh->rows, mesh->source, mesh->edited, tile,
                            options.fastLaying ? WarpProgress() : renderer.Progress());
    else
        warped = WarpToQuad(tile, r.quad, renderer.Progress());
    if (options.resetProgress) renderer.view().SetProgressPosition(0);
    QImage texture = warped.isNull() ? QImage() : ComposeRegionImage(r, mesh, warped, scene.background);
    if (texture.isNull()) {
        // Nothing was laid: no undo step for it, and the region stays as it was.
        r.mixFlag = mixBefore;
        ShowMessage(kWarpFailed);
        return false;
    }
    scene.undoStack.push_back(std::move(undo));
    r.texture = texture;
    renderer.RerenderRegion(region);
    return true;
}

bool LayMaterial(RegionRenderer &renderer, const ProductPanel &panel, const RegionPtr &region,
                 const QString &productInfo, const std::function<void()> &beforeTiling)
{
    if (!region) return false;
    const bool refused = region->pointCount <= 0 || region->points.empty() || region->kind == kShadowRegion;
    if (!refused && beforeTiling) beforeTiling();
    LayingOptions options;
    options.resetProgress = false;
    if (!ProRender(renderer, panel, region, options)) return false;
    if (region->kind == kPlainRegion) region->partsInfo = CutToGbkBytes(productInfo, kPartsInfoBytes - 1);
    return true;
}

void PaintTextureBand(QPoint p1, QPoint p2, TavPolygon &region, const QImage &picture, bool fit, int productWidth,
                      int productHeight, float angle)
{
    if (region.texture.isNull() || picture.isNull() || !HasRealSize(region)) return;
    const Box box = QuadBox(region);
    if (!FitsPictureLimits(box.width, box.height)) return;
    QPoint tile = ProductTileSize(region, int(box.width), int(box.height), productWidth, productHeight);

    const QPoint a = aTransPoint(p1, region.quad), b = aTransPoint(p2, region.quad);
    const QuadPoints band = {p1, TransPoint(QPoint(b.x(), a.y()), region.quad), p2,
                             TransPoint(QPoint(a.x(), b.y()), region.quad)};
    const int64_t bw = std::abs(int64_t(b.x()) - a.x()) + 1, bh = std::abs(int64_t(b.y()) - a.y()) + 1;
    if (!FitsPictureLimits(bw, bh)) return;
    if (fit) {
        const double t = angle * 3.14159 / 180;
        tile = QPoint(Trunc(bw * std::cos(t) + bh * std::sin(t)), Trunc(bw * std::sin(t) + bh * std::cos(t)));
        // At 135, 180 and 270 degrees a side comes out 0 or less: nothing to lay.
        if (tile.x() <= 0 || tile.y() <= 0) return;
    }

    QImage bandPicture = TiledPicture(int(bw), int(bh), picture, tile, angle, QPoint(0, 0));

    const QImage warped = WarpToQuadQuiet(bandPicture, band);
    if (warped.isNull()) return;
    const QPoint lo = RegionMinCorner(region);
    const QPoint shift = QuadMin(band) - lo;
    QPolygonF polygon;
    for (const QPoint &p : band) polygon << QPointF(p - lo) + QPointF(kPixelCentre, kPixelCentre);

    QPainter painter(&region.texture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QBrush brush(warped);
    brush.setTransform(QTransform::fromTranslate(shift.x(), shift.y()));
    painter.setBrush(brush);
    painter.drawPolygon(polygon);
}

}  // namespace tav

#include "render/region_painting.h"

#include "platform/numbers.h"
#include "render/banded_painting.h"
#include "render/contours.h"
#include "render/coverage_paint.h"
#include "render/picture_limits.h"
#include "scene/bitmap_ops.h"
#include "scene/geometry.h"
#include "scene/scene.h"

#include <QPainter>

namespace tav {

namespace {

int OutlineCount(const TavPolygon &region, const std::vector<QPoint> &outline)
{
    return std::max(0, static_cast<int>(std::min<int64_t>(region.pointCount, static_cast<int64_t>(outline.size()))));
}

// A plain region's rendering kept as what it was lit from, painted as its
// picture would be: only the piece under the area it paints is lit, a few
// rows at a time, each few painted while still cached. False when that
// cannot be done: a picture the fill does not follow, or edge pixels the
// fill reads from the picture's other side (it tiles the plane).
bool PaintLitRows(const TavPolygon &region, const LitRendering &lit, QImage &target, QRect clip)
{
    const QImage &texture = lit.texture;
    if (region.kind != kPlainRegion || texture.format() != QImage::Format_RGB32 ||
        target.format() != QImage::Format_RGB32)
        return false;
    const RegionPlacement placement = PlaceRegion(region, region.points);
    const CoverageFill fill(region, placement.points, target);
    const QRect area = clip.isNull() ? fill.Area() : fill.Area().intersected(clip);
    if (area.isEmpty()) return true;
    if (!fill.Follows(texture)) return false;
    const QPoint origin = placement.origin;
    const int64_t top = int64_t(area.top()) - origin.y(), bottom = int64_t(area.bottom()) + 1 - origin.y();
    const int64_t left = int64_t(area.left()) - origin.x(), right = int64_t(area.right()) + 1 - origin.x();
    if (top < 0 || bottom > texture.height() || left < 0 || right > texture.width()) return false;
    // The texture's piece under the area as a picture of its own (a view,
    // nothing copied), lit as the same pixels of the whole picture are.
    const QImage piece(texture.constBits() + texture.bytesPerLine() * top + 4 * left, int(right - left),
                       int(bottom - top), texture.bytesPerLine(), texture.format());
    const QPoint pieceOrigin(int(origin.x() + left), int(origin.y() + top));
    ApplyLightMapReusing(QImage(), piece, lit.photo, int(lit.at.x() + left), int(lit.at.y() + top), lit.factor,
                         [&](const QImage &band, int from, int to) {
                             if (to > from)
                                 fill.Paint(band, pieceOrigin,
                                            QRect(area.left(), pieceOrigin.y() + from, area.width(), to - from));
                         });
    return true;
}

}  // namespace

RegionPlacement PlaceRegion(const TavPolygon &region, const std::vector<QPoint> &outline)
{
    RegionPlacement placement;
    const int n = OutlineCount(region, outline);
    placement.points.assign(outline.begin(), outline.begin() + n);
    if (region.kind == kModelRegion) {
        const QPoint ref = MinCornerOfPoints(region.quad.data(), 4);
        int64_t ox = int64_t(ref.x()) + region.offsetX, oy = int64_t(ref.y()) + region.offsetY;
        if (const RegionPtr parent = region.Parent()) {
            ox += parent->offsetX;
            oy += parent->offsetY;
        }
        placement.origin = QPoint(ClampedSum(ox, 0), ClampedSum(oy, 0));
        for (QPoint &p : placement.points)
            p = ScaledModelPoint(p, ref, placement.origin, region.scaleX, region.scaleY);
    } else if (region.kind == kShadowRegion) {
        const auto move = [&region](QPoint p) {
            return QPoint(ClampedSum(p.x(), region.offsetX), ClampedSum(p.y(), region.offsetY));
        };
        placement.origin = move(MinCornerOfPointList(placement.points));
        for (QPoint &p : placement.points) p = move(p);
    } else {
        placement.origin = MinCornerOfPointList(placement.points);
    }
    return placement;
}

void PaintRegionPicture(const TavPolygon &region, const QImage &source, QImage &target, const QImage &backdrop,
                        uint32_t ambientColour, const std::vector<QPoint> *outline, QRect clip)
{
    if (source.isNull() || target.isNull()) return;
    const RegionPlacement placement = PlaceRegion(region, outline ? *outline : region.points);
    QImage picture = source;
    if (region.kind == kModelRegion && region.reflection > 0)
        picture = CrossFadeBitmaps(picture, backdrop, placement.origin.x(), placement.origin.y(),
                                   static_cast<float>(region.reflection) / 100.0f);
    if (ambientColour != kNoAmbientTint) picture = TintBitmap(picture, ambientColour);

    // A model's contours are filled one by one; with one contour that is the
    // fill of one path, which its kept coverage paints as the painter does.
    if (region.kind != kModelRegion || RegionContours(region).size() <= 1) {
        PaintThroughCoverage(region, placement.points, picture, placement.origin, target, clip);
        return;
    }
    QBrush brush(picture);
    brush.setTransform(QTransform::fromTranslate(placement.origin.x(), placement.origin.y()));
    QRect area = PaintedArea(placement.points, target.rect());
    if (!clip.isNull()) area &= clip;
    PaintInBands(target, area, [&](QPainter &painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(brush);
        FillContours(painter, region, placement.points);
    });
}

void PaintRegionImage(const TavPolygon &region, QImage &target, const QImage &backdrop, uint32_t ambientColour)
{
    PaintRegionPicture(region, region.texture, target, backdrop, ambientColour);
}

void PaintRegionCache(const TavPolygon &region, QImage &target, const QImage &backdrop, uint32_t ambientColour,
                      const std::vector<QPoint> *outline, QRect clip)
{
    if (region.cached.isNull() && !outline && ambientColour == kNoAmbientTint)
        if (const auto *lit = dynamic_cast<const LitRendering *>(region.rendering.get());
            lit && PaintLitRows(region, *lit, target, clip))
            return;
    PaintRegionPicture(region, RenderingPicture(region), target, backdrop, ambientColour, outline, clip);
}

}  // namespace tav

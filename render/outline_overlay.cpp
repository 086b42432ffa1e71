#include "render/outline_overlay.h"

#include "platform/numbers.h"
#include "scene/geometry.h"
#include "scene/region_ops.h"
#include "scene/scene.h"

#include <QPainter>

namespace tav {

namespace {

QRgb OpaqueRgb(uint32_t colour)
{
    return qRgb(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// The points a region's outline is drawn from: a model's through its quad
// when it has a perspective and the vertex handle is idle.
std::vector<QPoint> OutlineSource(const TavPolygon &region, bool throughQuad)
{
    if (region.kind == kModelRegion && throughQuad && !IsQuadBoundingBox(region))
        return MapOutlineToQuad(region, region.quad);
    return region.points;
}

// Picture point to view point by the region's kind (model offset and scale,
// shadow offset).
QPoint Placed(const TavPolygon &region, QPoint p, QPoint q, float zoom)
{
    QPoint placed = p;
    if (region.kind == kModelRegion)
        placed = ScaledModelPoint(p, q, q + QPoint(region.offsetX, region.offsetY), region.scaleX, region.scaleY);
    else if (region.kind == kShadowRegion)
        placed = p + QPoint(region.offsetX, region.offsetY);
    return PictureToView(placed, zoom);
}

// Draws contours [firstContour, endContour) of `region` (its kind, offset and
// scale), starting at point firstPoint.
void DrawContours(OutlineOverlay &overlay, const TavPolygon &region, const std::vector<QPoint> &points,
                  int firstContour, int endContour, int firstPoint, float zoom, uint32_t colour)
{
    const QPoint q = MinCornerOfPoints(region.quad.data(), 4);
    const int n = static_cast<int>(points.size());
    int start = firstPoint;
    for (int c = firstContour; c < endContour && c < static_cast<int>(region.contourEnds.size()); ++c) {
        const int last = std::min(region.contourEnds[static_cast<size_t>(c)], n - 1);
        QPolygon contour;
        for (int i = std::max(start, 0); i <= last; ++i)
            contour << Placed(region, points[static_cast<size_t>(i)], q, zoom);
        if (!contour.isEmpty()) overlay.DrawPolyline(contour, true, colour);
        start = last + 1;
    }
}

}  // namespace

void OutlineOverlay::SetSize(QSize size)
{
    if (image_.size() == size) return;
    image_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
    drawn_ = QRect();
    changed_ = image_.rect();
}

void OutlineOverlay::Clear()
{
    if (drawn_.isEmpty()) return;
    QPainter painter(&image_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(drawn_, Qt::transparent);
    changed_ |= drawn_;
    drawn_ = QRect();
}

void OutlineOverlay::DrawPolyline(const QPolygon &points, bool closed, uint32_t colour, bool dotted)
{
    if (image_.isNull() || points.isEmpty()) return;
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QColor::fromRgb(OpaqueRgb(colour)));
    pen.setWidth(0);  // one pixel at any scale
    pen.setCapStyle(Qt::SquareCap);
    if (dotted) pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (points.size() == 1)
        painter.drawPoint(points.first());
    else if (closed)
        painter.drawPolygon(points);
    else
        painter.drawPolyline(points);
    const QRect area = points.boundingRect().adjusted(-1, -1, 1, 1) & image_.rect();
    drawn_ |= area;
    changed_ |= area;
}

bool OutlineOverlay::IsDrawnAt(int x, int y, uint32_t colour) const
{
    if (!image_.valid(x, y)) return false;
    return image_.pixel(x, y) == OpaqueRgb(colour);
}

QRect OutlineOverlay::TakeChanged()
{
    const QRect changed = changed_;
    changed_ = QRect();
    return changed;
}

QPoint PictureToView(QPoint p, float zoom)
{
    return QPoint(Trunc(static_cast<float>(p.x()) * zoom), Trunc(static_cast<float>(p.y()) * zoom));
}

QPoint ViewToPicture(QPoint v, float zoom)
{
    return QPoint(Trunc(static_cast<float>(v.x()) / zoom), Trunc(static_cast<float>(v.y()) / zoom));
}

bool DrawRegionOutline(OutlineOverlay &overlay, const TavPolygon &region, float zoom, uint32_t colour,
                       bool throughQuad)
{
    overlay.Clear();
    DrawContours(overlay, region, OutlineSource(region, throughQuad), 0, region.contourCount, 0, zoom, colour);
    return region.kind == kShadowRegion;
}

std::vector<QPoint> ShownOutlinePoints(const TavPolygon &region, float zoom, bool throughQuad)
{
    const std::vector<QPoint> source = OutlineSource(region, throughQuad);
    const QPoint q = MinCornerOfPoints(region.quad.data(), 4);
    std::vector<QPoint> shown;
    shown.reserve(source.size());
    for (const QPoint p : source) shown.push_back(Placed(region, p, q, zoom));
    return shown;
}

bool DrawPartOutline(OutlineOverlay &overlay, const Scene &scene, const TavPolygon &part, float zoom,
                     uint32_t colour, bool throughQuad)
{
    overlay.Clear();
    const RegionPtr parent = part.Parent();
    if (!parent) return false;
    const int c0 = ChildContourOffset(scene, part);
    const int p0 = ChildPointOffset(scene, part);
    DrawContours(overlay, *parent, OutlineSource(*parent, throughQuad), c0, c0 + part.contourCount, p0, zoom, colour);
    return parent->kind == kModelRegion;
}

void DrawPendingOutline(OutlineOverlay &overlay, const std::vector<QPoint> &points,
                        const std::vector<int32_t> &contourEnds, QPoint v, float zoom, uint32_t colour)
{
    overlay.Clear();
    const int n = static_cast<int>(points.size());
    int start = 0;
    for (const int32_t end : contourEnds) {
        QPolygon contour;
        for (int i = start; i <= std::min(end, n - 1); ++i) contour << PictureToView(points[size_t(i)], zoom);
        overlay.DrawPolyline(contour, true, colour);
        start = end + 1;
    }
    if (start < n) {
        QPolygon open;
        for (int i = start; i < n; ++i) open << PictureToView(points[size_t(i)], zoom);
        open << v;
        overlay.DrawPolyline(open, false, colour);
    }
}

void DrawBandOutline(OutlineOverlay &overlay, const QuadPoints &corners, float zoom)
{
    overlay.Clear();
    QPolygon band;
    for (const QPoint p : corners) band << PictureToView(p, zoom);
    overlay.DrawPolyline(band, true, 0x000000, true);
}

}  // namespace tav

namespace tav {

void DrawQuadOutline(OutlineOverlay &overlay, const std::array<QPoint, 4> &viewCorners)
{
    overlay.Clear();
    overlay.DrawPolyline(QPolygon{viewCorners[0], viewCorners[1], viewCorners[2], viewCorners[3]}, true, kQuadColour);
}

}  // namespace tav

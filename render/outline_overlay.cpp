#include "render/outline_overlay.h"

#include "platform/numbers.h"
#include "scene/geometry.h"
#include "scene/region_ops.h"
#include "scene/scene.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <cstring>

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

namespace {

// The side of a tile of the drawn record: small enough that a slanted line's
// tiles hold little more than the line, large enough that a repaint is a few
// dozen rectangles.
constexpr int kTile = 16;
// A slanted segment is recorded in pieces no wider across its run than this,
// so each piece's box stays near the line.
constexpr int kPiece = 8;

}  // namespace

void OutlineOverlay::Tiles::Mark(size_t at, int row)
{
    marked[at] = 1;
    top = Any() ? std::min(top, row) : row;
    bottom = std::max(bottom, row);
}

void OutlineOverlay::Tiles::Unmark()
{
    top = 0;
    bottom = -1;
}

void OutlineOverlay::SetSize(QSize size)
{
    if (size_ == size) return;
    size_ = size;
    // Made on the first drawing (Allocate): an overlay is as large as the
    // zoomed photo, and a window that never selects needs none.
    image_ = QImage();
    columns_ = (size.width() + kTile - 1) / kTile;
    rows_ = (size.height() + kTile - 1) / kTile;
    drawn_ = Tiles();
    drawn_.marked.assign(size_t(columns_) * size_t(rows_), 0);
    changed_ = Tiles();
    changed_.marked.assign(drawn_.marked.size(), 1);
    if (rows_ > 0) changed_.bottom = rows_ - 1;
}

bool OutlineOverlay::Allocate()
{
    if (!image_.isNull()) return true;
    // Zeroed pages from the system, transparent in this format: only the
    // pages an outline touches ever become resident.
    const qsizetype bytesPerLine = qsizetype(size_.width()) * qsizetype(sizeof(QRgb));
    void *pixels = std::calloc(size_t(size_.height()), size_t(bytesPerLine));
    if (!pixels) return false;
    image_ = QImage(static_cast<uchar *>(pixels), size_.width(), size_.height(), bytesPerLine,
                    QImage::Format_ARGB32_Premultiplied, [](void *p) { std::free(p); }, pixels);
    return !image_.isNull();
}

void OutlineOverlay::MarkDrawn(QRect area)
{
    area = area.adjusted(-2, -2, 2, 2) & QRect(QPoint(), size_);
    if (area.isEmpty()) return;
    for (int row = area.top() / kTile; row <= area.bottom() / kTile; ++row)
        for (int column = area.left() / kTile; column <= area.right() / kTile; ++column) {
            const size_t at = size_t(row) * size_t(columns_) + size_t(column);
            drawn_.Mark(at, row);
            changed_.Mark(at, row);
        }
}

std::vector<QRect> OutlineOverlay::TileRuns(const Tiles &tiles) const
{
    std::vector<QRect> runs;
    size_t band = 0;  // where the previous tile row's runs start
    for (int row = tiles.top; row <= tiles.bottom; ++row) {
        const size_t start = runs.size();
        const uint8_t *line = tiles.marked.data() + size_t(row) * size_t(columns_);
        for (int column = 0; column < columns_;) {
            if (!line[column]) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < columns_ && line[column]) ++column;
            runs.push_back(QRect(first * kTile, row * kTile, (column - first) * kTile, kTile) &
                           QRect(QPoint(), size_));
        }
        // A row with the same runs as the row above lengthens them, as a
        // region keeps its bands.
        const size_t count = runs.size() - start;
        bool same = start > band && count == start - band && runs[band].bottom() + 1 == row * kTile;
        for (size_t i = 0; same && i < count; ++i)
            same = runs[band + i].left() == runs[start + i].left() && runs[band + i].right() == runs[start + i].right();
        if (same) {
            for (size_t i = 0; i < count; ++i) runs[band + i].setBottom(runs[start + i].bottom());
            runs.resize(start);
        } else {
            band = start;
        }
    }
    return runs;
}

void OutlineOverlay::Clear()
{
    if (!drawn_.Any()) return;
    // Transparent is all-zero bytes in this format.
    const int bytes = int(sizeof(QRgb));
    for (const QRect &run : TileRuns(drawn_))
        for (int y = run.top(); y <= run.bottom(); ++y)
            std::memset(image_.scanLine(y) + size_t(run.left()) * bytes, 0, size_t(run.width()) * bytes);
    for (int row = drawn_.top; row <= drawn_.bottom; ++row)
        for (int column = 0; column < columns_; ++column) {
            const size_t at = size_t(row) * size_t(columns_) + size_t(column);
            if (drawn_.marked[at]) {
                changed_.Mark(at, row);
                drawn_.marked[at] = 0;
            }
        }
    drawn_.Unmark();
}

void OutlineOverlay::DrawPolyline(const QPolygon &points, bool closed, uint32_t colour, bool dotted)
{
    if (size_.isEmpty() || points.isEmpty() || !Allocate()) return;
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

    const auto markSegment = [this](QPoint a, QPoint b) {
        const int64_t dx = int64_t(b.x()) - a.x(), dy = int64_t(b.y()) - a.y();
        const int64_t across = std::min(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
        const int64_t pieces = across / kPiece + 1;
        QPoint from = a;
        for (int64_t i = 1; i <= pieces; ++i) {
            const QPoint to(int(a.x() + dx * i / pieces), int(a.y() + dy * i / pieces));
            MarkDrawn(QRect(from, to).normalized());
            from = to;
        }
    };
    if (points.size() == 1) MarkDrawn(QRect(points.first(), QSize(1, 1)));
    for (qsizetype i = 1; i < points.size(); ++i) markSegment(points[i - 1], points[i]);
    if (closed && points.size() > 2) markSegment(points.last(), points.first());
}

bool OutlineOverlay::IsDrawnAt(int x, int y, uint32_t colour) const
{
    if (!image_.valid(x, y)) return false;
    return image_.pixel(x, y) == OpaqueRgb(colour);
}

QRegion OutlineOverlay::TakeChanged()
{
    QRegion changed;
    if (!changed_.Any()) return changed;
    const std::vector<QRect> runs = TileRuns(changed_);
    // Row by row, left to right, never touching: the order a region keeps.
    if (!runs.empty()) changed.setRects(runs.data(), int(runs.size()));
    std::fill(changed_.marked.begin() + ptrdiff_t(changed_.top) * columns_,
              changed_.marked.begin() + ptrdiff_t(changed_.bottom + 1) * columns_, 0);
    changed_.Unmark();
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

#include "render/contour_fill.h"

#include "render/contours.h"
#include "render/region_transforms.h"
#include "scene/geometry.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace tav {

namespace {

QRect ValidArea(const QImage &target, QRect valid)
{
    return valid.isEmpty() ? target.rect() : valid.intersected(target.rect());
}

// The painter works in picture points and never touches a pixel outside the
// valid area.
void PreparePainter(QPainter &painter, QPoint origin, QRect area)
{
    painter.setClipRect(area);
    painter.translate(-origin);
    painter.setPen(Qt::NoPen);
}

// The fill is not anti-aliased: a pixel is painted when its centre lies
// inside. One whose centre lies on an upright or level edge is painted on
// the outline's top and left edges and not on its bottom and right ones, as
// the platform's polygon fill does; the painter decides such ties the other
// way, so the outline is drawn up and left by the painter's finest step
// (1/64 of a pixel).
constexpr double kTieBias = 1.0 / 64;

void DrawCircle(QPainter &painter, int x, int y, int r)
{
    painter.drawEllipse(QRect(QPoint(x - r, y - r), QPoint(x + r - 1, y + r - 1)));
}

}  // namespace

bool IsContourInsideOther(const TavPolygon &region, int k)
{
    const auto contours = RegionContours(region);
    if (k < 0 || k >= static_cast<int>(contours.size())) return false;
    const int end = region.contourEnds[static_cast<size_t>(k)];
    if (end < 0 || end >= static_cast<int>(region.points.size())) return false;
    const QPoint p = region.points[static_cast<size_t>(end)];
    for (int i = 0; i < static_cast<int>(contours.size()); ++i) {
        const ContourRange range = contours[static_cast<size_t>(i)];
        if (i == k || range.Size() == 0) continue;
        const std::vector<QPoint> contour(region.points.begin() + range.first, region.points.begin() + range.last + 1);
        if (PointInPolygon(contour, p.x(), p.y())) return true;
    }
    return false;
}

namespace {

template <typename Draw>
void ForEachRunPoint(int x1, int y1, int x2, int y2, Draw draw)
{
    if (x1 != x2) {
        const int from = std::min(x1, x2), to = std::max(x1, x2);
        for (int x = from; x <= to; ++x)
            draw(x, static_cast<int>(y1 + (int64_t(y2) - y1) * (int64_t(x) - x1) / (int64_t(x2) - x1)));
    } else if (y1 != y2) {
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) draw(x1, y);
    }
}

}  // namespace

std::vector<QPoint> CircleRunCentres(int x1, int y1, int x2, int y2)
{
    std::vector<QPoint> centres;
    ForEachRunPoint(x1, y1, x2, y2, [&](int x, int y) { centres.emplace_back(x, y); });
    return centres;
}

void DrawCircleRun(int x1, int y1, int x2, int y2, int r, QImage &target, QRgb colour)
{
    if (target.isNull()) return;
    QPainter painter(&target);
    PreparePainter(painter, QPoint(0, 0), target.rect());
    painter.setBrush(QColor::fromRgb(colour | 0xFF000000u));
    ForEachRunPoint(x1, y1, x2, y2, [&](int x, int y) { DrawCircle(painter, x, y, r); });
}

void FillRegionContours(const TavPolygon &region, QImage &target, const QImage &picture, QPoint origin, QRect valid)
{
    if (target.isNull() || picture.isNull()) return;
    QPainter painter(&target);
    PreparePainter(painter, origin, ValidArea(target, valid));
    QBrush brush(picture);
    brush.setTransform(QTransform::fromTranslate(origin.x(), origin.y()));
    painter.setBrush(brush);
    // Holes keep the target's pixels even where the contour around them is
    // painted: they are cut out of the painted area.
    const auto contours = RegionContours(region);
    std::vector<bool> hole(contours.size());
    QPainterPath holes;
    for (size_t i = 0; i < contours.size(); ++i) {
        hole[i] = contours[i].Size() > 0 && IsContourInsideOther(region, static_cast<int>(i));
        if (hole[i]) holes.addPolygon(ContourPolygon(region.points, contours[i], -kTieBias, -kTieBias));
    }
    if (!holes.isEmpty()) {
        QPainterPath paintable;
        paintable.addRect(QRectF(ValidArea(target, valid).translated(origin)));
        painter.setClipPath(paintable.subtracted(holes.simplified()));
    }
    for (size_t i = 0; i < contours.size(); ++i)
        if (contours[i].Size() > 0 && !hole[i])
            painter.drawPolygon(ContourPolygon(region.points, contours[i], -kTieBias, -kTieBias));
}

void PaintSoftEdges(TavPolygon &region, int r, QImage &target, QPoint origin, QRect valid)
{
    if (target.isNull()) return;
    const QRect area = ValidArea(target, valid);
    if (area.isEmpty()) return;
    const QImage keep = target.copy();
    TavPolygon inset = InsetRegionCopy(region, -2);
    const int radius = 2 * r;
    {
        QPainter painter(&target);
        PreparePainter(painter, origin, area);
        // A colour is read at the nearest valid pixel when an inset point
        // lies beyond the photo.
        const auto colourAt = [&](QPoint p) {
            const int x = std::clamp(p.x() - origin.x(), area.left(), area.right());
            const int y = std::clamp(p.y() - origin.y(), area.top(), area.bottom());
            return QColor::fromRgb(target.pixel(x, y) | 0xFF000000u);
        };
        for (const ContourRange range : RegionContours(inset)) {
            const int n = range.Size();
            if (n == 0) continue;
            painter.end();  // the colours are read from the target as painted so far
            std::vector<QColor> colours;
            colours.reserve(static_cast<size_t>(n));
            for (int j = 0; j < n; ++j) colours.push_back(colourAt(inset.points[static_cast<size_t>(range.first + j)]));
            painter.begin(&target);
            PreparePainter(painter, origin, area);
            for (int j = 0; j < n; ++j) {
                const QPoint a = inset.points[static_cast<size_t>(range.first + j)];
                const QPoint b = inset.points[static_cast<size_t>(range.first + (j + 1) % n)];
                painter.setBrush(colours[static_cast<size_t>(j)]);
                ForEachRunPoint(a.x(), a.y(), b.x(), b.y(), [&](int x, int y) { DrawCircle(painter, x, y, radius); });
            }
        }
    }
    FillRegionContours(region, target, keep, origin, area);
}

}  // namespace tav

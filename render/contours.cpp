/*
 * Splits a region's points into contours by their end indices and fills them. RegionContours turns
 * the end list into inclusive point ranges, and ContourPolygon shifts a range onto pixel centres.
 * FillContours draws model contours one by one, each with its own odd-even fill. Other regions are
 * drawn as one odd-even path, so a contour lying inside another is left unpainted.
 */
#include "render/contours.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace tav {

OutlineShape ShapeOf(const TavPolygon &region, const std::vector<QPoint> &points)
{
    return OutlineShape{points, region.contourEnds, region.contourCount, region.pointCount, region.kind};
}

std::vector<ContourRange> RegionContours(const TavPolygon &region)
{
    // Both counts are clamped to what their vectors hold, and negative counts become 0, so a
    // stored count never indexes past the points or the ends.
    const int points = std::max(0, static_cast<int>(std::min<int64_t>(region.pointCount,
                                                                        static_cast<int64_t>(region.points.size()))));
    const int count = std::max(0, static_cast<int>(std::min<int64_t>(region.contourCount,
                                                                       static_cast<int64_t>(region.contourEnds.size()))));
    std::vector<ContourRange> ranges;
    ranges.reserve(static_cast<size_t>(count));
    int previousEnd = -1;
    for (int i = 0; i < count; ++i) {
        // An end beyond the last point is cut down to it. Because previousEnd keeps the furthest
        // end seen, an end that goes backwards gives a range whose last lies before its first. For
        // example, ends {3, 7} give ranges 0-3 and 4-7.
        const int end = std::min(region.contourEnds[static_cast<size_t>(i)], points - 1);
        ranges.push_back(ContourRange{previousEnd + 1, end});
        previousEnd = std::max(previousEnd, end);
    }
    return ranges;
}

QPolygonF ContourPolygon(const std::vector<QPoint> &points, ContourRange range, double dx, double dy)
{
    QPolygonF polygon;
    polygon.reserve(range.Size());
    // Adds kPixelCentre on top of the caller's shift.
    dx += kPixelCentre;
    dy += kPixelCentre;
    for (int j = range.first; j <= range.last; ++j)
        polygon << QPointF(points[static_cast<size_t>(j)].x() + dx, points[static_cast<size_t>(j)].y() + dy);
    return polygon;
}

void FillContours(QPainter &painter, const TavPolygon &region, const std::vector<QPoint> &points)
{
    painter.setPen(Qt::NoPen);
    auto contours = RegionContours(region);
    // The points may be another outline than the region's own (a model seen
    // through its quad); no contour reaches past them.
    const int available = static_cast<int>(points.size());
    for (ContourRange &range : contours) range.last = std::min(range.last, available - 1);
    // Models skip the shared path, so their contours never cut holes in one another.
    if (region.kind == kModelRegion) {
        for (const ContourRange range : contours)
            if (range.Size() > 0) painter.drawPolygon(ContourPolygon(points, range), Qt::OddEvenFill);
        return;
    }
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const ContourRange range : contours)
        if (range.Size() > 0) path.addPolygon(ContourPolygon(points, range));
    painter.drawPath(path);
}

}  // namespace tav

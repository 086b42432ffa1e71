/*
 * Holds an outline while it is drawn. EditPoints are picture-coordinate points, and
 * EditContourEnds holds the index of the last point of each closed contour. Clicks arrive in view
 * coordinates and are divided by zoom before they are stored. The free helpers snap, search and
 * clamp points for the editing code.
 */
#include "forge/outline_editing.h"

#include "platform/numbers.h"

#include <QSize>
#include <cmath>
#include <cstdlib>

namespace tav {

void OutlineEditState::ClearOutline()
{
    EditPoints.clear();
    EditContourEnds.clear();
}

int OutlineEditState::CurrentContourStart() const
{
    // The current contour starts one past the last end. Example: ends {4} make it start at 5.
    return EditContourEnds.empty() ? 0 : EditContourEnds.back() + 1;
}

bool OutlineEditState::NearCurrentContourStart(QPoint view, float zoom) const
{
    const int s = CurrentContourStart();
    const int n = static_cast<int>(EditPoints.size());
    // A contour can close only once it has at least 3 points, and only within 2 view pixels of its
    // first point.
    if (n - s < 3) return false;
    const QPoint P = EditPoints[static_cast<size_t>(s)];
    return std::abs(Trunc(view.x() - P.x() * zoom)) <= 2 && std::abs(Trunc(view.y() - P.y() * zoom)) <= 2;
}

OutlineEditState::Click OutlineEditState::AddOutlineClick(QPoint view, float zoom)
{
    const QPoint p(Trunc(view.x() / zoom), Trunc(view.y() / zoom));
    // Duplicates are checked against every contour before closing is checked; neither kind of
    // click is stored.
    if (IndexOfPoint(EditPoints, p.x(), p.y()) >= 0) return Click::Duplicate;
    if (NearCurrentContourStart(view, zoom)) return Click::Closing;
    EditPoints.push_back(p);
    return Click::Added;
}

bool OutlineEditState::CloseContourAt(QPoint view, float zoom)
{
    if (EditPoints.empty() || OutlineInputClosed) return false;
    if (!NearCurrentContourStart(view, zoom)) return false;
    EditContourEnds.push_back(static_cast<int32_t>(EditPoints.size()) - 1);
    return true;
}

bool OutlineEditState::RemoveLastPoint()
{
    if (EditPoints.empty()) return false;
    EditPoints.pop_back();
    const int32_t n = static_cast<int32_t>(EditPoints.size());
    while (!EditContourEnds.empty() && EditContourEnds.back() >= n) EditContourEnds.pop_back();
    // The vertex under the handle is gone: the handle names none until the
    // next hover or selection, so a drag or an arrow key moves no other one.
    if (CurrentVertex >= n) CurrentVertex = -1;
    return true;
}

QPoint OrthogonalPoint(QPoint view, QPoint last, float zoom)
{
    const float lx = last.x() * zoom, ly = last.y() * zoom;
    if (float(view.x()) == lx && float(view.y()) == ly) return view;
    const float a = std::atan2(view.y() - ly, view.x() - lx);
    // An angle between about π/4 and 3π/4 either way snaps vertically, keeping the last x; any
    // other angle keeps the last y. Example: last (0,0), view (3,10) gives (0,10).
    if (std::fabs(a) > 0.785f && std::fabs(a) < 2.355f) return QPoint(Trunc(lx), view.y());
    return QPoint(view.x(), Trunc(ly));
}

int IndexOfPoint(const std::vector<QPoint> &points, int x, int y)
{
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i] == QPoint(x, y)) return static_cast<int>(i);
    return -1;
}

QPoint ClampToPhoto(QPoint view, QSize photo, float zoom)
{
    int x = std::max(view.x(), 0), y = std::max(view.y(), 0);
    if (x >= photo.width() * zoom) x = Trunc(photo.width() * zoom - 1);
    if (y >= photo.height() * zoom) y = Trunc(photo.height() * zoom - 1);
    // The final max keeps a zero-sized photo from giving −1.
    return QPoint(std::max(x, 0), std::max(y, 0));
}

}  // namespace tav

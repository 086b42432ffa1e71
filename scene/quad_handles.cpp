/*
 * Computes where a quad's eight perspective handles stand in the view, and moves them one drag
 * step at a time. QuadHandlePositions offsets, zooms and shifts the four corners by origin, then
 * derives the four edge handles as corner midpoints. DragQuadHandle takes that same eight-point
 * array, moves one handle and brings the related handles back into line. HandleToQuadCorner maps a
 * handle's view point back to a picture point. HandlesOutside tests handle rectangles against one
 * axis of the working area. The functions keep no state.
 */
#include "scene/quad_handles.h"

#include "platform/numbers.h"

namespace tav {

std::array<QPoint, 8> QuadHandlePositions(const std::array<QPoint, 4> &quad, QPoint offset, float zoom, QPoint origin)
{
    std::array<QPoint, 8> at{};
    for (int i = 0; i < 4; ++i) {
        const QPoint p = quad[size_t(i)] + offset;
        // Zoom is applied after the offset, and origin is added unscaled. For example, corner (10,
        // 5) with offset (2, 3), zoom 2 and origin (100, 50) gives (124, 66).
        at[size_t(i)] = origin + QPoint(Trunc(p.x() * zoom), Trunc(p.y() * zoom));
    }
    // Handles 4..7 sit on corners 0-1, 2-3, 0-3 and 1-2. DragQuadHandle's pairs and midpoint
    // tables rely on this same pairing. For example, corners (10, 20) and (30, 20) put handle 4 at
    // (20, 20).
    at[4] = EdgeHandleMidpoint(at[0], at[1]);
    at[5] = EdgeHandleMidpoint(at[2], at[3]);
    at[6] = EdgeHandleMidpoint(at[0], at[3]);
    at[7] = EdgeHandleMidpoint(at[1], at[2]);
    return at;
}

QPoint EdgeHandleMidpoint(QPoint a, QPoint b)
{
    return QPoint(Trunc((a.x() + b.x()) * 0.5), Trunc((a.y() + b.y()) * 0.5));
}

QPoint MoveHandlePosition(QPoint node5, QPoint node6, QSize handle)
{
    // The centre uses integer halves, and half the handle size is taken off so the handle's middle
    // lands on it. For example, (10, 0) and (10, 40) with an 8x8 handle give (6, 16).
    const QPoint centre((node5.x() + node6.x()) / 2, (node5.y() + node6.y()) / 2);
    return centre - QPoint(handle.width() / 2, handle.height() / 2);
}

QPoint HandleToQuadCorner(QPoint view, QPoint offset, float zoom)
{
    // This undoes the zoom and offset of QuadHandlePositions but not origin, so the view point
    // must be relative to the view's (0, 0). Zoom must be nonzero.
    return QPoint(Trunc(view.x() / zoom - offset.x()), Trunc(view.y() / zoom - offset.y()));
}

bool HandlesOutside(const std::vector<QRect> &handles, int extent, bool horizontally)
{
    for (const QRect &h : handles) {
        const int start = horizontally ? h.x() : h.y();
        const int size = horizontally ? h.width() : h.height();
        // Touching an edge still counts as inside. With extent 100, x 90 and width 10 is inside,
        // while width 11 is outside. An empty list gives false.
        if (start < 0 || start + size > extent) return true;
    }
    return false;
}

}  // namespace tav

#include <cmath>

namespace tav {

std::array<QPoint, 8> DragQuadHandle(std::array<QPoint, 8> at, int k, QPoint delta, bool constrain, bool upright)
{
    // Any k outside 0..7 returns the handles unchanged.
    if (k < 0 || k > 7) return at;
    if (constrain) {
        // Under constraint, the top and bottom edge handles (4, 5) lose their sideways part, and
        // the side handles (6, 7) lose their vertical part.
        if (k == 4 || k == 5) delta.setX(0);
        if (k == 6 || k == 7) delta.setY(0);
    }
    // The corners are kept as they were before the move, because an edge drag needs the old edge's
    // length and direction.
    const QPoint before0 = at[0], before1 = at[1], before2 = at[2], before3 = at[3];
    at[size_t(k)] += delta;
    const QPoint q = at[size_t(k)];
    // The dragged corner's neighbours share its row or column. Dragging corner 0 sets corner 1's y
    // (the top edge) and corner 3's x (the left edge).
    if (upright && k < 4) {
        switch (k) {
        case 0: at[1].setY(q.y()); at[3].setX(q.x()); break;
        case 1: at[0].setY(q.y()); at[2].setX(q.x()); break;
        case 2: at[3].setY(q.y()); at[1].setX(q.x()); break;
        default: at[2].setY(q.y()); at[0].setX(q.x()); break;
        }
    }
    if (k >= 4) {
        // The edge's corners keep their distance and direction, centred on it.
        static constexpr int pairs[4][2] = {{0, 1}, {2, 3}, {3, 0}, {1, 2}};
        const std::array<QPoint, 4> before{before0, before1, before2, before3};
        const int ia = pairs[k - 4][0], ib = pairs[k - 4][1];
        const QPoint d = before[size_t(ib)] - before[size_t(ia)];
        // The corners are placed half the old edge length either side of the moved handle, along
        // the old direction. For example, old corners (0, 0) and (20, 0) with handle 4 moved to
        // (10, 5) give theta 0 and half 10, so the corners become (0, 5) and (20, 5).
        const double theta = std::atan2(double(d.y()), double(d.x()));
        const double half = std::sqrt(double(d.x()) * d.x() + double(d.y()) * d.y()) * 0.5;
        at[size_t(ia)] = QPoint(Trunc(q.x() - std::cos(theta) * half), Trunc(q.y() - std::sin(theta) * half));
        at[size_t(ib)] = QPoint(Trunc(q.x() + std::cos(theta) * half), Trunc(q.y() + std::sin(theta) * half));
    } else {
        // Each row lists the two edge handles that touch that corner. They are recomputed from the
        // corners after any upright adjustment.
        static constexpr int edges[4][2] = {{4, 6}, {4, 7}, {5, 7}, {5, 6}};
        const auto midpoint = [&](int edge) {
            switch (edge) {
            case 4: return EdgeHandleMidpoint(at[0], at[1]);
            case 5: return EdgeHandleMidpoint(at[2], at[3]);
            case 6: return EdgeHandleMidpoint(at[0], at[3]);
            default: return EdgeHandleMidpoint(at[1], at[2]);
            }
        };
        for (const int edge : edges[k]) at[size_t(edge)] = midpoint(edge);
    }
    return at;
}

}  // namespace tav

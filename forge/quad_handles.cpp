/*
 * Places a quad's eight handles in view pixels and maps a dragged corner back to a picture point.
 * It also centres the move handle between two edge handles and tests whether handles leave the
 * view.
 */
#include "forge/quad_handles.h"

#include "platform/numbers.h"

namespace tav {

std::array<QPoint, 8> QuadHandlePositions(const std::array<QPoint, 4> &quad, QPoint offset, float zoom, QPoint origin)
{
    std::array<QPoint, 8> at{};
    for (int i = 0; i < 4; ++i) {
        const QPoint p = quad[size_t(i)] + offset;
        // For example, corner (10,20) with offset (5,0) at zoom 2 lands at origin+(30,40).
        at[size_t(i)] = origin + QPoint(Trunc(p.x() * zoom), Trunc(p.y() * zoom));
    }
    // The midpoints come from corners already placed in view pixels: 4 on edge 0–1, 5 on 2–3, 6 on
    // 0–3, 7 on 1–2.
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
    const QPoint centre((node5.x() + node6.x()) / 2, (node5.y() + node6.y()) / 2);
    return centre - QPoint(handle.width() / 2, handle.height() / 2);
}

QPoint HandleToQuadCorner(QPoint view, QPoint offset, float zoom)
{
    // This reverses the corner mapping without the origin. For example, (30,40) at zoom 2 with
    // offset (5,0) gives (10,20).
    return QPoint(Trunc(view.x() / zoom - offset.x()), Trunc(view.y() / zoom - offset.y()));
}

bool HandlesOutside(const std::vector<QRect> &handles, int extent, bool horizontally)
{
    for (const QRect &h : handles) {
        const int start = horizontally ? h.x() : h.y();
        const int size = horizontally ? h.width() : h.height();
        // Along the chosen axis, a handle counts as outside if it starts before 0 or ends past the
        // extent.
        if (start < 0 || start + size > extent) return true;
    }
    return false;
}

}  // namespace tav

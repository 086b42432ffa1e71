/*
 * Maps between the picture and its place in the view. ComputeMaptoolView gives the zoom and the
 * centred rectangle, and every other function reads that rectangle and scale: to clip drags, to
 * turn a selection into picture pixels, or to turn the perspective handles' centres into a quad.
 * Handles are stored by their top-left corners, with corners at indices 0–3 and edge midpoints at
 * 4–7. Dragging a corner or an edge keeps the edge handles at the means of their corners.
 */
#include "placement/maptool_view.h"

#include "platform/numbers.h"

#include <algorithm>
#include <cmath>

namespace tav {

MaptoolView ComputeMaptoolView(QSize picture, QSize view)
{
    MaptoolView v;
    const int w = picture.width(), h = picture.height();
    const int cw = view.width(), ch = view.height();
    if (w <= cw && h <= ch) {
        v.zoom = 100;
    } else if (w > 0 && h > 0 && ch > 0 &&
               static_cast<float>(w) / static_cast<float>(h) > static_cast<float>(cw) / static_cast<float>(ch)) {
        // The picture's shape is wider than the view's, so the width binds: an 800×400 picture in
        // a 400×400 view gets 400·100/800 = 50 %.
        v.zoom = Trunc(static_cast<double>(cw) * 100.0 / w);
    } else if (h > 0) {
        // Otherwise the height binds. A zero view height with h > 0 lands here and gives zoom 0,
        // and a zero-height picture keeps 100.
        v.zoom = Trunc(static_cast<double>(ch) * 100.0 / h);
    }
    // The zoom is truncated to a whole percent before the scale is derived: 400·100/850 = 47.05
    // becomes 47 and scale 0.47.
    v.scale = static_cast<float>(v.zoom * 0.01);
    const double ws = w * static_cast<double>(v.scale), hs = h * static_cast<double>(v.scale);
    // Leftover space is halved and truncated: a 500-wide view with a 400-wide scaled picture gives
    // left 50 and right 450. Left is 0 when nothing is left over.
    v.picture.left = cw > ws ? Trunc((cw - ws) * 0.5) : 0;
    v.picture.top = ch > hs ? Trunc((ch - hs) * 0.5) : 0;
    v.picture.right = Trunc(ws + v.picture.left);
    v.picture.bottom = Trunc(hs + v.picture.top);
    return v;
}

std::optional<EdgeRect> SelectionFromDrag(const MaptoolView &view, QPoint press, QPoint release)
{
    const EdgeRect &p = view.picture;
    EdgeRect drag{std::min(press.x(), release.x()), std::min(press.y(), release.y()),
                  std::max(press.x(), release.x()), std::max(press.y(), release.y())};
    // Refused only when the drag misses the picture entirely; a drag that just touches an edge is
    // kept and clips to zero width.
    if (drag.left > p.right || drag.top > p.bottom || drag.right < p.left || drag.bottom < p.top) return std::nullopt;
    return EdgeRect{std::max(drag.left, p.left), std::max(drag.top, p.top), std::min(drag.right, p.right),
                    std::min(drag.bottom, p.bottom)};
}

std::optional<PixelRect> CropRectOfSelection(const MaptoolView &view, const EdgeRect &selection)
{
    const EdgeRect &p = view.picture;
    // Edges are put in order first, because handle drags can cross them, and then clipped to the
    // picture.
    const int left = std::max(std::min(selection.left, selection.right), p.left);
    const int right = std::min(std::max(selection.left, selection.right), p.right);
    const int top = std::max(std::min(selection.top, selection.bottom), p.top);
    const int bottom = std::min(std::max(selection.top, selection.bottom), p.bottom);
    const double s = view.scale;
    // A scale of 0 (zoom 0) or NaN gives no rectangle instead of a division by it.
    if (!(s > 0)) return std::nullopt;
    // Offsets and sizes are divided by the scale and truncated: at scale 0.5, view edges 60..160
    // with picture.left 10 give x 100 and width 200.
    PixelRect r{Trunc((left - p.left) / s), Trunc((top - p.top) / s), Trunc((right - left) / s),
                Trunc((bottom - top) / s)};
    if (r.width < 1 || r.height < 1) return std::nullopt;
    return r;
}

QPoint HandleCentre(QPoint topLeft) { return topLeft + QPoint(kHandleSize / 2, kHandleSize / 2); }
QPoint HandlePlaceForCentre(QPoint centre) { return centre - QPoint(kHandleSize / 2, kHandleSize / 2); }
// Integer division truncates toward zero, so a negative odd sum rounds up: (−3 + 0)/2 = −1.
QPoint MeanPoint(QPoint a, QPoint b) { return QPoint((a.x() + b.x()) / 2, (a.y() + b.y()) / 2); }

HandlePlaces SelectionHandles(const EdgeRect &s)
{
    const QPoint tl(s.left, s.top), tr(s.right, s.top), br(s.right, s.bottom), bl(s.left, s.bottom);
    // The order matches the handle numbering that DragSelectionHandle switches on: corners
    // clockwise from top-left, then the top, bottom, left and right midpoints.
    const QPoint centres[kHandleCount] = {tl, tr, br, bl, MeanPoint(tl, tr), MeanPoint(br, bl), MeanPoint(bl, tl),
                                          MeanPoint(tr, br)};
    HandlePlaces places;
    for (int i = 0; i < kHandleCount; ++i) places[i] = HandlePlaceForCentre(centres[i]);
    return places;
}

EdgeRect DragSelectionHandle(const EdgeRect &selection, int handle, QPoint c)
{
    EdgeRect s = selection;
    // Cases 0–3 move a corner's two edges and 4–7 move one edge; any other index returns the
    // selection unchanged. Edges may cross here.
    switch (handle) {
    case 0: s.left = c.x(); s.top = c.y(); break;
    case 1: s.right = c.x(); s.top = c.y(); break;
    case 2: s.right = c.x(); s.bottom = c.y(); break;
    case 3: s.left = c.x(); s.bottom = c.y(); break;
    case 4: s.top = c.y(); break;
    case 5: s.bottom = c.y(); break;
    case 6: s.left = c.x(); break;
    case 7: s.right = c.x(); break;
    default: break;
    }
    return s;
}

namespace {
// Each edge handle with its first and second corner.
constexpr int kEdgeCorners[4][2] = {{0, 1}, {2, 3}, {3, 0}, {1, 2}};

void PlaceEdgeHandle(HandlePlaces &places, int edge)
{
    // Valid only for edges 4–7, since edge − 4 indexes kEdgeCorners. The mean of two top-left
    // places is itself a top-left place, because all handles share one size.
    places[edge] = MeanPoint(places[kEdgeCorners[edge - 4][0]], places[kEdgeCorners[edge - 4][1]]);
}
}  // namespace

HandlePlaces SkewHandlesForPicture(const EdgeRect &picture)
{
    HandlePlaces places;
    places[0] = HandlePlaceForCentre(QPoint(picture.left, picture.top));
    places[1] = HandlePlaceForCentre(QPoint(picture.right, picture.top));
    places[2] = HandlePlaceForCentre(QPoint(picture.right, picture.bottom));
    places[3] = HandlePlaceForCentre(QPoint(picture.left, picture.bottom));
    // The edge handles are placed after all four corners, since each is derived from two of them.
    for (int edge = 4; edge < kHandleCount; ++edge) PlaceEdgeHandle(places, edge);
    return places;
}

void DragSkewHandle(HandlePlaces &places, int handle, QPoint place, bool orthogonal)
{
    if (handle < 0 || handle >= kHandleCount) return;
    // Shift keeps the old coordinate across the allowed direction: top and bottom handles keep
    // their x, side handles keep their y.
    if (orthogonal && (handle == 4 || handle == 5)) place.setX(places[handle].x());
    if (orthogonal && (handle == 6 || handle == 7)) place.setY(places[handle].y());
    places[handle] = place;
    if (handle < 4) {
        // The edges that meet at the corner.
        static constexpr int kEdgesOfCorner[4][2] = {{4, 6}, {4, 7}, {5, 7}, {5, 6}};
        // A corner only feeds the two edges it ends; for example, top-left recomputes top (4) and
        // left (6).
        for (int edge : kEdgesOfCorner[handle]) PlaceEdgeHandle(places, edge);
        return;
    }
    QPoint &first = places[kEdgeCorners[handle - 4][0]];
    QPoint &second = places[kEdgeCorners[handle - 4][1]];
    // The edge's two corners are recentred on the handle with their vector kept, each placed half
    // the length along the angle on either side. Corners (0,0) and (100,0) with the handle moved
    // to (50,20) give (0,20) and (100,20); truncation may shorten the edge by a pixel.
    const double dx = second.x() - first.x(), dy = second.y() - first.y();
    const double a = std::atan2(dy, dx), half = std::sqrt(dx * dx + dy * dy) * 0.5;
    const double hx = std::cos(a) * half, hy = std::sin(a) * half;
    first = QPoint(Trunc(place.x() - hx), Trunc(place.y() - hy));
    second = QPoint(Trunc(place.x() + hx), Trunc(place.y() + hy));
    const bool topOrBottom = handle == 4 || handle == 5;
    // Moving the top or bottom edge moved its corners, so the left and right edge handles are
    // recomputed, and the other way round.
    for (int edge : topOrBottom ? std::array<int, 2>{6, 7} : std::array<int, 2>{4, 5}) PlaceEdgeHandle(places, edge);
}

std::array<QPoint, 4> SkewQuadInPicture(const MaptoolView &view, const HandlePlaces &places)
{
    std::array<QPoint, 4> quad;
    for (int i = 0; i < 4; ++i) {
        const QPoint c = HandleCentre(places[i]);
        // The handle's centre, offset from the picture, is divided by the scale and rounded half
        // up: an offset of 10 at scale 0.3 gives 33.
        quad[i] = QPoint(RoundHalfUp(static_cast<float>((c.x() - view.picture.left) / view.scale)),
                         RoundHalfUp(static_cast<float>((c.y() - view.picture.top) / view.scale)));
    }
    return quad;
}

}  // namespace tav

#pragma once
// The pattern generator's view: where the picture lies in the view at which
// zoom, the selection rectangle drawn over it, the eight handles and the quad
// they give the perspective correction. Plain numbers, apart from the widgets.
#include <QPoint>
#include <QSize>
#include <array>
#include <optional>

namespace tav {

// A rectangle by its edges, in view coordinates; right and bottom are edges,
// not the last pixel inside.
struct EdgeRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const EdgeRect &) const = default;
};

struct MaptoolView {
    int zoom = 100;      // percent
    float scale = 1.0f;  // zoom / 100
    EdgeRect picture;    // where the picture lies in the view
    bool operator==(const MaptoolView &) const = default;
};

// The picture never grows: 100 % when it fits, else shrunk to the view's
// width or height, whichever binds first; centred.
MaptoolView ComputeMaptoolView(QSize picture, QSize view);

// The selection made by a drag from press to release: the rectangle the two
// points span, clipped to the picture. None when it lies wholly right of or
// below the picture, or wholly left of or above it.
std::optional<EdgeRect> SelectionFromDrag(const MaptoolView &view, QPoint press, QPoint release);

// The picture pixels a selection crops: (x, y, width, height), the selection
// taken with its edges in order and clipped to the picture. None when less
// than one pixel remains either way.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect &) const = default;
};
std::optional<PixelRect> CropRectOfSelection(const MaptoolView &view, const EdgeRect &selection);

// --- handles -----------------------------------------------------------------
// node1..node8: corners top-left, top-right, bottom-right, bottom-left, then
// the midpoints of the top, bottom, left and right edges. A handle is placed
// by its top-left corner; its centre is that plus half its size.
constexpr int kHandleSize = 10;
constexpr int kHandleCount = 8;
using HandlePlaces = std::array<QPoint, kHandleCount>;  // top-left corners

QPoint HandleCentre(QPoint topLeft);
QPoint HandlePlaceForCentre(QPoint centre);
// The truncated mean of two points.
QPoint MeanPoint(QPoint a, QPoint b);

// The handles of a selection: its corners and edge midpoints.
HandlePlaces SelectionHandles(const EdgeRect &selection);
// A selection handle dragged so that its centre lies at `centre`: the
// matching corner or edge of the selection follows (the edge handles only
// across their edge).
EdgeRect DragSelectionHandle(const EdgeRect &selection, int handle, QPoint centre);

// The perspective handles at the start: corners on the picture's corners,
// each edge handle at the mean of its corner handles' places.
HandlePlaces SkewHandlesForPicture(const EdgeRect &picture);
// A perspective handle dragged to a new place. With `orthogonal` (Shift) the
// top and bottom edge handles move only up and down and the side handles only
// sideways. A corner takes its two edge handles along; an edge handle carries
// its edge, direction and length kept, centred on the handle.
void DragSkewHandle(HandlePlaces &places, int handle, QPoint place, bool orthogonal);

// The quad of the corner handles in picture pixels, each centre rounded half up.
std::array<QPoint, 4> SkewQuadInPicture(const MaptoolView &view, const HandlePlaces &places);

}  // namespace tav

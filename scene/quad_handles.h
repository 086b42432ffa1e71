#pragma once
// The arithmetic of the perspective handles, apart from the widgets: where
// the eight handles and the move handle stand for a quad at a zoom, how the
// quad is read back from the corner handles, and whether handles lie outside
// the working area. Handle positions are top-left corners; `origin` is where
// the view's (0, 0) lies in the handles' parent.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>
#include <vector>

namespace tav {

using HandleCorners = std::array<QPoint, 4>;

// Top-left corners of node1..node8 for the quad shown at quad + offset, times z.
std::array<QPoint, 8> QuadHandlePositions(const std::array<QPoint, 4> &quad, QPoint offset, float zoom, QPoint origin);

// The edge handles' midpoints of the corner handles (node5..node8).
QPoint EdgeHandleMidpoint(QPoint a, QPoint b);

// Top-left corner of the move handle: centred halfway between node5 and node6.
QPoint MoveHandlePosition(QPoint node5, QPoint node6, QSize handle);

// A corner's picture point read back from its handle's view point.
QPoint HandleToQuadCorner(QPoint view, QPoint offset, float zoom);

// True when any handle rectangle leaves 0..extent along that axis.
bool HandlesOutside(const std::vector<QRect> &handles, int extent, bool horizontally);

}  // namespace tav

namespace tav {

// One drag step of handle k (0..7 for node1..node8) by `delta` over the
// handles' top-left corners. `constrain` (Shift, or a picture model) keeps
// the top and bottom edges moving only up and down and the side edges only
// sideways; `upright` (a picture model) keeps the corners a rectangle. An
// edge carries its two corners along, centred on it; a corner brings its two
// neighbouring edge handles back to their midpoints.
std::array<QPoint, 8> DragQuadHandle(std::array<QPoint, 8> at, int k, QPoint delta, bool constrain, bool upright);

}  // namespace tav

#pragma once
// The edit state of the authoring window: the outline being drawn (or the
// selected region's outline), its contour ends, the vertex under the vertex
// handle, the laying band, and the rules of outlining by mouse (closing near
// the first point, the orthogonal constraint, duplicate points). The window's
// widgets mirror it; tests drive it without them.
#include <QPoint>
#include <QSize>
#include <cstdint>
#include <vector>

namespace tav {

class OutlineEditState {
public:
    std::vector<QPoint> EditPoints;        // picture points, contour after contour
    std::vector<int32_t> EditContourEnds;  // last point of each closed contour, rising
    bool OutlineInputClosed = true;
    bool VertexHandleIdle = true;
    int32_t CurrentVertex = 0;
    bool BandArmed = false;
    QPoint BandStart, BandEnd;

    // Empties the outline; the flags stay.
    void ClearOutline();
    // First point of the contour being drawn.
    int CurrentContourStart() const;
    // True when the contour being drawn has 3 or more points and the view
    // point lies within 2 view pixels of its first point each way.
    bool NearCurrentContourStart(QPoint view, float zoom) const;

    enum class Click { Added, Duplicate, Closing };
    // An outline click at the view point (constraint applied by the caller).
    Click AddOutlineClick(QPoint view, float zoom);
    // The release: closes the contour being drawn when it is near its first
    // point; true when it did.
    bool CloseContourAt(QPoint view, float zoom);
    // Esc: the last point goes, and with it a contour end that would lie past
    // the points. False when there is no point.
    bool RemoveLastPoint();
};

// The orthogonal constraint: the view point snapped to the row or the column
// of the last point (held as a picture point) by the angle of the move.
QPoint OrthogonalPoint(QPoint view, QPoint last, float zoom);

// Index of the first point equal to (x, y), -1 when none.
int IndexOfPoint(const std::vector<QPoint> &points, int x, int y);

// A view point held inside the photo shown at the zoom (the pointer-move rule).
QPoint ClampToPhoto(QPoint view, QSize photo, float zoom);

}  // namespace tav

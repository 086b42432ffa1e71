// The rules of outlining by mouse, without the window.
#include "forge/outline_editing.h"
#include "scene/quad_handles.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

// Each round runs at zoom 1 and then zoom 2. view() scales photo coordinates by the zoom, so the
// same clicks land twice as far apart at zoom 2, while the closing distance is still measured in
// view pixels.
TEST(OutlineEditState, ClosingNeedsThreePointsAndTwoViewPixels)
{
    for (const float zoom : {1.0f, 2.0f}) {
        OutlineEditState s;
        s.OutlineInputClosed = false;
        const auto view = [&](int x, int y) { return QPoint(int(x * zoom), int(y * zoom)); };
        EXPECT_EQ(s.AddOutlineClick(view(10, 10), zoom), OutlineEditState::Click::Added);
        EXPECT_EQ(s.AddOutlineClick(view(50, 10), zoom), OutlineEditState::Click::Added);
        // Clicking the point just added a second time is reported as a duplicate and adds nothing.
        EXPECT_EQ(s.AddOutlineClick(view(50, 10), zoom), OutlineEditState::Click::Duplicate);
        // With two points a click next to the first adds a third.
        EXPECT_EQ(s.AddOutlineClick(view(10, 10) + QPoint(2, 2), zoom), OutlineEditState::Click::Added);
        EXPECT_EQ(s.EditPoints.size(), 3u);
        // A click three view pixels to the right of the first point is too far to close the
        // contour; (-2, 1) is near enough.
        EXPECT_FALSE(s.CloseContourAt(view(10, 10) + QPoint(3, 0), zoom));
        EXPECT_TRUE(s.CloseContourAt(view(10, 10) + QPoint(-2, 1), zoom));
        // The stored end is the index of the contour's last point, here 2 for points 0 to 2.
        EXPECT_EQ(s.EditContourEnds, std::vector<int32_t>{2});
        // The next contour starts after the end; a point of any contour is a duplicate.
        EXPECT_EQ(s.CurrentContourStart(), 3);
        EXPECT_EQ(s.AddOutlineClick(view(50, 10), zoom), OutlineEditState::Click::Duplicate);
        // These become points 3, 4 and 5, which make up the second contour.
        for (const QPoint p : {QPoint(100, 100), QPoint(120, 100), QPoint(120, 120)})
            EXPECT_EQ(s.AddOutlineClick(view(p.x(), p.y()), zoom), OutlineEditState::Click::Added);
        // At zoom 1 the click lands at (100, 102), two view pixels below the contour's first
        // point, and is reported as closing. At zoom 2 it lands at (200, 203), three pixels below
        // (200, 200), so it is simply added.
        EXPECT_EQ(s.AddOutlineClick(view(100, 101) + QPoint(0, 1), zoom), zoom == 1.0f ? OutlineEditState::Click::Closing
                                                                        : OutlineEditState::Click::Added);
    }
}

TEST(OutlineEditState, EscNeverLeavesAnEndPastThePoints)
{
    OutlineEditState s;
    s.EditPoints = {{0, 0}, {10, 0}, {10, 10}, {20, 20}};
    s.EditContourEnds = {2};
    // The current vertex is the last point, which the first removal takes away.
    s.CurrentVertex = 3;
    EXPECT_TRUE(s.RemoveLastPoint());
    EXPECT_EQ(s.EditContourEnds, std::vector<int32_t>{2});
    // Removing point 3 leaves points 0 to 2, so end 2 still fits. The current vertex no longer
    // exists, though, and goes back to -1.
    EXPECT_EQ(s.CurrentVertex, -1);
    EXPECT_TRUE(s.RemoveLastPoint());
    // Removing point 2 would leave end 2 past the last point, so the end is dropped along with it.
    EXPECT_TRUE(s.EditContourEnds.empty());
    EXPECT_TRUE(s.RemoveLastPoint());
    EXPECT_TRUE(s.RemoveLastPoint());
    // With no points left there is nothing to remove, and the call returns false.
    EXPECT_FALSE(s.RemoveLastPoint());
}

TEST(OrthogonalPoint, SnapsByTheAngle)
{
    const QPoint last(100, 100);
    struct Case {
        QPoint view, expected;
    };
    // A row snap keeps the last point's y; a column snap keeps its x.
    for (const Case &c : std::vector<Case>{{{110, 109}, {110, 100}},   // about 0.733: row
                                           {{109, 110}, {100, 110}},   // about 0.838: column
                                           {{110, 110}, {100, 110}},   // pi/4 is above 0.785: column
                                           {{90, 101}, {90, 100}},     // about 3.04: row
                                           {{100, 100}, {100, 100}}})  // on the point: unchanged
        EXPECT_EQ(OrthogonalPoint(c.view, last, 1.0f), c.expected) << c.view.x() << "," << c.view.y();
    // At zoom 2 the last point (100, 100) is taken as view (200, 200), so (230, 201) is 30 across
    // and 1 down and snaps to the row at y 200.
    EXPECT_EQ(OrthogonalPoint(QPoint(230, 201), last, 2.0f), QPoint(230, 200));
}

TEST(OutlineEditing, PointHelpers)
{
    // When a point appears twice, the first matching index is returned; an empty list gives -1.
    EXPECT_EQ(IndexOfPoint({{1, 2}, {3, 4}, {3, 4}}, 3, 4), 1);
    EXPECT_EQ(IndexOfPoint({}, 3, 4), -1);
    // The clamp works in view pixels. At zoom 2 the 800-pixel-wide photo spans 1600 view pixels,
    // so x 1600 becomes 1599, while y 10 is left unscaled.
    EXPECT_EQ(ClampToPhoto(QPoint(-5, 600), QSize(800, 600), 1.0f), QPoint(0, 599));
    EXPECT_EQ(ClampToPhoto(QPoint(1600, 10), QSize(800, 600), 2.0f), QPoint(1599, 10));
}

TEST(QuadHandles, PlacementAndReadBack)
{
    const std::array<QPoint, 4> quad{QPoint(100, 50), QPoint(200, 50), QPoint(200, 150), QPoint(100, 150)};
    // With offset (30, 0), zoom 2 and origin (7, 9), corner (100, 50) lands at ((100 + 30) × 2 +
    // 7, 50 × 2 + 9) = (267, 109).
    const auto at = QuadHandlePositions(quad, QPoint(30, 0), 2.0f, QPoint(7, 9));
    EXPECT_EQ(at[0], QPoint(267, 109));
    // Handle 4 is the midpoint of corners 0 and 1, which are (267, 109) and (467, 109). Handle 7
    // is the midpoint of corners 1 and 2, which are (467, 109) and (467, 309).
    EXPECT_EQ(at[4], QPoint(367, 109));
    EXPECT_EQ(at[7], QPoint(467, 209));
    // Reading back undoes the zoom and the offset; it takes no origin.
    EXPECT_EQ(HandleToQuadCorner(QPoint(100, 50), QPoint(), 1.0f), QPoint(100, 50));
    EXPECT_EQ(HandleToQuadCorner(QPoint(100, 50), QPoint(), 2.0f), QPoint(50, 25));
    EXPECT_EQ(HandleToQuadCorner(QPoint(130, 50), QPoint(30, 0), 1.0f), QPoint(100, 50));
    EXPECT_EQ(MoveHandlePosition(QPoint(10, 0), QPoint(21, 41), QSize(10, 10)), QPoint(10, 15));
    EXPECT_TRUE(HandlesOutside({QRect(-1, 0, 10, 10)}, 100, true));
    // A rect whose right column reaches x 100 is outside a limit of 100, while one ending at 99 is
    // inside. The flag decides whether the same rect, which reaches down to y 104, counts as
    // outside.
    EXPECT_TRUE(HandlesOutside({QRect(91, 0, 10, 10)}, 100, true));
    EXPECT_FALSE(HandlesOutside({QRect(90, 95, 10, 10)}, 100, true));
    EXPECT_TRUE(HandlesOutside({QRect(90, 95, 10, 10)}, 100, false));
}

}  // namespace
}  // namespace tav

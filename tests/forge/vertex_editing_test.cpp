// Vertex insert, delete and move keep the outline's invariants.
#include "scene/quad_handles.h"
#include "forge/vertex_editing.h"

#include <gtest/gtest.h>
#include <random>

namespace tav {
namespace {

// Two contours: a 100-pixel square and a small square inside.
RegionPtr TwoContours(OutlineEditState &edit)
{
    RegionPtr r = NewRegion();
    r->points = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {40, 40}, {60, 40}, {60, 60}, {40, 60}};
    r->pointCount = 8;
    r->contourEnds = {3, 7};
    r->contourCount = 2;
    edit.EditPoints = r->points;
    edit.EditContourEnds = r->contourEnds;
    return r;
}

TEST(VertexEditing, InsertOnASegmentAndOnAClosingSegment)
{
    OutlineEditState edit;
    RegionPtr r = TwoContours(edit);
    EXPECT_EQ(FindInsertIndex(*r, edit.EditPoints, QPoint(50, 12)), 1);   // 12 beside the middle: in
    EXPECT_EQ(FindInsertIndex(*r, edit.EditPoints, QPoint(50, 13)), -1);  // 13: out
    EXPECT_EQ(InsertVertexAt(*r, edit, QPoint(50, 1)), VertexEdit::Done);
    EXPECT_EQ(r->points[1], QPoint(50, 1));
    EXPECT_EQ(r->contourEnds, (std::vector<int32_t>{4, 8}));
    EXPECT_EQ(edit.EditContourEnds, r->contourEnds);
    // The second contour's closing segment: after its last point.
    EXPECT_EQ(InsertVertexAt(*r, edit, QPoint(40, 50)), VertexEdit::Done);
    EXPECT_EQ(r->points[9], QPoint(40, 50));
    EXPECT_EQ(r->contourEnds, (std::vector<int32_t>{4, 9}));
    // An existing vertex, or no segment: nothing.
    EXPECT_EQ(InsertVertexAt(*r, edit, QPoint(100, 0)), VertexEdit::Nothing);
    EXPECT_EQ(InsertVertexAt(*r, edit, QPoint(300, 300)), VertexEdit::Nothing);
    EXPECT_TRUE(OutlineIsConsistent(*r));

    // A shadow region's outline is shown at its offset: the point is taken back.
    OutlineEditState shadowEdit;
    RegionPtr shadow = TwoContours(shadowEdit);
    shadow->kind = kShadowRegion;
    shadow->offsetX = shadow->offsetY = 10;
    EXPECT_EQ(InsertVertexAt(*shadow, shadowEdit, QPoint(60, 10)), VertexEdit::Done);
    EXPECT_EQ(shadow->points[1], QPoint(50, 0));
}

TEST(VertexEditing, DeleteShiftsTheEndsAndKeepsThreePoints)
{
    OutlineEditState edit;
    RegionPtr r = TwoContours(edit);
    InsertVertexAt(*r, edit, QPoint(50, 0));
    InsertVertexAt(*r, edit, QPoint(50, 40));
    // A vertex of the first contour: both ends go down.
    EXPECT_EQ(DeleteVertexAt(*r, edit, QPoint(101, 99), 1.0f), VertexEdit::Done);
    EXPECT_EQ(r->contourEnds, (std::vector<int32_t>{3, 8}));
    // A vertex of the second contour: only its end.
    EXPECT_EQ(DeleteVertexAt(*r, edit, QPoint(120, 80), 2.0f), VertexEdit::Done);  // (60, 40) at zoom 2
    EXPECT_EQ(r->contourEnds, (std::vector<int32_t>{3, 7}));
    EXPECT_TRUE(OutlineIsConsistent(*r));
    // A triangle left: refused.
    EXPECT_EQ(DeleteVertexAt(*r, edit, QPoint(0, 0), 1.0f), VertexEdit::Done);
    EXPECT_EQ(DeleteVertexAt(*r, edit, QPoint(0, 100), 1.0f), VertexEdit::Refused);
    EXPECT_EQ(DeleteVertexAt(*r, edit, QPoint(500, 500), 1.0f), VertexEdit::Nothing);
    EXPECT_TRUE(OutlineIsConsistent(*r));
}

TEST(VertexEditing, MoveWritesOnlyAValidCurrentVertex)
{
    OutlineEditState edit;
    RegionPtr r = TwoContours(edit);
    r->offsetX = 30;
    edit.CurrentVertex = 2;
    EXPECT_TRUE(MoveCurrentVertex(*r, edit, QPoint(260, 220), 2.0f));
    EXPECT_EQ(r->points[2], QPoint(100, 110));
    EXPECT_EQ(edit.EditPoints[2], QPoint(100, 110));
    edit.EditPoints.resize(2);  // Esc shortened the copy
    EXPECT_FALSE(MoveCurrentVertex(*r, edit, QPoint(0, 0), 1.0f));
    EXPECT_EQ(r->points[2], QPoint(100, 110));
    EXPECT_EQ(VertexUnderPoint(r->points, QPoint(30, 0), QPoint(131, 1), 1.0f), 1);
}

TEST(VertexEditing, RandomEditsKeepTheInvariants)
{
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        OutlineEditState edit;
        RegionPtr r = TwoContours(edit);
        for (int step = 0; step < 60; ++step) {
            const int n = static_cast<int>(edit.EditPoints.size());
            switch (random() % 4) {
            case 0: {  // insert on a random segment's middle
                const int j = int(random() % unsigned(n));
                const QPoint a = edit.EditPoints[size_t(j)], b = edit.EditPoints[size_t((j + 1) % n)];
                InsertVertexAt(*r, edit, (a + b) / 2);
                break;
            }
            case 1: {
                const QPoint p = edit.EditPoints[random() % unsigned(n)];
                DeleteVertexAt(*r, edit, p, 1.0f);
                edit.EditPoints = r->points;  // the selection reloads the copies
                edit.EditContourEnds = r->contourEnds;
                break;
            }
            case 2:
                edit.CurrentVertex = int(random() % unsigned(n + 3));
                MoveCurrentVertex(*r, edit, QPoint(int(random() % 200), int(random() % 200)), 1.0f);
                break;
            default:  // Esc on the copy, then the selection reloads it
                edit.RemoveLastPoint();
                edit.EditPoints = r->points;
                edit.EditContourEnds = r->contourEnds;
                break;
            }
            ASSERT_TRUE(OutlineIsConsistent(*r)) << round << "/" << step;
            ASSERT_EQ(edit.EditPoints, r->points);
        }
    }
}

TEST(QuadHandleDrag, EdgesShearAndCornersBringTheirEdgesBack)
{
    const std::array<QPoint, 4> quad{QPoint(0, 0), QPoint(100, 0), QPoint(100, 80), QPoint(0, 80)};
    const auto at = QuadHandlePositions(quad, QPoint(), 1.0f, QPoint());
    auto moved = DragQuadHandle(at, 4, QPoint(10, -20), false, false);
    EXPECT_EQ(moved[0], QPoint(10, -20));
    EXPECT_EQ(moved[1], QPoint(110, -20));
    EXPECT_EQ(moved[2], at[2]);
    moved = DragQuadHandle(at, 4, QPoint(10, -20), true, false);
    EXPECT_EQ(moved[0], QPoint(0, -20));
    EXPECT_EQ(moved[1], QPoint(100, -20));

    moved = DragQuadHandle(at, 2, QPoint(20, 10), false, false);
    EXPECT_EQ(moved[2], QPoint(120, 90));
    EXPECT_EQ(moved[5], QPoint(60, 85));   // node6 between node3 and node4
    EXPECT_EQ(moved[7], QPoint(110, 45));  // node8 between node2 and node3
    EXPECT_EQ(moved[1], at[1]);
    // A picture model keeps an upright rectangle.
    moved = DragQuadHandle(at, 2, QPoint(20, 10), true, true);
    EXPECT_EQ(moved[3].y(), 90);
    EXPECT_EQ(moved[1].x(), 120);
}

}  // namespace
}  // namespace tav

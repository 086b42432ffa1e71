// The pattern generator's view arithmetic: zoom and picture rectangle, the
// selection and its crop, the handles and the quad they give.
#include "placement/maptool_view.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

const QSize kView(815, 641);

TEST(MaptoolView, ZoomAndPictureRectangle)
{
    struct Case {
        QSize picture;
        int zoom;
        EdgeRect rect;
    };
    const Case cases[] = {
        {{400, 300}, 100, {207, 170, 607, 470}},
        {{815, 641}, 100, {0, 0, 815, 641}},
        // Wider than the view's shape: the width binds; trunc(815 × 100 / 1600) = 50.
        {{1600, 900}, 50, {7, 95, 807, 545}},
        // Taller: the height binds; trunc(641 × 100 / 2000) = 32, and the
        // picture's extent 2000 × 0.32f = 639.99998 truncates to 639.
        {{1000, 2000}, 32, {247, 0, 566, 639}},
        // Never enlarged.
        {{10, 10}, 100, {402, 315, 412, 325}},
        {{0, 0}, 100, {407, 320, 407, 320}},
    };
    for (const Case &c : cases) {
        const MaptoolView v = ComputeMaptoolView(c.picture, kView);
        EXPECT_EQ(v.zoom, c.zoom) << c.picture.width() << "x" << c.picture.height();
        EXPECT_FLOAT_EQ(v.scale, c.zoom * 0.01f);
        EXPECT_EQ(v.picture, c.rect) << c.picture.width() << "x" << c.picture.height();
    }
}

TEST(MaptoolView, SelectionOfADragIsInOrderAndInsideThePicture)
{
    const MaptoolView v = ComputeMaptoolView({400, 300}, kView);  // 207,170 .. 607,470
    struct Case {
        QPoint press, release;
        std::optional<EdgeRect> selection;
    };
    const Case cases[] = {
        {{250, 200}, {350, 300}, EdgeRect{250, 200, 350, 300}},
        // Begun left of and above the picture: starts at its corner.
        {{100, 100}, {300, 250}, EdgeRect{207, 170, 300, 250}},
        // Ended beyond it: held to its right and bottom edges.
        {{300, 250}, {700, 600}, EdgeRect{300, 250, 607, 470}},
        // Dragged up and left: the same rectangle.
        {{350, 300}, {250, 200}, EdgeRect{250, 200, 350, 300}},
        {{700, 600}, {300, 250}, EdgeRect{300, 250, 607, 470}},
        // Wholly right of, below, left of or above the picture: nothing.
        {{610, 200}, {700, 300}, std::nullopt},
        {{250, 480}, {300, 600}, std::nullopt},
        {{10, 200}, {200, 300}, std::nullopt},
        {{250, 10}, {300, 160}, std::nullopt},
        // A click: a selection without area.
        {{300, 300}, {300, 300}, EdgeRect{300, 300, 300, 300}},
    };
    for (const Case &c : cases) EXPECT_EQ(SelectionFromDrag(v, c.press, c.release), c.selection) << c.press.x();
}

TEST(MaptoolView, CropOfASelection)
{
    const MaptoolView half = ComputeMaptoolView({1600, 900}, kView);  // zoom 50 from (7, 95)
    // 100 view pixels at zoom 50 are 200 picture pixels.
    EXPECT_EQ(CropRectOfSelection(half, {107, 195, 207, 245}), (PixelRect{200, 200, 200, 100}));
    // Edges given the wrong way round, reaching outside the picture, as handle drags leave them.
    EXPECT_EQ(CropRectOfSelection(half, {900, 600, 707, 495}), (PixelRect{1400, 800, 200, 100}));
    EXPECT_EQ(CropRectOfSelection(half, {0, 0, 17, 105}), (PixelRect{0, 0, 20, 20}));
    // Less than one picture pixel either way: no crop.
    const MaptoolView full = ComputeMaptoolView({400, 300}, kView);
    EXPECT_FALSE(CropRectOfSelection(full, {300, 300, 300, 350}));
    EXPECT_FALSE(CropRectOfSelection(full, {300, 300, 350, 300}));
    EXPECT_FALSE(CropRectOfSelection(full, {700, 300, 750, 350}));  // wholly outside
    EXPECT_EQ(CropRectOfSelection(full, {300, 300, 301, 301}), (PixelRect{93, 130, 1, 1}));
}

TEST(MaptoolView, SelectionHandlesAndTheirDrags)
{
    const EdgeRect s{100, 50, 201, 151};
    const HandlePlaces h = SelectionHandles(s);
    const QPoint centres[] = {{100, 50}, {201, 50}, {201, 151}, {100, 151}, {150, 50}, {150, 151}, {100, 100}, {201, 100}};
    for (int i = 0; i < kHandleCount; ++i) {
        EXPECT_EQ(HandleCentre(h[i]), centres[i]) << i;
        EXPECT_EQ(h[i], centres[i] - QPoint(5, 5)) << i;
    }
    EXPECT_EQ(DragSelectionHandle(s, 0, {90, 40}), (EdgeRect{90, 40, 201, 151}));
    EXPECT_EQ(DragSelectionHandle(s, 2, {300, 200}), (EdgeRect{100, 50, 300, 200}));
    // Edge handles move only their edge.
    EXPECT_EQ(DragSelectionHandle(s, 4, {0, 20}), (EdgeRect{100, 20, 201, 151}));
    EXPECT_EQ(DragSelectionHandle(s, 7, {250, 0}), (EdgeRect{100, 50, 250, 151}));
}

TEST(MaptoolView, PerspectiveHandles)
{
    const EdgeRect picture{207, 170, 607, 470};
    HandlePlaces h = SkewHandlesForPicture(picture);
    EXPECT_EQ(HandleCentre(h[0]), QPoint(207, 170));
    EXPECT_EQ(HandleCentre(h[2]), QPoint(607, 470));
    EXPECT_EQ(h[4], MeanPoint(h[0], h[1]));
    EXPECT_EQ(h[7], MeanPoint(h[1], h[2]));

    // node1 takes the midpoints of the top and left edges along.
    HandlePlaces moved = h;
    DragSkewHandle(moved, 0, h[0] + QPoint(20, 30), false);
    EXPECT_EQ(moved[0], h[0] + QPoint(20, 30));
    EXPECT_EQ(moved[4], MeanPoint(moved[0], moved[1]));
    EXPECT_EQ(moved[6], MeanPoint(moved[3], moved[0]));
    EXPECT_EQ(moved[5], h[5]);
    EXPECT_EQ(moved[7], h[7]);

    // A slanted top edge, then node5 dragged with Shift: straight up or down,
    // the edge keeping its slant and length, the side midpoints following.
    HandlePlaces slant = h;
    DragSkewHandle(slant, 1, h[1] + QPoint(0, 40), false);
    const QPoint edge = slant[1] - slant[0];
    HandlePlaces shifted = slant;
    DragSkewHandle(shifted, 4, slant[4] + QPoint(37, -25), true);
    EXPECT_EQ(shifted[4], slant[4] + QPoint(0, -25));
    const QPoint after = shifted[1] - shifted[0];
    EXPECT_NEAR(after.x(), edge.x(), 1);
    EXPECT_NEAR(after.y(), edge.y(), 1);
    EXPECT_NEAR((shifted[0].y() + shifted[1].y()) / 2.0, slant[4].y() - 25, 1);
    EXPECT_EQ(shifted[6], MeanPoint(shifted[3], shifted[0]));
    EXPECT_EQ(shifted[7], MeanPoint(shifted[1], shifted[2]));
    EXPECT_EQ(shifted[2], slant[2]);
    // Without Shift the edge handle moves freely, carrying its edge.
    HandlePlaces free = slant;
    DragSkewHandle(free, 6, slant[6] + QPoint(-30, 12), false);
    EXPECT_EQ(free[6], slant[6] + QPoint(-30, 12));
    EXPECT_NEAR(free[0].x() - slant[0].x(), -30, 1);
    EXPECT_NEAR(free[3].y() - slant[3].y(), 12, 1);
}

TEST(MaptoolView, QuadRoundsHandleCentresHalfUp)
{
    const MaptoolView half = ComputeMaptoolView({1600, 900}, kView);  // zoom 50 from (7, 95)
    HandlePlaces h = SkewHandlesForPicture(half.picture);
    auto quad = SkewQuadInPicture(half, h);
    EXPECT_EQ(quad[0], QPoint(0, 0));
    EXPECT_EQ(quad[2], QPoint(1600, 900));
    const MaptoolView third = ComputeMaptoolView({3000, 641}, kView);  // zoom 27
    h[0] = HandlePlaceForCentre(QPoint(third.picture.left + 3, third.picture.top + 1));
    quad = SkewQuadInPicture(third, h);
    // 3 / 0.27 = 11.11 -> 11; 1 / 0.27 = 3.70 -> 4.
    EXPECT_EQ(quad[0], QPoint(11, 4));
}

}  // namespace
}  // namespace tav

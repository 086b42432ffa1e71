// The outline overlay: exact colour, one pixel, transforms by kind, parts.
#include "render/outline_overlay.h"
#include "scene/scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tav {
namespace {

// Builds a region whose single contour and quad are the same axis-aligned rectangle, with corners
// taken clockwise in screen terms from (x0, y0); the kind is plain unless one is given.
RegionPtr Square(int x0, int y0, int x1, int y1, uint8_t kind = kPlainRegion)
{
    RegionPtr r = NewRegion();
    r->SetSingleContour({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    r->kind = kind;
    r->quad = {QPoint(x0, y0), QPoint(x1, y0), QPoint(x1, y1), QPoint(x0, y1)};
    return r;
}

// The drawn pixels' bounding box.
QRect Drawn(const OutlineOverlay &overlay, uint32_t colour)
{
    // The box starts as a null QRect and grows by each 1x1 pixel the overlay reports drawn in the
    // colour, so it stays empty when no pixel matches.
    QRect box;
    for (int y = 0; y < overlay.Size().height(); ++y)
        for (int x = 0; x < overlay.Size().width(); ++x)
            if (overlay.IsDrawnAt(x, y, colour)) box |= QRect(x, y, 1, 1);
    return box;
}

TEST(OutlineOverlay, DrawsByKindAtTheZoom)
{
    OutlineOverlay overlay;
    overlay.SetSize(QSize(200, 200));
    const RegionPtr plain = Square(10, 20, 30, 40);
    // At zoom 2 the square 10..30 by 20..40 lands on 20..60 by 40..80; for this plain region the
    // call returns false, while for the shadow region below it returns true.
    EXPECT_FALSE(DrawRegionOutline(overlay, *plain, 2.0f, 0x0000FF, true));
    EXPECT_EQ(Drawn(overlay, 0x0000FF), QRect(QPoint(20, 40), QPoint(60, 80)));
    // Exactly the colour: nothing half-drawn, and the corner is on.
    EXPECT_EQ(overlay.Image().pixel(20, 40), qRgb(0xFF, 0, 0));
    // One pixel inside the corner is not drawn: only the one-pixel edge is set, not the inside.
    EXPECT_FALSE(overlay.IsDrawnAt(21, 41, 0x0000FF));

    const RegionPtr shadow = Square(10, 20, 30, 40, kShadowRegion);
    // The offsets move a shadow region's outline: x 10..30 and y 20..40 become 20..40 and 30..50,
    // and the box holds only this outline, so the previous one is gone after the call.
    shadow->offsetX = shadow->offsetY = 10;
    EXPECT_TRUE(DrawRegionOutline(overlay, *shadow, 1.0f, 0x0000FF, true));
    EXPECT_EQ(Drawn(overlay, 0x0000FF), QRect(QPoint(20, 30), QPoint(40, 50)));

    const RegionPtr model = Square(10, 20, 30, 40, kModelRegion);
    // The width of 20 doubles to 40, measured from the left edge at 10, and offsetX 5 then shifts
    // it to 15..55, while y stays 20..40.
    model->scaleX = 200;
    model->offsetX = 5;
    DrawRegionOutline(overlay, *model, 1.0f, 0x0000FF, true);
    EXPECT_EQ(Drawn(overlay, 0x0000FF), QRect(QPoint(15, 20), QPoint(55, 40)));
}

TEST(OutlineOverlay, WhiteOutlineIsSeenOnlyWhereDrawn)
{
    OutlineOverlay overlay;
    overlay.SetSize(QSize(50, 50));
    // Before any drawing nothing counts as drawn, white included.
    EXPECT_FALSE(overlay.IsDrawnAt(5, 5, 0xFFFFFF));
    DrawRegionOutline(overlay, *Square(10, 10, 20, 20), 1.0f, 0xFFFFFF, true);
    // (10, 15) lies on the left edge, (15, 15) inside the square, and (60, 15) outside the 50x50
    // buffer, which is answered false.
    EXPECT_TRUE(overlay.IsDrawnAt(10, 15, 0xFFFFFF));
    EXPECT_FALSE(overlay.IsDrawnAt(15, 15, 0xFFFFFF));
    EXPECT_FALSE(overlay.IsDrawnAt(60, 15, 0xFFFFFF));
    // Clearing takes everything drawn away, and the buffer is kept.
    const uchar *bits = overlay.Image().constBits();
    overlay.Clear();
    EXPECT_TRUE(Drawn(overlay, 0xFFFFFF).isEmpty());
    overlay.SetSize(QSize(50, 50));
    EXPECT_EQ(overlay.Image().constBits(), bits);
}

TEST(OutlineOverlay, PartShowsOnlyItsContoursWithTheParentsTransform)
{
    Scene scene;
    RegionPtr parent = NewRegion();
    parent->kind = kModelRegion;
    // The parent holds two squares, points 0..3 at x 0..10 and points 4..7 at x 20..30;
    // contourEnds gives the last point index of each contour.
    parent->points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {20, 0}, {30, 0}, {30, 10}, {20, 10}};
    parent->pointCount = 8;
    parent->contourEnds = {3, 7};
    parent->contourCount = 2;
    parent->quad = {QPoint(0, 0), QPoint(30, 0), QPoint(30, 10), QPoint(0, 10)};
    // The parent is moved by 40, and the parts carry no offset of their own.
    parent->offsetX = 40;
    scene.AppendRegion(parent);
    for (int i = 0; i < 2; ++i) {
        RegionPtr part = NewRegion();
        part->kind = kModelRegion;
        part->SetSingleContour({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        part->parent = parent;
        scene.AppendRegion(part);
    }
    OutlineOverlay overlay;
    overlay.SetSize(QSize(100, 40));
    // The part at index 2 is the second part; it is drawn as the parent's second contour 20..30
    // moved by the parent's offsetX 40, giving 60..70, and not as its own square at 0..10.
    EXPECT_TRUE(DrawPartOutline(overlay, scene, *scene.RegionAt(2), 1.0f, 0, true));
    EXPECT_EQ(Drawn(overlay, 0), QRect(QPoint(60, 0), QPoint(70, 10)));
}

TEST(OutlineOverlay, PendingOutlineClosesContoursAndRubberBands)
{
    OutlineOverlay overlay;
    overlay.SetSize(QSize(100, 100));
    // Contour end 2 makes points 0..2 the first, closed contour; points 3 and 4 form the open last
    // contour, which a rubber band then joins to the cursor at (80, 90).
    DrawPendingOutline(overlay, {{10, 10}, {20, 10}, {20, 20}, {50, 50}, {60, 50}}, {2}, QPoint(80, 90), 1.0f, 0);
    EXPECT_TRUE(overlay.IsDrawnAt(15, 15, 0));   // closing edge of the first contour
    EXPECT_TRUE(overlay.IsDrawnAt(55, 50, 0));   // open edge
    EXPECT_TRUE(overlay.IsDrawnAt(80, 90, 0));   // rubber band end
    EXPECT_FALSE(overlay.IsDrawnAt(55, 70, 0));  // the open contour is not closed
}

// Lines at every slant, solid and dotted, some leaving the buffer: clearing
// leaves no pixel behind, and the repaint asked for covers every pixel that
// changed, while staying near the lines rather than their bounding box.
TEST(OutlineOverlay, ClearAndRepaintFollowTheLinesExactly)
{
    const QSize size(700, 500);
    OutlineOverlay overlay;
    overlay.SetSize(size);
    // Setting the size alone allocates no image, yet the whole new area is reported as needing
    // repaint.
    EXPECT_TRUE(overlay.Image().isNull());  // nothing drawn, nothing held
    EXPECT_EQ(overlay.TakeChanged(), QRegion(QRect(QPoint(), size)));
    // True only when every pixel of the overlay's image is zero.
    const auto transparent = [&] {
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (overlay.Image().pixel(x, y) != 0) return false;
        return true;
    };
    for (const bool dotted : {false, true}) {
        SCOPED_TRACE(dotted);
        QPolygon star;
        // 24 spokes from the centre (350, 250) to an ellipse of radii 420 and 300, which reaches
        // past the 700x500 buffer at most angles; as a polyline the points alternate centre, tip,
        // centre, so the segments cover every slant in both directions.
        for (int i = 0; i < 24; ++i) {
            const double a = i * 3.14159265358979 / 12;
            star << QPoint(350, 250) << QPoint(350 + int(420 * std::cos(a)), 250 + int(300 * std::sin(a)));
        }
        overlay.DrawPolyline(star, false, 0x00FF00, dotted);
        // A polyline of one point near the bottom-left corner is drawn as well.
        overlay.DrawPolyline(QPolygon{QPoint(3, 497)}, false, 0x00FF00, dotted);
        const QRegion changed = overlay.TakeChanged();
        const QImage drawn = overlay.Image().copy();
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (drawn.pixel(x, y) != 0) {
                    // Every non-zero pixel must lie in the region reported changed.
                    ASSERT_TRUE(changed.contains(QPoint(x, y))) << x << "," << y;
                }
        overlay.Clear();
        EXPECT_TRUE(transparent());
        // Clearing reports exactly the region the drawing reported, so one repaint removes every
        // pixel that was set.
        EXPECT_EQ(overlay.TakeChanged(), changed);
    }
    // A slanted square's repaint is a band along its edges.
    DrawQuadOutline(overlay, {QPoint(100, 50), QPoint(600, 100), QPoint(550, 450), QPoint(50, 400)});
    qint64 area = 0;
    // The areas of the changed region's rectangles are summed; the bound is a third of 350000
    // pixels, about 116666, while the quad's bounding box, 550 by 400, would be 220000.
    for (const QRect &r : overlay.TakeChanged()) area += qint64(r.width()) * r.height();
    EXPECT_LT(area, qint64(size.width()) * size.height() / 3);
}

}  // namespace
}  // namespace tav

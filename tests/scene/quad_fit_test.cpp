#include "scene/quad_fit.h"

#include <gtest/gtest.h>

#include <vector>

namespace tav {
namespace {

using Quad = std::array<QPoint, 4>;

RegionPtr RegionWithQuad(std::vector<QPoint> outline, Quad quad)
{
    RegionPtr r = NewRegion();
    r->SetSingleContour(std::move(outline));
    r->quad = quad;
    return r;
}

RegionPtr BoxRegion(int w, int h)
{
    return RegionWithQuad({{0, 0}, {w, 0}, {w, h}, {0, h}}, {QPoint(0, 0), QPoint(w, 0), QPoint(w, h), QPoint(0, h)});
}

// Mirror image about x = width: the quad's left and right corners change
// places, the outline keeps its order.
RegionPtr Mirrored(const TavPolygon &r, int width)
{
    std::vector<QPoint> pts;
    for (QPoint p : r.points) pts.emplace_back(width - p.x(), p.y());
    const auto m = [width](QPoint p) { return QPoint(width - p.x(), p.y()); };
    return RegionWithQuad(pts, {m(r.quad[1]), m(r.quad[0]), m(r.quad[3]), m(r.quad[2])});
}

TEST(QuadFit, BoxOutlineFitsItsOwnBox)
{
    const RegionPtr r = BoxRegion(100, 50);
    float slope = 7.0f;
    EXPECT_EQ(FindSidePoint(*r, 1, slope), 1);  // (100, 0): (0, 0)'s line runs on through the next edge
    EXPECT_EQ(slope, 0.0f);
    slope = 7.0f;
    EXPECT_EQ(FindSidePoint(*r, 2, slope), 1);  // first point on the box's right x
    EXPECT_EQ(slope, 7.0f) << "a vertical side leaves the slope alone";
    EXPECT_EQ(FindSidePoint(*r, 3, slope), 2);  // (100, 50)
    EXPECT_EQ(FindSidePoint(*r, 4, slope), 0);  // first point on the box's left x

    Quad out{};
    ASSERT_TRUE(FitQuadToRegion(*r, out));
    EXPECT_EQ(out, r->quad);
}

TEST(QuadFit, LineCutsOutline)
{
    const RegionPtr r = BoxRegion(100, 50);
    struct Case {
        float slope;
        int x, y;
        bool cuts;
    } cases[] = {
        {0.0f, 0, 0, true},      // runs on through the right edge at (100, 0)
        {0.0f, 100, 0, false},   // only touches the outline at itself
        {0.0f, 100, 50, false},
        {0.0f, 0, 50, true},
        {0.5f, 0, 0, true},      // the diagonal-ish line leaves through the right edge
        {-0.4f, 100, 0, false},  // leaves through the closing edge, which is not tested
        {-0.5f, 100, 0, true},   // reaches (0, 50), the end of the bottom edge
    };
    for (const Case &c : cases)
        EXPECT_EQ(LineCutsOutline(c.slope, c.x, c.y, *r), c.cuts) << c.slope << " through " << c.x << "," << c.y;
}

TEST(QuadFit, TiesKeepTheEarlierPoint)
{
    // (30, 0) and (10, 0) both lie on the top line and neither line cuts the
    // outline (their neighbouring edges are 2 pixels or less, or the closing edge).
    const RegionPtr r = RegionWithQuad({{30, 0}, {31, 1}, {40, 20}, {0, 20}, {9, 1}, {10, 0}, {11, 1}},
                                       {QPoint(0, 0), QPoint(40, 0), QPoint(40, 20), QPoint(0, 20)});
    ASSERT_FALSE(LineCutsOutline(0.0f, 10, 0, *r));
    ASSERT_FALSE(LineCutsOutline(0.0f, 30, 0, *r));
    float slope = 0.0f;
    EXPECT_EQ(FindSidePoint(*r, 1, slope), 0);
}

TEST(QuadFit, VerticalSideOnEitherSideFitsAlike)
{
    // Right side vertical, left side leaning at slope -4 with an outward
    // bulge at (9, 39) that supports it; the corners are cut by 1-pixel
    // chamfers, whose edges the cut test ignores. The mirror image has its
    // left side vertical (judged on quad corners 3 and 0).
    const RegionPtr right = RegionWithQuad(
        {{21, 0}, {99, 0}, {100, 1}, {100, 79}, {99, 80}, {1, 80}, {0, 79}, {9, 39}, {20, 1}},
        {QPoint(20, 0), QPoint(100, 0), QPoint(100, 80), QPoint(0, 80)});
    const RegionPtr left = Mirrored(*right, 100);

    float slope = 0.0f;
    EXPECT_EQ(FindSidePoint(*right, 4, slope), 7);
    EXPECT_EQ(slope, -4.0f);
    EXPECT_EQ(FindSidePoint(*left, 2, slope), 7);
    EXPECT_EQ(slope, 4.0f);
    EXPECT_EQ(FindSidePoint(*left, 4, slope), 2) << "first point on the box's left x";

    // The leaning line meets the top at x = 18.75 and the bottom at -1.25
    // (mirrored 81.25 and 101.25); corners truncate toward zero.
    Quad out{};
    ASSERT_TRUE(FitQuadToRegion(*right, out));
    EXPECT_EQ(out, (Quad{QPoint(18, 0), QPoint(100, 0), QPoint(100, 80), QPoint(-1, 80)}));
    ASSERT_TRUE(FitQuadToRegion(*left, out));
    EXPECT_EQ(out, (Quad{QPoint(0, 0), QPoint(81, 0), QPoint(101, 80), QPoint(0, 80)}));
}

TEST(QuadFit, Refusals)
{
    struct Case {
        const char *what;
        RegionPtr region;
        bool fits;
    } cases[] = {
        {"3 x 3 pixels: every side shorter than 5", BoxRegion(2, 2), false},
        {"smallest sides that pass", BoxRegion(5, 5), true},
        {"a side longer than 5000", BoxRegion(5001, 50), false},
        {"longest side that passes", BoxRegion(5000, 50), true},
        {"neighbouring sides parallel",
         RegionWithQuad({{0, 0}, {100, 0}, {100, 50}, {0, 50}},
                        {QPoint(0, 0), QPoint(50, 0), QPoint(100, 0), QPoint(0, 50)}),
         false},
        {"no outline points", RegionWithQuad({}, {QPoint(0, 0), QPoint(10, 0), QPoint(10, 10), QPoint(0, 10)}), false},
    };
    for (const Case &c : cases) {
        Quad out{};
        EXPECT_EQ(FitQuadToRegion(*c.region, out), c.fits) << c.what;
    }
}

}  // namespace
}  // namespace tav

// Point mappings between the image and a quad's plane.
#include "imaging_test_support.h"

#include "render/warps.h"
#include "platform/prompts.h"

namespace tav {
namespace {

using QuadMappingTest = test::ImagingTest;

using SpanMap = uint32_t (*)(std::span<const QPoint>, std::span<QPoint>, const QuadPoints &);

// kOwnBox lists the corners of its own bounding box in the order top-left, top-right,
// bottom-right, bottom-left. The mapping between box and quad is therefore the identity, and the
// first tests expect points to come back unchanged.
const QuadPoints kOwnBox{QPoint(10, 20), QPoint(109, 20), QPoint(109, 79), QPoint(10, 79)};

// Every test loops over all of these quads: a skewed one, a wide one, one with negative
// coordinates and one with the corner order reversed. A check that passes for all of them covers
// both corner orientations.
const std::vector<QuadPoints> kQuads = {
    kOwnBox,
    {QPoint(30, 12), QPoint(150, 40), QPoint(140, 110), QPoint(22, 95)},
    {QPoint(0, 0), QPoint(400, 60), QPoint(380, 240), QPoint(40, 300)},
    {QPoint(-50, -20), QPoint(200, -40), QPoint(260, 180), QPoint(-80, 150)},
    // Mirrored: the corners run the other way round.
    {QPoint(100, 0), QPoint(0, 10), QPoint(5, 90), QPoint(95, 80)},
};

// Unites one-pixel rectangles at each corner, so the box spans the extreme corner coordinates
// inclusively. For kOwnBox that is (10, 20) to (109, 79), a width of 100 and a height of 60.
QRect Box(const QuadPoints &q)
{
    QRect r(q[0], q[0]);
    for (const QPoint &p : q) r = r.united(QRect(p, p));
    return r;
}

TEST_F(QuadMappingTest, QuadEqualToItsBoxLeavesPointsUnchanged)
{
    const std::vector<QPoint> points{QPoint(10, 20), QPoint(55, 33), QPoint(-7, 400), QPoint(109, 79)};
    // Both directions share the span signature, so one loop checks both of them. The point (-7,
    // 400) lies outside the quad and still comes back unchanged, so the mapping does not clip.
    for (SpanMap map : std::initializer_list<SpanMap>{&TransPoint, &aTransPoint}) {
        std::vector<QPoint> out(points.size());
        // Only the low byte of the return value is compared; these tests treat 1 as success and 0
        // as failure.
        EXPECT_EQ((*map)(points, out, kOwnBox) & 0xFF, 1u);
        EXPECT_EQ(out, points);
    }
}

TEST_F(QuadMappingTest, TransPointCarriesBoxCornersOntoQuadCorners)
{
    for (const QuadPoints &quad : kQuads) {
        const QRect box = Box(quad);
        // The box corners are listed in the same order as the quad corners, so box corner k must
        // land exactly on quad[k], with no rounding slack.
        const std::vector<QPoint> corners{box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
        std::vector<QPoint> out(4);
        ASSERT_EQ(TransPoint(corners, out, quad) & 0xFF, 1u);
        EXPECT_EQ(out, std::vector<QPoint>(quad.begin(), quad.end()));
    }
}

TEST_F(QuadMappingTest, aTransPointUndoesTransPoint)
{
    for (const QuadPoints &quad : kQuads) {
        const QRect box = Box(quad);
        std::vector<QPoint> plane;
        // Samples a 5x5 grid at fractions 0/5 to 4/5 of the box using integer division. For a
        // width of 100 starting at 10, the x values are 10, 30, 50, 70 and 90.
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 4; ++j)
                plane.push_back(QPoint(box.left() + box.width() * i / 5, box.top() + box.height() * j / 5));
        std::vector<QPoint> image(plane.size()), back(plane.size());
        ASSERT_EQ(TransPoint(plane, image, quad) & 0xFF, 1u);
        ASSERT_EQ(aTransPoint(image, back, quad) & 0xFF, 1u);
        for (size_t k = 0; k < plane.size(); ++k) {
            // Each way rounds to whole pixels.
            EXPECT_LE(std::abs(back[k].x() - plane[k].x()), 2) << k;
            EXPECT_LE(std::abs(back[k].y() - plane[k].y()), 2) << k;
        }
    }
}

TEST_F(QuadMappingTest, PsTransPointPutsThePointsBoxOnTheQuad)
{
    // An outline whose box, (5, 7) to (45, 37), has its corners among the points.
    const std::vector<QPoint> outline{QPoint(5, 7), QPoint(25, 20), QPoint(45, 7), QPoint(45, 37), QPoint(5, 37)};
    for (const QuadPoints &quad : kQuads) {
        std::vector<QPoint> out = outline;
        // PsTransPoint maps the bounding box of the given points onto the quad. The four outline
        // points on box corners must reach the quad corners, while the inner point (25, 20) is not
        // checked.
        ASSERT_EQ(PsTransPoint(outline, out, quad) & 0xFF, 1u);
        EXPECT_EQ(out[0], quad[0]);
        EXPECT_EQ(out[2], quad[1]);
        EXPECT_EQ(out[3], quad[2]);
        EXPECT_EQ(out[4], quad[3]);
    }
}

TEST_F(QuadMappingTest, FailuresLeaveOutAsItWas)
{
    // The corners are ordered so that the edges cross, giving a bow-tie; every map must reject
    // this quad.
    const QuadPoints crossed{QPoint(0, 0), QPoint(30, 30), QPoint(30, 0), QPoint(0, 30)};
    const std::vector<QPoint> points{QPoint(1, 1), QPoint(20, 5)};
    const std::vector<QPoint> sentinel{QPoint(-1, -1), QPoint(-2, -2)};
    for (SpanMap map : std::initializer_list<SpanMap>{&TransPoint, &aTransPoint, &PsTransPoint}) {
        std::vector<QPoint> out = sentinel;
        EXPECT_EQ((*map)(points, out, crossed) & 0xFF, 0u);
        EXPECT_EQ(out, sentinel);
        // An output span shorter than the input fails even on a valid quad.
        std::vector<QPoint> tooShort(1);
        EXPECT_EQ((*map)(points, tooShort, kOwnBox) & 0xFF, 0u);
    }
    // Points on one line have a box without area.
    const std::vector<QPoint> flat{QPoint(0, 5), QPoint(9, 5)};
    std::vector<QPoint> out = flat;
    // A box with zero height cannot be stretched onto a quad, so PsTransPoint fails and leaves out
    // untouched.
    EXPECT_EQ(PsTransPoint(flat, out, kQuads[1]) & 0xFF, 0u);
    EXPECT_EQ(out, flat);
}

TEST_F(QuadMappingTest, RectanglesOnAQuadEqualToItsBoxArePlain)
{
    TavPolygon region;
    region.quad = kOwnBox;
    QuadPoints out;
    // The arguments are two opposite corners, (20, 30) and (60, 70). On an identity quad the
    // result is the plain rectangle in clockwise order.
    MapRectToQuad(20, 30, 60, 70, region, out);
    EXPECT_EQ(out, (QuadPoints{QPoint(20, 30), QPoint(60, 30), QPoint(60, 70), QPoint(20, 70)}));

    // Half sizes truncate: 5 gives 2.
    EXPECT_EQ(MapRectAroundPoint(50, 40, 5, 5, kOwnBox, out) & 0xFF, 1u);
    // The centre (50, 40) with half size 5/2 = 2 gives x from 48 to 52 and y from 38 to 42.
    EXPECT_EQ(out, (QuadPoints{QPoint(48, 38), QPoint(52, 38), QPoint(52, 42), QPoint(48, 42)}));

    region.SetSingleContour({QPoint(10, 20), QPoint(109, 20), QPoint(60, 79)});
    // Mapping onto a quad equal to the region's own box leaves the triangle contour unchanged.
    EXPECT_EQ(MapOutlineToQuad(region, {QPoint(10, 20), QPoint(109, 20), QPoint(109, 79), QPoint(10, 79)}),
              region.points);
}

TEST_F(QuadMappingTest, RectangleOnASkewedQuadKeepsItsGivenCorners)
{
    TavPolygon region;
    region.quad = kQuads[1];
    QuadPoints out;
    MapRectToQuad(60, 50, 100, 80, region, out);
    EXPECT_EQ(out[0], QPoint(60, 50));
    EXPECT_EQ(out[2], QPoint(100, 80));
    // The other two corners lie on the plane rectangle's other corners.
    const QPoint a = aTransPoint(QPoint(60, 50), region.quad), b = aTransPoint(QPoint(100, 80), region.quad);
    EXPECT_EQ(out[1], TransPoint(QPoint(b.x(), a.y()), region.quad));
    EXPECT_EQ(out[3], TransPoint(QPoint(a.x(), b.y()), region.quad));
    // Shows that the derived corner differs from the naive image-space corner (100, 50).
    EXPECT_NE(out[1], QPoint(100, 50));
}

TEST_F(QuadMappingTest, OutlineIsCarriedOntoTheQuad)
{
    TavPolygon region;
    region.SetSingleContour({QPoint(0, 0), QPoint(10, 0), QPoint(10, 10), QPoint(0, 10)});
    // The square outline is its own bounding box, so its four corners become the four corners of
    // kQuads[2].
    const auto mapped = MapOutlineToQuad(region, kQuads[2]);
    EXPECT_EQ(mapped, std::vector<QPoint>(kQuads[2].begin(), kQuads[2].end()));
}

}  // namespace
}  // namespace tav

namespace tav {
namespace {

TEST_F(QuadMappingTest, ModelDroppedOnAPlainSurfaceStandsAtThePointAtItsRealSize)
{
    TavPolygon surface;
    // The inclusive corners make the surface 600x300 pixels. With realWidth 6000 that is 10 units
    // per pixel, so the 1000x500 model becomes 100x50 pixels with its top-left at (40, 30),
    // reaching (139, 79).
    surface.SetSingleContour({QPoint(0, 0), QPoint(599, 0), QPoint(599, 299), QPoint(0, 299)});
    surface.quad = {QPoint(0, 0), QPoint(599, 0), QPoint(599, 299), QPoint(0, 299)};
    surface.realWidth = 6000;   // 10 mm a pixel
    surface.realHeight = 3000;
    TavPolygon model;
    model.realWidth = 1000;
    model.realHeight = 500;
    ASSERT_TRUE(PlaceModelInRegion(surface, model, 40, 30));
    EXPECT_EQ(model.quad, (QuadPoints{QPoint(40, 30), QPoint(139, 30), QPoint(139, 79), QPoint(40, 79)}));

    ScriptedPrompts prompts;
    // With realHeight set to zero no scale can be derived. Placement fails, the model's quad is
    // kept, and exactly one prompt is raised and captured by ScriptedPrompts.
    surface.realHeight = 0;
    const QuadPoints before = model.quad;
    EXPECT_FALSE(PlaceModelInRegion(surface, model, 1, 1));
    EXPECT_EQ(model.quad, before);
    EXPECT_EQ(prompts.Texts().size(), 1);
}

TEST_F(QuadMappingTest, AutoFitOfABoxOutlineOnAPlainQuadGivesTheBox)
{
    TavPolygon r;
    r.SetSingleContour({QPoint(10, 10), QPoint(110, 10), QPoint(110, 60), QPoint(10, 60)});
    r.quad = {QPoint(10, 10), QPoint(110, 10), QPoint(110, 60), QPoint(10, 60)};
    QuadPoints out{};
    // A rectangular outline on a quad equal to it must fit back to that same quad.
    ASSERT_NE(AutoFitQuad(r, out) & 0xFF, 0u);
    EXPECT_EQ(out, r.quad);
}

}  // namespace
}  // namespace tav

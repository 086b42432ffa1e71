// Warps of pictures onto quads and through meshes.
#include "imaging_test_support.h"

#include "render/warps.h"

#include <QColor>

namespace tav {
namespace {

using test::ImagingTest;
using test::MaxByteDifference;
using test::RampPicture;

using WarpTest = ImagingTest;

// Returns the corners clockwise from top-left, at the last pixel inclusive. So a box 40 wide spans
// x = left .. left+39.
QuadPoints BoxQuad(int left, int top, int width, int height)
{
    return {QPoint(left, top), QPoint(left + width - 1, top), QPoint(left + width - 1, top + height - 1),
            QPoint(left, top + height - 1)};
}

TEST_F(WarpTest, QuadEqualToItsBoxGivesThePictureBack)
{
    // The origin must not matter: the result is sized by the quad's box and starts at its min
    // corner.
    for (const QPoint origin : {QPoint(0, 0), QPoint(17, 5)}) {
        QImage picture = RampPicture(40, 30);
        const QImage warped = WarpToQuad(picture, BoxQuad(origin.x(), origin.y(), 40, 30));
        ASSERT_EQ(warped.size(), QSize(40, 30));
        // The picture has no alpha, so the result is RGB32.
        EXPECT_EQ(warped.format(), QImage::Format_RGB32);
        EXPECT_LE(MaxByteDifference(warped, picture), 1);
        EXPECT_LE(MaxByteDifference(WarpMapToQuad(picture, BoxQuad(origin.x(), origin.y(), 40, 30)), picture), 1);
    }
}

TEST_F(WarpTest, CornerMarksLandOnTheCornersOfASkewedQuad)
{
    // Blocks of colour in the picture's corners; the rest grey.
    QImage picture = test::FlatPicture(60, 40, qRgb(128, 128, 128));
    const QRgb marks[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
    // Each 4×4 block of colour sits in the picture corner matching the quad corner of the same
    // index: top-left, top-right, bottom-right, bottom-left.
    const QPoint blocks[4] = {QPoint(0, 0), QPoint(56, 0), QPoint(56, 36), QPoint(0, 36)};
    for (int i = 0; i < 4; ++i)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) picture.setPixel(blocks[i] + QPoint(x, y), marks[i]);

    const QuadPoints quad{QPoint(30, 12), QPoint(150, 40), QPoint(140, 110), QPoint(22, 95)};
    const QImage warped = WarpToQuad(picture, quad);
    // The box is inclusive: x runs from 22 to 150 (129 pixels) and y from 12 to 110 (99 pixels).
    ASSERT_EQ(warped.size(), QSize(150 - 22 + 1, 110 - 12 + 1));
    const QPoint min(22, 12);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Subtracting the box's min corner turns a quad corner into result coordinates. For
        // example, (150,40) becomes (128,28).
        const QColor got = QColor::fromRgb(warped.pixel(quad[i] - min));
        const QColor want = QColor::fromRgb(marks[i]);
        EXPECT_NEAR(got.red(), want.red(), 2);
        EXPECT_NEAR(got.green(), want.green(), 2);
        EXPECT_NEAR(got.blue(), want.blue(), 2);
    }
    // Outside the quad every byte is 0: the box's corners lie outside it.
    for (const QPoint corner : {QPoint(0, 0), QPoint(128, 0), QPoint(128, 98), QPoint(0, 98)})
        EXPECT_EQ(test::Word(warped, corner.x(), corner.y()), 0u) << corner.x() << "," << corner.y();
}

TEST_F(WarpTest, PictureIsMade32BitAndKeepsItsAlpha)
{
    // The picture is passed by reference and converted in place: after the call, the RGB888
    // picture has become RGB32.
    QImage rgb888 = RampPicture(20, 20).convertToFormat(QImage::Format_RGB888);
    EXPECT_FALSE(WarpToQuad(rgb888, BoxQuad(0, 0, 20, 20)).isNull());
    EXPECT_EQ(rgb888.format(), QImage::Format_RGB32);

    QImage model(20, 20, QImage::Format_ARGB32);
    model.fill(qRgba(200, 100, 50, 255));
    const QuadPoints quad{QPoint(5, 0), QPoint(25, 3), QPoint(22, 30), QPoint(0, 26)};
    const QImage warped = WarpToQuad(model, quad);
    ASSERT_EQ(warped.format(), QImage::Format_ARGB32);
    // (0,0) lies outside this quad, left of the edge from (5,0) to (0,26), so its alpha is 0.
    // (12,15) lies inside and keeps full alpha.
    EXPECT_EQ(qAlpha(warped.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(warped.pixel(12, 15)), 255);
}

TEST_F(WarpTest, RefusedQuadsGiveNone)
{
    // Both warp functions must refuse each case. The cases are corners out of order so the edges
    // cross, three corners on one line, a concave corner, a quad shrunk to one point, a box too
    // wide, and a box too large in area.
    const std::vector<std::pair<const char *, QuadPoints>> cases = {
        {"crossed", {QPoint(0, 0), QPoint(30, 30), QPoint(30, 0), QPoint(0, 30)}},
        {"three corners on a line", {QPoint(0, 0), QPoint(15, 0), QPoint(30, 0), QPoint(0, 30)}},
        {"dented", {QPoint(0, 0), QPoint(30, 0), QPoint(10, 10), QPoint(0, 30)}},
        {"all in one point", {QPoint(4, 4), QPoint(4, 4), QPoint(4, 4), QPoint(4, 4)}},
        {"box above the size limit", {QPoint(0, 0), QPoint(20000, 0), QPoint(20000, 10), QPoint(0, 10)}},
        {"box above the pixel limit", {QPoint(0, 0), QPoint(12000, 0), QPoint(12000, 12000), QPoint(0, 12000)}},
    };
    for (const auto &[name, quad] : cases) {
        SCOPED_TRACE(name);
        QImage picture = RampPicture(16, 16);
        EXPECT_TRUE(WarpToQuad(picture, quad).isNull());
        EXPECT_TRUE(WarpMapToQuad(picture, quad).isNull());
    }
    // A null picture is refused as well.
    QImage none;
    EXPECT_TRUE(WarpToQuad(none, BoxQuad(0, 0, 10, 10)).isNull());
}

TEST_F(WarpTest, OnePixelPictureFillsTheQuad)
{
    // A single pixel stretched over 12×9 must give a flat picture of its colour, within one step.
    QImage dot = test::FlatPicture(1, 1, qRgb(10, 20, 30));
    const QImage warped = WarpToQuad(dot, BoxQuad(0, 0, 12, 9));
    ASSERT_EQ(warped.size(), QSize(12, 9));
    EXPECT_LE(MaxByteDifference(warped, test::FlatPicture(12, 9, qRgb(10, 20, 30))), 1);
}

TEST_F(WarpTest, LongWarpReportsRisingProgressUpToOne)
{
    QImage picture = RampPicture(300, 300);
    const QuadPoints quad{QPoint(0, 0), QPoint(799, 50), QPoint(760, 1199), QPoint(30, 1100)};
    std::vector<double> seen;
    // The callback's return value is 0 on every call. The test only records the fractions it
    // receives.
    const QImage warped = WarpToQuad(picture, quad, [&](double f) {
        seen.push_back(f);
        return 0;
    });
    ASSERT_FALSE(warped.isNull());
    // How often the calling thread reports in between depends on how the
    // threads share the stripes; the end is always reported.
    ASSERT_FALSE(seen.empty());
    // The fractions must never fall, must start above 0, and must end at exactly 1.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(seen.front(), 0.0);
    EXPECT_DOUBLE_EQ(seen.back(), 1.0);
    // Reporting does not change the picture.
    EXPECT_EQ(MaxByteDifference(warped, WarpToQuadQuiet(picture, quad)), 0);
}

TEST_F(WarpTest, RectifyingAWarpedPictureGivesItBack)
{
    // The quad's box is 81×61, the same as the picture, so the warp keeps the size.
    const QImage original = RampPicture(81, 61);
    const QuadPoints quad{QPoint(10, 0), QPoint(80, 8), QPoint(75, 60), QPoint(0, 52)};
    QImage picture = original;
    const QImage warped = WarpToQuad(picture, quad);
    ASSERT_EQ(warped.size(), QSize(81, 61));
    const auto corners = std::array<TavPoint, 4>{TavPoint{10, 0}, TavPoint{80, 8}, TavPoint{75, 60}, TavPoint{0, 52}};
    const TavPicture view = LibraryView(warped);
    // atransform is given the same four corners and the warped picture, and must map the quad back
    // to the original's size.
    const QImage back = AdoptLibraryPicture(Imaging()->atransform(corners.data(), &view, nullptr));
    ASSERT_EQ(back.size(), original.size());
    // A smooth picture survives the two resamplings closely, borders aside.
    EXPECT_LE(MaxByteDifference(back, original, QRect(2, 2, 77, 57)), 4);
}

// Lays points out row by row, with columns spread over 0..width-1 by integer division. For 4
// columns and width 50, c × 49 / 3 gives 0, 16, 32 and 49. Columns and rows must both be at least
// 2, because each divides by count - 1.
std::vector<QPoint> Grid(int columns, int rows, int width, int height, QPoint shift = QPoint())
{
    std::vector<QPoint> grid;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            grid.push_back(QPoint(c * (width - 1) / (columns - 1), r * (height - 1) / (rows - 1)) + shift);
    return grid;
}

TEST_F(WarpTest, MeshWhoseEditedGridIsItsSourceLeavesThePicture)
{
    const QImage picture = RampPicture(50, 40);
    for (const auto &[columns, rows] : {std::pair(2, 2), std::pair(4, 3), std::pair(20, 20)}) {
        SCOPED_TRACE(columns * 100 + rows);
        const auto grid = Grid(columns, rows, 50, 40);
        // With the edited grid equal to the source grid, every cell maps onto itself, so the
        // picture comes back within one step.
        const QImage warped = WarpToMesh(columns, rows, grid, grid, picture);
        ASSERT_EQ(warped.size(), picture.size());
        EXPECT_LE(MaxByteDifference(warped, picture), 1);
        // The result starts at the edited grid's min corner.
        EXPECT_LE(MaxByteDifference(WarpToMesh(columns, rows, grid, Grid(columns, rows, 50, 40, QPoint(9, 4)), picture),
                                    picture),
                  1);
    }
}

TEST_F(WarpTest, OneCellMeshMatchesTheQuadWarp)
{
    QImage picture = RampPicture(40, 30);
    const QuadPoints quad{QPoint(3, 0), QPoint(60, 10), QPoint(55, 50), QPoint(0, 40)};
    const std::vector<QPoint> source = Grid(2, 2, 40, 30);
    // The mesh takes points row by row: top-left, top-right, bottom-left, bottom-right. So the
    // quad's clockwise order swaps its last two corners.
    const std::vector<QPoint> edited{quad[0], quad[1], quad[3], quad[2]};  // row by row
    const QImage mesh = WarpToMesh(2, 2, source, edited, picture);
    const QImage direct = WarpToQuad(picture, quad);
    ASSERT_EQ(mesh.size(), direct.size());
    // Only an interior rectangle is compared between the two paths.
    EXPECT_LE(MaxByteDifference(mesh, direct, QRect(10, 10, 40, 25)), 1);
}

TEST_F(WarpTest, MeshWithWrongGridsGivesNone)
{
    const QImage picture = RampPicture(20, 20);
    const auto grid = Grid(3, 3, 20, 20);
    // Refused cases: a count that doesn't match the 9 points given, an edited grid of 6 points
    // against a source of 9, a mesh of a single point, and a grid of 21 columns.
    EXPECT_TRUE(WarpToMesh(3, 2, grid, grid, picture).isNull());
    EXPECT_TRUE(WarpToMesh(3, 3, grid, Grid(3, 2, 20, 20), picture).isNull());
    EXPECT_TRUE(WarpToMesh(1, 1, {QPoint()}, {QPoint()}, picture).isNull());
    const auto tooFine = Grid(21, 2, 40, 20);
    EXPECT_TRUE(WarpToMesh(21, 2, tooFine, tooFine, picture).isNull());
}

TEST(WarpUnbound, WarpsGiveNoneWithoutTheLibrary)
{
    // Once the imaging library is unbound, the warp gives a null picture.
    UnbindImagingLibrary();
    QImage picture = RampPicture(10, 10);
    EXPECT_TRUE(WarpToQuad(picture, BoxQuad(0, 0, 10, 10)).isNull());
}

}  // namespace
}  // namespace tav

// Merging, mirroring, baking offset and scale, flattening and inset copies.
#include "imaging_test_support.h"
#include "region_test_support.h"

#include "render/region_transforms.h"
#include "render/warps.h"
#include "scene/geometry.h"

namespace tav {
namespace {

using test::RectRegion;

// a's four points come first and b's three follow, which gives 7 points, ends {3, 6}, and b's
// first point at index 4. The quad is the box of both outlines: x from a's 10 to b's 50, y from
// b's 5 to 30. Settings come from a only (brightness 30, not b's 99). The texture is not carried
// over, and the result gets a new serial.
TEST(RegionTransformTest, UniteAppendsTheSecondOutlineAfterTheFirst)
{
    auto a = RectRegion(kPlainRegion, QRect(10, 10, 11, 11));
    a->name = QStringLiteral("墙面");
    a->brightness = 30;
    a->reflection = 20;
    a->realWidth = 3000;
    a->texture = QImage(4, 4, QImage::Format_RGB32);
    auto b = NewRegion();
    b->SetSingleContour({QPoint(40, 5), QPoint(50, 30), QPoint(35, 30)});
    b->brightness = 99;

    const RegionPtr united = UniteRegions(*a, *b);
    EXPECT_EQ(united->pointCount, 7);
    EXPECT_EQ(united->contourEnds, (std::vector<int32_t>{3, 6}));
    EXPECT_EQ(united->contourCount, 2);
    EXPECT_EQ(united->points[4], QPoint(40, 5));
    EXPECT_EQ(united->quad, (QuadPoints{QPoint(10, 5), QPoint(50, 5), QPoint(50, 30), QPoint(10, 30)}));
    EXPECT_EQ(united->name, a->name);
    EXPECT_EQ(united->brightness, 30);
    EXPECT_EQ(united->reflection, 20);
    EXPECT_EQ(united->realWidth, 3000);
    EXPECT_TRUE(united->texture.isNull());
    EXPECT_NE(united->serial.value, a->serial.value);
}

TEST(RegionTransformTest, MirrorReflectsPlainRegionsAndOnlyTheQuadOfModels)
{
    // The box spans x 10..30 and y 0..9. A horizontal mirror maps x to 40 - x, so point 12 becomes
    // 28 and quad corner 10 becomes 30. The two texture pixels swap places.
    auto plain = RectRegion(kPlainRegion, QRect(10, 0, 21, 10));
    plain->points[0] = QPoint(12, 0);
    plain->texture = QImage(2, 1, QImage::Format_RGB32);
    plain->texture.setPixel(0, 0, qRgb(255, 0, 0));
    plain->texture.setPixel(1, 0, qRgb(0, 0, 255));
    // A full copy lets the test show that mirroring twice restores the points, quad and texture
    // exactly.
    const auto before = *plain;

    MirrorRegionHorizontally(*plain);
    EXPECT_EQ(plain->points[0], QPoint(28, 0));
    EXPECT_EQ(plain->quad[0], QPoint(30, 0));
    EXPECT_EQ(plain->texture.pixel(0, 0), qRgb(0, 0, 255));
    MirrorRegionHorizontally(*plain);
    EXPECT_EQ(plain->points, before.points);
    EXPECT_EQ(plain->quad, before.quad);
    EXPECT_EQ(plain->texture, before.texture);

    // A vertical mirror maps y to 9 - y, so row 0 becomes row 9.
    MirrorRegionVertically(*plain);
    EXPECT_EQ(plain->points[0], QPoint(12, 9));
    EXPECT_EQ(plain->quad[0], QPoint(10, 9));

    auto model = RectRegion(kModelRegion, QRect(10, 0, 21, 10));
    model->texture = before.texture;
    // For a model, only the quad is mirrored: the points and texture stay as they were.
    MirrorRegionHorizontally(*model);
    EXPECT_EQ(model->points[0], QPoint(10, 0));
    EXPECT_EQ(model->quad[0], QPoint(30, 0));
    EXPECT_EQ(model->texture, before.texture);
}

// Point 2 is the bottom-right corner (20, 20). It scales about the quad corner (10, 10) and then
// moves by the offset. In the first case, x = 10 + 10*200% + 5 = 35 and y = 10 + 10 - 3 = 17. The
// pictures take the size of the baked box, inclusive: 15..35 by 7..17 gives 21x11. At scale 100
// they stay 7x5.
TEST(RegionTransformTest, BakeOffsetAndScale)
{
    struct Case {
        QPoint offset;
        int scaleX, scaleY;
        QPoint corner;     // where (20, 20) goes
        QSize picture;     // size of the texture afterwards
    };
    const Case cases[] = {
        {QPoint(5, -3), 200, 100, QPoint(35, 17), QSize(21, 11)},
        {QPoint(4, 0), 100, 100, QPoint(24, 20), QSize(7, 5)},
        {QPoint(0, 0), 50, 50, QPoint(15, 15), QSize(6, 6)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scaleX);
        auto model = RectRegion(kModelRegion, QRect(10, 10, 11, 11));
        model->offsetX = c.offset.x();
        model->offsetY = c.offset.y();
        model->scaleX = c.scaleX;
        model->scaleY = c.scaleY;
        model->texture = QImage(7, 5, QImage::Format_RGB32);
        model->lightMap = QImage(7, 5, QImage::Format_RGB32);
        BakeOffsetAndScale(*model);
        EXPECT_EQ(model->points[2], c.corner);
        EXPECT_TRUE(IsQuadBoundingBox(*model));
        EXPECT_EQ(model->texture.size(), c.picture);
        EXPECT_EQ(model->lightMap.size(), c.picture);
        EXPECT_EQ(QPoint(model->offsetX, model->offsetY), QPoint(0, 0));
        EXPECT_EQ(QPoint(model->scaleX, model->scaleY), QPoint(100, 100));

        const auto points = model->points;
        // After baking, the offset is 0 and the scale is 100, so a second bake must not move any
        // point.
        BakeOffsetAndScale(*model);
        EXPECT_EQ(model->points, points);
    }
}

using RegionTransformLibraryTest = test::ImagingTest;

// The quad already equals the outline's box, so flattening only bakes offsetX 3 into the points
// and leaves the texture as it was.
TEST_F(RegionTransformLibraryTest, FlattenWithoutPerspectiveOnlyBakes)
{
    auto model = RectRegion(kModelRegion, QRect(10, 10, 11, 11));
    model->offsetX = 3;
    model->texture = test::RampPicture(11, 11);
    const QImage texture = model->texture;
    FlattenRegion(*model);
    EXPECT_EQ(model->points[0], QPoint(13, 10));
    EXPECT_EQ(model->texture, texture);
    EXPECT_EQ(model->offsetX, 0);
}

TEST_F(RegionTransformLibraryTest, FlattenCarriesOutlineAndPicturesOntoTheQuad)
{
    auto region = RectRegion(kPlainRegion, QRect(0, 0, 21, 21));
    // A trapezoid quad: flattening carries the outline's corners (0,0) and (20,0) onto the quad's
    // top corners (5,0) and (15,0).
    region->quad = {QPoint(5, 0), QPoint(15, 0), QPoint(20, 20), QPoint(0, 20)};
    region->texture = test::RampPicture(21, 21);
    FlattenRegion(*region);
    EXPECT_EQ(region->points[0], QPoint(5, 0));
    EXPECT_EQ(region->points[1], QPoint(15, 0));
    EXPECT_EQ(region->texture.size(), QSize(21, 21));
    EXPECT_TRUE(IsQuadBoundingBox(*region));
}

// The box covers 10..29. A margin of -2 gives 12..27 and a margin of 3 gives 7..32, so a positive
// margin grows the outline. The expected corners follow the stored points alone, not offset 7 or
// scale 50. The copy reports offset 0 and scale 100, and the source region is left as it was.
TEST_F(RegionTransformLibraryTest, InsetCopyShrinksOntoTheSmallerBoxAndLeavesTheRegion)
{
    auto region = RectRegion(kModelRegion, QRect(10, 10, 20, 20));
    region->offsetX = 7;
    region->scaleX = 50;
    const auto points = region->points;
    for (const auto &[margin, lo, hi] : {std::tuple{-2, QPoint(12, 12), QPoint(27, 27)},
                                         std::tuple{3, QPoint(7, 7), QPoint(32, 32)}}) {
        const TavPolygon copy = InsetRegionCopy(*region, margin);
        EXPECT_EQ(MinCornerOfPointList(copy.points), lo);
        EXPECT_EQ(MaxCornerOfPointList(copy.points), hi);
        EXPECT_EQ(copy.offsetX, 0);
        EXPECT_EQ(copy.scaleX, 100);
    }
    EXPECT_EQ(region->points, points);
    EXPECT_EQ(region->offsetX, 7);
}

}  // namespace
}  // namespace tav

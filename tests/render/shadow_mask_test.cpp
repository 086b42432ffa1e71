// Shadow masks, solid fills and the blur helpers around the library.
#include "imaging_test_support.h"
#include "region_test_support.h"

#include "render/blur_helpers.h"
#include "render/shadow_mask.h"

namespace tav {
namespace {

using test::Colour;
using test::FlatPicture;
using test::RingRegion;

// Each region kind gets the same ring: an outer box from 5 to 44 with a hole from 20 to 29. Pixel
// (10,10) lies in the ring, (25,25) in the hole and (2,2) outside both, so only the hole's colour
// tells the kinds apart.
TEST(SolidFillTest, ModelsPaintEveryContourOthersLeaveHoles)
{
    EXPECT_EQ(OpaqueColor(0x0000FF), QColor(0, 0, 255));  // the stored red lands in blue
    // The plain region leaves the hole white, and the model region paints over it as well.
    for (const auto &[kind, middle] : {std::pair{kPlainRegion, 0xFFFFFFu}, {kModelRegion, 0x0000FFu}}) {
        QImage picture = FlatPicture(50, 50, 0xFFFFFFFF);
        FillRegionSolid(*RingRegion(kind, QRect(5, 5, 40, 40), QRect(20, 20, 10, 10)), picture, 0x0000FF);
        EXPECT_EQ(Colour(picture, 10, 10), 0x0000FFu);
        EXPECT_EQ(Colour(picture, 25, 25), middle) << int(kind);
        EXPECT_EQ(Colour(picture, 2, 2), 0xFFFFFFu);
    }
}

using ShadowMaskTest = test::ImagingTest;

TEST_F(ShadowMaskTest, MaskIsTheBlurredSilhouetteOverTheOutlineBox)
{
    // The mask takes the size of the outline's box, 60 by 40. The box's position at (100,200) is
    // dropped.
    auto region = test::RectRegion(kShadowRegion, QRect(100, 200, 60, 40));
    const QImage red = MakeShadowMask(*region, 15, 0x0000FF);
    ASSERT_EQ(red.size(), QSize(60, 40));
    const QRgb middle = red.pixel(30, 20);
    // The weights are applied with qBlue taken as red, because the colour keeps red in its low
    // byte. So 0x0000FF at the centre gives 0.299 × 255 ≈ 76.
    EXPECT_NEAR(0.299 * qBlue(middle) + 0.587 * qGreen(middle) + 0.114 * qRed(middle), 76, 1);
    // At the centre the blur leaves the exact colour, while the edge at x = 0 must fall strictly
    // between grey and white.
    const QImage grey = MakeShadowMask(*region, 15, 0x808080);
    EXPECT_EQ(Colour(grey, 30, 20), 0x808080u);
    // The edge is softened, not darkened by a black border.
    EXPECT_GT(qRed(grey.pixel(0, 20)), 0x80);
    EXPECT_LT(qRed(grey.pixel(0, 20)), 0xFF);

    // A coordinate near the int limit makes the outline box far too large, and MakeShadowMask then
    // gives a null picture.
    region->points[2] = QPoint(2000000000, 5);
    EXPECT_TRUE(MakeShadowMask(*region, 15, 0x808080).isNull());
}

// Both in-place blurs keep the picture's size. They differ only in what lies past the edge: the
// stretched blur repeats the black border, while the margin blur brings in white.
TEST_F(ShadowMaskTest, BlurHelpersKeepTheirSizes)
{
    QImage dot = FlatPicture(21, 21, 0xFF000000);
    dot.setPixel(10, 10, qRgb(255, 255, 255));
    QImage stretched = dot;
    EXPECT_TRUE(BlurBitmapStretched(stretched, 4));
    EXPECT_EQ(stretched.size(), dot.size());
    EXPECT_GT(qRed(stretched.pixel(12, 10)), 0);
    EXPECT_EQ(qRed(stretched.pixel(0, 0)), 0);  // the stretched border is black, not white

    QImage margin = dot;
    BlurBitmapInMargin(margin, 4);
    EXPECT_EQ(margin.size(), dot.size());
    EXPECT_GT(qRed(margin.pixel(0, 0)), 0);  // the white margin lightens the edge

    QImage clear = QImage(10, 8, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    // Each side grows by the given amount, so 10×8 with 3 becomes 16×14. A fully transparent
    // picture comes out white here and through ImageToBitmap, and an opaque picture passes
    // ImageToBitmap unchanged.
    const QImage widened = BlurImageWithMargin(clear, 3);
    EXPECT_EQ(widened.size(), QSize(16, 14));
    EXPECT_EQ(Colour(widened, 8, 7), 0xFFFFFFu);
    EXPECT_EQ(Colour(ImageToBitmap(clear), 2, 2), 0xFFFFFFu);
    EXPECT_EQ(ImageToBitmap(dot), dot);
}

}  // namespace
}  // namespace tav

namespace tav {
namespace {

// KeepShadowMask updates the kept picture and its source together. The lambda returns a copy of
// kept, so cacheKey can show whether a new picture was built.
TEST_F(ShadowMaskTest, KeptMaskFollowsEveryChangeOfItsInputs)
{
    auto region = test::RingRegion(kShadowRegion, QRect(10, 10, 80, 60), QRect(30, 30, 20, 10));
    QImage kept;
    std::shared_ptr<const ShadowMaskSource> source;
    const auto keep = [&](const TavPolygon &shape, int size, uint32_t colour) {
        KeepShadowMask(kept, source, shape, size, colour);
        return kept;
    };
    // Null is rejected so that two failed results cannot pass as equal.
    const auto same = [](const QImage &a, const QImage &b) { return a == b && !a.isNull(); };
    EXPECT_TRUE(same(keep(*region, 15, 0x808080), MakeShadowMask(*region, 15, 0x808080)));
    // Unchanged inputs give the kept picture itself.
    EXPECT_EQ(keep(*region, 15, 0x808080).cacheKey(), keep(*region, 15, 0x808080).cacheKey());
    // A new size, then a new colour, must each rebuild the mask.
    EXPECT_TRUE(same(keep(*region, 9, 0x808080), MakeShadowMask(*region, 9, 0x808080)));
    EXPECT_TRUE(same(keep(*region, 9, 0x0000FF), MakeShadowMask(*region, 9, 0x0000FF)));
    // A move alone makes the same mask: the kept one stays.
    const qint64 before = kept.cacheKey();
    // Moving every point by the same amount keeps the shape and the box size, so the kept picture
    // is reused. Moving a single point changes the shape and forces a rebuild.
    for (QPoint &p : region->points) p += QPoint(7, 3);
    EXPECT_EQ(keep(*region, 9, 0x0000FF).cacheKey(), before);
    EXPECT_TRUE(same(kept, MakeShadowMask(*region, 9, 0x0000FF)));
    region->points[0] += QPoint(-5, 0);
    EXPECT_TRUE(same(keep(*region, 9, 0x0000FF), MakeShadowMask(*region, 9, 0x0000FF)));
    // Another shape in the same keeper, and another picture put into it.
    auto other = test::RectRegion(kShadowRegion, QRect(0, 0, 30, 30));
    // The keeper is switched to a different shape, and then kept is overwritten by hand. Neither
    // change may leave a wrong mask behind.
    EXPECT_TRUE(same(keep(*other, 9, 0x0000FF), MakeShadowMask(*other, 9, 0x0000FF)));
    kept = FlatPicture(30, 30, 0xFF000000);
    EXPECT_TRUE(same(keep(*other, 9, 0x0000FF), MakeShadowMask(*other, 9, 0x0000FF)));
}

// The counter tracks the bytes of masks still alive. A copy shares the pixels, so dropping one
// holder leaves the count at one mask's size until the last holder goes.
TEST_F(ShadowMaskTest, MasksAreCountedWhileAPictureHoldsThem)
{
    const int64_t before = ShadowMaskBytesHeld();
    auto region = test::RectRegion(kShadowRegion, QRect(0, 0, 40, 30));
    {
        QImage mask = MakeShadowMask(*region, 15, 0x808080);
        const QImage copy = mask;
        EXPECT_EQ(ShadowMaskBytesHeld() - before, mask.sizeInBytes());
        mask = QImage();
        EXPECT_EQ(ShadowMaskBytesHeld() - before, copy.sizeInBytes());
    }
    EXPECT_EQ(ShadowMaskBytesHeld(), before);
    // A mask kept in the region's own light map is counted while the region lives, and released
    // when the region is reset.
    KeepShadowMask(region->lightMap, region->lightMapSource, *region, 15, 0x808080);
    EXPECT_GT(ShadowMaskBytesHeld(), before);
    region.reset();
    EXPECT_EQ(ShadowMaskBytesHeld(), before);
}

}  // namespace
}  // namespace tav

// Blur, relief, resampling and mask fill of the imaging library.
#include "imaging_test_support.h"

#include <QColor>

namespace tav {
namespace {

using test::FlatPicture;
using test::MaxByteDifference;

using FilterTest = test::ImagingTest;

// AdoptLibraryPicture turns the library's returned picture into a QImage; where the library
// refuses, the tests below expect a null picture.
QImage Call(TavPicture *result) { return AdoptLibraryPicture(result); }

TEST_F(FilterTest, BlurKeepsTheSizeAndSpreadsADot)
{
    // A single white dot at (10, 7) on a black picture of 21 by 15.
    QImage dot = FlatPicture(21, 15, qRgb(0, 0, 0));
    dot.setPixel(10, 7, qRgb(255, 255, 255));
    const TavPicture view = LibraryView(dot);
    const QImage blurred = Call(Imaging()->GaussBlurCV2(&view, 3, 3.0));
    ASSERT_EQ(blurred.size(), dot.size());
    // The dot gets darker and its neighbour lighter, the far corner stays black, and the left and
    // right neighbours are equal, so the spread is the same on both sides.
    EXPECT_LT(qRed(blurred.pixel(10, 7)), 255);
    EXPECT_GT(qRed(blurred.pixel(11, 7)), 0);
    EXPECT_EQ(qRed(blurred.pixel(0, 0)), 0);
    EXPECT_EQ(qRed(blurred.pixel(9, 7)), qRed(blurred.pixel(11, 7)));

    // With radius 0 and sigma 0 the picture comes back byte for byte; for the older GaussBlur only
    // the size is checked.
    EXPECT_EQ(MaxByteDifference(Call(Imaging()->GaussBlurCV2(&view, 0, 0.0)), dot), 0);
    EXPECT_EQ(Call(Imaging()->GaussBlur(&view, 2)).size(), dot.size());
}

TEST_F(FilterTest, BlurOfAFlatPictureStaysFlatWhateverTheRadius)
{
    const QImage flat = FlatPicture(5, 4, qRgb(90, 140, 200));
    const TavPicture view = LibraryView(flat);
    // A radius of 60 is far wider than the 5 by 4 picture, so the handling at the edges must still
    // keep the colour exact.
    for (int radius : {1, 4, 60}) {
        SCOPED_TRACE(radius);
        const QImage blurred = Call(Imaging()->GaussBlurCV2(&view, radius, radius));
        EXPECT_EQ(MaxByteDifference(blurred, flat), 0);
    }
    // A negative radius and a null source both give a null picture.
    EXPECT_TRUE(Call(Imaging()->GaussBlurCV2(&view, -1, 1.0)).isNull());
    EXPECT_TRUE(Call(Imaging()->GaussBlurCV2(nullptr, 1, 1.0)).isNull());
}

TEST_F(FilterTest, ReliefOfAFlatPictureIsNeutral)
{
    const QImage flat = FlatPicture(9, 7, qRgb(30, 160, 220));
    const TavPicture view = LibraryView(flat);
    for (int mode : {0, 1}) {
        // Modes 0 and 1 give a relief; mode 2 is refused just below.
        const QImage relief = Call(Imaging()->GetBumpMap(&view, mode));
        ASSERT_EQ(relief.size(), flat.size());
        // Grey 128 with byte X 0 everywhere, borders included.
        EXPECT_EQ(MaxByteDifference(relief, FlatPicture(9, 7, 0x00808080)), 0) << mode;
    }
    EXPECT_TRUE(Call(Imaging()->GetBumpMap(&view, 2)).isNull());
}

TEST_F(FilterTest, RaisedAndSunkenReliefsAreMirrorImages)
{
    QImage step = FlatPicture(10, 10, qRgb(100, 100, 100));
    for (int y = 0; y < 10; ++y)
        for (int x = 5; x < 10; ++x) step.setPixel(x, y, qRgb(110, 110, 110));
    const TavPicture view = LibraryView(step);
    const QImage raised = Call(Imaging()->GetBumpMap(&view, 0));
    const QImage sunken = Call(Imaging()->GetBumpMap(&view, 1));
    // At the step's edge, x = 5, the raised relief is as far above 128 as the sunken one is below
    // it; x = 1 lies in the flat part and stays at 128.
    const int r = qRed(raised.pixel(5, 5)), s = qRed(sunken.pixel(5, 5));
    EXPECT_NE(r, 128);
    EXPECT_EQ(r - 128, 128 - s);
    EXPECT_EQ(qRed(raised.pixel(1, 5)), 128);
}

TEST_F(FilterTest, ScaleAndMaskFill)
{
    const QImage picture = FlatPicture(10, 10, qRgb(1, 2, 3));
    const TavPicture view = LibraryView(picture);
    EXPECT_EQ(Call(Imaging()->ScaleMapCV(&view, 5, 20)).size(), QSize(5, 20));
    EXPECT_TRUE(Call(Imaging()->ScaleMapCV(&view, 0, 20)).isNull());

    QImage mask = FlatPicture(10, 10, qRgb(0, 0, 0));
    // A single mask pixel that is not black marks the one place where the fill word goes; every
    // other pixel keeps the source word.
    mask.setPixel(3, 4, qRgb(0, 9, 0));
    const TavPicture maskView = LibraryView(mask);
    const QImage filled = Call(Imaging()->FillBitmapByMask(&view, &maskView, 0x00FF8000));
    ASSERT_EQ(filled.size(), picture.size());
    EXPECT_EQ(test::Word(filled, 3, 4), 0x00FF8000u);
    EXPECT_EQ(test::Word(filled, 0, 0), test::Word(picture, 0, 0));
    const QImage other = FlatPicture(4, 4, 0);
    const TavPicture otherView = LibraryView(other);
    // A mask whose size differs from the picture's is refused.
    EXPECT_TRUE(Call(Imaging()->FillBitmapByMask(&view, &otherView, 0)).isNull());
}

TEST_F(FilterTest, CreatedPicturesAreBlackAndBounded)
{
    const QImage created = Call(Imaging()->TavPictureCreate(3, 2));
    EXPECT_EQ(MaxByteDifference(created, FlatPicture(3, 2, 0)), 0);
    // A side larger than TAVEXT_MAX_SIDE, or a side of zero, gives no picture at all.
    EXPECT_EQ(Imaging()->TavPictureCreate(TAVEXT_MAX_SIDE + 1, 1), nullptr);
    EXPECT_EQ(Imaging()->TavPictureCreate(0, 5), nullptr);
}

}  // namespace
}  // namespace tav

/*
 * Tests the picture readers. DecodePicture must give Qt's own JPEG pixels. ReadPicture must call
 * any cut or unreadable picture Undecodable. SizePicture charges a PictureBudget from the declared
 * size before decoding and refuses what is past the side limit or the budget. A run-length bitmap
 * decodes only if its codes reach the last row. ReadSmallPicture can give a JPEG reduced, but not
 * other formats. Each case builds its bytes with the support fixtures and checks the fault and the
 * image together, and most also check that reading by content alone agrees.
 */
#include "platform/bitmap.h"
#include "platform/picture_reading.h"
#include "support/picture_fixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tav;
using namespace tav::testing;

TEST(PictureReading, JpegDecodesAsQtDecodes)
{
    // The same pixels as Qt's own decoder, so documents look as they did.
    QImage gray = Detailed(37, 23).convertToFormat(QImage::Format_Grayscale8);
    // Each case carries a name so a failing assertion says which JPEG it was; the quality-50 case
    // is built inline through a QImageWriter on an in-memory buffer so that its quality can be
    // set.
    const struct {
        const char *what;
        QByteArray jpeg;
    } cases[] = {
        {"colour", Encoded(Detailed(61, 45), "JPG")},
        {"progressive", Encoded(Detailed(64, 48), "JPG", true)},
        {"grey", Encoded(gray, "JPG")},
        {"quality 50", [] {
             // The lambda is called at once, so the array holds its bytes, not the lambda.
             QByteArray b;
             QBuffer buffer(&b);
             buffer.open(QIODevice::WriteOnly);
             QImageWriter w(&buffer, "JPG");
             w.setQuality(50);
             w.write(Detailed(33, 17));
             return b;
         }()},
    };
    for (const auto &c : cases) {
        QImage expected;
        // Qt's decode is the reference; if Qt itself cannot read the case, the comparison below
        // would mean nothing, so the test stops.
        ASSERT_TRUE(expected.loadFromData(c.jpeg, "JPG")) << c.what;
        const QImage got = DecodePicture(c.jpeg, "JPG");
        ASSERT_FALSE(got.isNull()) << c.what;
        // The result is RGB32 even for the Grayscale8 source, so the expected image is converted
        // to RGB32 before a whole-image comparison.
        EXPECT_EQ(got.format(), QImage::Format_RGB32) << c.what;
        EXPECT_EQ(got, expected.convertToFormat(QImage::Format_RGB32)) << c.what;
        // With no format given the reader must recognise the JPEG from its bytes and produce the
        // same image.
        EXPECT_EQ(DecodePicture(c.jpeg), got) << c.what;  // found by its content
    }
}

TEST(PictureReading, DamagedPicturesAreUndecodable)
{
    const QImage image = Detailed(120, 90);
    for (const char *format : {"JPG", "PNG", "BMP"}) {
        const QByteArray whole = Encoded(image, format);
        PictureBudget budget;
        // Each format gets a fresh default budget; the two cut reads below share it.
        const PictureRead read = ReadPicture(whole, format, budget);
        EXPECT_EQ(read.fault, PictureFault::None) << format;
        EXPECT_EQ(read.image.size(), image.size()) << format;
        // A stored blob carries one byte more; the picture is still whole.
        EXPECT_FALSE(DecodePicture(whole + '\xFF', format).isNull()) << format;
        for (bool endMarker : {false, true}) {
            // Only the JPEG passes true to HalfOf, so for PNG and BMP both passes of the loop cut
            // the picture the same way.
            const QByteArray half = HalfOf(whole, endMarker && QByteArray(format) == "JPG");
            const PictureRead cut = ReadPicture(half, format, budget);
            // A half picture must be refused outright, with a null image, and never handed back
            // partly drawn.
            EXPECT_EQ(cut.fault, PictureFault::Undecodable) << format << endMarker;
            EXPECT_TRUE(cut.image.isNull()) << format << endMarker;
        }
    }
    PictureBudget budget;
    // With a null format the reader guesses from content; "no picture" matches none.
    EXPECT_EQ(ReadPicture(QByteArray("no picture"), nullptr, budget).fault, PictureFault::Undecodable);
    // A read that fails before it knows a size leaves the default budget, kDocumentPixelBudget,
    // untouched.
    EXPECT_EQ(budget.Left(), kDocumentPixelBudget);
}

TEST(PictureReading, SizedBeforeDecodingAndHeldToLimitsAndBudget)
{
    PictureBudget budget(30'000'000);
    // A few hundred bytes declaring 25 megapixels: charged, then found damaged.
    const QByteArray liar = JpegDeclaring(5000, 5000);
    // The JPEG must be tiny, so the 25-megapixel size can come only from its header and not from
    // decoded data.
    ASSERT_LT(liar.size(), 1000);
    const SizedPicture sized = SizePicture(liar, "JPG", budget);
    EXPECT_EQ(sized.fault, PictureFault::None);
    EXPECT_EQ(sized.size, QSize(5000, 5000));
    // 30,000,000 minus 5000 × 5000 = 25,000,000 charged leaves 5,000,000.
    EXPECT_EQ(budget.Left(), 5'000'000);
    // Decoding the sized picture fails on the missing data, and the charge stays taken, as the
    // next check of Left() shows.
    EXPECT_TRUE(DecodeSizedPicture(sized).isNull());
    // Past what is left: refused, nothing taken.
    EXPECT_EQ(SizePicture(liar, "JPG", budget).fault, PictureFault::TooLarge);
    // The second 25-megapixel request exceeds the 5,000,000 left, so it is refused and nothing is
    // charged.
    EXPECT_EQ(budget.Left(), 5'000'000);
    // Past the side limit whatever the budget.
    PictureBudget plenty(int64_t(1) << 40);
    // The smallest case, 16385 by 8, is just 131,080 pixels, far inside the budget, so the refusal
    // rests on the width alone.
    for (int side : {16385, 30000, 60000}) {
        const PictureRead read = ReadPicture(JpegDeclaring(side, 8), "JPG", plenty);
        EXPECT_EQ(read.fault, PictureFault::TooLarge) << side;
    }
    EXPECT_EQ(plenty.Left(), int64_t(1) << 40);
    // DecodePicture, with no budget passed, refuses a 60000-square declaration too.
    EXPECT_TRUE(DecodePicture(JpegDeclaring(60000, 60000)).isNull());

    // The same declared size read from a file through LoadPicture is also refused.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("liar.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(JpegDeclaring(30000, 30000));
    file.close();
    EXPECT_TRUE(LoadPicture(path).isNull());
}

TEST(PictureReading, RunLengthBitmapsMustReachTheirLastRow)
{
    // Turns a list of ints into bytes, each cut to a char, so the run-length codes can be written
    // as numbers.
    const auto codes = [](std::initializer_list<int> bytes) {
        QByteArray b;
        for (int v : bytes) b.append(char(v));
        return b;
    };
    // Codes as in the BMP run-length format: "4, 1" is four pixels of index 1, "0, 0" ends a row,
    // "0, 1" ends the bitmap, "0, 2, dx, dy" skips ahead, "0, n" starts n literal pixels padded to
    // an even count. So "0, 3, 1, 1, 1, 0, 0, 1" is three literal pixels, one pad byte, then the
    // end. Rows are coded bottom first. Every case that ends the bitmap before its last row, or
    // whose codes run out, must fail.
    const struct {
        const char *what;
        QByteArray bitmap;
        bool decodes;
    } cases[] = {
        {"rows ended, end of bitmap in the last", RleBitmap(4, 3, codes({4, 1, 0, 0, 4, 1, 0, 0, 4, 1, 0, 1})), true},
        {"every row ended", RleBitmap(4, 3, codes({4, 1, 0, 0, 4, 1, 0, 0, 4, 1, 0, 0})), true},
        {"skip to the last row", RleBitmap(4, 3, codes({0, 2, 0, 2, 4, 1, 0, 1})), true},
        {"row ended early", RleBitmap(4, 3, codes({4, 1, 0, 0, 1, 1, 0, 0, 4, 1, 0, 1})), true},
        {"literal pixels", RleBitmap(3, 1, codes({0, 3, 1, 1, 1, 0, 0, 1})), true},
        {"four bits", RleBitmap(4, 2, codes({4, 0x11, 0, 0, 4, 0x11, 0, 1}), true), true},
        {"end of bitmap at once", RleBitmap(16384, 3000, codes({0, 1})), false},
        {"end of bitmap at once, four bits", RleBitmap(16384, 3000, codes({0, 1}), true), false},
        {"end of bitmap in a middle row", RleBitmap(4, 3, codes({4, 1, 0, 0, 4, 1, 0, 1})), false},
        {"codes cut short", RleBitmap(4, 3, codes({4, 1, 0, 0, 4, 1})), false},
        {"literal pixels cut short", RleBitmap(8, 1, codes({0, 8, 1, 1, 1})), false},
        {"no codes", RleBitmap(4, 3, QByteArray()), false},
    };
    for (const auto &c : cases) {
        PictureBudget budget;
        const PictureRead read = ReadPicture(c.bitmap, "BMP", budget);
        // Success and failure must agree across the fault and the image: a null image exactly when
        // a fault is set.
        EXPECT_EQ(read.fault == PictureFault::None, c.decodes) << c.what;
        EXPECT_EQ(read.image.isNull(), !c.decodes) << c.what;
        if (c.decodes) {
            // The last row coded is the picture's top row.
            EXPECT_EQ(read.image.pixel(0, 0), qRgb(255, 255, 255)) << c.what;
        }
        EXPECT_EQ(DecodePicture(c.bitmap).isNull(), !c.decodes) << c.what;  // found by its content
    }
    // Pixels the codes pass over are the first palette colour, never what
    // the memory held before.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // "0, 2, 0, 2" moves two rows up from the bottom row, so the image's rows 2 and 1 are
        // never coded and the last "4, 1" fills row 0, the top.
        const QImage skipped = DecodePicture(RleBitmap(4, 3, codes({0, 2, 0, 2, 4, 1, 0, 1})), "BMP");
        // The middle coded row holds one pixel and then ends, so in the image's row 1 only x = 0
        // is index 1 and x = 1 to 3 are passed over.
        const QImage early = DecodePicture(RleBitmap(4, 3, codes({4, 1, 0, 0, 1, 1, 0, 0, 4, 1, 0, 1})), "BMP");
        for (int x = 0; x < 4; ++x) {
            // By the checks at 131 and here, index 1 reads as white and index 0, the first palette
            // colour, as black.
            EXPECT_EQ(skipped.pixel(x, 2), qRgb(0, 0, 0)) << x;
            EXPECT_EQ(early.pixel(x, 1), x == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) << x;
        }
    }
}

TEST(PictureReading, SmallPicturesComeReducedOrNotAtAll)
{
    // 3000 × 2000 is 6,000,000 pixels, exactly the first limit used below.
    const QByteArray jpeg = Encoded(Detailed(3000, 2000), "JPG");
    const QByteArray png = Encoded(Detailed(3000, 2000), "PNG");
    // Within the limit: as ReadPicture reads it.
    EXPECT_EQ(ReadSmallPicture(jpeg, nullptr, 6'000'000).image.size(), QSize(3000, 2000));
    // A JPEG past it comes reduced by the first factor that fits.
    const PictureRead reduced = ReadSmallPicture(jpeg, nullptr, 1'000'000);
    // Halving gives 1500 × 1000 = 1,500,000, still over 1,000,000; a quarter gives 750 × 500 =
    // 375,000, which fits.
    EXPECT_EQ(reduced.fault, PictureFault::None);
    EXPECT_EQ(reduced.image.size(), QSize(750, 500));
    // Even an eighth, 375 × 250 = 93,750 pixels, is over 10,000, so no reduction fits.
    EXPECT_EQ(ReadSmallPicture(jpeg, "JPG", 10'000).fault, PictureFault::TooLarge);
    // Other formats have no reduction.
    EXPECT_EQ(ReadSmallPicture(png, nullptr, 1'000'000).fault, PictureFault::TooLarge);
    // A reduced JPEG cut short is still undecodable.
    EXPECT_EQ(ReadSmallPicture(HalfOf(jpeg), nullptr, 1'000'000).fault, PictureFault::Undecodable);
    // A 1000 by 1000 bitmap whose codes end it at once fails under the default limit as well; the
    // explicit length keeps the zero byte in the data.
    EXPECT_EQ(ReadSmallPicture(RleBitmap(1000, 1000, QByteArray("\0\1", 2)), nullptr).fault,
              PictureFault::Undecodable);
}

TEST(PictureReading, CompletePngPastTheLimitsIsRefusedBeforeDecoding)
{
    // A whole PNG of one colour packs 64 megapixels into some 60 KB.
    QImage flat(8000, 8000, QImage::Format_Indexed8);
    // A one-colour palette filled with index 0 compresses to almost nothing, which the size check
    // below confirms.
    flat.setColorTable({qRgb(255, 255, 255)});
    flat.fill(0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(flat.save(&buffer, "PNG"));
    ASSERT_LT(png.size(), 300'000);
    // With a 2^40 budget the refusal cannot come from the budget; it must come from the reader's
    // other limits before the whole picture is decoded.
    PictureBudget budget(int64_t(1) << 40);
    EXPECT_EQ(ReadPicture(png, nullptr, budget).fault, PictureFault::TooLarge);
    EXPECT_TRUE(DecodePicture(png).isNull());
}

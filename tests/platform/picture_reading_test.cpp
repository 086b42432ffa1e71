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
    const struct {
        const char *what;
        QByteArray jpeg;
    } cases[] = {
        {"colour", Encoded(Detailed(61, 45), "JPG")},
        {"progressive", Encoded(Detailed(64, 48), "JPG", true)},
        {"grey", Encoded(gray, "JPG")},
        {"quality 50", [] {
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
        ASSERT_TRUE(expected.loadFromData(c.jpeg, "JPG")) << c.what;
        const QImage got = DecodePicture(c.jpeg, "JPG");
        ASSERT_FALSE(got.isNull()) << c.what;
        EXPECT_EQ(got.format(), QImage::Format_RGB32) << c.what;
        EXPECT_EQ(got, expected.convertToFormat(QImage::Format_RGB32)) << c.what;
        EXPECT_EQ(DecodePicture(c.jpeg), got) << c.what;  // found by its content
    }
}

TEST(PictureReading, DamagedPicturesAreUndecodable)
{
    const QImage image = Detailed(120, 90);
    for (const char *format : {"JPG", "PNG", "BMP"}) {
        const QByteArray whole = Encoded(image, format);
        PictureBudget budget;
        const PictureRead read = ReadPicture(whole, format, budget);
        EXPECT_EQ(read.fault, PictureFault::None) << format;
        EXPECT_EQ(read.image.size(), image.size()) << format;
        // A stored blob carries one byte more; the picture is still whole.
        EXPECT_FALSE(DecodePicture(whole + '\xFF', format).isNull()) << format;
        for (bool endMarker : {false, true}) {
            const QByteArray half = HalfOf(whole, endMarker && QByteArray(format) == "JPG");
            const PictureRead cut = ReadPicture(half, format, budget);
            EXPECT_EQ(cut.fault, PictureFault::Undecodable) << format << endMarker;
            EXPECT_TRUE(cut.image.isNull()) << format << endMarker;
        }
    }
    PictureBudget budget;
    EXPECT_EQ(ReadPicture(QByteArray("no picture"), nullptr, budget).fault, PictureFault::Undecodable);
    EXPECT_EQ(budget.Left(), kDocumentPixelBudget);
}

TEST(PictureReading, SizedBeforeDecodingAndHeldToLimitsAndBudget)
{
    PictureBudget budget(30'000'000);
    // A few hundred bytes declaring 25 megapixels: charged, then found damaged.
    const QByteArray liar = JpegDeclaring(5000, 5000);
    ASSERT_LT(liar.size(), 1000);
    const SizedPicture sized = SizePicture(liar, "JPG", budget);
    EXPECT_EQ(sized.fault, PictureFault::None);
    EXPECT_EQ(sized.size, QSize(5000, 5000));
    EXPECT_EQ(budget.Left(), 5'000'000);
    EXPECT_TRUE(DecodeSizedPicture(sized).isNull());
    // Past what is left: refused, nothing taken.
    EXPECT_EQ(SizePicture(liar, "JPG", budget).fault, PictureFault::TooLarge);
    EXPECT_EQ(budget.Left(), 5'000'000);
    // Past the side limit whatever the budget.
    PictureBudget plenty(int64_t(1) << 40);
    for (int side : {16385, 30000, 60000}) {
        const PictureRead read = ReadPicture(JpegDeclaring(side, 8), "JPG", plenty);
        EXPECT_EQ(read.fault, PictureFault::TooLarge) << side;
    }
    EXPECT_EQ(plenty.Left(), int64_t(1) << 40);
    EXPECT_TRUE(DecodePicture(JpegDeclaring(60000, 60000)).isNull());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("liar.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(JpegDeclaring(30000, 30000));
    file.close();
    EXPECT_TRUE(LoadPicture(path).isNull());
}

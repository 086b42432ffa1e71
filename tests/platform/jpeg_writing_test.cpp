// The one JPEG encoder: what it stores, that every reader opens it, the
// pictures it takes and the ones libjpeg refuses.
#include "platform/bitmap.h"
#include "support/jpeg_form.h"
#include "support/picture_colour.h"
#include "support/picture_fixtures.h"

#include <QBuffer>
#include <QImageReader>
#include <gtest/gtest.h>

using namespace tav;
using namespace tav::testing;

namespace {

QImage ReadByQt(const QByteArray &jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    return QImageReader(&buffer, "JPG").read().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// Baseline, every component at full resolution, every quantiser 1; Qt's
// reader and the programs' own give the same picture, a level or so from
// what was written, its colour detail kept.
TEST(JpegWriting, FullColourAtQualityOneHundredThatEveryReaderOpens)
{
    const QImage pictures[] = {TileMosaic(1, 1, 1), TileMosaic(17, 9, 2), TileMosaic(96, 64, 8), Detailed(61, 45),
                               Noise(300, 300)};
    for (const QImage &picture : pictures) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(picture.width()).arg(picture.height()).toStdString());
        const QByteArray jpeg = EncodeJpeg(picture);
        EXPECT_EQ(JpegForm(jpeg), kWrittenJpegForm);
        const QImage read = DecodePicture(jpeg, "JPG");
        ASSERT_EQ(read.size(), picture.size());
        EXPECT_EQ(read, ReadByQt(jpeg));
        EXPECT_LE(MeanDifference(read, picture), 1.5);
        const ColourSpread before = SpreadOf(picture), after = SpreadOf(read);
        EXPECT_NEAR(after.cb, before.cb, before.cb * 0.03 + 0.01);
        EXPECT_NEAR(after.cr, before.cr, before.cr * 0.03 + 0.01);
    }
}

// Byte X of a scene picture is never read; a model picture's alpha is left
// out; pictures of other formats are written as their 32-bit conversion.
TEST(JpegWriting, TakesEveryFormatAndNeverReadsByteX)
{
    const QImage picture = TileMosaic(24, 16, 4);
    const QByteArray expected = EncodeJpeg(picture);
    QImage byteX = picture.copy();
    for (int y = 0; y < byteX.height(); ++y) {
        auto *line = reinterpret_cast<uint32_t *>(byteX.scanLine(y));
        for (int x = 0; x < byteX.width(); ++x) line[x] = (line[x] & 0xFFFFFFu) | uint32_t(x * 37 + y) << 24;
    }
    EXPECT_EQ(EncodeJpeg(byteX), expected);
    QImage transparent = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < transparent.height(); ++y) {
        auto *line = reinterpret_cast<uint32_t *>(transparent.scanLine(y));
        for (int x = 0; x < transparent.width(); ++x) line[x] &= 0xFFFFFFu;
    }
    EXPECT_EQ(EncodeJpeg(transparent), expected);
    for (const QImage::Format format : {QImage::Format_RGB888, QImage::Format_RGBX8888, QImage::Format_BGR30})
        EXPECT_EQ(EncodeJpeg(picture.convertToFormat(format)), expected) << format;
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const QByteArray greyJpeg = EncodeJpeg(grey);
    EXPECT_EQ(JpegForm(greyJpeg), kWrittenJpegForm);
    EXPECT_LE(MeanDifference(DecodePicture(greyJpeg), grey.convertToFormat(QImage::Format_RGB32)), 1.0);
}

// Nothing to write, or a picture wider than JPEG allows: an empty result,
// and the encoder works on as before.
TEST(JpegWriting, APictureLibjpegRefusesGivesNothing)
{
    EXPECT_TRUE(EncodeJpeg(QImage()).isEmpty());
    QImage wide(65536, 1, QImage::Format_RGB32);
    wide.fill(Qt::white);
    EXPECT_TRUE(EncodeJpeg(wide).isEmpty());
    EXPECT_EQ(JpegForm(EncodeJpeg(Detailed(8, 8))), kWrittenJpegForm);
}

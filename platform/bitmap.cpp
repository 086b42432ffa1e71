/*
 * Makes, converts, loads and encodes the program's pictures in its two layouts, kSceneFormat for
 * scenes and kModelFormat for models. Conversions keep the stored colour bytes where they can, and
 * force alpha to opaque where a scene picture is shown or saved. Loading reads the whole file,
 * capped by size, and decodes it within a PictureBudget. Encoding goes to memory first.
 */
#include "platform/bitmap.h"

#include "platform/file_writing.h"
#include "platform/picture_reading.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

namespace tav {

QImage NewScenePicture(int width, int height)
{
    if (width <= 0 || height <= 0) return QImage();
    QImage image(width, height, kSceneFormat);
    if (image.isNull()) return image;
    // Scene pictures start as opaque white, and model pictures start as all zero bytes.
    image.fill(0xFFFFFFFFu);
    return image;
}

QImage NewModelPicture(int width, int height)
{
    if (width <= 0 || height <= 0) return QImage();
    QImage image(width, height, kModelFormat);
    if (image.isNull()) return image;
    image.fill(0u);
    return image;
}

QImage ToScenePicture(const QImage &image)
{
    if (image.isNull()) return QImage();
    if (image.format() == kSceneFormat) return image;
    if (image.format() == kModelFormat) {
        // Keep the colour bytes as stored, as a 32-bit bitmap assignment does.
        QImage out = image.copy();
        out.reinterpretAsFormat(kSceneFormat);
        for (int y = 0; y < out.height(); ++y) {
            auto *line = reinterpret_cast<uint32_t *>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x) line[x] |= 0xFF000000u;
        }
        return out;
    }
    return image.convertToFormat(kSceneFormat);
}

QImage ToModelPicture(const QImage &image)
{
    if (image.isNull()) return QImage();
    if (image.format() == kModelFormat) return image;
    // A scene picture is made opaque first, so its alpha byte plays no part in the conversion.
    if (image.format() == kSceneFormat) return OpaqueForDisplay(image).convertToFormat(kModelFormat);
    return image.convertToFormat(kModelFormat);
}

QImage As32Bit(const QImage &image)
{
    // The 32-bit formats and a null picture pass unchanged. Any other format, such as an 8-bit
    // indexed picture, is converted to kSceneFormat.
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_Invalid:
        return image;
    default:
        return image.convertToFormat(kSceneFormat);
    }
}

QImage OpaqueForDisplay(const QImage &scenePicture)
{
    if (scenePicture.isNull() || scenePicture.format() != kSceneFormat) return scenePicture;
    QImage out = scenePicture.copy();
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<uint32_t *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) line[x] |= 0xFF000000u;
    }
    return out;
}

QImage LoadPicture(const QString &path, const char *format)
{
    QFile file(path);
    // No picture within the limits takes more than its 32-bit pixels and
    // some headers.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPicturePixels * 4 + (int64_t(64) << 20)) return QImage();
    return DecodePicture(file.readAll(), format);
}

QImage LoadSmallPicture(const QString &path, const char *format)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPicturePixels * 4 + (int64_t(64) << 20)) return QImage();
    return ReadSmallPicture(file.readAll(), format).image;
}

QImage DecodePicture(const QByteArray &data, const char *format)
{
    PictureBudget budget;
    return ReadPicture(data, format, budget).image;
}

namespace {
QByteArray Encode(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A writer failure gives empty bytes, which SaveJpeg treats as failure.
    if (!writer.write(image)) return QByteArray();
    return bytes;
}
}  // namespace

QByteArray EncodePng(const QImage &image) { return Encode(image, "PNG"); }
// BMP is encoded from an opaque copy, so the saved file never depends on the alpha byte.
QByteArray EncodeBmp(const QImage &image) { return Encode(OpaqueForDisplay(image), "BMP"); }

bool SaveJpeg(const QImage &image, const QString &path)
{
    // Encoded whole first: a picture writer working straight into the file
    // would empty the older picture before the disk is known to take the new.
    const QByteArray bytes = EncodeJpeg(image);
    return !bytes.isEmpty() && WriteFileWhole(path, bytes);
}

}  // namespace tav

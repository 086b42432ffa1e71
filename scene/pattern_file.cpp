/*
 * Writes and reads pattern files and builds model regions from pictures. WritePatternFile copies
 * an image file's bytes behind the header and adds an end byte. ReadPatternBytes takes the header
 * apart, picks the decoder by the stored image kind and hands back a scene picture.
 * ReadPatternFile only opens the file and passes its bytes on.
 */
#include "scene/pattern_file.h"

#include "platform/bytes.h"
#include "platform/file_writing.h"
#include "platform/picture_reading.h"
#include "scene/file_helpers.h"
#include "platform/prompts.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

namespace tav {

namespace {

constexpr int kMillimetresPerPixel = 5;
const QString kNotValid = QStringLiteral("文件不合法。");

}  // namespace

bool WritePatternFile(const QString &destination, const QString &imagePath, int32_t tolerance)
{
    QFile image(imagePath);
    if (!image.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = image.readAll();
    image.close();

    ByteWriter out;
    // The fields 4 + 1 + 3 + 4 + 1 + 3 + 4 bytes make the 20-byte header. The stored length counts
    // the image plus the 0xFF end byte written after it.
    out.U32(kPatternSignature);
    out.U8(1);
    out.Zeros(3);
    out.U32(static_cast<uint32_t>(bytes.size() + 1));
    const bool bmp = QFileInfo(imagePath).suffix().toLower() == QStringLiteral("bmp");
    out.U8(bmp ? kPatternImageBmp : kPatternImageJpeg);
    out.Zeros(3);
    out.I32(tolerance);
    out.Bytes(bytes);
    out.U8(0xFF);

    return MayReplaceFile(destination) && WriteFileWhole(destination, out.Data());
}

std::optional<QImage> ReadPatternBytes(const QByteArray &bytes, int32_t &tolerance, PatternUse use)
{
    H2dHeader header;
    QByteArray image;
    try {
        ByteReader in(bytes);
        header.signature = in.U32();
        if (header.signature != kPatternSignature) throw StreamError(kNotValid);
        header.version = in.U8();
        in.Skip(3);
        header.imageLength = in.U32();
        header.imageKind = in.U8();
        in.Skip(3);
        header.tolerance = in.I32();
        // This read takes the end byte along with the image; the version is read but never
        // compared.
        image = in.Bytes(header.imageLength);
    } catch (const StreamError &) {
        prompts().Message(kNotValid);
        return std::nullopt;
    }
    const char *format = header.imageKind == kPatternImageBmp    ? "BMP"
                         : header.imageKind == kPatternImageJpeg ? "JPG"
                                                                 : nullptr;
    if (!format) {
        tolerance = header.tolerance;
        return QImage();
    }
    PictureBudget budget;
    // A thumbnail read goes through ReadSmallPicture without a budget, while a whole read gets a
    // fresh budget of its own for this one picture.
    const PictureRead picture =
        use == PatternUse::Thumbnail ? ReadSmallPicture(image, format) : ReadPicture(image, format, budget);
    if (picture.fault == PictureFault::TooLarge) {
        prompts().Message(kNotValid);
        return std::nullopt;
    }
    // Any other decoder fault shows up here as a null picture and goes to the exception display.
    // Tolerance is set only on success.
    QImage scenePicture = ToScenePicture(picture.image);
    if (scenePicture.isNull()) {
        ShowException(std::make_exception_ptr(TavError(QStringLiteral("Bitmap image is not valid"))));
        return std::nullopt;
    }
    tolerance = header.tolerance;
    return scenePicture;
}

std::optional<QImage> ReadPatternFile(const QString &path, int32_t &tolerance, PatternUse use)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        prompts().Message(QStringLiteral("文件打不开。"));
        return std::nullopt;
    }
    return ReadPatternBytes(file.readAll(), tolerance, use);
}

RegionPtr MakePictureRegion(const QImage &picture, const QString &name)
{
    RegionPtr r = NewRegion();
    r->name = name;
    const int w = picture.width();
    const int h = picture.height();
    // Example: a 200 x 100 picture gives the outline (0,0), (199,0), (199,99), (0,99) and a real
    // size of 1000 x 500.
    r->SetSingleContour({QPoint(0, 0), QPoint(w - 1, 0), QPoint(w - 1, h - 1), QPoint(0, h - 1)});
    r->realWidth = kMillimetresPerPixel * w;
    r->realHeight = kMillimetresPerPixel * h;
    r->texture = ToScenePicture(picture);
    r->lightMap = ToScenePicture(picture);
    r->kind = kModelRegion;
    r->brightness = 0;
    // The outline is its own box.
    r->quad = {QPoint(0, 0), QPoint(w - 1, 0), QPoint(w - 1, h - 1), QPoint(0, h - 1)};
    return r;
}

int FindImageEncoder(const QString &mime, QByteArray *format)
{
    const QList<QByteArray> types = QImageWriter::supportedMimeTypes();
    for (qsizetype i = 0; i < types.size(); ++i) {
        // The match is exact on the Latin-1 name. When the MIME type has no format name, `format`
        // is left as it was while the index is still returned.
        if (QString::fromLatin1(types[i]) != mime) continue;
        if (format) {
            const QList<QByteArray> formats = QImageWriter::imageFormatsForMimeType(types[i]);
            if (!formats.isEmpty()) *format = formats.first();
        }
        return static_cast<int>(i);
    }
    return -1;
}

}  // namespace tav

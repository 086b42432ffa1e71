/*
 * Sizes the pictures a document reader meets and charges them to a budget shared by the whole
 * document. A picture past the limits or the budget sets overBudget_ and throws StreamError, which
 * stops the read. In size-only mode every picture is still sized and charged, but nothing is
 * decoded and the results are null pictures. Required pictures that fail to decode or convert
 * throw. Optional ones go through ToModelPicture with no such check.
 */
#include "scene/document_pictures.h"

#include "platform/bitmap.h"
#include "platform/errors.h"

namespace tav {

namespace {
TavError NotValid() { return TavError(QStringLiteral("Bitmap image is not valid")); }
}  // namespace

SizedPicture DocumentPictures::Size(const QByteArray &blob, const char *format) { return Sized(blob, format, 1); }

SizedPicture DocumentPictures::SizePhoto(const QByteArray &blob, const char *format)
{
    // A photo is charged kPhotoCopies times its pixels, one for each copy of it that is kept.
    return Sized(blob, format, kPhotoCopies);
}

SizedPicture DocumentPictures::Sized(const QByteArray &blob, const char *format, int copies)
{
    // SizePicture takes width × height × copies from budget_ itself. Only TooLarge is a fault
    // here.
    SizedPicture sized = SizePicture(blob, format, budget_, copies);
    if (sized.fault == PictureFault::TooLarge) {
        overBudget_ = true;
        throw StreamError(QStringLiteral("a picture past the picture limits or the document's budget"));
    }
    // The bytes are dropped only after the charge, so size-only runs count the same total.
    if (sizeOnly_) sized.data.clear();
    return sized;
}

void DocumentPictures::Made(int64_t width, int64_t height, int copies)
{
    // The limits are checked first, so a picture past them is never charged to the budget. The
    // product is taken in 64 bits.
    if (!FitsPictureLimits(width, height) || !budget_.Take(width * height * copies)) {
        overBudget_ = true;
        throw StreamError(QStringLiteral("a picture made from the outlines past the picture limits or the budget"));
    }
}

QImage DocumentPictures::Required(const QByteArray &blob, const char *format, QImage (*convert)(const QImage &))
{
    return Converted(Decoded(Size(blob, format)), convert);
}

QImage DocumentPictures::Optional(const QByteArray &blob, const char *format)
{
    const SizedPicture sized = Size(blob, format);
    // Charged like a required picture, but a failed decode is not thrown.
    return sizeOnly_ ? QImage() : ToModelPicture(DecodeSizedPicture(sized));
}

QImage DocumentPictures::Decoded(const SizedPicture &sized) const
{
    if (sizeOnly_) return QImage();
    QImage image = DecodeSizedPicture(sized);
    if (image.isNull()) throw NotValid();
    return image;
}

// A conversion gives nothing only when memory runs short: that fails as the
// decoder does, never leaving an empty picture in the scene.
QImage DocumentPictures::Converted(const QImage &image, QImage (*convert)(const QImage &)) const
{
    if (sizeOnly_) return QImage();
    QImage out = convert(image);
    if (out.isNull()) throw NotValid();
    return out;
}

}  // namespace tav

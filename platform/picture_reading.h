#pragma once
// The one way pictures stored in files are decoded: every document, pattern
// file, model file and update package reads its pictures here. A picture is
// sized from its header before anything is decoded, held to the picture
// limits and counted against the budget of the document it belongs to; a
// picture whose decoder meets missing or damaged data (half a JPEG, a bitmap
// cut short) is undecodable, never a picture with a grey or black part.
#include "platform/picture_limits.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace tav {

// Decoded pixels left to one document. Readers make one per document read
// and pass it to every picture of that document.
class PictureBudget {
public:
    explicit PictureBudget(int64_t pixels = kDocumentPixelBudget) : left_(pixels) {}
    // Takes the pixels when they fit; false, and nothing taken, when not.
    bool Take(int64_t pixels);
    int64_t Left() const { return left_; }

private:
    int64_t left_;
};

enum class PictureFault {
    None,
    // The data is no picture of the format, or is cut short or damaged.
    Undecodable,
    // The declared size is past the picture limits or the budget.
    TooLarge,
};

// A picture sized and charged to its budget, not yet decoded.
struct SizedPicture {
    QByteArray data;
    QByteArray format;  // the decoder's format name ("jpeg", "png", "bmp")
    QSize size;
    PictureFault fault = PictureFault::None;
};

// Reads the declared size only. `format` ("JPG", "BMP", "PNG") forces the
// decoder; nullptr takes it from the content. The budget is charged `copies`
// times the pixels (a photo the window holds several times).
SizedPicture SizePicture(const QByteArray &data, const char *format, PictureBudget &budget, int copies = 1);
// Decodes a picture sized without fault; a null image when the data turns out
// undecodable. Safe to call on another thread.
QImage DecodeSizedPicture(const SizedPicture &picture);

struct PictureRead {
    QImage image;  // null unless fault is None
    PictureFault fault = PictureFault::None;
};
// SizePicture then DecodeSizedPicture.
PictureRead ReadPicture(const QByteArray &data, const char *format, PictureBudget &budget);

// A picture only ever shown small: held to `pixels` rather than to the
// picture limits and a document's budget. A JPEG larger than that is decoded
// reduced (by 2, 4 or 8, sides rounded up) until it fits; any other picture
// past it is too large.
PictureRead ReadSmallPicture(const QByteArray &data, const char *format, int64_t pixels = kMaxThumbnailPixels);

}  // namespace tav

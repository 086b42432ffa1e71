#pragma once
// The pictures of one read of a stored form (template document, model file,
// update package): each sized and charged to the document's picture budget
// before it is decoded (platform/picture_reading.h). A reader may first walk
// the document sizing only, so that one past the budget is refused before
// anything changes and before a single picture is decoded.
#include "platform/picture_reading.h"

#include <QByteArray>
#include <QImage>

namespace tav {

class DocumentPictures {
public:
    enum Mode { Decode, SizeOnly };
    explicit DocumentPictures(Mode mode) : sizeOnly_(mode == SizeOnly) {}

    // Past the picture limits or the budget: throws StreamError, the
    // document being bad, and OverBudget() tells it from other faults.
    SizedPicture Size(const QByteArray &blob, const char *format);
    // The document's photo, charged for the copies the window keeps of it
    // (kPhotoCopies).
    SizedPicture SizePhoto(const QByteArray &blob, const char *format);
    // Pictures the document cannot do without (photo, textures, light maps):
    // one that cannot be decoded, or converts to nothing, throws TavError
    // ("Bitmap image is not valid"), the decoder's error.
    QImage Required(const QByteArray &blob, const char *format, QImage (*convert)(const QImage &));
    // Angle pictures, as model pictures: null when it cannot be decoded (the
    // angle block then finds the document bad) or is only sized.
    QImage Optional(const QByteArray &blob, const char *format);
    // The two halves of Required, for a picture decoded on another thread;
    // both only read the object.
    QImage Decoded(const SizedPicture &sized) const;
    QImage Converted(const QImage &image, QImage (*convert)(const QImage &)) const;

    // A picture the reader or its caller makes from the document's outlines
    // (a blank photo, a composite's texture): held to the picture limits and
    // charged to the budget before it is allocated, as a decoded one is.
    // Past them: StreamError, as Size.
    void Made(int64_t width, int64_t height, int copies = 1);

    bool OverBudget() const { return overBudget_; }
    // False while the document is only sized: no picture is decoded then.
    bool Decoding() const { return !sizeOnly_; }

private:
    SizedPicture Sized(const QByteArray &blob, const char *format, int copies);

    PictureBudget budget_;
    bool sizeOnly_;
    bool overBudget_ = false;
};

}  // namespace tav

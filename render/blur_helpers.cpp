/*
 * Wraps the imaging library's GaussBlurCV2. Pictures are made 32-bit and lent to the library as a
 * view, and its result is adopted back in the source's format. The bitmap helpers add a margin of
 * r on each side, checking it against the picture limits first. They then either stretch the
 * picture into that margin or set it on white. When the limits or the library refuse, the input is
 * kept as it was.
 */
#include "render/blur_helpers.h"

#include "platform/bitmap.h"
#include "render/imaging_library.h"
#include "render/picture_limits.h"
#include "scene/bitmap_ops.h"

#include <QPainter>

namespace tav {

namespace {

// A white picture of the size with the image drawn at (r, r) over it.
QImage OnWhite(const QImage &image, int width, int height, int r)
{
    QImage canvas = NewScenePicture(width, height);
    QPainter painter(&canvas);
    // A scene picture's byte X is no alpha: it is copied as it is.
    painter.setCompositionMode(image.hasAlphaChannel() ? QPainter::CompositionMode_SourceOver
                                                       : QPainter::CompositionMode_Source);
    painter.drawImage(r, r, image);
    return canvas;
}

}  // namespace

QImage GaussBlurPicture(const QImage &picture, int radius, double sigma)
{
    const ImagingFunctions *library = Imaging();
    // A null result tells every caller to leave its input alone.
    if (!library || !library->GaussBlurCV2 || picture.isNull()) return QImage();
    const QImage source = As32Bit(picture);
    const TavPicture view = LibraryView(source);
    return AdoptLibraryPicture(library->GaussBlurCV2(&view, radius, sigma), source.format());
}

bool BlurBitmapStretched(QImage &bitmap, int r)
{
    if (bitmap.isNull() || r < 0) return true;
    const int w = bitmap.width(), h = bitmap.height();
    // For example, with r = 3 a 100 x 50 picture is stretched to 106 x 56, blurred, and its 100 x
    // 50 middle is cropped from (3, 3).
    if (!FitsPictureLimits(int64_t(w) + 2 * r, int64_t(h) + 2 * r)) return true;
    const QImage stretched = ResampleBitmap(bitmap, w + 2 * r, h + 2 * r);
    const QImage blurred = GaussBlurPicture(stretched, r, r);
    if (!blurred.isNull()) bitmap = CropBitmap(blurred, r, r, w, h);
    return true;
}

void BlurBitmapInMargin(QImage &bitmap, int r)
{
    if (bitmap.isNull() || r < 0) return;
    const int w = bitmap.width(), h = bitmap.height();
    if (!FitsPictureLimits(int64_t(w) + 2 * r, int64_t(h) + 2 * r)) return;
    const QImage blurred = GaussBlurPicture(OnWhite(As32Bit(bitmap), w + 2 * r, h + 2 * r, r), r, r);
    // The blurred picture, white margin included, is resampled back to W x H instead of being
    // cropped.
    if (!blurred.isNull()) bitmap = ResampleBitmap(blurred, w, h);
}

QImage ImageToBitmap(const QImage &image)
{
    if (image.isNull()) return QImage();
    if (image.hasAlphaChannel()) return OnWhite(image, image.width(), image.height(), 0);
    return As32Bit(image).copy();
}

QImage BlurImageWithMargin(const QImage &image, int r)
{
    if (image.isNull() || r < 0) return QImage();
    const int w = image.width() + 2 * r, h = image.height() + 2 * r;
    if (!FitsPictureLimits(w, h)) return QImage();
    return GaussBlurPicture(OnWhite(image, w, h, r), r, r);
}

}  // namespace tav

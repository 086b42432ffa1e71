#pragma once
// Pictures the material tools read from files the user or another program
// names: the size in the file's header is checked against the picture limits
// before any pixel is decoded, so a hostile or broken file cannot make us
// allocate a huge picture.
#include <QImage>
#include <QString>

namespace tav {

// The picture, or a null image when the file cannot be read, does not decode,
// is damaged or is larger than the limits (LoadPicture). `format` ("JPG", "BMP") forces the decoder.
QImage ReadPictureWithinLimits(const QString &path, const char *format = nullptr);

}  // namespace tav

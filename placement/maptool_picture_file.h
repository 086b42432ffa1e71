#pragma once
// Reading a picture into the pattern generator: its size is read from the
// file's header first, and a picture beyond the imaging library's limits is
// never decoded.
#include <QImage>
#include <QString>

namespace tav {

// The picture as a scene picture, or a null picture when the file cannot be
// read, is not of the format, or is too large.
QImage LoadMaptoolPicture(const QString &path, const char *format);

}  // namespace tav

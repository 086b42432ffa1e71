#include "placement/picture_reading.h"

#include "platform/bitmap.h"

namespace tav {

QImage ReadPictureWithinLimits(const QString &path, const char *format)
{
    // Sized before it is decoded, held to the picture limits and refused
    // when damaged, as every picture read from a file.
    return LoadPicture(path, format);
}

}  // namespace tav

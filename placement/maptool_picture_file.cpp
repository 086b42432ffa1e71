#include "placement/maptool_picture_file.h"

#include "platform/bitmap.h"

namespace tav {

QImage LoadMaptoolPicture(const QString &path, const char *format)
{
    // Sized before it is decoded, held to the picture limits and refused
    // when damaged, as every picture read from a file.
    return ToScenePicture(LoadPicture(path, format));
}

}  // namespace tav

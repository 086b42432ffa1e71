#include "placement/maptool_picture_file.h"

#include "platform/bitmap.h"
#include "render/picture_limits.h"

#include <QImageReader>

namespace tav {

QImage LoadMaptoolPicture(const QString &path, const char *format)
{
    QImageReader reader(path, format);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!size.isValid() || !FitsPictureLimits(size.width(), size.height())) return QImage();
    QImage picture;
    if (!reader.read(&picture)) return QImage();
    return ToScenePicture(picture);
}

}  // namespace tav

#include "placement/picture_reading.h"

#include "render/picture_limits.h"

#include <QImageReader>

namespace tav {

QImage ReadPictureWithinLimits(const QString &path, const char *format)
{
    QImageReader reader(path, format);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!size.isValid() || !FitsPictureLimits(size.width(), size.height())) return QImage();
    QImage image;
    if (!reader.read(&image)) return QImage();
    return image;
}

}  // namespace tav

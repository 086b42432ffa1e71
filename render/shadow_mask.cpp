#include "render/shadow_mask.h"

#include "platform/bitmap.h"
#include "render/blur_helpers.h"
#include "render/contours.h"
#include "render/picture_limits.h"
#include "scene/geometry.h"

#include <QPainter>

namespace tav {

QColor OpaqueColor(uint32_t value)
{
    return QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, 255);
}

void FillRegionSolid(const TavPolygon &region, QImage &bitmap, uint32_t value, QPoint origin)
{
    if (bitmap.isNull()) return;
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-origin);
    painter.setBrush(OpaqueColor(value));
    FillContours(painter, region, region.points);
}

QImage MakeShadowMask(const TavPolygon &region, int size, uint32_t colour)
{
    const QPoint box = RegionPixelSize(region);
    if (!FitsPictureLimits(box.x(), box.y())) return QImage();
    // Only the outline box is made: the rest of the larger picture would be
    // cut away unseen.
    QImage mask = NewScenePicture(box.x(), box.y());
    FillRegionSolid(region, mask, colour, RegionMinCorner(region));
    BlurBitmapInMargin(mask, ClampBlurRadius(size / 2));
    return mask;
}

}  // namespace tav

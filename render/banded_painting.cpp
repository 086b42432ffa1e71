#include "render/banded_painting.h"

#include "scene/row_bands.h"

namespace tav {

void PaintInBands(QImage &target, QRect area, const std::function<void(QPainter &)> &paint)
{
    if (target.isNull()) return;
    area = area.intersected(target.rect());
    if (area.isEmpty()) return;
    if (target.depth() != 32 && target.depth() != 8) {
        QPainter painter(&target);
        paint(painter);
        return;
    }
    // Each band is a picture of its own over the target's rows, so that no
    // two painters share a paint device; its painter works in picture
    // coordinates.
    uchar *bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const QImage::Format format = target.format();
    const int width = target.width();
    ForRowBands(area.height(), int64_t(area.width()) * area.height(), [&](int first, int end) {
        const int top = area.top() + first;
        QImage rows(bits + stride * top, width, end - first, stride, format);
        QPainter painter(&rows);
        painter.translate(0, -top);
        painter.setClipRect(QRect(area.left(), top, area.width(), end - first));
        paint(painter);
    });
}

}  // namespace tav

#include "render/banded_painting.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace tav {

namespace {

// Below this many pixels a band does not repay its thread.
constexpr int64_t kPixelsPerBand = 1 << 16;
constexpr int kMinBandRows = 32;

}  // namespace

void PaintInBands(QImage &target, QRect area, const std::function<void(QPainter &)> &paint)
{
    if (target.isNull()) return;
    area = area.intersected(target.rect());
    if (area.isEmpty()) return;
    const int64_t pixels = int64_t(area.width()) * area.height();
    const int64_t wanted = std::min<int64_t>({pixels / kPixelsPerBand, area.height() / kMinBandRows,
                                              int64_t(std::thread::hardware_concurrency())});
    const int bands = static_cast<int>(std::clamp<int64_t>(wanted, 1, 64));
    if (bands == 1 || target.depth() != 32) {
        QPainter painter(&target);
        paint(painter);
        return;
    }
    // Each band is a picture of its own over the target's rows, so that no
    // two painters share a paint device.
    uchar *bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const QImage::Format format = target.format();
    const int width = target.width();
    const auto band = [&](int i) {
        const int top = area.top() + static_cast<int>(int64_t(area.height()) * i / bands);
        const int bottom = area.top() + static_cast<int>(int64_t(area.height()) * (i + 1) / bands);
        QImage rows(bits + stride * top, width, bottom - top, stride, format);
        QPainter painter(&rows);
        painter.translate(0, -top);
        painter.setClipRect(QRect(area.left(), top, area.width(), bottom - top));
        paint(painter);
    };
    std::vector<std::thread> workers;
    workers.reserve(static_cast<size_t>(bands - 1));
    for (int i = 1; i < bands; ++i) workers.emplace_back(band, i);
    band(0);
    for (std::thread &worker : workers) worker.join();
}

}  // namespace tav

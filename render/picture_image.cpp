#include "render/picture_image.h"

#include "platform/numbers.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace tav {

namespace {

// Rows drawn at a time: the pixels in flight stay small however large the
// picture or the exposed area.
constexpr int kRowsAtATime = 32;

// The zoom rule of the view, as a click is read back (ViewToPicture).
int ViewToPictureAt(int v, float zoom) { return Trunc(static_cast<float>(v) / zoom); }

// How many view pixels from 0 show a picture side at the zoom: the first v
// whose picture pixel lies beyond the side.
int ZoomedExtent(int side, float zoom)
{
    if (side <= 0 || !(zoom > 0.0f)) return 0;
    int v = std::max(0, Trunc(static_cast<double>(side) * zoom) - 2);
    while (v > 0 && ViewToPictureAt(v - 1, zoom) >= side) --v;
    while (ViewToPictureAt(v, zoom) < side) ++v;
    return v;
}

// The fitted size of the form library's proportional, stretched picture:
// the longer side of the picture fills the box, the other follows its
// aspect, truncated; both held to the box.
QSize ProportionalSize(QSize picture, QSize box)
{
    const double aspect = double(picture.width()) / picture.height();
    int w, h;
    if (picture.width() > picture.height()) {
        w = box.width();
        h = Trunc(box.width() / aspect);
        if (h > box.height()) {
            h = box.height();
            w = Trunc(box.height() * aspect);
        }
    } else {
        h = box.height();
        w = Trunc(box.height() * aspect);
        if (w > box.width()) {
            w = box.width();
            h = Trunc(box.width() / aspect);
        }
    }
    return QSize(w, h);
}

}  // namespace

TImage::TImage(QWidget *parent, bool transparent) : QWidget(parent), transparent_(transparent)
{
    if (transparent_) setAttribute(Qt::WA_TranslucentBackground);
}

void TImage::SetPicture(const QImage &picture)
{
    buffer_ = nullptr;
    picture_ = picture;
    const QImage::Format f = picture.format();
    // Scene and model pictures are drawn as they are; any other kind is
    // converted once, so drawing reads 32-bit pixels.
    if (picture.isNull() || f == QImage::Format_RGB32 || f == QImage::Format_ARGB32)
        converted_ = QImage();
    else
        converted_ = picture.convertToFormat(QImage::Format_ARGB32);
    update();
}

void TImage::ShowBuffer(const QImage *buffer)
{
    if (buffer_ == buffer) return;
    buffer_ = buffer;
    picture_ = QImage();
    converted_ = QImage();
    update();
}

void TImage::BufferChanged(const QRect &area)
{
    if (buffer_ && !area.isEmpty()) update(area);
}

void TImage::SetStretched()
{
    fit_ = Fit::Stretch;
    update();
}

void TImage::SetProportional()
{
    fit_ = Fit::Proportional;
    update();
}

void TImage::SetZoom(float zoom)
{
    if (fit_ == Fit::Zoom && zoom_ == zoom) return;
    fit_ = Fit::Zoom;
    zoom_ = zoom;
    update();
}

QRect TImage::PictureArea() const
{
    if (picture_.isNull()) return QRect();
    switch (fit_) {
    case Fit::Zoom:
        return QRect(0, 0, ZoomedExtent(picture_.width(), zoom_), ZoomedExtent(picture_.height(), zoom_));
    case Fit::Proportional: {
        const QSize fitted = ProportionalSize(picture_.size(), size());
        return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    }
    case Fit::Stretch: break;
    }
    return rect();
}

int TImage::SourceColumn(int x, const QRect &area) const
{
    if (fit_ == Fit::Zoom) return ViewToPictureAt(x, zoom_);
    return static_cast<int>(int64_t(x - area.left()) * picture_.width() / area.width());
}

int TImage::SourceRow(int y, const QRect &area) const
{
    if (fit_ == Fit::Zoom) return ViewToPictureAt(y, zoom_);
    return static_cast<int>(int64_t(y - area.top()) * picture_.height() / area.height());
}

void TImage::paintEvent(QPaintEvent *event)
{
    if (buffer_) {
        if (buffer_->isNull()) return;
        QPainter painter(this);
        // Only the exposed area: an overlay at a high zoom is very large.
        if (buffer_->size() == size())
            painter.drawImage(event->rect().topLeft(), *buffer_, event->rect());
        else
            painter.drawImage(rect(), *buffer_);
        return;
    }
    const QRect area = PictureArea();
    const QRect exposed = event->rect() & area;
    if (exposed.isEmpty()) return;
    const QImage &pixels = converted_.isNull() ? picture_ : converted_;

    std::vector<int> columns(static_cast<size_t>(exposed.width()));
    for (int i = 0; i < exposed.width(); ++i)
        columns[size_t(i)] = std::clamp(SourceColumn(exposed.left() + i, area), 0, picture_.width() - 1);
    // Scene pictures carry no alpha (byte X is not coverage): shown opaque,
    // or, on a transparent control, with white as the clear colour.
    QImage strip(exposed.width(), std::min(kRowsAtATime, exposed.height()),
                 transparent_ ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QPainter painter(this);
    for (int top = exposed.top(); top <= exposed.bottom(); top += strip.height()) {
        const int rows = std::min(strip.height(), exposed.bottom() + 1 - top);
        for (int r = 0; r < rows; ++r) {
            const int sy = std::clamp(SourceRow(top + r, area), 0, picture_.height() - 1);
            const auto *source = reinterpret_cast<const QRgb *>(pixels.constScanLine(sy));
            auto *line = reinterpret_cast<QRgb *>(strip.scanLine(r));
            if (transparent_) {
                for (size_t i = 0; i < columns.size(); ++i) {
                    const QRgb p = source[columns[i]];
                    line[i] = (p & 0xFFFFFFu) == 0xFFFFFFu ? 0u : (p | 0xFF000000u);
                }
            } else {
                for (size_t i = 0; i < columns.size(); ++i) line[i] = source[columns[i]] | 0xFF000000u;
            }
        }
        painter.drawImage(QPoint(exposed.left(), top), strip, QRect(0, 0, strip.width(), rows));
    }
}

void TImage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QWidget::mouseReleaseEvent(event);
}

}  // namespace tav

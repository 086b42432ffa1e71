#include "render/picture_image.h"

#include "platform/bitmap.h"

#include <QMouseEvent>
#include <QPainter>

namespace tav {

TImage::TImage(QWidget *parent, bool transparent) : QWidget(parent), transparent_(transparent)
{
    if (transparent_) setAttribute(Qt::WA_TranslucentBackground);
}

void TImage::SetPicture(const QImage &picture)
{
    buffer_ = nullptr;
    picture_ = picture;
    if (picture.isNull()) {
        shown_ = QImage();
    } else if (transparent_) {
        // Scene pictures carry no alpha (byte X is not coverage): white is the clear colour.
        shown_ = picture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < shown_.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(shown_.scanLine(y));
            for (int x = 0; x < shown_.width(); ++x)
                line[x] = (line[x] & 0xFFFFFF) == 0xFFFFFF ? 0u : (line[x] | 0xFF000000u);
        }
    } else {
        shown_ = OpaqueForDisplay(picture.convertToFormat(QImage::Format_RGB32));
    }
    update();
}

void TImage::ShowBuffer(const QImage *buffer)
{
    if (buffer_ == buffer) return;
    buffer_ = buffer;
    picture_ = QImage();
    shown_ = QImage();
    update();
}

void TImage::BufferChanged(const QRect &area)
{
    if (buffer_ && !area.isEmpty()) update(area);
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
    if (shown_.isNull()) return;
    QPainter painter(this);
    painter.drawImage(rect(), shown_);
}

void TImage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QWidget::mouseReleaseEvent(event);
}

}  // namespace tav

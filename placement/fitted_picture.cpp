/*
 * Shows a picture scaled to fit a widget, aspect kept and centred, and maps widget points back to
 * picture pixels. FitPicture serves both painting and PositionAt, so drawing and hit-mapping use
 * the same scale and margins.
 */
#include "placement/fitted_picture.h"

#include "platform/bitmap.h"
#include "platform/numbers.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace tav {

PictureFit FitPicture(QSize picture, QSize box)
{
    PictureFit fit;
    // An empty picture or box leaves the default fit.
    if (picture.isEmpty() || box.isEmpty()) return fit;
    const float sx = float(picture.width()) / float(box.width());
    const float sy = float(picture.height()) / float(box.height());
    // The scale is picture pixels per widget pixel, and the larger ratio makes the whole picture
    // fit. For example, 800×600 in a 400×400 box gives scale 2, shown 400×300, left 0, top 50.
    fit.scale = std::max(sx, sy);
    fit.left = Trunc((box.width() - picture.width() / fit.scale) * 0.5);
    fit.top = Trunc((box.height() - picture.height() / fit.scale) * 0.5);
    return fit;
}

std::optional<QPoint> PicturePositionAt(QSize picture, QSize box, QPoint at)
{
    if (picture.isEmpty() || box.isEmpty()) return std::nullopt;
    const PictureFit fit = FitPicture(picture, box);
    // Points in the margins are rejected, with the far limits mirroring the near margins and
    // inclusive.
    if (at.x() < fit.left || at.y() < fit.top || at.x() > box.width() - fit.left ||
        at.y() > box.height() - fit.top)
        return std::nullopt;
    // In the example, widget point (200,250) maps to picture pixel (400,400).
    const QPoint p(Trunc((at.x() - fit.left) * double(fit.scale)), Trunc((at.y() - fit.top) * double(fit.scale)));
    // The inclusive far edge can map onto the width or height; for example, (400,350) gives
    // (800,600), which is rejected here.
    if (p.x() < 0 || p.y() < 0 || p.x() >= picture.width() || p.y() >= picture.height()) return std::nullopt;
    return p;
}

FittedPictureView::FittedPictureView(QWidget *parent) : QWidget(parent) {}

void FittedPictureView::SetPicture(const QImage &picture)
{
    picture_ = picture;
    update();
}

std::optional<QPoint> FittedPictureView::PositionAt(QPoint at) const
{
    return PicturePositionAt(picture_.size(), size(), at);
}

void FittedPictureView::paintEvent(QPaintEvent *)
{
    // With no picture set, nothing is painted.
    if (picture_.isNull()) return;
    const PictureFit fit = FitPicture(picture_.size(), size());
    QPainter painter(this);
    painter.drawImage(QRectF(fit.left, fit.top, picture_.width() / fit.scale, picture_.height() / fit.scale),
                      OpaqueForDisplay(picture_));
}

void FittedPictureView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) emit pressed(event->position().toPoint());
}

void FittedPictureView::mouseReleaseEvent(QMouseEvent *event)
{
    // The click fires only when the left button is released inside the widget, so dragging off
    // before release cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

}  // namespace tav

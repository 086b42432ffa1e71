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

// The zoom rule of the view, as a click is read back (ViewToPicture): the
// quotient in single precision, truncated; the plain cast where it is exact.
int ViewToPictureAt(int v, float zoom)
{
    const float q = static_cast<float>(v) / zoom;
    return q > -2147483648.0f && q < 2147483648.0f ? static_cast<int>(q) : Trunc(q);
}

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

void TImage::BufferChanged(const QRegion &area)
{
    if (buffer_ && !area.isEmpty()) update(area);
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
    // Each rectangle of the exposed region alone: an outline's repaint is a
    // chain of small tiles along it, whose bounding box may be most of the view.
    if (buffer_) {
        if (buffer_->isNull()) return;
        QPainter painter(this);
        // Only the exposed area: an overlay at a high zoom is very large.
        if (buffer_->size() == size())
            for (const QRect &r : event->region()) painter.drawImage(r.topLeft(), *buffer_, r);
        else
            painter.drawImage(rect(), *buffer_);
        return;
    }
    const QRect area = PictureArea();
    const QRegion exposedRegion = event->region() & area;
    if (exposedRegion.isEmpty()) return;
    const QImage &pixels = converted_.isNull() ? picture_ : converted_;
    const QRect bounds = exposedRegion.boundingRect();

    // The picture column shown at each control column, once for all rectangles.
    std::vector<int> columns(static_cast<size_t>(bounds.width()));
    for (int i = 0; i < bounds.width(); ++i)
        columns[size_t(i)] = std::clamp(SourceColumn(bounds.left() + i, area), 0, picture_.width() - 1);
    // Scene pictures carry no alpha (byte X is not coverage): shown opaque,
    // or, on a transparent control, with white as the clear colour.
    QImage strip(bounds.width(), std::min(kRowsAtATime, bounds.height()),
                 transparent_ ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QPainter painter(this);
    for (const QRect &exposed : exposedRegion) {
        const int *column = columns.data() + (exposed.left() - bounds.left());
        const int width = exposed.width();
        // One picture pixel per control pixel (zoom 1): whole runs of a row.
        const int first = column[0];
        bool straight = true;
        for (int i = 1; i < width && straight; ++i) straight = column[i] == first + i;
        for (int top = exposed.top(); top <= exposed.bottom(); top += strip.height()) {
            const int rows = std::min(strip.height(), exposed.bottom() + 1 - top);
            for (int r = 0; r < rows; ++r) {
                const int sy = std::clamp(SourceRow(top + r, area), 0, picture_.height() - 1);
                const auto *source = reinterpret_cast<const QRgb *>(pixels.constScanLine(sy));
                auto *line = reinterpret_cast<QRgb *>(strip.scanLine(r));
                if (transparent_) {
                    for (int i = 0; i < width; ++i) {
                        const QRgb p = source[column[i]];
                        line[i] = (p & 0xFFFFFFu) == 0xFFFFFFu ? 0u : (p | 0xFF000000u);
                    }
                } else if (straight) {
                    const QRgb *run = source + first;
                    for (int i = 0; i < width; ++i) line[i] = run[i] | 0xFF000000u;
                } else {
                    for (int i = 0; i < width; ++i) line[i] = source[column[i]] | 0xFF000000u;
                }
            }
            painter.drawImage(QPoint(exposed.left(), top), strip, QRect(0, 0, width, rows));
        }
    }
}

TImage *NewProductPicture(QWidget *parent)
{
    auto *picture = new TImage(parent);
    picture->setObjectName(QStringLiteral("ImageParts"));
    picture->SetProportional();
    picture->setToolTip(QStringLiteral("拖拽产品到场景"));
    return picture;
}

void TImage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QWidget::mouseReleaseEvent(event);
}

}  // namespace tav

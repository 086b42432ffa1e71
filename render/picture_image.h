#pragma once
// A picture control of the window: shows its picture stretched over its own
// rectangle. A transparent one lets white show what lies beneath, which is
// how the outline and quad overlays sit on the scene picture.
#include <QImage>
#include <QWidget>

namespace tav {

class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget *parent = nullptr, bool transparent = false);

    const QImage &Picture() const { return picture_; }
    void SetPicture(const QImage &picture);
    bool Transparent() const { return transparent_; }
    // Shows a buffer its owner keeps drawing into (an overlay with real
    // alpha, of the control's size) in place of a picture; the owner tells
    // which area changed. SetPicture ends it.
    void ShowBuffer(const QImage *buffer);
    void BufferChanged(const QRect &area);
    bool ShowsBuffer(const QImage *buffer) const { return buffer_ == buffer; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage picture_;
    QImage shown_;  // the picture as painted: white made clear on a transparent control
    bool transparent_ = false;
    const QImage *buffer_ = nullptr;
};

}  // namespace tav

#pragma once
// A picture shown centred in a box and stretched proportionally to fit it,
// enlarged as well as reduced, and the mapping of a click in the box back to
// a picture position. The view and the mapping share one fitting rule, so a
// click always lands on the pixel drawn under it.
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QSize>
#include <QWidget>
#include <optional>

namespace tav {

struct PictureFit {
    float scale = 1.0f;  // picture pixels per box pixel
    int left = 0;        // margins, truncated
    int top = 0;
};

// s = the larger of W / cw and H / ch as floats; the margins are half of
// what the scaled picture leaves of the box, truncated.
PictureFit FitPicture(QSize picture, QSize box);

// The picture position under a point of the box; nothing for a point in the
// margins or beyond the picture.
std::optional<QPoint> PicturePositionAt(QSize picture, QSize box, QPoint at);

// A picture control that draws its picture by that rule and reports presses.
class FittedPictureView : public QWidget {
    Q_OBJECT
public:
    explicit FittedPictureView(QWidget *parent = nullptr);

    const QImage &Picture() const { return picture_; }
    void SetPicture(const QImage &picture);
    // The picture position under a point of the control.
    std::optional<QPoint> PositionAt(QPoint at) const;

signals:
    void pressed(QPoint at);  // in the control's coordinates
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage picture_;
};

}  // namespace tav

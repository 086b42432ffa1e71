#pragma once
// A picture control of the window. It draws its picture in one of three
// ways: stretched over its own rectangle, fitted proportionally and centred,
// or at a view's zoom from its top-left corner, each view pixel showing the
// picture pixel the zoom rule maps it to (ViewToPicture), so what is seen
// is what a click on it reaches. A transparent one lets white show what
// lies beneath, which is how the outline and quad overlays sit on the scene
// picture. The picture is drawn straight from the one the owner handed over,
// a few rows at a time: it keeps no copy of a scene or model picture.
#include <QImage>
#include <QRegion>
#include <QWidget>

namespace tav {

class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget *parent = nullptr, bool transparent = false);

    const QImage &Picture() const { return picture_; }
    void SetPicture(const QImage &picture);
    // Shows a buffer its owner keeps drawing into (an overlay with real
    // alpha, of the control's size) in place of a picture; the owner tells
    // which area changed. SetPicture ends it.
    void ShowBuffer(const QImage *buffer);
    void BufferChanged(const QRegion &area);
    bool ShowsBuffer(const QImage *buffer) const { return buffer_ == buffer; }

    // The picture is stretched over the control unless set otherwise.
    // Scaled to fit the control keeping its proportions, enlarged as well as
    // reduced, and centred.
    void SetProportional();
    // At the zoom, from the top-left corner: view pixel (x, y) shows picture
    // pixel (trunc(x / z), trunc(y / z)); what lies beyond the picture stays
    // unpainted.
    void SetZoom(float zoom);
    // The control's area the picture covers.
    QRect PictureArea() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class Fit { Stretch, Proportional, Zoom };
    // The picture column (row) shown at a control column (row) inside PictureArea.
    int SourceColumn(int x, const QRect &area) const;
    int SourceRow(int y, const QRect &area) const;

    QImage picture_;    // as handed over
    QImage converted_;  // 32 bits a pixel, for a picture of another format only
    bool transparent_ = false;
    const QImage *buffer_ = nullptr;
    Fit fit_ = Fit::Stretch;
    float zoom_ = 1.0f;
};

// The product box of a main window ("ImageParts"): the current product's
// picture, fitted proportionally and centred, which the user drags onto the
// scene ("拖拽产品到场景").
TImage *NewProductPicture(QWidget *parent);

}  // namespace tav

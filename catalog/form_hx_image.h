#pragma once
// The product photo preview: a window that shows one picture at its own size.
#include <QDialog>
#include <QImage>

class QLabel;

namespace tav {

class TFormHxImage : public QDialog {
    Q_OBJECT
public:
    explicit TFormHxImage(QWidget *parent = nullptr);

    QLabel *ImageParts = nullptr;
    // The picture shown; the client area takes its size when shown.
    void SetPicture(const QImage &picture);
    QImage Picture() const { return picture_; }

    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QImage picture_;
};

extern TFormHxImage *FormHxImage;

}  // namespace tav

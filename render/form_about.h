#pragma once
// The about box: one 600 × 400 picture, centred on the screen. Also the
// borderless splash shown while the program starts.
#include <QDialog>

namespace tav {

class TImage;

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget *parent = nullptr);
    TImage *Image = nullptr;
};

// The about picture, drawn by the program itself.
QImage AboutPicture();

}  // namespace tav

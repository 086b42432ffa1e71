#pragma once
// The about box: one 600 × 400 picture naming the program it stands for,
// placed as every form shown through the prompts is. Also the borderless
// splash shown while the program starts, centred on the screen.
#include <QDialog>

namespace tav {

class TImage;

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    // `program`: the program's title, written on the picture.
    explicit TFormAbout(const QString &program, QWidget *parent = nullptr);
    TImage *Image = nullptr;
};

// The about picture, drawn by the program itself, with the program's title
// whole on one line.
QImage AboutPicture(const QString &program);

}  // namespace tav

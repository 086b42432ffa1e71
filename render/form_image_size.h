#pragma once
// The size dialog: a width and a height in whole numbers, optionally linked
// by an aspect ratio. The authoring window asks the scene's pixel size with
// it; the product panels and the design program ask an object's size in
// millimetres with their own instance (caption "物体尺寸", units "毫米 ",
// the link box off and hidden).
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tav {

inline const QString kImageSizeTooSmall = QStringLiteral("场景图像不能小于100");

class TFormImageSize : public QDialog {
    Q_OBJECT
public:
    explicit TFormImageSize(QWidget *parent = nullptr);

    QGroupBox *GroupBoxSize = nullptr;    // "大小"
    QLineEdit *EditWidth = nullptr;       // "1000"
    QLineEdit *EditHeight = nullptr;      // "1000"
    QLabel *LabelUnit1 = nullptr;         // "像素  "
    QLabel *LabelUnit2 = nullptr;
    QCheckBox *CheckBoxSame = nullptr;    // "约束比例", on
    QPushButton *ButtonOk = nullptr;      // "确定": result 1

    // Width divided by height, kept while the link box is on.
    float AspectRatio = 1.0f;

    // Closes with 1 unless both values are below 100, which a caption naming
    // a border strip ("花边") allows.
    void ButtonOkClick();
    // Only digits and backspace reach the boxes; anything else becomes null.
    void EditWidthKeyPress(QChar &key);
    // Typed into one box, the other follows by the ratio; a text set by code
    // changes nothing in the other box.
    void EditWidthChange();
    void EditHeightChange();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

}  // namespace tav

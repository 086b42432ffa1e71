#pragma once
// Asks whether a product comes from the local catalogue or from the web.
// Made once and never reset: the source chosen last stays selected.
#include <QDialog>

class QPushButton;
class QRadioButton;

namespace tav {

class TFormLoadType : public QDialog {
    Q_OBJECT
public:
    explicit TFormLoadType(QWidget *parent = nullptr);

    QRadioButton *RadioButtonLocal = nullptr;  // "本地"
    QRadioButton *RadioButtonWeb = nullptr;    // "网上"
    QPushButton *Button1 = nullptr;            // "确定": result 1
    QPushButton *Button2 = nullptr;            // "取消": result 2

    void Button1Click();
    // "取消" and the close box end it with 2.
    void reject() override;
};

extern TFormLoadType *FormLoadType;

}  // namespace tav

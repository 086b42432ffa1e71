#pragma once
// The sub-type dialog of the category commands: kind, model kind and name of
// a sub type. "确  定" ends it with 1 unless the name is empty; closing the
// window cancels. It keeps its last values between uses.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tav {

class TFormSelType : public QDialog {
    Q_OBJECT
public:
    explicit TFormSelType(QWidget *parent = nullptr);

    QComboBox *ComboBoxSubType = nullptr;  // "三维物体", "二维模型", "装饰材料"
    QComboBox *ComboBoxMemo = nullptr;     // the model kinds
    QLineEdit *EditName = nullptr;
    QPushButton *ButtonOk = nullptr;

    void FormShow();
    void ComboBoxSubTypeChange();
    void ButtonOkClick();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
};

extern TFormSelType *FormSelType;

}  // namespace tav

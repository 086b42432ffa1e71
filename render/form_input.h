#pragma once
// TFormInput: the one-line text box of the main windows (a group name, the
// height of a decorative line, and three numeric entries). Created once and
// reused, so it keeps its caption and text between uses; callers set both,
// show it through prompts().ShowModal and read EditInput on OK.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tav {

inline const QString kFormInputCaption = QStringLiteral("输入区域组名称");

class TFormInput : public QDialog {
    Q_OBJECT
public:
    explicit TFormInput(QWidget *parent = nullptr);

    QLineEdit *EditInput = nullptr;
    QPushButton *ButtonOk = nullptr;

    // OK when the box holds text; otherwise asks for digits or for a text by caption.
    void ButtonOkClick();
    // Under a numeric caption every typed character but a digit and
    // backspace (code 8) becomes none.
    void EditInputKeyPress(QChar &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// True for the captions whose entry takes digits only.
bool IsNumericInputCaption(const QString &caption);

// The program's one input box, made on first use.
TFormInput &FormInput();

}  // namespace tav

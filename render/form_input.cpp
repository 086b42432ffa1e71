/*
 * Runs the program's shared one-line entry dialog. Its OK button accepts only when the box holds
 * text. While the caption is one of the numeric ones, a key filter on the box drops every typed
 * character except digits and backspace, so the caption decides both the filtering and which
 * reminder an empty OK shows. FormInput makes the dialog on its first call and returns that same
 * one afterwards.
 */
#include "render/form_input.h"
#include "platform/guarded_connect.h"

#include "platform/dialog_buttons.h"
#include "platform/errors.h"
#include "platform/prompts.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tav {

bool IsNumericInputCaption(const QString &caption)
{
    return caption == QStringLiteral("帘头单元个数") || caption == QStringLiteral("腰线高度") ||
           caption == QStringLiteral("边线宽度");
}

TFormInput::TFormInput(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormInput"));
    setWindowTitle(kFormInputCaption);
    setFixedSize(248, 118);
    auto *column = new QVBoxLayout(this);
    EditInput = new QLineEdit(this);
    EditInput->setObjectName(QStringLiteral("EditInput"));
    EditInput->installEventFilter(this);
    ButtonOk = new QPushButton(QStringLiteral("确  定"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    column->addWidget(EditInput);
    column->addWidget(ButtonOk, 0, Qt::AlignHCenter);
    ConnectGuarded(ButtonOk, &QPushButton::clicked, this, &TFormInput::ButtonOkClick);
    SetDialogDefaultButton(*this, nullptr);
}

void TFormInput::ButtonOkClick()
{
    if (!EditInput->text().isEmpty()) {
        accept();
        return;
    }
    // Any text, even spaces, is accepted; only an empty box reaches this reminder.
    ShowMessage(IsNumericInputCaption(windowTitle()) ? QStringLiteral("请输入数字。") : QStringLiteral("请输入文字。"));
}

void TFormInput::EditInputKeyPress(QChar &key)
{
    if (!IsNumericInputCaption(windowTitle())) return;
    if ((key >= QLatin1Char('0') && key <= QLatin1Char('9')) || key == QChar(8)) return;
    key = QChar();
}

bool TFormInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditInput && event->type() == QEvent::KeyPress) {
        auto *press = static_cast<QKeyEvent *>(event);
        QChar key;
        // Backspace has no printable text, so it is mapped to code 8 for the handler; Delete,
        // arrows and other keys without printable text skip the handler and are never dropped.
        if (press->key() == Qt::Key_Backspace)
            key = QChar(8);
        else if (!press->text().isEmpty() && press->text().at(0).isPrint())
            key = press->text().at(0);
        else
            return QDialog::eventFilter(watched, event);
        RunGuarded([&] { EditInputKeyPress(key); });
        // Returning true swallows the press; a key left non-null lets the original event through
        // unchanged.
        return key.isNull();
    }
    return QDialog::eventFilter(watched, event);
}

TFormInput &FormInput()
{
    static TFormInput *form = new TFormInput;
    return *form;
}

}  // namespace tav

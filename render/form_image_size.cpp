/*
 * Builds the image-size dialog: two width and height boxes in pixels that take only digits, a
 * "约束比例" check box and an OK button. While the check box is on, typing in one box rewrites the
 * other through AspectRatio, which the caller sets, rounding half up. OK closes the dialog with
 * result 1 unless both sides are under 100, a check skipped when the title contains "花边".
 */
#include "render/form_image_size.h"
#include "platform/guarded_connect.h"

#include "platform/dialog_buttons.h"
#include "platform/errors.h"
#include "platform/input_state.h"
#include "platform/key_press.h"
#include "platform/numbers.h"
#include "platform/prompts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tav {

TFormImageSize::TFormImageSize(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormImageSize"));
    setWindowTitle(QStringLiteral("图像尺寸"));
    // A fixed dialog border: no resizing, no help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    GroupBoxSize = new QGroupBox(QStringLiteral("大小"), this);
    EditWidth = new QLineEdit(QStringLiteral("1000"), GroupBoxSize);
    EditWidth->setObjectName(QStringLiteral("EditWidth"));
    EditHeight = new QLineEdit(QStringLiteral("1000"), GroupBoxSize);
    EditHeight->setObjectName(QStringLiteral("EditHeight"));
    LabelUnit1 = new QLabel(QStringLiteral("像素  "), GroupBoxSize);
    LabelUnit2 = new QLabel(QStringLiteral("像素  "), GroupBoxSize);
    CheckBoxSame = new QCheckBox(QStringLiteral("约束比例"), GroupBoxSize);
    CheckBoxSame->setChecked(true);
    ButtonOk = new QPushButton(QStringLiteral("确定"), this);
    SetDialogDefaultButton(*this, nullptr);

    auto *grid = new QGridLayout(GroupBoxSize);
    grid->addWidget(new QLabel(QStringLiteral("宽度："), GroupBoxSize), 0, 0);
    grid->addWidget(EditWidth, 0, 1);
    grid->addWidget(LabelUnit1, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("高度："), GroupBoxSize), 1, 0);
    grid->addWidget(EditHeight, 1, 1);
    grid->addWidget(LabelUnit2, 1, 2);
    grid->addWidget(CheckBoxSame, 2, 1, 1, 2);
    auto *column = new QVBoxLayout(this);
    column->addWidget(GroupBoxSize);
    column->addWidget(ButtonOk, 0, Qt::AlignRight);
    // The layout fixes the dialog at its size hint, so it cannot be resized.
    column->setSizeConstraint(QLayout::SetFixedSize);

    EditWidth->installEventFilter(this);
    EditHeight->installEventFilter(this);
    // textChanged fires for setText as well; the focus test in each handler keeps the partner
    // box's rewrite from echoing back.
    ConnectGuarded(EditWidth, &QLineEdit::textChanged, this, &TFormImageSize::EditWidthChange);
    ConnectGuarded(EditHeight, &QLineEdit::textChanged, this, &TFormImageSize::EditHeightChange);
    ConnectGuarded(ButtonOk, &QPushButton::clicked, this, &TFormImageSize::ButtonOkClick);
}

bool TFormImageSize::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditWidth || watched == EditHeight)
        return FilterKeyPressCharacter(event, [this](QChar &c) { EditWidthKeyPress(c); });
    return QDialog::eventFilter(watched, event);
}

void TFormImageSize::EditWidthKeyPress(QChar &key)
{
    // Digits and character 8, the backspace, pass through; any other character becomes null.
    if ((key < QLatin1Char('0') || key > QLatin1Char('9')) && key != QChar(8)) key = QChar();
}

void TFormImageSize::EditWidthChange()
{
    if (!inputState().HasFocus(EditWidth) || !CheckBoxSame->isChecked()) return;
    const int32_t width = StrToInt(EditWidth->text());
    // AspectRatio is width over height: at 1.5, a width of 900 gives a height of 600.
    EditHeight->setText(QString::number(RoundHalfUp(static_cast<float>(width) / AspectRatio)));
}

void TFormImageSize::EditHeightChange()
{
    if (!inputState().HasFocus(EditHeight) || !CheckBoxSame->isChecked()) return;
    const int32_t height = StrToInt(EditHeight->text());
    // The inverse: at 1.5, a height of 400 gives a width of 600.
    EditWidth->setText(QString::number(RoundHalfUp(static_cast<float>(height) * AspectRatio)));
}

void TFormImageSize::ButtonOkClick()
{
    // The check reads an empty or bad box as 0; the caller's own conversion
    // reports it.
    const bool borderStrip = windowTitle().contains(QStringLiteral("花边"));
    // Refused only when both sides are below 100, so 1000 × 50 passes; titles containing "花边" skip
    // the check.
    if (!borderStrip && StrToIntDef(EditWidth->text(), 0) < 100 && StrToIntDef(EditHeight->text(), 0) < 100) {
        ShowMessage(kImageSizeTooSmall);
        return;
    }
    // Closes with result 1; the values stay in the boxes for the caller to read.
    done(1);
}

}  // namespace tav

/*
 * Builds and runs the sub-type dialog: a kind box, a model-kind box that is enabled only while the
 * kind is the second entry, and a name field. Each non-spontaneous show re-applies that enabling
 * rule. Confirming with a non-empty name ends the dialog with 1, and every way of cancelling ends
 * it with 2.
 */
#include "catalog/form_sel_type.h"
#include "platform/guarded_connect.h"

#include "catalog/category_commands.h"
#include "platform/dialog_buttons.h"
#include "platform/errors.h"
#include "platform/prompts.h"
#include "platform/wheel_focus.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace tav {

TFormSelType *FormSelType = nullptr;

TFormSelType::TFormSelType(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSelType"));
    setWindowTitle(QStringLiteral("产品类别选择"));
    setMinimumSize(283, 189);
    ComboBoxSubType = new QComboBox(this);
    ComboBoxSubType->addItems(SubTypeKinds());
    // Starts on the second kind, the one for which ComboBoxSubTypeChange enables the model-kind
    // box.
    ComboBoxSubType->setCurrentIndex(1);
    ComboBoxMemo = new QComboBox(this);
    ComboBoxMemo->addItems(ModelKinds());
    ComboBoxMemo->setCurrentIndex(0);
    // Read when the dialog is confirmed: a wheel passing over them changes neither.
    for (QComboBox *box : {ComboBoxSubType, ComboBoxMemo}) WheelOnlyWithFocus(box);
    EditName = new QLineEdit(QStringLiteral("新类别"), this);
    ButtonOk = new QPushButton(QStringLiteral("确  定"), this);

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("产品类型： "), this), 0, 0);
    layout->addWidget(ComboBoxSubType, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("模型类型： "), this), 1, 0);
    layout->addWidget(ComboBoxMemo, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("次类名称： "), this), 2, 0);
    layout->addWidget(EditName, 2, 1);
    layout->addWidget(ButtonOk, 3, 1);

    connect(ComboBoxSubType, &QComboBox::currentIndexChanged, this,
            [this] { RunGuarded([this] { ComboBoxSubTypeChange(); }); });
    ConnectGuarded(ButtonOk, &QPushButton::clicked, this, &TFormSelType::ButtonOkClick);
    SetDialogDefaultButton(*this, nullptr);
}

void TFormSelType::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows the program asks for re-sync the model-kind box; a show sent by the window
    // system, such as restoring a minimised window, leaves it as it is.
    if (!event->spontaneous()) RunGuarded([this] { FormShow(); });
}

void TFormSelType::FormShow() { ComboBoxSubTypeChange(); }

void TFormSelType::ComboBoxSubTypeChange() { ComboBoxMemo->setEnabled(ComboBoxSubType->currentIndex() == 1); }

void TFormSelType::ButtonOkClick()
{
    // An empty name keeps the dialog open so it can be corrected, and no result is set.
    if (EditName->text().isEmpty()) {
        ShowMessage(QStringLiteral("类别名称不能为空。"));
        return;
    }
    done(1);
}

// Escape and the window's close button give 2 instead of QDialog's usual 0, the same cancel code
// TFormTemple returns.
void TFormSelType::reject() { done(2); }

}  // namespace tav

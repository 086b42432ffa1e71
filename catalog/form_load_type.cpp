/*
 * Asks for the product source with two radio buttons. "确定" ends with 1; "取消" and the close box
 * both end with 2 through reject. "本地" is checked only here in the constructor, so a reused dialog
 * keeps whatever was picked last.
 */
#include "catalog/form_load_type.h"
#include "platform/guarded_connect.h"

#include "platform/dialog_buttons.h"
#include "platform/errors.h"

#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>

namespace tav {

TFormLoadType *FormLoadType = nullptr;

TFormLoadType::TFormLoadType(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLoadType"));
    setWindowTitle(QStringLiteral("产品调用方式"));
    RadioButtonLocal = new QRadioButton(QStringLiteral("本地"), this);
    RadioButtonWeb = new QRadioButton(QStringLiteral("网上"), this);
    RadioButtonLocal->setChecked(true);
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    SetDialogDefaultButton(*this, nullptr);

    auto *layout = new QGridLayout(this);
    layout->addWidget(RadioButtonLocal, 0, 0);
    layout->addWidget(RadioButtonWeb, 0, 1);
    layout->addWidget(Button1, 1, 0);
    layout->addWidget(Button2, 1, 1);
    setMinimumSize(174, 107);

    ConnectGuarded(Button1, &QPushButton::clicked, this, &TFormLoadType::Button1Click);
    // Cancel goes through reject, so it gives the same result 2 as the close box.
    connect(Button2, &QPushButton::clicked, this, [this] { reject(); });
}

void TFormLoadType::Button1Click() { done(1); }

void TFormLoadType::reject() { done(2); }

}  // namespace tav

/*
 * Dialog that ends the outlining of a new region. It collects a name, a real width and height, and
 * a kind; OK checks them, builds a region from the outline the caller set, appends it to the
 * caller's scene and closes. A scene and outline must be set before OK can append. Choosing model
 * or shadow disables the perspective-inheritance box.
 */
#include "forge/form_trans.h"
#include "platform/guarded_connect.h"

#include "platform/dialog_buttons.h"
#include "platform/errors.h"
#include "platform/gbk.h"
#include "platform/numbers.h"
#include "platform/prompts.h"
#include "scene/scene.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tav {

// The dialog has a fixed size, and the grid puts the labels in column 0 and the entries across
// columns 1–3; the final call sets no default button.
TTransForm::TTransForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TransForm"));
    setWindowTitle(QStringLiteral("区域设置"));
    // No border icons: the dialog ends through its button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(284, 235);
    auto *grid = new QGridLayout(this);
    Label3 = new QLabel(QStringLiteral("区域名称：   "), this);
    Editname = new QLineEdit(QStringLiteral("新建区域"), this);
    Label1 = new QLabel(QStringLiteral("实际宽度："), this);
    EditWidth = new QLineEdit(QStringLiteral("6000"), this);
    Label2 = new QLabel(QStringLiteral("实际高度："), this);
    EditHeight = new QLineEdit(QStringLiteral("3000"), this);
    Label4 = new QLabel(QStringLiteral("区域类型：   "), this);
    RadioButton0 = new QRadioButton(QStringLiteral("一般区域"), this);
    RadioButton1 = new QRadioButton(QStringLiteral("模型"), this);
    RadioButton2 = new QRadioButton(QStringLiteral("阴影"), this);
    RadioButton0->setChecked(true);
    CheckBoxTcopy = new QCheckBox(QStringLiteral("继承透视"), this);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    Editname->setObjectName(QStringLiteral("Editname"));
    EditWidth->setObjectName(QStringLiteral("EditWidth"));
    EditHeight->setObjectName(QStringLiteral("EditHeight"));
    CheckBoxTcopy->setObjectName(QStringLiteral("CheckBoxTcopy"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    grid->addWidget(Label3, 0, 0);
    grid->addWidget(Editname, 0, 1, 1, 3);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(EditWidth, 1, 1, 1, 3);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(EditHeight, 2, 1, 1, 3);
    grid->addWidget(Label4, 3, 0);
    grid->addWidget(RadioButton0, 3, 1);
    grid->addWidget(RadioButton1, 3, 2);
    grid->addWidget(RadioButton2, 3, 3);
    grid->addWidget(CheckBoxTcopy, 4, 1, 1, 3);
    grid->addWidget(BitBtn1, 5, 1, 1, 2);
    ConnectGuarded(BitBtn1, &QPushButton::clicked, this, &TTransForm::BitBtn1Click);
    // Only the model and shadow buttons are connected; the plain button has no handler.
    for (QRadioButton *kind : {RadioButton1, RadioButton2})
        ConnectGuarded(kind, &QRadioButton::clicked, this, &TTransForm::RadioButton1Click);
    SetDialogDefaultButton(*this, nullptr);
}

// An empty name, or a width or height that converts to 0, shows the message and keeps the dialog
// open.
void TTransForm::BitBtn1Click()
{
    const QString name = Editname->text();
    // A text that is no number is the conversion error; the dialog stays open.
    if (name.isEmpty() || StrToInt(EditWidth->text()) == 0 || StrToInt(EditHeight->text()) == 0) {
        ShowMessage(kRegionEntriesMessage);
        return;
    }
    // Without a scene or an outline, the dialog neither appends nor closes.
    if (!scene || !outline) return;
    RegionPtr region = NewRegion();
    // The name is cut to kRegionNameBytes - 1 bytes in GBK.
    region->name = CutToGbkBytes(name, kRegionNameBytes - 1);
    region->partsInfo.clear();
    region->points = *outline;
    region->pointCount = static_cast<int32_t>(outline->size());
    region->realWidth = StrToInt(EditWidth->text());
    region->realHeight = StrToInt(EditHeight->text());
    // Model, then shadow, are tested first; anything else is a plain region.
    region->kind = RadioButton1->isChecked() ? kModelRegion : RadioButton2->isChecked() ? kShadowRegion : kPlainRegion;
    scene->AppendRegion(region);
    accept();
}

void TTransForm::RadioButton1Click()
{
    if (RadioButton1->isChecked() || RadioButton2->isChecked()) CheckBoxTcopy->setEnabled(false);
}

}  // namespace tav

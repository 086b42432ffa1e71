/*
 * Builds and runs the template dialog, which asks for a decoration style, a room type and a
 * template name. Both boxes are filled from TableStyle and TableRoomType with each row's id as
 * item data. A choice is looked up again in its table, and only an id still found there and
 * readable as a whole number is kept in StyleId or RoomTypeId. Confirming re-reads both boxes
 * before ending with 1, after which Choice hands the name and ids to the caller; closing or
 * cancelling ends with 2.
 */
#include "catalog/form_temple.h"
#include "platform/guarded_connect.h"

#include "catalog/data_module.h"
#include "catalog/id_combo_box.h"
#include "platform/dialog_buttons.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/wheel_focus.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace tav {

TFormTemple *FormTemple = nullptr;

namespace {
// The row of the id carried by the box's selected item, selected again by
// the id the database gives; the id as a number, or nothing when the row
// has gone or its id is no whole number.
std::optional<int> ConfirmChosenId(QComboBox *box, const QString &table, const QString &column)
{
    // LookupText reads the column from the row whose column equals the chosen id, and an empty
    // result counts as a row that has gone. For example, choosing an item whose data is "3" yields
    // 3 only if TableRoomType still holds RTypeID 3.
    const QString id = LookupText(DataModule().QuerySelect,
                                  QStringLiteral("select * from %1 where %2=?").arg(table, column), {ChosenId(box)},
                                  column);
    const int index = id.isEmpty() ? -1 : box->findData(id);
    int32_t value = 0;
    // On failure both the box's selection and the caller's stored id are left untouched.
    if (index < 0 || !TryStrToInt(id, value)) return std::nullopt;
    box->setCurrentIndex(index);
    return value;
}
}  // namespace

TFormTemple::TFormTemple(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormTemple"));
    setWindowTitle(QStringLiteral("模板名称"));
    resize(374, 228);
    ComboBoxStyle = new QComboBox(this);
    ComboBoxStyle->setObjectName(QStringLiteral("ComboBoxStyle"));
    ComboBoxSales = new QComboBox(this);
    ComboBoxSales->setObjectName(QStringLiteral("ComboBoxSales"));
    // Read when the dialog is confirmed: a wheel passing over them changes neither.
    for (QComboBox *box : {ComboBoxStyle, ComboBoxSales}) WheelOnlyWithFocus(box);
    EditTempleName = new QLineEdit(QStringLiteral("新模板"), this);
    EditTempleName->setObjectName(QStringLiteral("EditTempleName"));
    BitBtnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    BitBtnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    SetDialogDefaultButton(*this, BitBtnOk);

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请选择装修风格："), this), 0, 0);
    layout->addWidget(ComboBoxStyle, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("请选择房间类型："), this), 1, 0);
    layout->addWidget(ComboBoxSales, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("请输入模板名称："), this), 2, 0);
    layout->addWidget(EditTempleName, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnClose);
    layout->addLayout(buttons, 3, 0, 1, 2);

    FormCreate();
    // activated fires only for choices the user makes, not for selections made by code such as
    // filling the box, which is why BitBtnOkClick confirms both boxes itself.
    ConnectGuarded(ComboBoxSales, &QComboBox::activated, this, &TFormTemple::ComboBoxSalesChange);
    ConnectGuarded(ComboBoxStyle, &QComboBox::activated, this, &TFormTemple::ComboBoxStyleChange);
    ConnectGuarded(BitBtnOk, &QPushButton::clicked, this, &TFormTemple::BitBtnOkClick);
    ConnectGuarded(BitBtnClose, &QPushButton::clicked, this, &TFormTemple::BitBtnCloseClick);
}

void TFormTemple::FormCreate()
{
    FillIdBox(ComboBoxSales, QStringLiteral("select * from TableRoomType"), QStringLiteral("RTypeName"),
              QStringLiteral("RTypeID"));
    FillIdBox(ComboBoxStyle, QStringLiteral("select * from TableStyle"), QStringLiteral("StyleName"),
              QStringLiteral("StyleID"));
}

void TFormTemple::ComboBoxSalesChange()
{
    if (const auto id = ConfirmChosenId(ComboBoxSales, QStringLiteral("TableRoomType"), QStringLiteral("RTypeID")))
        RoomTypeId = *id;
}

void TFormTemple::ComboBoxStyleChange()
{
    if (const auto id = ConfirmChosenId(ComboBoxStyle, QStringLiteral("TableStyle"), QStringLiteral("StyleID")))
        StyleId = *id;
}

void TFormTemple::BitBtnOkClick()
{
    // Without these calls, a box the user never touched would leave its id as it was. A box whose
    // lookup fails still keeps the previous id.
    ComboBoxSalesChange();
    ComboBoxStyleChange();
    done(1);
}

void TFormTemple::BitBtnCloseClick() { done(2); }

void TFormTemple::reject() { done(2); }

NewTemplate TFormTemple::Choice() const { return {EditTempleName->text(), RoomTypeId, StyleId}; }

}  // namespace tav

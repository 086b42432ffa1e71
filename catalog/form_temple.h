#pragma once
// The dialog of "保存为模板" in both programs: the new template's name, room
// type and decoration style. OK ends it with 1 and the choice in
// RoomTypeId, StyleId and EditTempleName; "关闭" and the close box with 2.
// The lists are filled once, when it is created.
#include "catalog/template_library.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tav {

class TFormTemple : public QDialog {
    Q_OBJECT
public:
    explicit TFormTemple(QWidget *parent = nullptr);

    QComboBox *ComboBoxStyle = nullptr;
    QComboBox *ComboBoxSales = nullptr;  // the room types
    QLineEdit *EditTempleName = nullptr;
    QPushButton *BitBtnOk = nullptr;
    QPushButton *BitBtnClose = nullptr;
    int RoomTypeId = 0;
    int StyleId = 0;

    void FormCreate();
    void ComboBoxSalesChange();
    void ComboBoxStyleChange();
    void BitBtnOkClick();
    void BitBtnCloseClick();
    void reject() override;

    // The name typed and the ids chosen.
    NewTemplate Choice() const;
};

extern TFormTemple *FormTemple;

}  // namespace tav

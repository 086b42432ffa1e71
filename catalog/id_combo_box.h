#pragma once
// Drop-down lists whose items carry the id of their row: the merchant and
// material boxes of the catalogue, the style and room-type boxes of the
// template forms.
#include <QString>

class QComboBox;

namespace tav {

// Fills the box with the name column of every row of the statement (run on
// QuerySelect), each item carrying its id column as text, after an optional
// first item that carries no row (an empty id); selects the first item.
void FillIdBox(QComboBox *box, const QString &statement, const QString &nameColumn, const QString &idColumn,
               const QString &firstItem = QString());
// Selects the item carrying the id; nothing when none does.
void ChooseById(QComboBox *box, const QString &id);
// The id carried by the selected item, empty when none.
QString ChosenId(const QComboBox *box);

}  // namespace tav

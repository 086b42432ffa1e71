/*
 * Fills combo boxes from a query with each row's id kept as item data, then selects or reads items
 * by that id through QComboBox's data lookup.
 */
#include "catalog/id_combo_box.h"

#include "catalog/data_module.h"

#include <QComboBox>

namespace tav {

void FillIdBox(QComboBox *box, const QString &statement, const QString &nameColumn, const QString &idColumn,
               const QString &firstItem)
{
    box->clear();
    if (!firstItem.isEmpty()) box->addItem(firstItem, QString());
    // Uses the shared QuerySelect of DataModule and leaves it closed afterwards.
    TQuery &q = DataModule().QuerySelect;
    q.SetSql(statement);
    q.Open();
    for (; !q.Eof(); q.Next())
        box->addItem(q.FieldByName(nameColumn).AsString(), q.FieldByName(idColumn).AsString());
    q.Close();
    if (box->count() > 0) box->setCurrentIndex(0);
}

void ChooseById(QComboBox *box, const QString &id)
{
    const int index = box->findData(id);
    if (index >= 0) box->setCurrentIndex(index);
}

QString ChosenId(const QComboBox *box) { return box->currentData().toString(); }

}  // namespace tav

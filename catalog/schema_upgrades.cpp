/*
 * Each upgrade checks before it changes anything. The column additions open a one-row select on
 * TableSample and look for the name among its fields, the package table relies on "if not exists",
 * and the subtype row is inserted only when no TypeID 1 row is found.
 */
#include "catalog/schema_upgrades.h"

#include "catalog/data_module.h"

namespace tav {

void AddSampleColumns(TDataModule_Manager &module)
{
    TQuery &q = module.QuerySelect;
    // Only the result's column names matter here, and they come from the record even when the
    // table has no rows.
    q.SetSql(QStringLiteral("select * from TableSample limit 1"));
    q.Open();
    const bool hasCode = q.FindField(QStringLiteral("SampleCode")).has_value();
    q.Close();
    if (!hasCode)
        module.RunSqlCommand(QStringLiteral("ALTER TABLE TableSample  ADD SampleCode int"));

    q.SetSql(QStringLiteral("select * from TableSample limit 1"));
    q.Open();
    const bool hasType = q.FindField(QStringLiteral("SampleType")).has_value();
    q.Close();
    if (!hasType)
        module.RunSqlCommand(QStringLiteral("ALTER TABLE TableSample  ADD SampleType int"));
}

void AddMergedPackageTable(TDataModule_Manager &module)
{
    module.RunSqlCommand(
        QStringLiteral("create table if not exists %1 (PackageHash text primary key)").arg(kMergedPackageTable));
}

void EnsureModelSubTypeRow(TDataModule_Manager &module)
{
    TQuery &q = module.QuerySelect;
    q.SetSql(QStringLiteral("select * from TableSubType where TypeID=1"));
    q.Open();
    if (q.IsEmpty()) {
        // The statement has the editable shape, so Insert and Post write the new row into
        // TableSubType through the shared query.
        q.Insert();
        q.FieldByName(QStringLiteral("TypeID")).SetValue(1);
        q.FieldByName(QStringLiteral("TypeName")).SetValue(QStringLiteral("二维模型"));
        q.Post();
    }
    q.Close();
}

}  // namespace tav

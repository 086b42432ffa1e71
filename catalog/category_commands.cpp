/*
 * Adds, reads, edits, renames and deletes catalogue categories: master types in
 * TablePartsMasterType, and sub types in TablePartsSubType, which point at a master by PMTypeID
 * and at a parent sub type by ParentID. Each write goes through the module's one shared
 * QuerySelect, which is opened and then closed before the function returns, so calls must not
 * overlap on it. New ids come from GetNextId. Deletions are refused with a message while anything
 * still hangs below the category.
 */
#include "catalog/category_commands.h"

#include "catalog/data_module.h"

namespace tav {
namespace {
// Reports whether the statement returns any row, and closes the query again so the caller can
// reuse it at once.
bool HasRow(TQuery &q, const QString &statement, const QVariantList &params)
{
    q.SetSql(statement, params);
    q.Open();
    const bool found = !q.IsEmpty();
    q.Close();
    return found;
}

// The model kind goes into PSTypeMemo only for kind 1, and only when it is one of ModelKinds other
// than the first. For example, the first entry or an unknown text leaves PSTypeMemo untouched.
void WriteSubTypeValues(TQuery &q, const SubTypeValues &values)
{
    q.FieldByName(QStringLiteral("PSTypeName")).SetValue(values.name);
    q.FieldByName(QStringLiteral("PartsSubType")).SetValue(values.kind);
    if (values.kind == 1 && values.modelKind != ModelKinds().first() && ModelKinds().contains(values.modelKind))
        q.FieldByName(QStringLiteral("PSTypeMemo")).SetValue(values.modelKind);
}
}  // namespace

const QStringList &SubTypeKinds()
{
    static const QStringList kinds{QStringLiteral("三维物体"), QStringLiteral("二维模型"), QStringLiteral("装饰材料")};
    return kinds;
}

// The first entry is never written by WriteSubTypeValues.
const QStringList &ModelKinds()
{
    static const QStringList kinds{QStringLiteral("一般模型"), QStringLiteral("门"),     QStringLiteral("背景墙"),
                                   QStringLiteral("装饰线"),   QStringLiteral("窗帘"),   QStringLiteral("装饰画"),
                                   QStringLiteral("地毯")};
    return kinds;
}

// Appends a row named kNewMasterTypeName with memo "1" under the next free PMTypeID, and returns
// that id.
int AddMasterType(TDataModule_Manager &module)
{
    const int id = module.GetNextId(QStringLiteral("TablePartsMasterType"), QStringLiteral("PMTypeID"));
    TQuery &q = module.QuerySelect;
    q.SetSql(QStringLiteral("select * from TablePartsMasterType"));
    q.Open();
    q.Insert();
    q.FieldByName(QStringLiteral("PMTypeID")).SetValue(id);
    q.FieldByName(QStringLiteral("PMTypeName")).SetValue(kNewMasterTypeName);
    q.FieldByName(QStringLiteral("PMTypeMemo")).SetValue(QStringLiteral("1"));
    q.Post();
    q.Close();
    return id;
}

QString MasterOfSubType(TDataModule_Manager &module, const QString &subTypeId)
{
    return LookupText(module.QuerySelect, QStringLiteral("select PMTypeID from TablePartsSubType where PSTypeID=?"),
                      {subTypeId}, QStringLiteral("PMTypeID"));
}

// An empty parent is stored as ParentID "-1" rather than as an empty text.
int AddSubType(TDataModule_Manager &module, const QString &masterId, const QString &parentSubTypeId,
               const SubTypeValues &values)
{
    const int id = module.GetNextId(QStringLiteral("TablePartsSubType"), QStringLiteral("PSTypeID"));
    TQuery &q = module.QuerySelect;
    q.SetSql(QStringLiteral("select * from TablePartsSubType"));
    q.Open();
    q.Insert();
    q.FieldByName(QStringLiteral("PSTypeID")).SetValue(id);
    WriteSubTypeValues(q, values);
    q.FieldByName(QStringLiteral("PMTypeID")).SetValue(masterId);
    q.FieldByName(QStringLiteral("ParentID")).SetValue(parentSubTypeId.isEmpty() ? QStringLiteral("-1")
                                                                                 : parentSubTypeId);
    q.Post();
    q.Close();
    return id;
}

// Returns false and leaves values unchanged when no row has that PSTypeID.
bool ReadSubType(TDataModule_Manager &module, const QString &subTypeId, SubTypeValues &values)
{
    TQuery &q = module.QuerySelect;
    q.SetSql(QStringLiteral("select * from TablePartsSubType where PSTypeID=?"), {subTypeId});
    q.Open();
    const bool found = !q.IsEmpty();
    if (found) {
        values.name = q.FieldByName(QStringLiteral("PSTypeName")).AsString();
        values.kind = q.FieldByName(QStringLiteral("PartsSubType")).Value().toInt();
        values.modelKind = q.FieldByName(QStringLiteral("PSTypeMemo")).AsString();
    }
    q.Close();
    return found;
}

// Rewrites the same fields as AddSubType; an unknown id is skipped without any report.
void UpdateSubType(TDataModule_Manager &module, const QString &subTypeId, const SubTypeValues &values)
{
    TQuery &q = module.QuerySelect;
    q.SetSql(QStringLiteral("select * from TablePartsSubType where PSTypeID=?"), {subTypeId});
    q.Open();
    if (!q.IsEmpty()) {
        q.Edit();
        WriteSubTypeValues(q, values);
        q.Post();
    }
    q.Close();
}

// An empty return means the row was deleted. Otherwise the text explains the refusal: the tree
// node has children, or a sub type still points at this master.
QString DeleteMasterType(TDataModule_Manager &module, const QString &masterId, bool hasChildNodes)
{
    TQuery &q = module.QuerySelect;
    if (hasChildNodes ||
        HasRow(q, QStringLiteral("select PSTypeID from TablePartsSubType where PMTypeID=? limit 1"), {masterId}))
        return QStringLiteral("不能删除有次类的大类。");
    module.RunSqlCommand(QStringLiteral("delete from TablePartsMasterType where PMTypeID=?"), {masterId});
    return QString();
}

// Two refusals, checked in order: child sub types (from the tree, or by ParentID), then parts in
// TableParts filed under this sub type. The row is deleted only when both are absent.
QString DeleteSubType(TDataModule_Manager &module, const QString &subTypeId, bool hasChildNodes)
{
    TQuery &q = module.QuerySelect;
    if (hasChildNodes ||
        HasRow(q, QStringLiteral("select PSTypeID from TablePartsSubType where ParentID=? limit 1"), {subTypeId}))
        return QStringLiteral("不能删除有下级节点的次类。");
    if (HasRow(q, QStringLiteral("select PartsID  from TableParts where PSTypeID=? limit 1"), {subTypeId}))
        return QStringLiteral("不能删除有产品的次类。");
    module.RunSqlCommand(QStringLiteral("delete from TablePartsSubType where PSTypeID=?"), {subTypeId});
    return QString();
}

namespace {
struct CategoryTable {
    QString table, idColumn, nameColumn;
};
CategoryTable TableOf(bool subType)
{
    if (subType) return {QStringLiteral("TablePartsSubType"), QStringLiteral("PSTypeID"), QStringLiteral("PSTypeName")};
    return {QStringLiteral("TablePartsMasterType"), QStringLiteral("PMTypeID"), QStringLiteral("PMTypeName")};
}
}  // namespace

// Only the id is bound as a parameter, because the table and column names come from TableOf's
// fixed strings. Returns false when no row has the id.
bool RenameCategory(TDataModule_Manager &module, bool subType, const QString &id, const QString &caption)
{
    const CategoryTable t = TableOf(subType);
    TQuery &q = module.QuerySelect;
    q.SetSql(QStringLiteral("select * from %1 where %2=?").arg(t.table, t.idColumn), {id});
    q.Open();
    const bool found = !q.IsEmpty();
    if (found) {
        q.Edit();
        q.FieldByName(t.nameColumn).SetValue(caption);
        q.Post();
    }
    q.Close();
    return found;
}

// Uses the same table choice as RenameCategory and reads the name column through LookupText.
QString CategoryName(TDataModule_Manager &module, bool subType, const QString &id)
{
    const CategoryTable t = TableOf(subType);
    return LookupText(module.QuerySelect, QStringLiteral("select * from %1 where %2=?").arg(t.table, t.idColumn), {id},
                      t.nameColumn);
}

}  // namespace tav

#pragma once
// What the category commands of the catalogue do to the database, apart
// from the tree: master and sub types added, deleted, changed and renamed.
#include <QString>
#include <QStringList>

namespace tav {

class TDataModule_Manager;

inline const QString kNewMasterTypeName = QStringLiteral("新大类");
inline const QString kNewSubTypeName = QStringLiteral("新次类");
inline constexpr int kMaterialSubType = 2;  // PartsSubType of a material category
// The kind box: index = PartsSubType.
const QStringList &SubTypeKinds();
// The model kinds of 2D-model sub types (PSTypeMemo); the first is the general one.
const QStringList &ModelKinds();

// The new master type's id.
int AddMasterType(TDataModule_Manager &module);

struct SubTypeValues {
    QString name;
    int kind = 1;        // PartsSubType
    QString modelKind;   // PSTypeMemo; written only for 2D models and not the first entry
};
// Adds a sub type under a master type (parentId empty) or under a sub type;
// returns its id.
int AddSubType(TDataModule_Manager &module, const QString &masterId, const QString &parentSubTypeId,
               const SubTypeValues &values);
// The master type a sub type belongs to.
QString MasterOfSubType(TDataModule_Manager &module, const QString &subTypeId);
// The stored values of a sub type; false when there is no such row.
bool ReadSubType(TDataModule_Manager &module, const QString &subTypeId, SubTypeValues &values);
void UpdateSubType(TDataModule_Manager &module, const QString &subTypeId, const SubTypeValues &values);

// Delete a category unless something still hangs under it: child nodes in
// the tree, or sub types (for a sub type also products) in the database,
// which a filtered tree may not show. The refusal text; empty when deleted.
QString DeleteMasterType(TDataModule_Manager &module, const QString &masterId, bool hasChildNodes);
QString DeleteSubType(TDataModule_Manager &module, const QString &subTypeId, bool hasChildNodes);

// Renames a category; false when its row does not exist.
bool RenameCategory(TDataModule_Manager &module, bool subType, const QString &id, const QString &caption);
// The stored name of a category.
QString CategoryName(TDataModule_Manager &module, bool subType, const QString &id);

}  // namespace tav

#pragma once
// The only changes the programs make to the shape of the product database.
// Each is a no-op on a database that already has what it adds.
#include <QString>

namespace tav {

class TDataModule_Manager;

// The content hashes of the update packages merged into the database, one
// row each (PackageHash, text). Not part of the product schema: a database
// from before it gains the table at its first merge.
inline const QString kMergedPackageTable = QStringLiteral("TableMergedPackage");

// Makes kMergedPackageTable when it is missing.
void AddMergedPackageTable(TDataModule_Manager &module);

// Adds the columns SampleCode and SampleType to TableSample when they are
// missing. Run when the template browser is created (both programs).
void AddSampleColumns(TDataModule_Manager &module);

// Makes sure TableSubType holds row 1 "二维模型". tavforge only, when its
// catalogue dialog is created.
void EnsureModelSubTypeRow(TDataModule_Manager &module);

}  // namespace tav

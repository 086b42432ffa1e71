#pragma once
// Merging update packages into the local product database at tavdesk's
// start. A package is foreign input: it is opened read-only on the data
// module's DbConBackup (defensive, schema untrusted), must pass SQLite's
// quick check, and only the three tables TableStyle, TableRoomType and
// TableSample and the columns the merge needs are read, so a package from an
// older template database that lacks other tables still merges. Rows and
// values are bounded. One package merges in one transaction of the local
// database: its template documents are written before the commit and
// removed again when it rolls back.
#include <QString>
#include <QStringList>

namespace tav {

class TDataModule_Manager;

inline const QString kUpdatePackageFolder = QStringLiteral("\\updatedb");
// A package that failed is renamed with this after its name, out of the
// "*.cdb" mask, so the next start does not meet it again.
inline const QString kRefusedPackageSuffix = QStringLiteral(".refused");

// Bounds on a package's contents.
inline constexpr int kPackageMaxRows = 100000;        // styles, room types, templates each
inline constexpr int kPackageMaxValueBytes = 64 << 20;  // one thumbnail or document
inline constexpr int kPackageMaxTextChars = 4000;      // one name

// Merges one package database: styles and room types whose id is above
// every local id of its table (tested with ">=" against each package row in
// turn), and every template, appended with a new SampleID; a template with
// a document writes "\temple\local\<SampleID>.tav". False, with nothing of
// the package kept and the reason in `error`, when the package cannot be
// read whole or the local database refuses a row. Leaves DbConBackup closed.
bool MergeUpdatePackage(TDataModule_Manager &module, const QString &packagePath, QString *error = nullptr);

struct PackageMergeReport {
    QStringList merged;   // package files merged (and deleted), in merge order
    QStringList refused;  // package files set aside
};

// tavdesk's start: merges every "*.cdb" of "\updatedb", newest first, then
// deletes the merged files; a package that fails is set aside (renamed with
// kRefusedPackageSuffix) and the others go on. Never throws.
PackageMergeReport MergeUpdatePackages(TDataModule_Manager &module);

}  // namespace tav

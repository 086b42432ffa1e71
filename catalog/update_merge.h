#pragma once
// Merging update packages into the local product database at tavdesk's
// start. A package is foreign input: it is opened read-only on the data
// module's DbConBackup (defensive, schema untrusted) and must pass SQLite's
// quick check; only the stored columns of three plain tables TableStyle,
// TableRoomType and TableSample are read, so a package from an older
// template database that lacks other tables still merges, while one whose
// table is a view, a virtual table or has generated or hidden columns (whose
// values are made when read) is no package. Rows, kinds and sizes are
// checked in SQL, without reading the values, before anything is written.
//
// One package merges in one transaction of the local database, which also
// records the package's content hash: a package whose hash is recorded is
// never merged again, whenever the program was stopped and however often
// the package comes back. Its template documents are written before the
// commit, each under a stem no other template uses, and removed again when
// it rolls back.
#include "catalog/database_faults.h"

#include <QString>
#include <QStringList>

namespace tav {

class TDataModule_Manager;

inline const QString kUpdatePackageFolder = QStringLiteral("\\updatedb");
// A package that failed for a fault of its own is renamed with this after
// its name, out of the "*.cdb" mask, so the next start does not meet it again.
inline const QString kRefusedPackageSuffix = QStringLiteral(".refused");

// Bounds on one package, generous for a real catalogue and merged within
// seconds. A package's bytes are held to what one download may bring.
inline constexpr int kPackageMaxRows = 10000;                // styles and room types, each
inline constexpr int kPackageMaxTemplates = 10000;
inline constexpr qint64 kPackageMaxBytes = qint64(256) << 20;  // the file, its thumbnails and documents within
inline constexpr int kPackageMaxValueBytes = 64 << 20;       // one thumbnail or document
inline constexpr int kPackageMaxTextChars = 4000;            // one name

enum class PackageOutcome {
    Merged,         // its rows are in the local database now
    AlreadyMerged,  // its content was merged before; nothing was done
    Refused,        // a fault of the package itself (unreadable, other tables or columns, a bad value)
    TooLarge,       // past the bounds of one package
    Kept,           // a fault of this machine (database locked or read-only, a folder not writable, the disk full)
};

struct PackageMergeResult {
    PackageOutcome outcome = PackageOutcome::Merged;
    QString error;                              // why, unless merged: the detail, for stderr
    MachineFault fault = MachineFault::Other;   // which fault, when kept
};

// Merges one package database: styles and room types whose id is above
// every local id of its table (tested with ">=" against each package row in
// turn), and every template, appended with a new SampleID; a template with
// a document writes it under its stem into "\temple\local\". Unless it
// merged, nothing of the package is kept. The package file is only read.
// Leaves DbConBackup closed. Never throws.
PackageMergeResult MergeUpdatePackage(TDataModule_Manager &module, const QString &packagePath);

struct PackageMergeReport {
    QStringList merged;       // merged now or before, in merge order; deleted
    QStringList refused;      // set aside, those too large among them
    QStringList tooLarge;     // set aside as past the bounds
    QStringList kept;              // left in "\updatedb" for the next start
    QList<MachineFault> keptFaults;  // why, one for each of kept
};

// tavdesk's start: merges every "*.cdb" of "\updatedb", newest first,
// deleting each as it has merged; a package that fails for a fault of its
// own is set aside (renamed with kRefusedPackageSuffix), one that fails for
// a fault of this machine stays, and the others go on. Never throws.
PackageMergeReport MergeUpdatePackages(TDataModule_Manager &module);

// What the person is told after the start's merge: the packages kept for
// the next start, each with its fault in a few words, and those too large,
// by their file names; empty when there is nothing to tell. The details
// (paths, the database's words) went to stderr as each package failed.
QString PackageMergeMessage(const PackageMergeReport &report);

}  // namespace tav

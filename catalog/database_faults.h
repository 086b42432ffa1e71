#pragma once
// Faults of this machine on the local product database and the files beside
// it, told to the person in a few words of the program's own. Paths and the
// database's own words are details for the error output only.
#include <QString>

namespace tav {

// A fault of this machine, as the person is told it.
enum class MachineFault {
    Other,
    FolderNotWritable,  // the template documents' folder
    DatabaseLocked,     // the product database, locked or read-only
    DiskFull,
};

// The kind of a failed statement or open of the local database, from
// SQLite's own words for its result codes, which the error's text carries.
MachineFault FaultOfDatabase(const QString &message);

// The fault in a few words ("产品数据库被占用或只读").
QString MachineFaultWords(MachineFault fault);

// What the person is told of a statement the database refused, the database
// having said `detail`: a fault of this machine in its few words
// ("产品数据库被占用或只读。"), any other as a failed read or write of the
// product database; never the statement or the database's words.
QString StatementFaultMessage(const QString &detail);

// What a program tells when its start cannot use the product database at
// `path`, the database having said `detail`: the fault in the program's
// words ("软件无法启动：产品数据库被占用或只读。"), without the path or the
// database's words.
QString ProductDatabaseStartMessage(const QString &path, const QString &detail);

}  // namespace tav

#pragma once
// A copy of an open database made by SQLite's own backup, so the copy is
// consistent even while the file is in use; never a copy of the file's bytes.
#include <QString>

namespace tav {

class TConnection;

// Writes the whole database of the connection to the target file, replacing
// it only once the copy is complete. False, and the target untouched, when
// the connection is closed or the copy fails.
bool BackupDatabase(TConnection &connection, const QString &target);

}  // namespace tav

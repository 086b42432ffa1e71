/*
 * Copies the open SQLite database behind a connection into a sibling ".partial" file, then renames
 * that file over the target. It takes the raw sqlite3 handle from the Qt driver, runs SQLite's
 * online backup in one step and closes the copy. Any failure removes the partial file and returns
 * false.
 */
#include "catalog/database_backup.h"

#include "catalog/connection.h"

#include <QFile>
#include <QSqlDriver>
#include <QVariant>
#include <cstdio>
#include <sqlite3.h>

namespace tav {

bool BackupDatabase(TConnection &connection, const QString &target)
{
    if (!connection.Connected()) return false;
    const QVariant handle = connection.Database().driver()->handle();
    // The driver handle is read as a sqlite3 pointer only when its type name says so; any other
    // driver returns false.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return false;
    sqlite3 *source = *static_cast<sqlite3 *const *>(handle.data());
    if (!source) return false;

    const QString partial = target + QStringLiteral(".partial");
    // A partial file left by an earlier failed copy is removed first, so each copy starts from no
    // file.
    QFile::remove(partial);
    sqlite3 *copy = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(partial).constData(), &copy,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_backup *backup = sqlite3_backup_init(copy, "main", source, "main");
        // A page count of -1 copies every page in one call; any result but SQLITE_DONE counts as
        // failure.
        ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        // Finish runs whenever init gave a backup object, even after a failed step, to release it;
        // its result is folded into ok.
        if (backup) ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
    }
    // Close runs even when the open failed, because a failed open can still hand back a handle;
    // closing a null handle returns SQLITE_OK.
    ok = sqlite3_close(copy) == SQLITE_OK && ok;
    // Replaced in one step: a rename that fails leaves the older backup.
    if (ok) ok = std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) == 0;
    if (!ok) QFile::remove(partial);
    return ok;
}

}  // namespace tav

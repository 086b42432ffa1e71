/*
 * TConnection wraps one named QtSql SQLite connection. The path comes from a separately kept file
 * or from the connection string's "Data Source". Open registers the name once and opens the file
 * as a URI; for foreign files it then applies SQLite guards. It next reads the schema, refuses a
 * foreign file with generated or hidden columns, and runs quick_check, throwing DatabaseError with
 * the path on any failure. The setters close first so that their change applies at the next Open.
 * Close keeps the registration, which only the destructor removes.
 */
#include "catalog/connection.h"

#include "platform/errors.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <atomic>
#include <sqlite3.h>

namespace tav {

namespace {

QString NewConnectionName()
{
    // Atomic so that objects made on different threads still get distinct names in QtSql's
    // connection registry.
    static std::atomic<int> counter{0};
    return QStringLiteral("tav-connection-%1").arg(++counter);
}

// Returns false unless the driver handle is a sqlite3*, the QSQLITE handle type. Each setting is
// read back through `on`, and a mismatch fails, so Open refuses instead of running unguarded. A
// valueLimit of 0 or less leaves SQLite's length limit alone.
bool GuardForeignDatabase(const QSqlDatabase &db, int valueLimit)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return false;
    sqlite3 *native = *static_cast<sqlite3 *const *>(handle.data());
    if (!native) return false;
    int on = 0;
    if (sqlite3_db_config(native, SQLITE_DBCONFIG_DEFENSIVE, 1, &on) != SQLITE_OK || on != 1) return false;
    if (sqlite3_db_config(native, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &on) != SQLITE_OK || on != 0) return false;
    if (valueLimit > 0) sqlite3_limit(native, SQLITE_LIMIT_LENGTH, valueLimit);
    return true;
}

// The quick check reads every column of every row, and a generated column
// is made as it is read (as are CHECK constraints run): a foreign file of a
// few KB could make gigabytes. Its tables must hold stored columns only,
// and its CHECK constraints are not run.
bool StoredColumnsOnly(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("pragma ignore_check_constraints = on")) &&
           q.exec(QStringLiteral("select count(*) from sqlite_master m, pragma_table_xinfo(m.name) c "
                                 "where m.type = 'table' and c.hidden <> 0")) &&
           q.next() && q.value(0).toInt() == 0;
}

}  // namespace

void TConnection::SetForeignFile(bool foreign, int valueLimit)
{
    // The open handle keeps its old mode; the change applies at the next Open.
    Close();
    foreign_ = foreign;
    valueLimit_ = valueLimit;
}

TConnection::TConnection(const QString &connectionString)
    : connectionString_(connectionString), name_(NewConnectionName()) {}

// The result is the settings plus ";Data Source=" plus the path.
TConnection::TConnection(const QString &settings, const QString &dataSourceFile) : TConnection(settings)
{
    SetDataSourceFile(dataSourceFile);
}

TConnection::~TConnection()
{
    Close();
    // Close has already dropped its own copy of the handle; QtSql expects no QSqlDatabase copies,
    // such as those from Database(), to be alive when the connection is removed.
    if (QSqlDatabase::contains(name_))
        QSqlDatabase::removeDatabase(name_);
}

void TConnection::SetConnectionString(const QString &text)
{
    Close();
    connectionString_ = text;
    // With no separate file, DataSource parses the new text.
    dataSourceFile_.clear();
}

void TConnection::SetDataSourceFile(const QString &path)
{
    QString settings = connectionString_;
    // Works because the text ends with exactly the suffix appended below. Example: "A=1;Data
    // Source=C:\x;y.db" chops 13 + 9 characters and leaves "A=1", though the path itself holds
    // ";".
    if (!dataSourceFile_.isEmpty()) settings.chop(QStringLiteral(";Data Source=").size() + dataSourceFile_.size());
    Close();
    connectionString_ = settings + QStringLiteral(";Data Source=") + path;
    dataSourceFile_ = path;
}

QString TConnection::DataSource() const
{
    if (!dataSourceFile_.isEmpty())
        return dataSourceFile_;
    QString source;
    const QStringList pairs = connectionString_.split(QLatin1Char(';'));
    for (const QString &pair : pairs) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // Keys are trimmed and compared without case, and a later key overrides an earlier one;
        // pairs without "=" are skipped.
        if (pair.left(eq).trimmed().compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0)
            source = pair.mid(eq + 1).trimmed();
    }
    // Example: "data source = \"C:\a.db\"" gives C:\a.db.
    if (source.size() >= 2 && source.startsWith(QLatin1Char('"')) && source.endsWith(QLatin1Char('"')))
        source = source.mid(1, source.size() - 2);
    return source;
}

void TConnection::Open()
{
    if (Connected())
        return;
    const QString path = DataSource();
    if (path.isEmpty())
        throw DatabaseError(QStringLiteral("No data source is given for the connection."));
    const QFileInfo info(path);
    // A folder is rejected too, not only a missing path.
    if (!info.isFile())
        throw DatabaseError(QStringLiteral("Could not find file '%1'.").arg(path));

    // The name stays registered after Close, so reopening reuses it; database(name, false) does
    // not open it.
    QSqlDatabase db = QSqlDatabase::contains(name_) ? QSqlDatabase::database(name_, false)
                                                    : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    // mode=rw: SQLite must not create a missing file behind our back.
    QUrl uri = QUrl::fromLocalFile(info.absoluteFilePath());
    uri.setQuery(foreign_ ? QStringLiteral("mode=ro") : QStringLiteral("mode=rw"));
    db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    // QSQLITE_OPEN_URI makes the driver read the file: URI with its mode; the fully encoded form
    // keeps characters such as "#" or "?" in the path from being taken as URI syntax.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1%2")
                             .arg(kBusyTimeoutMs)
                             .arg(foreign_ ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
    if (!db.open()) {
        const QString text = db.lastError().text();
        throw DatabaseError(QStringLiteral("Cannot open database '%1': %2").arg(path, text));
    }
    // The guards go on before any statement reads the schema.
    if (foreign_ && !GuardForeignDatabase(db, valueLimit_)) {
        db.close();
        throw DatabaseError(QStringLiteral("Cannot open database '%1' safely.").arg(path));
    }
    // SQLite reads the file lazily; read the schema and check the pages
    // (quick_check: every page and row well formed, without the slower index
    // comparison) so a damaged or foreign file fails now, naming the file,
    // rather than every statement failing later.
    bool readable = false;
    QString text;
    {
        QSqlQuery probe(db);
        // Makes SQLite read the schema now, so a file that is not a database fails here.
        readable = probe.exec(QStringLiteral("select count(*) from sqlite_master"));
        if (!readable)
            text = probe.lastError().text();
    }
    if (readable && foreign_ && !StoredColumnsOnly(db)) {
        readable = false;
        text = QStringLiteral("it has generated or hidden columns");
    }
    if (readable) {
        QSqlQuery check(db);
        // With quick_check(1) at most one problem row comes back, so the first value is either
        // "ok" or that first problem.
        if (!check.exec(QStringLiteral("pragma quick_check(1)"))) {
            readable = false;
            text = check.lastError().text();
        } else if (!check.next() || check.value(0).toString() != QLatin1String("ok")) {
            readable = false;
            text = QStringLiteral("the file is damaged (%1)").arg(check.value(0).toString());
        }
    }
    if (!readable) {
        // Closing leaves Connected() false, so a later Open tries the whole sequence again.
        db.close();
        throw DatabaseError(QStringLiteral("Cannot open database '%1': %2").arg(path, text));
    }
}

void TConnection::Close()
{
    // Nothing to do for a connection that was never opened.
    if (!QSqlDatabase::contains(name_))
        return;
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (db.isOpen())
        db.close();
}

bool TConnection::Connected() const
{
    return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

QSqlDatabase TConnection::Database() const
{
    if (!Connected())
        throw DatabaseError(QStringLiteral("Connection is closed."));
    // A handle to the registered connection, returned by value.
    return QSqlDatabase::database(name_, false);
}

void OpenConnection(TConnection &connection)
{
    connection.Open();
}

}  // namespace tav

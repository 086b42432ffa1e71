#pragma once
// A database connection as the catalogue code knows it: a connection string
// of "key=value" pairs whose "Data Source" names the database file, opened and
// closed on demand. Every file is an SQLite database reached through QtSql.
#include <QSqlDatabase>
#include <QString>

namespace tav {

class TConnection {
public:
    explicit TConnection(const QString &connectionString = QString());
    // Settings and the database file apart: the file's path is kept as given,
    // never parsed back out of the text (a folder may hold ";").
    TConnection(const QString &settings, const QString &dataSourceFile);
    ~TConnection();
    TConnection(const TConnection &) = delete;
    TConnection &operator=(const TConnection &) = delete;

    QString ConnectionString() const { return connectionString_; }
    // Closes the connection first when it is open: the next Open uses the new text.
    void SetConnectionString(const QString &text);
    // The connection string's settings with the file as its data source, the
    // path kept as given. Closes the connection first.
    void SetDataSourceFile(const QString &path);
    // The file set by SetDataSourceFile or the constructor, else the value of
    // the last "Data Source" key of the connection string.
    QString DataSource() const;

    // Foreign files (update packages): opened read-only, in SQLite's
    // defensive mode with the schema untrusted (no function of a view or
    // trigger runs), and with no single value longer than `valueLimit` bytes;
    // a file with generated or hidden columns is refused before its quick
    // check, which would make their values, and its CHECK constraints are
    // not run.
    // Takes effect at the next Open.
    void SetForeignFile(bool foreign, int valueLimit = 0);

    // Opens the file named by the data source. A missing file is an error,
    // never a new empty database; a file that is not a database fails here
    // too, not at the first statement. Throws DatabaseError.
    void Open();
    void Close();
    bool Connected() const;

    // The QtSql handle the queries run on; only valid while connected.
    QSqlDatabase Database() const;

private:
    QString connectionString_;
    QString dataSourceFile_;
    QString name_;
    bool foreign_ = false;
    int valueLimit_ = 0;
};

// Opens a connection component; a failure reaches the caller.
void OpenConnection(TConnection &connection);

// How long a statement waits for the other program's lock on the same file
// before it fails: another program's write holds it for moments, while a
// window whose command waits paints nothing, so a program holding the file
// for good is told within a second.
inline constexpr int kBusyTimeoutMs = 1000;

}  // namespace tav

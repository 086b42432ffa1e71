/*
 * Merges the update packages found in the program's update folder into the local database: new
 * styles, room types and templates, with each template's document written as its own file.
 * MergeUpdatePackages takes each "*.cdb" file in turn and hands it to MergeUpdatePackage. That
 * function hashes the file, skips a hash already recorded, and checks the shape and values of all
 * three package tables on QyBackup inside one read transaction. It then copies rows and writes
 * documents inside one transaction on the local connection. Each failure is sorted into an
 * outcome: a fault of the package is refused and set aside, a package that is too large is set
 * aside and reported, and a fault of this machine keeps the file for the next start.
 * PackageMergeMessage turns the report into text for the user.
 */
#include "catalog/update_merge.h"

#include "catalog/data_module.h"
#include "catalog/schema_upgrades.h"
#include "catalog/template_library.h"
#include "platform/errors.h"
#include "platform/file_writing.h"
#include "platform/program_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <unistd.h>
#include <vector>

namespace tav {

namespace {

// A fault of the package itself; any other failure is this machine's.
class PackageFault : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// Because it derives from PackageFault, AsPackageFault rethrows it unchanged, and
// MergeUpdatePackage catches it before PackageFault so it is reported as TooLarge rather than
// Refused.
class PackageTooLarge : public PackageFault {
public:
    using PackageFault::PackageFault;
};

// A fault of this machine whose kind is known where it arose.
class MachineFaultError : public DatabaseError {
public:
    // Carries the fault's kind into the result's fault field; a plain DatabaseError instead gets
    // its kind from FaultOfDatabase, which reads the message text.
    MachineFaultError(MachineFault fault, const QString &message) : DatabaseError(message), fault_(fault) {}
    MachineFault fault() const { return fault_; }

private:
    MachineFault fault_;
};

// The kind of a failed write of a new file.
MachineFault FaultOfWriting(int error)
{
    // A full disk is tested first. Denied access, a read-only file system, or a path whose folder
    // is missing or is not a folder counts as a folder that cannot be written. Anything else,
    // EEXIST included, is Other.
    if (IsNoRoomError(error)) return MachineFault::DiskFull;
    if (error == EACCES || error == EPERM || error == EROFS || error == ENOTDIR || error == ENOENT)
        return MachineFault::FolderNotWritable;
    return MachineFault::Other;
}

// Two checks follow the kind: the SQL test in BadValue and the C++ test in Checked. Id needs a
// whole number, OptionalId also allows null, Name takes text or null, and Bytes takes a blob or
// null.
enum class Kind { Id, OptionalId, Name, Bytes };

struct PackageColumn {
    QString name;
    Kind kind;
};

struct PackageTable {
    QString name;
    std::vector<PackageColumn> columns;
    // The row cap is checked twice: against count(*) in CheckValues and against the limit in
    // RowIds.
    int maxRows;

    QStringList ColumnNames() const
    {
        QStringList names;
        for (const PackageColumn &c : columns) names << c.name;
        return names;
    }
};

// The id column must come first, because MergeIds compares columns.front() with ">=".
const PackageTable &Styles()
{
    static const PackageTable table{QStringLiteral("TableStyle"),
                                    {{QStringLiteral("StyleID"), Kind::Id}, {QStringLiteral("StyleName"), Kind::Name}},
                                    kPackageMaxRows};
    return table;
}

const PackageTable &RoomTypes()
{
    static const PackageTable table{QStringLiteral("TableRoomType"),
                                    {{QStringLiteral("RTypeID"), Kind::Id},
                                     {QStringLiteral("RTypeFatherID"), Kind::OptionalId},
                                     {QStringLiteral("RTypeName"), Kind::Name}},
                                    kPackageMaxRows};
    return table;
}

// Column order matters: MergeTemplates inserts the first five columns and takes the document from
// index 5. SampleData therefore never enters the local row and is only written as a file.
const PackageTable &Templates()
{
    static const PackageTable table{QStringLiteral("TableSample"),
                                    {{QStringLiteral("StyleID"), Kind::OptionalId},
                                     {QStringLiteral("RoomTypeID"), Kind::OptionalId},
                                     {QStringLiteral("SampleName"), Kind::Name},
                                     {QStringLiteral("SampleType"), Kind::OptionalId},
                                     {QStringLiteral("SamplePic"), Kind::Bytes},
                                     {QStringLiteral("SampleData"), Kind::Bytes}},
                                    kPackageMaxTemplates};
    return table;
}

QString Quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// Whole numbers come as integers, whole reals or their text; 32 characters
// hold any of them.
constexpr int kMaxIdChars = 32;

// True for a value of the column that is of the wrong kind or too long; its
// length is taken without reading a stored blob.
QString BadValue(const PackageColumn &column)
{
    const QString c = Quoted(column.name);
    switch (column.kind) {
    case Kind::Id:
        // length() of an integer or real is the length of its text form. Text such as 'abc' passes
        // here and is refused later by WholeNumber, while a 40-character value is counted as bad.
        return QStringLiteral("(typeof(%1) not in ('integer','real','text') or length(%1) > %2)").arg(c).arg(kMaxIdChars);
    case Kind::OptionalId:
        return QStringLiteral("(typeof(%1) not in ('integer','real','text','null') or coalesce(length(%1),0) > %2)")
            .arg(c)
            .arg(kMaxIdChars);
    case Kind::Name:
        return QStringLiteral("(typeof(%1) = 'blob' or coalesce(length(%1),0) > %2)").arg(c).arg(kPackageMaxTextChars);
    case Kind::Bytes:
        // No length test is made here; CheckValues compares max(length()) of Bytes columns with
        // kPackageMaxValueBytes separately.
        return QStringLiteral("(typeof(%1) not in ('blob','null'))").arg(c);
    }
    return {};
}

// Reads the package on QyBackup, within one read transaction, so every check
// holds for the rows read after it. Every failure here is the package's.
class PackageReader {
public:
    // query_ is a reference to the module's QyBackup, so this reader must leave it closed. The
    // destructor calls Close, so a throw never leaves the connection open.
    explicit PackageReader(TDataModule_Manager &module) : module_(module), query_(module.QyBackup) {}
    ~PackageReader() { Close(); }

    void Open(const QString &path)
    {
        AsPackageFault([&] {
            // The data source and foreign-file mode are set before the connection opens, and Close
            // turns that mode off again. The read transaction begins right after opening, before
            // any check runs.
            module_.DbConBackup.SetDataSourceFile(path);
            module_.DbConBackup.SetForeignFile(true, kPackageMaxValueBytes);
            OpenConnection(module_.DbConBackup);
            QSqlDatabase db = module_.DbConBackup.Database();
            if (!db.transaction()) throw DatabaseError(db.lastError().text());
        });
    }

    void Close()
    {
        if (query_.Active()) query_.Close();
        // Rollback ends the read transaction; nothing is written to the package.
        if (module_.DbConBackup.Connected()) module_.DbConBackup.Database().rollback();
        module_.DbConBackup.Close();
        // The builder writes packages on the same connection.
        module_.DbConBackup.SetForeignFile(false);
    }

    // A plain table (not a view, not a virtual table; the connection refuses
    // generated columns) with the columns read, none of its columns named as
    // the row id, which finds its rows.
    void RequireShape(const PackageTable &table)
    {
        AsPackageFault([&] {
            query_.SetSql(QStringLiteral("select type, sql from sqlite_master where name = ? collate nocase"),
                          {table.name});
            query_.Open();
            // Exactly one sqlite_master entry must match the name, compared without case as SQLite
            // compares table names, and it must be a table. simplified() collapses the whitespace,
            // so "CREATE   VIRTUAL" is caught as well.
            const bool plain = query_.RecordCount() == 1 &&
                               query_.FieldByName(QStringLiteral("type")).AsString() == QLatin1String("table") &&
                               !query_.FieldByName(QStringLiteral("sql"))
                                    .AsString()
                                    .simplified()
                                    .startsWith(QLatin1String("create virtual"), Qt::CaseInsensitive);
            query_.Close();
            if (!plain) throw PackageFault(QStringLiteral("The package has no table %1.").arg(table.name));

            // table_xinfo also lists hidden columns. Names are lowered because SQLite column names
            // match without case.
            query_.SetSql(QStringLiteral("pragma table_xinfo(%1)").arg(Quoted(table.name)));
            query_.Open();
            QStringList present;
            for (; !query_.Eof(); query_.Next())
                present << query_.FieldByName(QStringLiteral("name")).AsString().toLower();
            query_.Close();
            // A column named rowid would stand in for the real row id, so the "rowid" used in
            // RowIds and Row would read that column instead of finding rows.
            for (const char *rowId : {"rowid", "oid", "_rowid_"})
                if (present.contains(QLatin1String(rowId)))
                    throw PackageFault(
                        QStringLiteral("The package's table %1 has a column named %2.").arg(table.name, rowId));
            for (const PackageColumn &column : table.columns)
                if (!present.contains(column.name.toLower()))
                    throw PackageFault(
                        QStringLiteral("The package's table %1 has no column %2.").arg(table.name, column.name));
        });
    }

    // Checks the table's row count and every value read from it for its kind
    // and size, without reading the values.
    void CheckValues(const PackageTable &table)
    {
        AsPackageFault([&] {
            // One aggregate pass over the table: total() sums each column's 0/1 bad test as a real
            // and gives 0.0 on an empty table. For example, three rows with one 40-character
            // StyleID give Bad0 = 1.0.
            QStringList terms{QStringLiteral("count(*) as Rows")};
            for (size_t i = 0; i < table.columns.size(); ++i) {
                const PackageColumn &column = table.columns[i];
                terms << QStringLiteral("total(%1) as Bad%2").arg(BadValue(column)).arg(i);
                if (column.kind == Kind::Bytes)
                    terms << QStringLiteral("max(length(%1)) as Largest%2").arg(Quoted(column.name)).arg(i);
            }
            query_.SetSql(QStringLiteral("select %1 from %2").arg(terms.join(QLatin1Char(',')), Quoted(table.name)));
            query_.Open();
            const qint64 rows = query_.FieldByName(QStringLiteral("Rows")).Value().toLongLong();
            QString bad, large;
            for (size_t i = 0; i < table.columns.size(); ++i) {
                const QString column = table.columns[i].name;
                if (query_.FieldByName(QStringLiteral("Bad%1").arg(i)).Value().toDouble() > 0) bad = column;
                if (table.columns[i].kind != Kind::Bytes) continue;
                // max(length()) over a column holding only nulls is null, which reads as 0 here.
                if (query_.FieldByName(QStringLiteral("Largest%1").arg(i)).Value().toLongLong() > kPackageMaxValueBytes)
                    large = column;
            }
            query_.Close();
            // Throws in a fixed order: too many rows, then an oversized value (both TooLarge),
            // then a wrong kind (Refused). A package that is both too large and malformed is
            // therefore reported as too large.
            if (rows > table.maxRows)
                throw PackageTooLarge(QStringLiteral("The package's table %1 has %2 rows, more than %3.")
                                          .arg(table.name)
                                          .arg(rows)
                                          .arg(table.maxRows));
            if (!large.isEmpty())
                throw PackageTooLarge(QStringLiteral("A value of the package's %1 is too large.").arg(large));
            if (!bad.isEmpty())
                throw PackageFault(QStringLiteral("A value of the package's %1 is of the wrong kind or size.").arg(bad));
        });
    }

    // The rowids of a table, in order.
    QList<qlonglong> RowIds(const PackageTable &table)
    {
        QList<qlonglong> ids;
        AsPackageFault([&] {
            // The limit of maxRows + 1 stops reading one row past the cap, which is enough to know
            // there are too many without reading the rest.
            query_.SetSql(QStringLiteral("select rowid as PackageRow from %1 order by rowid limit ?").arg(Quoted(table.name)),
                          {table.maxRows + 1});
            query_.Open();
            for (; !query_.Eof(); query_.Next())
                ids << query_.FieldByName(QStringLiteral("PackageRow")).Value().toLongLong();
            query_.Close();
        });
        if (ids.size() > table.maxRows) throw PackageTooLarge(QStringLiteral("The package has too many rows."));
        return ids;
    }

    // The columns read of one row.
    QVariantList Row(const PackageTable &table, qlonglong rowId)
    {
        QVariantList values;
        AsPackageFault([&] {
            QStringList quoted;
            for (const PackageColumn &c : table.columns) quoted << Quoted(c.name);
            query_.SetSql(
                QStringLiteral("select %1 from %2 where rowid = ?").arg(quoted.join(QLatin1Char(',')), Quoted(table.name)),
                {rowId});
            query_.Open();
            if (query_.RecordCount() != 1)
                throw PackageFault(QStringLiteral("A row of the package's table %1 is gone.").arg(table.name));
            for (const PackageColumn &c : table.columns) values << query_.FieldByName(c.name).Value();
            query_.Close();
        });
        return values;
    }

private:
    template <class Body>
    void AsPackageFault(Body body)
    {
        // Turns any DatabaseError raised while reading the package into a PackageFault with the
        // same message, so such failures count as the package's. The shared query is closed first
        // in every case.
        try {
            body();
        } catch (const PackageFault &) {
            if (query_.Active()) query_.Close();
            throw;
        } catch (const DatabaseError &e) {
            if (query_.Active()) query_.Close();
            throw PackageFault(e.message());
        }
    }

    TDataModule_Manager &module_;
    TQuery &query_;
};

// Worked cases: a real 7.0 gives 7, a real 7.5 is refused because 7.5 != 7, the text "12" gives
// 12, "12abc" fails toLongLong, 3000000000 is outside int32, and a blob is refused even when its
// bytes parse as a number.
QVariant WholeNumber(const QVariant &value, const QString &column, bool nullable)
{
    if (value.isNull()) {
        if (nullable) return QVariant();
        throw PackageFault(QStringLiteral("The package's %1 is empty.").arg(column));
    }
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    const bool whole = ok && (value.typeId() != QMetaType::Double || value.toDouble() == static_cast<double>(number));
    if (!whole || value.typeId() == QMetaType::QByteArray || number < std::numeric_limits<int32_t>::min() ||
        number > std::numeric_limits<int32_t>::max())
        throw PackageFault(QStringLiteral("The package's %1 is no whole number.").arg(column));
    return static_cast<int>(number);
}

QVariant Text(const QVariant &value, const QString &column)
{
    // A null becomes a null variant of type QString, so the insert binds a typed null.
    if (value.isNull()) return QVariant(QMetaType(QMetaType::QString));
    if (value.typeId() == QMetaType::QByteArray)
        throw PackageFault(QStringLiteral("The package's %1 is no text.").arg(column));
    const QString text = value.toString();
    if (text.size() > kPackageMaxTextChars)
        throw PackageFault(QStringLiteral("The package's %1 is too long.").arg(column));
    return text;
}

QByteArray Bytes(const QVariant &value, const QString &column)
{
    if (value.isNull()) return {};
    if (value.typeId() != QMetaType::QByteArray)
        throw PackageFault(QStringLiteral("The package's %1 is no bytes.").arg(column));
    const QByteArray bytes = value.toByteArray();
    if (bytes.size() > kPackageMaxValueBytes)
        throw PackageTooLarge(QStringLiteral("The package's %1 is too large.").arg(column));
    return bytes;
}

// The checked values of one row, in the table's column order.
QVariantList Checked(const PackageTable &table, const QVariantList &row)
{
    QVariantList values;
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const PackageColumn &column = table.columns[i];
        const QVariant &value = row.at(static_cast<qsizetype>(i));
        switch (column.kind) {
        case Kind::Id: values << WholeNumber(value, column.name, false); break;
        case Kind::OptionalId: values << WholeNumber(value, column.name, true); break;
        case Kind::Name: values << Text(value, column.name); break;
        case Kind::Bytes:
            // A null blob becomes a null QByteArray variant. In MergeTemplates it reads as empty,
            // so no document is written for it.
            values << (value.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(Bytes(value, column.name)));
            break;
        }
    }
    return values;
}

// The ">=" rule: a package id is added only when no local id of the table
// is at or above it.
void MergeIds(TDataModule_Manager &module, PackageReader &package, const PackageTable &table)
{
    const QString idColumn = table.columns.front().name;
    const QStringList columns = table.ColumnNames();
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    for (const qlonglong rowId : package.RowIds(table)) {
        const QVariantList values = Checked(table, package.Row(table, rowId));
        // Any local id at or above the package's id skips the row. Rows come in package rowid
        // order, not id order: with local ids up to 10 and package ids 12 then 11, 12 is inserted
        // and 11 is then skipped, since 12 >= 11.
        const QString present = LookupText(
            module.QuerySelect, QStringLiteral("select %1 from %2 where %1>=? limit 1").arg(idColumn, table.name),
            {values.at(0)}, idColumn);
        if (!present.isEmpty()) continue;
        // The package's own id is inserted, so later package rows that name it as RTypeFatherID,
        // StyleID or RoomTypeID match.
        module.RunSqlCommand(QStringLiteral("insert into %1 (%2) values (%3)")
                                 .arg(table.name, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                             values);
    }
}

// Writes a new file, never over one: 0, or the error that stopped it (which
// tells a full disk from a folder that cannot be written), with nothing of
// it left.
int WriteDocument(const QString &path, const QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL makes the open fail with EEXIST when the file exists, so no file is ever replaced.
    // The mode 0666 is narrowed by the umask.
    const int file = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file < 0) return errno;
    int error = 0;
    // Short writes continue from where they stopped and EINTR is retried. A zero-byte write is
    // turned into EIO so the loop cannot spin forever.
    for (qsizetype done = 0; done < bytes.size() && error == 0;) {
        const ssize_t wrote = ::write(file, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (wrote > 0)
            done += wrote;
        else if (wrote < 0 && errno != EINTR)
            error = errno;
        else if (wrote == 0)
            error = EIO;
    }
    // close() can report a write error that was deferred, so it is checked, but only when no
    // earlier error is already held.
    if (::close(file) != 0 && error == 0) error = errno;
    // Only the file this call created is unlinked, since O_EXCL made sure it did not exist before.
    if (error != 0) ::unlink(name.constData());
    return error;
}

// Puts the documents on the disk before the rows that name them commit: one
// flush of their file system, as one for each file would make a large
// package's merge take minutes.
void SyncDocuments(const QStringList &written)
{
    if (written.isEmpty()) return;
    // syncfs flushes the whole file system holding the first document's folder, which covers every
    // path in written. errno is read at once, before close() could change it.
    const int folder = ::open(QFile::encodeName(QFileInfo(written.front()).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = folder >= 0 && ::syncfs(folder) == 0;
    const int error = errno;
    if (folder >= 0) ::close(folder);
    if (!synced)
        throw MachineFaultError(IsNoRoomError(error) ? MachineFault::DiskFull : MachineFault::Other,
                                QStringLiteral("The template documents cannot be put on the disk: %1")
                                    .arg(QString::fromLocal8Bit(std::strerror(error))));
}

void MergeTemplates(TDataModule_Manager &module, PackageReader &package, QStringList &written)
{
    const PackageTable &table = Templates();
    // Rows are read once, before the loop. Each Claim marks its stem as taken, so two package rows
    // in the same merge never get the same stem.
    TemplateStems stems(module);
    for (const qlonglong rowId : package.RowIds(table)) {
        const QVariantList values = Checked(table, package.Row(table, rowId));
        // Inserts StyleID through SamplePic; SampleID is left for the database to assign.
        module.RunSqlCommand(QStringLiteral("insert into TableSample (%1) values (?,?,?,?,?)")
                                 .arg(table.ColumnNames().mid(0, 5).join(QLatin1Char(','))),
                             values.mid(0, 5));
        // last_insert_rowid() belongs to this connection, so it gives the row inserted just above.
        const QString sampleId = LookupText(module.QuerySelect, QStringLiteral("select last_insert_rowid() as SampleID"),
                                            {}, QStringLiteral("SampleID"));

        // Named by its id unless another template's files or row use that
        // stem, as a template saved here is.
        const QString stem = stems.Claim(sampleId);
        if (stem.isEmpty())
            throw DatabaseError(QStringLiteral("No free file name is left for template %1.").arg(sampleId));
        // SampleCode is set only when the stem differs from the id. The stem names the files
        // through the code, and TemplateStem prefers the code when it is set.
        if (stem != sampleId)
            module.RunSqlCommand(QStringLiteral("update TableSample set SampleCode=? where SampleID=?"),
                                 {stem.toLongLong(), sampleId});
        const QByteArray document = values.at(5).toByteArray();
        // A template without a document keeps its row but gets no file.
        if (document.isEmpty()) continue;
        const QString path = TemplateDocumentPath(stem);
        // The result of mkpath is not checked here; if the folder is missing, the open in
        // WriteDocument fails with ENOENT and is reported as FolderNotWritable.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (const int error = WriteDocument(path, document))
            throw MachineFaultError(FaultOfWriting(error), QStringLiteral("The template document '%1' cannot be written: %2")
                                                               .arg(path, QString::fromLocal8Bit(std::strerror(error))));
        // Each path is recorded so MergeUpdatePackage can delete it when the merge does not
        // finish.
        written << path;
    }
}

// The file's content hash (BLAKE2b, over twice as fast as Qt's SHA-256 and
// as sound); a file that cannot be read is this machine's fault.
QString ContentHash(const QString &path)
{
    // The hash covers the file's bytes, not its name, so the same package under another name is
    // seen as already merged.
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        throw DatabaseError(QStringLiteral("The package '%1' cannot be read: %2").arg(path, file.errorString()));
    return QString::fromLatin1(hash.result().toHex());
}

bool AlreadyMerged(TDataModule_Manager &module, const QString &hash)
{
    // The record table does not exist until AddMergedPackageTable runs during a first merge, so a
    // missing table means nothing was merged yet.
    const QString table =
        LookupText(module.QuerySelect, QStringLiteral("select name from sqlite_master where type='table' and name=?"),
                   {kMergedPackageTable}, QStringLiteral("name"));
    if (table.isEmpty()) return false;
    return !LookupText(module.QuerySelect,
                       QStringLiteral("select PackageHash from %1 where PackageHash=?").arg(kMergedPackageTable), {hash},
                       QStringLiteral("PackageHash"))
                .isEmpty();
}

}  // namespace

PackageMergeResult MergeUpdatePackage(TDataModule_Manager &module, const QString &packagePath)
{
    PackageMergeResult result;
    QStringList written;
    bool inTransaction = false;
    QSqlDatabase local;
    PackageReader package(module);
    try {
        // Its stored values, thumbnails and documents among them, lie in the file.
        if (QFileInfo(packagePath).size() > kPackageMaxBytes)
            throw PackageTooLarge(QStringLiteral("The package is larger than %1 bytes.").arg(kPackageMaxBytes));
        // The size check comes before hashing, so an oversized file is never read in full.
        const QString hash = ContentHash(packagePath);
        if (AlreadyMerged(module, hash)) return {PackageOutcome::AlreadyMerged, {}};

        package.Open(packagePath);
        // All three tables are checked before the local transaction begins, so a malformed package
        // changes nothing locally.
        for (const PackageTable *table : {&Styles(), &RoomTypes(), &Templates()}) {
            package.RequireShape(*table);
            package.CheckValues(*table);
        }

        // Ids, templates and the package's hash commit together. If anything throws, the rollback
        // below undoes them and the written documents are removed.
        local = module.ADOConnection1.Database();
        if (!local.transaction())
            throw DatabaseError(QStringLiteral("No transaction: %1").arg(local.lastError().text()));
        inTransaction = true;
        MergeIds(module, package, Styles());
        MergeIds(module, package, RoomTypes());
        MergeTemplates(module, package, written);
        // The documents reach the disk before the hash and the rows that name them commit.
        SyncDocuments(written);
        AddMergedPackageTable(module);
        module.RunSqlCommand(QStringLiteral("insert into %1 (PackageHash) values (?)").arg(kMergedPackageTable),
                             {hash});
        if (!local.commit()) throw DatabaseError(QStringLiteral("Commit failed: %1").arg(local.lastError().text()));
        inTransaction = false;
    } catch (const PackageTooLarge &e) {
        result = {PackageOutcome::TooLarge, e.message()};
    } catch (const PackageFault &e) {
        result = {PackageOutcome::Refused, e.message()};
    } catch (const MachineFaultError &e) {
        result = {PackageOutcome::Kept, e.message(), e.fault()};
    } catch (const DatabaseError &e) {
        result = {PackageOutcome::Kept, e.message(), FaultOfDatabase(e.message())};
    } catch (const std::exception &e) {
        result = {PackageOutcome::Kept, QString::fromUtf8(e.what())};
    }
    // A throw can leave QuerySelect open or mid-edit; cancelling and closing it lets the next
    // package start from a closed query.
    if (module.QuerySelect.Active()) {
        if (module.QuerySelect.State() != DataSetState::Browse) module.QuerySelect.Cancel();
        module.QuerySelect.Close();
    }
    // The rollback comes first, and written files are then removed whenever the outcome is not
    // Merged.
    if (inTransaction) local.rollback();
    for (const QString &path : written)
        if (result.outcome != PackageOutcome::Merged) QFile::remove(path);
    package.Close();
    return result;
}

PackageMergeReport MergeUpdatePackages(TDataModule_Manager &module)
{
    PackageMergeReport report;
    QDir folder(ProgramPath(kUpdatePackageFolder));
    if (!folder.exists()) return report;
    // Hidden files are included, and the list is sorted by modification time.
    const QFileInfoList packages =
        folder.entryInfoList({QStringLiteral("*.cdb")}, QDir::Files | QDir::Hidden, QDir::Time);
    for (const QFileInfo &package : packages) {
        const QString path = package.absoluteFilePath();
        const PackageMergeResult result = MergeUpdatePackage(module, path);
        switch (result.outcome) {
        case PackageOutcome::Merged:
        case PackageOutcome::AlreadyMerged:
            // Its hash is recorded, so a file left behind is never merged again.
            report.merged << path;
            QFile::remove(path);
            continue;
        // The package stays in place to be retried. Its fault is appended in step with kept, so
        // index i of each list describes the same file.
        case PackageOutcome::Kept:
            report.kept << path;
            report.keptFaults << result.fault;
            std::fprintf(stderr, "Update package %s kept for the next start: %s\n", qPrintable(package.fileName()),
                         qPrintable(result.error));
            continue;
        // TooLarge is both listed and set aside. Refused is only set aside and does not appear in
        // the message.
        case PackageOutcome::TooLarge:
            report.tooLarge << path;
            break;
        case PackageOutcome::Refused:
            break;
        }
        // An earlier copy set aside under the same name is removed so the rename can succeed. If
        // the rename still fails, the package is deleted so it is not tried again at every start.
        const QString aside = path + kRefusedPackageSuffix;
        QFile::remove(aside);
        if (!QFile::rename(path, aside)) QFile::remove(path);
        report.refused << path;
        std::fprintf(stderr, "Update package %s set aside: %s\n", qPrintable(package.fileName()),
                     qPrintable(result.error));
    }
    return report;
}

// Only kept and too-large packages are named, each group under its own heading, with a blank line
// between groups. The result is empty when neither list has entries. A missing fault reads as
// Other.
QString PackageMergeMessage(const PackageMergeReport &report)
{
    QStringList parts;
    if (!report.kept.isEmpty()) {
        QStringList lines{QStringLiteral("以下样板更新暂时无法导入，已保留，下次启动软件时将再次导入：")};
        for (qsizetype i = 0; i < report.kept.size(); ++i)
            lines << QFileInfo(report.kept[i]).fileName() + QStringLiteral("：") +
                         MachineFaultWords(report.keptFaults.value(i, MachineFault::Other));
        parts << lines.join(QLatin1Char('\n'));
    }
    if (!report.tooLarge.isEmpty()) {
        QStringList lines{QStringLiteral("以下样板更新过大，未能导入：")};
        for (const QString &path : report.tooLarge) lines << QFileInfo(path).fileName();
        parts << lines.join(QLatin1Char('\n'));
    }
    return parts.join(QStringLiteral("\n\n"));
}

}  // namespace tav

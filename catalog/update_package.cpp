/*
 * Builds update packages. BuildUpdatePackage checks the version text, empties the work folder,
 * copies the template database into it, fills that copy through FillPackageDatabase and zips it as
 * one entry with WriteSingleEntryZip. From the copy on, every path empties the work folder again.
 * The fill writes through the data module's DbConBackup and QyBackup while reading the local
 * database through QuerySelect, so both are open at once. Its faults arrive as TavError exceptions
 * and leave as an outcome with two texts: the detail for stderr and the program's words for the
 * person.
 */
#include "catalog/update_package.h"

#include "catalog/data_module.h"
#include "catalog/database_faults.h"
#include "catalog/template_library.h"
#include "platform/errors.h"
#include "platform/file_writing.h"
#include "platform/numbers.h"
#include "platform/program_folder.h"
#include "scene/file_helpers.h"
#include "scene/registry_helpers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <archive.h>
#include <archive_entry.h>
#include <memory>
#include <vector>

namespace tav {
namespace {

// Copies every row of a local table into the same table of the package.
void CopyTableRows(TQuery &local, TQuery &package, const QString &table, const QStringList &columns)
{
    // All local rows are held in memory and the local query is closed before the package query
    // opens. Values are taken by the given column names only, so any other local column is never
    // copied.
    std::vector<QVariantList> rows;
    local.SetSql(QStringLiteral("select * from ") + table);
    local.Open();
    for (; !local.Eof(); local.Next()) {
        QVariantList values;
        for (const QString &column : columns) values << local.FieldByName(column).Value();
        rows.push_back(values);
    }
    local.Close();

    package.SetSql(QStringLiteral("select * from ") + table + QStringLiteral(" where 0"));
    package.Open();
    // Each row is inserted and posted on its own, inside the package transaction that
    // FillPackageDatabase opened.
    for (const QVariantList &values : rows) {
        package.Insert();
        for (int i = 0; i < columns.size(); ++i) package.FieldByName(columns[i]).SetValue(values[i]);
        package.Post();
    }
    package.Close();
}

// One local template row, its columns by lower-case name; empty when the
// row is gone.
QHash<QString, QVariant> ReadLocalSample(TQuery &local, const QString &sampleId)
{
    QHash<QString, QVariant> row;
    // The id is bound as a parameter, not spliced into the statement text.
    local.SetSql(QStringLiteral("select * from TableSample where SampleID=?"), {sampleId});
    local.Open();
    if (!local.IsEmpty())
        for (const QString &name : local.FieldNames()) row.insert(name.toLower(), local.FieldByName(name).Value());
    local.Close();
    return row;
}

// Fills the package database (a fresh copy of the template database) and
// returns the number of templates packed. The package connection is closed
// however it ends; nothing of a failed fill is committed.
int FillPackageDatabase(TDataModule_Manager &module, const QStringList &sampleIds, const QString &packagePath)
{
    TConnection &connection = module.DbConBackup;
    TQuery &package = module.QyBackup;
    connection.SetDataSourceFile(packagePath);
    OpenConnection(connection);
    // Closer closes the query before the connection on every exit, a throw included.
    struct Closer {
        TQuery &query;
        TConnection &connection;
        ~Closer()
        {
            query.Close();
            connection.Close();
        }
    } closer{package, connection};
    QSqlDatabase database = connection.Database();
    // Every write below belongs to this one transaction, which is committed only at the end.
    if (!database.transaction())
        throw DatabaseError(QStringLiteral("Cannot start writing the package database: ") + database.lastError().text());

    // The template database's own styles and room types are cleared, so the package holds exactly
    // the local ones.
    for (const char *table : {"TableRoomType", "TableStyle"}) {
        package.SetSql(QStringLiteral("delete from ") + QString::fromLatin1(table));
        package.ExecSql();
    }
    CopyTableRows(module.QuerySelect, package, QStringLiteral("TableStyle"),
                  {QStringLiteral("StyleID"), QStringLiteral("StyleName")});
    CopyTableRows(module.QuerySelect, package, QStringLiteral("TableRoomType"),
                  {QStringLiteral("RTypeID"), QStringLiteral("RTypeFatherID"), QStringLiteral("RTypeName")});

    package.SetSql(QStringLiteral("delete from TableSample"));
    package.ExecSql();
    package.SetSql(QStringLiteral("select * from TableSample where 0"));
    package.Open();
    // The package's TableSample decides which columns are filled. A package column that the local
    // row lacks throws below and ends the whole fill.
    const QStringList columns = package.FieldNames();
    int count = 0;
    for (const QString &sampleId : sampleIds) {
        const QHash<QString, QVariant> row = ReadLocalSample(module.QuerySelect, sampleId);
        // An id whose local row is gone is skipped and not counted.
        if (row.isEmpty()) continue;
        const QString stem = TemplateStem(row.value(QStringLiteral("samplecode")), row.value(QStringLiteral("sampleid")));
        const QString document = TemplateDocumentPath(stem);
        const QString thumbnail = TemplateThumbnailPath(stem);
        // Templates without a stem, a document file or a thumbnail file are skipped, so count can
        // be below sampleIds.size(). For example, five ids with one thumbnail missing give 4.
        if (stem.isEmpty() || !QFileInfo(document).isFile() || !QFileInfo(thumbnail).isFile()) continue;
        package.Insert();
        for (const QString &column : columns) {
            const QString key = column.toLower();
            // SampleData and SamplePic are loaded from the files on disk, never from the local
            // row's values.
            if (key == QLatin1String("sampledata")) {
                package.FieldByName(column).LoadFromFile(document);
            } else if (key == QLatin1String("samplepic")) {
                package.FieldByName(column).LoadFromFile(thumbnail);
            } else if (row.contains(key)) {
                package.FieldByName(column).SetValue(row.value(key));
            } else {
                throw DatabaseError(
                    QStringLiteral("The local table TableSample has no column %1 of the package.").arg(column),
                    QStringLiteral("更新包模板数据库与产品数据库不符。"));
            }
        }
        package.Post();
        ++count;
    }
    package.Close();
    if (!database.commit())
        throw DatabaseError(QStringLiteral("Cannot commit the package database: ") + database.lastError().text());
    return count;
}

// Told to the person when the package database could not be made.
const QString kPackageNotMade = QStringLiteral("无法生成更新包数据库。");

// The disk-full words followed by a Chinese full stop.
QString DiskFullWords() { return MachineFaultWords(MachineFault::DiskFull) + QStringLiteral("。"); }

// A package database that could not be filled, in the program's words: a
// statement as the catalogue tells it, a full disk as such, anything else
// as a package database that could not be made.
QString FillFaultWords(const TavError &e)
{
    // Told words that differ from the message were given for the person, as in the schema mismatch
    // the fill throws, and are passed on as they are.
    if (e.told() != e.message()) return e.told();
    if (FaultOfDatabase(e.message()) == MachineFault::DiskFull) return DiskFullWords();
    return kPackageNotMade;
}

// The write callback libarchive calls; client is the FileWriting handed to archive_write_open. It
// reports the full length on success, while -1 makes libarchive fail the write.
la_ssize_t WriteToSaveFile(struct archive *, void *client, const void *buffer, size_t length)
{
    auto *file = static_cast<FileWriting *>(client);
    return file->Write(static_cast<const char *>(buffer), static_cast<qint64>(length)) ? static_cast<la_ssize_t>(length)
                                                                                        : -1;
}

}  // namespace

QString ProposedPackageVersion(const QString &storedVersion)
{
    // Examples: "7" gives "8", while "" and "abc" give "1". The sum is widened to qint64, so
    // "2147483647" gives "2147483648" without overflow.
    if (storedVersion.isEmpty()) return QStringLiteral("1");
    int32_t last = 0;
    if (!TryStrToInt(storedVersion, last)) return QStringLiteral("1");
    return QString::number(static_cast<qint64>(last) + 1);
}

QString ProposedPackageVersion()
{
    return ProposedPackageVersion(ReadRegValue(kHKeyLocalMachine, ProgramRegistryKey(), kPackageVersionSetting));
}

bool IsPackageVersionCharacter(QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-'); }

QString PackageEntryName(const QString &version)
{
    // Example: version "12" gives "updatedb/update12.cdb".
    return QStringLiteral("updatedb/update") + version + QStringLiteral(".cdb");
}

bool WriteSingleEntryZip(const QString &archivePath, const QString &entryName, const QString &sourceFile,
                         QString &error, WriteFault *fault)
{
    const auto setFault = [fault](WriteFault why) {
        if (fault) *fault = why;
    };
    // Reset first, so a caller sees None after success.
    setFault(WriteFault::None);
    QFile source(sourceFile);
    if (!source.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot read \"%1\": %2").arg(sourceFile, source.errorString());
        setFault(WriteFault::SourceUnreadable);
        return false;
    }
    // FileWriting writes under a temporary name. Commit replaces the archive and Discard drops the
    // temporary file, so a failure leaves any earlier archive as it was.
    FileWriting target(archivePath);
    if (!target.Open()) {
        error = QStringLiteral("Cannot write the archive \"%1\": %2").arg(archivePath, target.ErrorString());
        setFault(target.Fault());
        return false;
    }

    std::unique_ptr<struct archive, decltype(&archive_write_free)> zip(archive_write_new(), archive_write_free);
    std::unique_ptr<struct archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(),
                                                                                archive_entry_free);
    // Each failure names its step; the reason is the archive library's, else
    // the file's, and never a bare "Unknown error".
    auto failed = [&](const QString &step, const QString &reason, WriteFault why = WriteFault::NotWritable) {
        QString words = reason;
        if (words.isEmpty()) words = target.ErrorString();
        error = words.isEmpty() ? step + QStringLiteral(".") : step + QStringLiteral(": ") + words;
        // A write the archive library passed on failed for the file's reason.
        setFault(target.Fault() != WriteFault::None ? target.Fault() : why);
        target.Discard();
        return false;
    };
    auto zipError = [&] {
        const char *text = zip ? archive_error_string(zip.get()) : nullptr;
        return text ? QString::fromLocal8Bit(text) : QString();
    };
    const QString writing = QStringLiteral("Cannot write the archive \"%1\"").arg(archivePath);
    if (!zip || !entry) return failed(writing, QStringLiteral("out of memory"));
    // A last-block size of 1 leaves the last block unpadded, so the file ends with the ZIP data
    // itself.
    if (archive_write_set_format_zip(zip.get()) != ARCHIVE_OK ||
        archive_write_zip_set_compression_deflate(zip.get()) != ARCHIVE_OK ||
        archive_write_set_bytes_in_last_block(zip.get(), 1) != ARCHIVE_OK ||
        archive_write_open(zip.get(), &target, nullptr, WriteToSaveFile, nullptr) != ARCHIVE_OK)
        return failed(writing, zipError());

    const QByteArray name = entryName.toUtf8();
    archive_entry_set_pathname(entry.get(), name.constData());
    // The entry's size is taken from the source before any data is written; the data then follows
    // in 1 MiB chunks.
    archive_entry_set_size(entry.get(), source.size());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_mtime(entry.get(), QDateTime::currentSecsSinceEpoch(), 0);
    if (archive_write_header(zip.get(), entry.get()) != ARCHIVE_OK) return failed(writing, zipError());
    QByteArray chunk;
    while (!(chunk = source.read(1 << 20)).isEmpty()) {
        // archive_write_data returns the bytes it accepted, and any short count counts as a
        // failure.
        if (archive_write_data(zip.get(), chunk.constData(), static_cast<size_t>(chunk.size())) != chunk.size())
            return failed(writing, zipError());
    }
    // A read error ends the loop just as end of file does, since read returns empty in both cases,
    // so it is told apart only here.
    if (source.error() != QFileDevice::NoError)
        return failed(QStringLiteral("Cannot read \"%1\"").arg(sourceFile), source.errorString(),
                      WriteFault::SourceUnreadable);
    // Closing writes the ZIP's central directory; only after that is the temporary file committed.
    if (archive_write_close(zip.get()) != ARCHIVE_OK) return failed(writing, zipError());
    if (!target.Commit()) {
        error = QStringLiteral("Cannot write the archive \"%1\": %2").arg(archivePath, target.ErrorString());
        setFault(target.Fault());
        return false;
    }
    return true;
}

PackageBuild BuildUpdatePackage(TDataModule_Manager &module, const QStringList &sampleIds, const QString &version,
                                const QString &archivePath)
{
    PackageBuild result;
    // The version names the package database and its entry: "update.cdb"
    // would be no version at all.
    if (version.isEmpty()) {
        // This and the other version checks return before the work folder is touched.
        result.outcome = PackageBuild::Outcome::EmptyVersion;
        return result;
    }
    // The version becomes part of a file name.
    for (const QChar c : version) {
        // Example: "3-1" passes, while "3.1" is refused at the '.'.
        if (IsPackageVersionCharacter(c)) continue;
        result.outcome = PackageBuild::Outcome::BadVersion;
        return result;
    }
    const QString templateDatabase = ProgramPath(kPackageTemplateDatabase);
    if (!QFileInfo(templateDatabase).isFile()) {
        result.outcome = PackageBuild::Outcome::TemplateDatabaseMissing;
        return result;
    }
    const QString workFolder = ProgramPath(kPackageWorkFolder);
    QDir().mkpath(workFolder);
    // Emptied first, so the copy below lands in a fresh folder.
    DeleteFilesByMask(workFolder, QStringLiteral("*.*"));
    const QString packagePath =
        ProgramPath(kPackageWorkFolder + QStringLiteral("\\update") + version + QStringLiteral(".cdb"));
    // A package database that could not be made or filled is removed with
    // the rest of the work folder, and the build says which step failed.
    // The copy never replaces a file the work folder could not give up.
    WriteFault fault = WriteFault::None;
    // A package file that survived the emptying is never overwritten. In that case fault stays
    // None, and the person is told kPackageNotMade.
    if (QFileInfo::exists(packagePath) || !CopyFileWhole(templateDatabase, packagePath, &fault)) {
        DeleteFilesByMask(workFolder, QStringLiteral("*.*"));
        result.outcome = PackageBuild::Outcome::FillFailed;
        result.error = QStringLiteral("Cannot copy \"%1\" to \"%2\"%3.")
                           .arg(templateDatabase, packagePath,
                                fault == WriteFault::NoRoom ? QStringLiteral(": the disk is full") : QString());
        result.told = fault == WriteFault::NoRoom ? DiskFullWords() : kPackageNotMade;
        return result;
    }
    try {
        // Every fault of the fill arrives as a TavError, and the package database goes with the
        // emptied folder.
        result.count = FillPackageDatabase(module, sampleIds, packagePath);
    } catch (const TavError &e) {
        DeleteFilesByMask(workFolder, QStringLiteral("*.*"));
        result.outcome = PackageBuild::Outcome::FillFailed;
        result.error = QStringLiteral("Cannot fill the package database \"%1\": %2").arg(packagePath, e.message());
        result.told = FillFaultWords(e);
        return result;
    }
    // The same fault variable is reused here; WriteSingleEntryZip resets it and fills result.error
    // itself.
    if (!WriteSingleEntryZip(archivePath, PackageEntryName(version), packagePath, result.error, &fault)) {
        result.outcome = PackageBuild::Outcome::ArchiveFailed;
        result.told = fault == WriteFault::NoRoom ? DiskFullWords() : QStringLiteral("无法写入更新包文件。");
    }
    // Reached both after success and after an archive failure, so the package database never
    // outlives the build.
    DeleteFilesByMask(workFolder, QStringLiteral("*.*"));
    return result;
}

}  // namespace tav

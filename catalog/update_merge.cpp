#include "catalog/update_merge.h"

#include "catalog/data_module.h"
#include "platform/errors.h"
#include "platform/program_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <limits>

namespace tav {

namespace {

// Reads the package on QyBackup, one row at a time, so no more than one
// template's values are held; every value is checked for its kind and size
// before it reaches the local database.
class PackageReader {
public:
    explicit PackageReader(TQuery &query) : query_(query) {}

    void QuickCheck()
    {
        query_.SetSql(QStringLiteral("pragma quick_check(1)"));
        query_.Open();
        const bool ok = query_.RecordCount() == 1 && query_.FieldCount() == 1 &&
                        query_.FieldByName(query_.FieldNames().at(0)).AsString() == QLatin1String("ok");
        query_.Close();
        if (!ok) throw DatabaseError(QStringLiteral("The package fails SQLite's quick check."));
    }

    // A view or anything else by that name is no package table.
    void RequireTable(const QString &table)
    {
        const QString type = LookupText(query_, QStringLiteral("select type from sqlite_master where name = ? collate nocase"),
                                        {table}, QStringLiteral("type"));
        if (type != QLatin1String("table"))
            throw DatabaseError(QStringLiteral("The package has no table %1.").arg(table));
    }

    // The rowids of a table, at most kPackageMaxRows of them.
    QList<qlonglong> RowIds(const QString &table)
    {
        query_.SetSql(QStringLiteral("select rowid as PackageRow from \"%1\" order by rowid limit ?").arg(table),
                      {kPackageMaxRows + 1});
        query_.Open();
        QList<qlonglong> ids;
        for (; !query_.Eof(); query_.Next()) ids << query_.FieldByName(QStringLiteral("PackageRow")).Value().toLongLong();
        query_.Close();
        if (ids.size() > kPackageMaxRows)
            throw DatabaseError(QStringLiteral("The package's table %1 has too many rows.").arg(table));
        return ids;
    }

    // The named columns of one row.
    QVariantList Row(const QString &table, const QStringList &columns, qlonglong rowId)
    {
        QStringList quoted;
        for (const QString &c : columns) quoted << QLatin1Char('"') + c + QLatin1Char('"');
        query_.SetSql(QStringLiteral("select %1 from \"%2\" where rowid = ?").arg(quoted.join(QLatin1Char(',')), table),
                      {rowId});
        query_.Open();
        if (query_.IsEmpty()) {
            query_.Close();
            throw DatabaseError(QStringLiteral("A row of the package's table %1 is gone.").arg(table));
        }
        QVariantList values;
        for (const QString &c : columns) values << query_.FieldByName(c).Value();
        query_.Close();
        return values;
    }

    QList<QVariantList> Rows(const QString &table, const QStringList &columns)
    {
        QList<QVariantList> rows;
        for (const qlonglong id : RowIds(table)) rows << Row(table, columns, id);
        return rows;
    }

private:
    TQuery &query_;
};

QVariant WholeNumber(const QVariant &value, const QString &column, bool nullable)
{
    if (value.isNull()) {
        if (nullable) return QVariant();
        throw DatabaseError(QStringLiteral("The package's %1 is empty.").arg(column));
    }
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    const bool whole = ok && (value.typeId() != QMetaType::Double || value.toDouble() == static_cast<double>(number));
    if (!whole || value.typeId() == QMetaType::QByteArray || number < std::numeric_limits<int32_t>::min() ||
        number > std::numeric_limits<int32_t>::max())
        throw DatabaseError(QStringLiteral("The package's %1 is no whole number.").arg(column));
    return static_cast<int>(number);
}

QVariant Text(const QVariant &value, const QString &column)
{
    if (value.isNull()) return QVariant(QMetaType(QMetaType::QString));
    if (value.typeId() == QMetaType::QByteArray)
        throw DatabaseError(QStringLiteral("The package's %1 is no text.").arg(column));
    const QString text = value.toString();
    if (text.size() > kPackageMaxTextChars)
        throw DatabaseError(QStringLiteral("The package's %1 is too long.").arg(column));
    return text;
}

QByteArray Bytes(const QVariant &value, const QString &column)
{
    if (value.isNull()) return {};
    const QByteArray bytes = value.typeId() == QMetaType::QString ? value.toString().toUtf8() : value.toByteArray();
    if (bytes.size() > kPackageMaxValueBytes)
        throw DatabaseError(QStringLiteral("The package's %1 is too large.").arg(column));
    return bytes;
}

// The ">=" rule: a package id is added only when no local id of the table
// is at or above it.
void MergeIds(TDataModule_Manager &module, PackageReader &package, const QString &table, const QString &idColumn,
              const QStringList &columns)
{
    const QList<QVariantList> rows = package.Rows(table, columns);
    for (const QVariantList &row : rows) {
        QVariantList values;
        values << WholeNumber(row.at(0), columns.at(0), false);
        for (int i = 1; i < columns.size(); ++i)
            values << (columns.at(i).endsWith(QLatin1String("ID")) ? WholeNumber(row.at(i), columns.at(i), true)
                                                                  : Text(row.at(i), columns.at(i)));
        const QString present = LookupText(module.QuerySelect,
                                           QStringLiteral("select %1 from %2 where %1>=? limit 1").arg(idColumn, table),
                                           {values.at(0)}, idColumn);
        if (!present.isEmpty()) continue;
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        module.RunSqlCommand(QStringLiteral("insert into %1 (%2) values (%3)")
                                 .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                             values);
    }
}

bool WriteDocument(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

void MergeTemplates(TDataModule_Manager &module, PackageReader &package, QStringList &written)
{
    const QStringList columns{QStringLiteral("StyleID"),    QStringLiteral("RoomTypeID"),
                              QStringLiteral("SampleName"), QStringLiteral("SampleType"),
                              QStringLiteral("SamplePic"),  QStringLiteral("SampleData")};
    const QString folder = ProgramPath(QStringLiteral("\\temple\\local\\"));
    for (const qlonglong rowId : package.RowIds(QStringLiteral("TableSample"))) {
        const QVariantList row = package.Row(QStringLiteral("TableSample"), columns, rowId);
        const QVariant style = WholeNumber(row.at(0), columns.at(0), true);
        const QVariant roomType = WholeNumber(row.at(1), columns.at(1), true);
        const QVariant name = Text(row.at(2), columns.at(2));
        const QVariant type = WholeNumber(row.at(3), columns.at(3), true);
        const QByteArray picture = Bytes(row.at(4), columns.at(4));
        const QByteArray document = Bytes(row.at(5), columns.at(5));

        TQuery &local = module.QuerySelect;
        local.SetSql(QStringLiteral("select * from TableSample where SampleType=2 limit 1"));
        local.Open();
        local.Insert();
        local.FieldByName(QStringLiteral("StyleID")).SetValue(style);
        local.FieldByName(QStringLiteral("RoomTypeID")).SetValue(roomType);
        local.FieldByName(QStringLiteral("SampleName")).SetValue(name);
        local.FieldByName(QStringLiteral("SampleType")).SetValue(type);
        local.FieldByName(QStringLiteral("SamplePic"))
            .SetValue(row.at(4).isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(picture));
        local.Post();
        const int sampleId = local.FieldByName(QStringLiteral("SampleID")).AsInteger();
        local.Close();
        if (document.isEmpty()) continue;
        QDir().mkpath(folder);
        const QString path = folder + QString::number(sampleId) + QStringLiteral(".tav");
        if (!WriteDocument(path, document))
            throw DatabaseError(QStringLiteral("The template document '%1' cannot be written.").arg(path));
        written << path;
    }
}

}  // namespace

bool MergeUpdatePackage(TDataModule_Manager &module, const QString &packagePath, QString *error)
{
    QStringList written;
    bool inTransaction = false;
    QSqlDatabase local;
    try {
        module.DbConBackup.SetDataSourceFile(packagePath);
        module.DbConBackup.SetForeignFile(true, kPackageMaxValueBytes);
        OpenConnection(module.DbConBackup);
        PackageReader package(module.QyBackup);
        package.QuickCheck();
        for (const char *table : {"TableStyle", "TableRoomType", "TableSample"})
            package.RequireTable(QString::fromLatin1(table));

        local = module.ADOConnection1.Database();
        if (!local.transaction())
            throw DatabaseError(QStringLiteral("No transaction: %1").arg(local.lastError().text()));
        inTransaction = true;
        MergeIds(module, package, QStringLiteral("TableStyle"), QStringLiteral("StyleID"),
                 {QStringLiteral("StyleID"), QStringLiteral("StyleName")});
        MergeIds(module, package, QStringLiteral("TableRoomType"), QStringLiteral("RTypeID"),
                 {QStringLiteral("RTypeID"), QStringLiteral("RTypeFatherID"), QStringLiteral("RTypeName")});
        MergeTemplates(module, package, written);
        if (!local.commit()) throw DatabaseError(QStringLiteral("Commit failed: %1").arg(local.lastError().text()));
        inTransaction = false;
        module.QuerySelect.Close();
        module.DbConBackup.Close();
        module.DbConBackup.SetForeignFile(false);
        return true;
    } catch (const std::exception &e) {
        if (module.QuerySelect.Active()) {
            if (module.QuerySelect.State() != DataSetState::Browse) module.QuerySelect.Cancel();
            module.QuerySelect.Close();
        }
        if (inTransaction) local.rollback();
        for (const QString &path : written) QFile::remove(path);
        if (module.QyBackup.Active()) module.QyBackup.Close();
        module.DbConBackup.Close();
        // The builder writes packages on the same connection.
        module.DbConBackup.SetForeignFile(false);
        if (error) *error = QString::fromUtf8(e.what());
        return false;
    }
}

PackageMergeReport MergeUpdatePackages(TDataModule_Manager &module)
{
    PackageMergeReport report;
    QDir folder(ProgramPath(kUpdatePackageFolder));
    if (!folder.exists()) return report;
    const QFileInfoList packages =
        folder.entryInfoList({QStringLiteral("*.cdb")}, QDir::Files | QDir::Hidden, QDir::Time);
    for (const QFileInfo &package : packages) {
        QString error;
        if (MergeUpdatePackage(module, package.absoluteFilePath(), &error)) {
            report.merged << package.absoluteFilePath();
            QFile::remove(package.absoluteFilePath());
            continue;
        }
        const QString aside = package.absoluteFilePath() + kRefusedPackageSuffix;
        QFile::remove(aside);
        if (!QFile::rename(package.absoluteFilePath(), aside)) QFile::remove(package.absoluteFilePath());
        report.refused << package.absoluteFilePath();
        std::fprintf(stderr, "Update package %s set aside: %s\n", qPrintable(package.fileName()), qPrintable(error));
    }
    return report;
}

}  // namespace tav

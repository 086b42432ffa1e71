#include "catalog/data_module.h"

#include "catalog/database_faults.h"
#include "catalog/product_schema.h"
#include "platform/errors.h"
#include "platform/program_folder.h"

#include <QRegularExpression>
#include <cstdio>
#include <limits>

namespace tav {

TDataModule_Manager *DataModule_Manager = nullptr;

namespace {

const QString kProviderSettings = QStringLiteral("Provider=QSQLITE;Mode=Share Deny None");

// Table and column names cannot be bound as parameters; they are accepted
// only as plain identifiers and quoted.
QString Identifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(name).hasMatch())
        throw DatabaseError(QStringLiteral("Invalid table or column name '%1'").arg(name));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

}  // namespace

void RequireProductTables(TConnection &connection)
{
    // Every command reads these tables; a file without them fails here, once,
    // rather than at each command with "no such table".
    const QStringList present = connection.Database().tables();
    for (const QString &table : ProductTableNames()) {
        if (present.contains(table, Qt::CaseInsensitive)) continue;
        const QString path = connection.DataSource();
        connection.Close();
        throw DatabaseError(
            QStringLiteral("The product database '%1' is empty or not a product database: it has no table %2.")
                .arg(path, table));
    }
}

TDataModule_Manager::TDataModule_Manager(QObject *parent)
    : QObject(parent),
      ADOConnectionLocal(kProviderSettings, ProgramPath(kProductDatabaseFile)),
      QuerySelect(ADOConnectionLocal),
      QueryExec(ADOConnectionLocal),
      QueryGetRowID(ADOConnectionLocal),
      DbConBackup(kProviderSettings),
      QyBackup(DbConBackup)
{
    setObjectName(QStringLiteral("DataModule_Manager"));
    DataModuleCreate();
    DataModule_Manager = this;
}

void OpenProductDatabaseAtStart(const std::function<void()> &steps)
{
    try {
        steps();
    } catch (const DatabaseError &e) {
        // A failed statement does not name its file.
        const QString path = ProgramPath(kProductDatabaseFile);
        std::fprintf(stderr, "The product database %s cannot be used: %s\n", qPrintable(path), qPrintable(e.message()));
        throw DatabaseError(ProductDatabaseStartMessage(path, e.message()));
    }
}

TDataModule_Manager &DataModule()
{
    if (!DataModule_Manager) throw DatabaseError(QStringLiteral("产品数据库尚未打开。"));
    return *DataModule_Manager;
}

TDataModule_Manager::~TDataModule_Manager()
{
    if (DataModule_Manager == this)
        DataModule_Manager = nullptr;
}

void TDataModule_Manager::DataModuleCreate()
{
    OpenConnection(ADOConnectionLocal);
    RequireProductTables(ADOConnectionLocal);
    BackupConnectionString = DbConBackup.ConnectionString();
}

int TDataModule_Manager::RunSqlCommand(const QString &text, const QVariantList &params)
{
    if (QueryExec.Active())
        QueryExec.Close();
    QueryExec.SetSql(text, params);
    QueryExec.ExecSql();
    return 1;
}

int TDataModule_Manager::GetNextId(const QString &table, const QString &column)
{
    // Descending with a limit gives the same row the ascending read ended on
    // (SQLite sorts nulls first ascending, last descending), without reading
    // the whole column.
    const QString col = Identifier(column);
    const QString statement =
        QStringLiteral("select %1 from %2 order by %1 desc limit 1").arg(col, Identifier(table));
    if (QueryGetRowID.Active())
        QueryGetRowID.Close();
    QueryGetRowID.SetSql(statement);
    QueryGetRowID.Open();
    int result = 1;
    if (QueryGetRowID.RecordCount() > 0) {
        QueryGetRowID.Last();
        const int largest = QueryGetRowID.FieldByName(column).AsInteger();
        if (largest == std::numeric_limits<int>::max()) {
            QueryGetRowID.Close();
            throw DatabaseError(QStringLiteral("No id is left in column %1 of table %2: it holds %3.")
                                    .arg(column, table)
                                    .arg(largest));
        }
        result = largest + 1;
    }
    QueryGetRowID.Close();
    return result;
}

}  // namespace tav

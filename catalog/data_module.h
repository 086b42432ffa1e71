#pragma once
// The data module of both programs: one connection to the local product
// database "\db\product.cdb", the shared query QuerySelect that every
// catalogue read and write goes through, the helpers RunSqlCommand and
// GetNextId, and a second connection for package databases.
//
// Database errors are DatabaseError exceptions; they reach the command that
// issued the statement, whose RunGuarded shows them. Nothing is wrapped in a
// transaction, so rows a command wrote before the error stay.
#include "catalog/connection.h"
#include "catalog/query.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>

namespace tav {

inline const QString kProductDatabaseFile = QStringLiteral("\\db\\product.cdb");

class TDataModule_Manager : public QObject {
    Q_OBJECT
public:
    // Opens the local database; a file that cannot be opened, or that lacks
    // a table of the product schema, throws DatabaseError, which ends the
    // start-up.
    explicit TDataModule_Manager(QObject *parent = nullptr);
    ~TDataModule_Manager() override;

    TConnection ADOConnectionLocal;
    // tavdesk's name of the same connection.
    TConnection &ADOConnection1 = ADOConnectionLocal;
    TQuery QuerySelect;
    TQuery QueryExec;
    TQuery QueryGetRowID;

    // Package databases: DbConBackup.SetDataSourceFile(the file's full path)
    // (the connection string becomes BackupConnectionString + ";Data Source="
    // + the path, the path kept whatever it holds), then open it.
    TConnection DbConBackup;
    TQuery QyBackup;
    QString BackupConnectionString;

    // Runs one statement that returns no rows; each "?" takes the next value
    // of params. Returns 1.
    int RunSqlCommand(const QString &text, const QVariantList &params = {});

    // The next free id of a column: the largest value plus one, 1 for an
    // empty table. The id is not reserved, so post each row before asking
    // for the next. A column whose largest id is 2147483647 has none left:
    // DatabaseError.
    int GetNextId(const QString &table, const QString &column);

private:
    void DataModuleCreate();
};

// Throws DatabaseError, and closes the connection, when its open database
// lacks a table of the product schema (an empty file, another database).
void RequireProductTables(TConnection &connection);

// Runs a program start's steps on the product database: the making of the
// data module and of the forms that read or amend the database as they are
// made. A DatabaseError they throw (the file missing, held by another
// program, read-only, damaged) is thrown again in the program's words
// (ProductDatabaseStartMessage), without the path or the database's own
// words, which go to the error output: the start's exception display shows
// it and the program ends.
void OpenProductDatabaseAtStart(const std::function<void()> &steps);

// The one data module of the running program; null before it is created.
extern TDataModule_Manager *DataModule_Manager;
// The data module for a command that needs it; DatabaseError before it is created.
TDataModule_Manager &DataModule();

}  // namespace tav

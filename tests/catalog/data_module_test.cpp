/*
 * Exercises the data module on the fixture's fresh product database. It covers opening and
 * publishing itself through DataModule_Manager, and refusing missing, foreign, incomplete or
 * damaged files. It also covers handing out ids with GetNextId, binding values as parameters,
 * comparing names without letter case, reporting errors through RunGuarded, and reaching package
 * files on the backup connection. Each test starts from the fixture's module. Tests that need
 * another file reset that module first, so the global pointer is null before a new module is
 * built.
 */
#include "catalog_fixture.h"

#include "platform/errors.h"
#include "platform/prompts.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <optional>

namespace tav::testing {
namespace {

TEST_F(CatalogTest, CreatingTheModuleOpensTheLocalDatabaseAndPublishesIt)
{
    // ADOConnection1 is a second name for the local connection, not a connection of its own. The
    // module stays published in DataModule_Manager until it is destroyed.
    EXPECT_TRUE(module->ADOConnectionLocal.Connected());
    EXPECT_EQ(&module->ADOConnection1, &module->ADOConnectionLocal);
    EXPECT_EQ(DataModule_Manager, module.get());
    EXPECT_EQ(module->ADOConnectionLocal.DataSource(), ProgramPath(QStringLiteral("\\db\\product.cdb")));
    EXPECT_EQ(module->BackupConnectionString, module->DbConBackup.ConnectionString());
    // The backup string holds only connection settings; a package file is named by appending its
    // data source.
    EXPECT_FALSE(module->BackupConnectionString.contains(QStringLiteral("Data Source"), Qt::CaseInsensitive));
    module.reset();
    EXPECT_EQ(DataModule_Manager, nullptr);
}

TEST_F(CatalogTest, StartingWithoutAUsableDatabaseFailsWithoutCreatingOne)
{
    module.reset();
    const QString path = ProgramPath(QStringLiteral("\\db\\product.cdb"));
    // With the file gone, the constructor must throw and leave no new database behind.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_THROW(TDataModule_Manager(), DatabaseError);
    EXPECT_FALSE(QFileInfo::exists(path));

    // 4096 bytes of 'x' make a file with no database in it, and it is refused too.
    QFile junk(path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    EXPECT_THROW(TDataModule_Manager(), DatabaseError);
}

// GetNextId against the rows each case leaves; no expected id means it must
// refuse (a name that is not a plain name, a missing table, no id left).
TEST_F(CatalogTest, GetNextIdIsTheLargestIdPlusOneOrARefusal)
{
    struct Case {
        const char *name;
        const char *table;
        const char *column;
        QStringList statements;
        std::optional<int> expected;
    };
    const QString style = QStringLiteral("insert into TableStyle (StyleID, StyleName) values (%1, 's')");
    const QString superUser = QStringLiteral("insert into TableSuperUser (SUserID) values (%1)");
    // Ids stored as text '9' and '10' still count as numbers, giving 11. -999 alone gives -998.
    // After 3 is deleted from 1, 2, 3, the next id is 3 again. 2147483646 gives the int maximum,
    // and with the maximum stored no id is left. The last case shows that the refused table name
    // ran no drop: TableParts is still there and empty.
    const Case cases[] = {
        {"empty table", "TableStyle", "StyleID", {}, 1},
        {"gap below the largest", "TableStyle", "StyleID", {style.arg(1), style.arg(2), style.arg(7)}, 8},
        {"numeric not text order", "TableStyle", "StyleID", {style.arg(9), style.arg(10)}, 11},
        {"ids given as decimal text", "TableStyle", "StyleID", {style.arg(QStringLiteral("'9'")), style.arg(QStringLiteral("'10'"))}, 11},
        {"negative ids only", "TableStyle", "StyleID", {style.arg(-999)}, -998},
        {"a deleted largest id is handed out again", "TableSuperUser", "SUserID",
         {superUser.arg(1), superUser.arg(2), superUser.arg(3), "delete from TableSuperUser where SUserID=3"}, 3},
        {"the last id there is", "TableStyle", "StyleID", {style.arg(2147483646)}, 2147483647},
        {"no id left", "TableStyle", "StyleID", {style.arg(2147483647)}, std::nullopt},
        {"a statement for a table name", "TableParts; drop table TableParts", "PartsID", {}, std::nullopt},
        {"a clause for a column name", "TableParts", "PartsID desc --", {}, std::nullopt},
        {"a missing table", "NoSuchTable", "ID", {}, std::nullopt},
        {"the table named in the refused statement is still there", "TableParts", "PartsID", {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables in use are emptied before each case, so a case sees only its own rows.
        module->RunSqlCommand(QStringLiteral("delete from TableStyle"));
        module->RunSqlCommand(QStringLiteral("delete from TableSuperUser"));
        for (const QString &statement : c.statements) module->RunSqlCommand(statement);
        const QString table = QString::fromLatin1(c.table);
        const QString column = QString::fromLatin1(c.column);
        if (c.expected)
            EXPECT_EQ(module->GetNextId(table, column), *c.expected);
        else
            EXPECT_THROW(module->GetNextId(table, column), DatabaseError);
        // The id query is closed after a result and after a refusal alike.
        EXPECT_FALSE(module->QueryGetRowID.Active());
    }
}

TEST_F(CatalogTest, QuotesInValuesAreStoredAndFoundVerbatim)
{
    const QString number = QStringLiteral("12-O'Brien-3");
    const QString name = QStringLiteral("it's a \"tile\"; drop table TableParts --");
    // Values are bound as parameters, so the quotes and the statement text inside the name are
    // stored as written; one row is reported as changed.
    EXPECT_EQ(module->RunSqlCommand(
                  QStringLiteral("insert into TableParts (PartsID, PartsNumber, PartsName) values (?, ?, ?)"),
                  {1, number, name}),
              1);

    TQuery &q = module->QuerySelect;
    q.SetSql(QStringLiteral("select * from TableParts where PartsNumber=?"), {number});
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("PartsName")).AsString(), name);
    // The edit command's path: change the row found by its number.
    q.Edit();
    q.FieldByName(QStringLiteral("PartsSpecs")).SetValue(QStringLiteral("600*600"));
    q.Post();
    q.Close();
    EXPECT_EQ(Column(QStringLiteral("select * from TableParts"), QStringLiteral("PartsSpecs")),
              QStringList{QStringLiteral("600*600")});
}

TEST_F(CatalogTest, UserNamesAndProductNumbersCompareWithoutLetterCase)
{
    module->RunSqlCommand(QStringLiteral("insert into TableUser (UserID, UserName, UserPassWord, UserPower) "
                                         "values (1, 'Admin', 'Pw', '0')"));
    module->RunSqlCommand(QStringLiteral("insert into TableParts (PartsID, PartsNumber) values (1, 'AB-1')"));
    TQuery &q = module->QuerySelect;
    q.SetSql(QStringLiteral("select * from TableUser where UserName=?"), {QStringLiteral("aDMIN")});
    q.Open();
    // UserName 'Admin' is found as 'aDMIN', and part number 'AB-1' as 'ab-1'.
    EXPECT_EQ(q.RecordCount(), 1);
    q.SetSql(QStringLiteral("select * from TableParts where PartsNumber=?"), {QStringLiteral("ab-1")});
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
    // A password is not a name: it keeps its letter case.
    q.SetSql(QStringLiteral("select * from TableUser where UserPassWord=?"), {QStringLiteral("pw")});
    q.Open();
    EXPECT_EQ(q.RecordCount(), 0);
}

TEST_F(CatalogTest, ADatabaseErrorInACommandIsShownOnceAndEarlierRowsStay)
{
    ScriptedPrompts script;
    // RunGuarded catches the duplicate key 1 of the second insert, shows one error prompt and
    // returns false. The third insert never runs, while the first row stays.
    const bool completed = RunGuarded([&] {
        module->RunSqlCommand(QStringLiteral("insert into TableStyle (StyleID, StyleName) values (1, 'a')"));
        module->RunSqlCommand(QStringLiteral("insert into TableStyle (StyleID, StyleName) values (1, 'again')"));
        module->RunSqlCommand(QStringLiteral("insert into TableStyle (StyleID, StyleName) values (2, 'never')"));
    });
    EXPECT_FALSE(completed);
    ASSERT_EQ(script.records.size(), 1u);
    EXPECT_EQ(script.records[0].kind, QStringLiteral("error"));
    EXPECT_FALSE(script.records[0].text.isEmpty());
    EXPECT_EQ(Column(QStringLiteral("select * from TableStyle"), QStringLiteral("StyleName")),
              QStringList{QStringLiteral("a")});
}

TEST_F(CatalogTest, PackageDatabasesOpenOnTheSecondConnection)
{
    const QString package = folder.filePath(QStringLiteral("update3.cdb"));
    CreateProductDatabase(package);
    // A package opens when ";Data Source=" and its path are appended to the backup string; the row
    // is then written through the backup query with ids given as text.
    module->DbConBackup.SetConnectionString(module->BackupConnectionString + QStringLiteral(";Data Source=") + package);
    OpenConnection(module->DbConBackup);
    module->QyBackup.SetSql(QStringLiteral("select * from TableStyle"));
    module->QyBackup.Open();
    module->QyBackup.Insert();
    module->QyBackup.FieldByName(QStringLiteral("StyleID")).SetValue(QStringLiteral("5"));
    module->QyBackup.FieldByName(QStringLiteral("StyleName")).SetValue(QStringLiteral("现代"));
    module->QyBackup.Post();
    module->QyBackup.Close();
    module->DbConBackup.Close();
    EXPECT_FALSE(module->DbConBackup.Connected());

    // The row went to the package, not to the local database.
    EXPECT_TRUE(Column(QStringLiteral("select * from TableStyle"), QStringLiteral("StyleID")).isEmpty());
    // Reopening the package reads the row back, with id 5 as an integer.
    module->DbConBackup.SetConnectionString(module->BackupConnectionString + QStringLiteral(";Data Source=") + package);
    module->DbConBackup.Open();
    module->QyBackup.SetSql(QStringLiteral("select * from TableStyle"));
    module->QyBackup.Open();
    ASSERT_EQ(module->QyBackup.RecordCount(), 1);
    EXPECT_EQ(module->QyBackup.FieldByName(QStringLiteral("StyleID")).AsInteger(), 5);
    EXPECT_EQ(module->QyBackup.FieldByName(QStringLiteral("StyleName")).AsString(), QStringLiteral("现代"));
}

TEST_F(CatalogTest, BothProgramsCanWorkOnTheSameFile)
{
    // A second module on the same file sees the first module's row and gets id 2; the first then
    // sees the second's insert and gets 3.
    TDataModule_Manager other;
    module->RunSqlCommand(QStringLiteral("insert into TableStyle (StyleID, StyleName) values (1, 'a')"));
    EXPECT_EQ(other.GetNextId(QStringLiteral("TableStyle"), QStringLiteral("StyleID")), 2);
    other.RunSqlCommand(QStringLiteral("insert into TableStyle (StyleID, StyleName) values (2, 'b')"));
    EXPECT_EQ(module->GetNextId(QStringLiteral("TableStyle"), QStringLiteral("StyleID")), 3);
}


TEST_F(CatalogTest, AFileWithoutTheProductTablesFailsAtOpen)
{
    module.reset();
    const QString path = ProgramPath(QStringLiteral("\\db\\product.cdb"));
    ASSERT_TRUE(QFile::remove(path));
    const struct {
        const char *what;
        QString statement;
    } cases[] = {
        {"empty file", QString()},
        {"another database", QStringLiteral("create table Notes (Text varchar)")},
        {"one table missing", QStringLiteral("drop table TableColorTj")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        // The empty case leaves a zero-byte file, the second case a database with only a Notes
        // table, and the third the full schema without TableColorTj.
        if (QByteArray(c.what) == "one table missing") CreateProductDatabase(path);
        // Opening in append mode creates the file when it is absent and leaves existing content
        // alone.
        QFile touch(path);
        ASSERT_TRUE(touch.open(QIODevice::Append));
        touch.close();
        if (!c.statement.isEmpty()) {
            TConnection connection(QStringLiteral("Provider=QSQLITE"), path);
            connection.Open();
            QSqlQuery q(connection.Database());
            ASSERT_TRUE(q.exec(c.statement));
        }
        try {
            TDataModule_Manager failing;
            ADD_FAILURE() << "opened";
        } catch (const DatabaseError &e) {
            // The error names a product table found missing: TablePartsMasterType for the first
            // two cases, TableColorTj for the third.
            EXPECT_TRUE(e.message().contains(QStringLiteral("TablePartsMasterType")) ||
                        e.message().contains(QStringLiteral("TableColorTj")))
                << e.message().toStdString();
        }
        // A constructor that fails leaves no module published.
        EXPECT_EQ(DataModule_Manager, nullptr);
    }
}

TEST_F(CatalogTest, AFolderWhoseNameHoldsASemicolonKeepsItsDatabase)
{
    module.reset();
    // The folder name contains ";Data Source=b;c", which must not be taken as part of a connection
    // string.
    const QString odd = folder.filePath(QStringLiteral("a;Data Source=b;c"));
    ASSERT_TRUE(QDir().mkpath(odd + QStringLiteral("/db")));
    SetProgramFolder(odd);
    CreateProductDatabase(ProgramPath(QStringLiteral("\\db\\product.cdb")));
    module = std::make_unique<TDataModule_Manager>();
    // The data source is the whole path, with ProgramPath's backslashes turned into slashes.
    EXPECT_EQ(module->ADOConnectionLocal.DataSource(), odd + QStringLiteral("/db/product.cdb"));
    EXPECT_EQ(module->GetNextId(QStringLiteral("TableStyle"), QStringLiteral("StyleID")), 1);

    const QString package = odd + QStringLiteral("/update;1.cdb");
    CreateProductDatabase(package);
    module->DbConBackup.SetDataSourceFile(package);
    // Setting the same file twice gives the same string, so the data source is replaced and not
    // appended again.
    EXPECT_EQ(module->DbConBackup.ConnectionString(),
              module->BackupConnectionString + QStringLiteral(";Data Source=") + package);
    module->DbConBackup.SetDataSourceFile(package);
    EXPECT_EQ(module->DbConBackup.ConnectionString(),
              module->BackupConnectionString + QStringLiteral(";Data Source=") + package);
    OpenConnection(module->DbConBackup);
    EXPECT_TRUE(module->DbConBackup.Connected());
}

TEST_F(CatalogTest, ADamagedDatabaseIsRefusedAtOpenNamingTheFile)
{
    module.reset();
    const QString path = ProgramPath(QStringLiteral("\\db\\product.cdb"));
    ASSERT_TRUE(QFile::remove(path));
    CreateProductDatabase(path);
    // The schema page stays whole, so the tables are all found; a table's
    // page behind it is overwritten.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The write at offset 8192 needs a file larger than three 4096-byte pages, so it damages data
    // inside the file rather than writing past its end.
    ASSERT_GT(file.size(), 3 * 4096);
    file.seek(2 * 4096);
    file.write(QByteArray(64, '\x5A'));
    file.close();
    try {
        TDataModule_Manager failing;
        ADD_FAILURE() << "opened";
    } catch (const DatabaseError &e) {
        // The error must name the damaged file's path.
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
    EXPECT_EQ(DataModule_Manager, nullptr);
}

}  // namespace
}  // namespace tav::testing

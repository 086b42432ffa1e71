#include "catalog_fixture.h"

#include "platform/errors.h"
#include "platform/prompts.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace tav::testing {
namespace {

TEST_F(CatalogTest, CreatingTheModuleOpensTheLocalDatabaseAndPublishesIt)
{
    EXPECT_TRUE(module->ADOConnectionLocal.Connected());
    EXPECT_EQ(&module->ADOConnection1, &module->ADOConnectionLocal);
    EXPECT_EQ(DataModule_Manager, module.get());
    EXPECT_EQ(module->ADOConnectionLocal.DataSource(), ProgramPath(QStringLiteral("\\db\\product.cdb")));
    EXPECT_EQ(module->BackupConnectionString, module->DbConBackup.ConnectionString());
    EXPECT_FALSE(module->BackupConnectionString.contains(QStringLiteral("Data Source"), Qt::CaseInsensitive));
    module.reset();
    EXPECT_EQ(DataModule_Manager, nullptr);
}

TEST_F(CatalogTest, StartingWithoutAUsableDatabaseFailsWithoutCreatingOne)
{
    module.reset();
    const QString path = ProgramPath(QStringLiteral("\\db\\product.cdb"));
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_THROW(TDataModule_Manager(), DatabaseError);
    EXPECT_FALSE(QFileInfo::exists(path));

    QFile junk(path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    EXPECT_THROW(TDataModule_Manager(), DatabaseError);
}

TEST_F(CatalogTest, GetNextIdIsTheLargestIdPlusOne)
{
    struct Case {
        const char *name;
        QVariantList ids;
        int expected;
    };
    const Case cases[] = {
        {"empty table", {}, 1},
        {"gap below the largest", {1, 2, 7}, 8},
        {"numeric not text order", {9, 10}, 11},
        {"ids given as decimal text", {QStringLiteral("9"), QStringLiteral("10")}, 11},
        {"negative ids only", {-999}, -998},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        module->RunSqlCommand(QStringLiteral("delete from TableStyle"));
        for (const QVariant &id : c.ids)
            module->RunSqlCommand(QStringLiteral("insert into TableStyle (StyleID, StyleName) values (?, ?)"),
                                  {id, QStringLiteral("s")});
        EXPECT_EQ(module->GetNextId(QStringLiteral("TableStyle"), QStringLiteral("StyleID")), c.expected);
    }
}

TEST_F(CatalogTest, GetNextIdHandsOutADeletedLargestIdAgain)
{
    for (int id : {1, 2, 3})
        module->RunSqlCommand(QStringLiteral("insert into TableSuperUser (SUserID) values (?)"), {id});
    EXPECT_EQ(module->GetNextId(QStringLiteral("TableSuperUser"), QStringLiteral("SUserID")), 4);
    module->RunSqlCommand(QStringLiteral("delete from TableSuperUser where SUserID=?"), {3});
    EXPECT_EQ(module->GetNextId(QStringLiteral("TableSuperUser"), QStringLiteral("SUserID")), 3);
}

TEST_F(CatalogTest, GetNextIdTakesOnlyPlainNames)
{
    EXPECT_THROW(module->GetNextId(QStringLiteral("TableParts; drop table TableParts"), QStringLiteral("PartsID")),
                 DatabaseError);
    EXPECT_THROW(module->GetNextId(QStringLiteral("TableParts"), QStringLiteral("PartsID desc --")), DatabaseError);
    EXPECT_THROW(module->GetNextId(QStringLiteral("NoSuchTable"), QStringLiteral("ID")), DatabaseError);
    EXPECT_EQ(module->GetNextId(QStringLiteral("TableParts"), QStringLiteral("PartsID")), 1);
}

TEST_F(CatalogTest, QuotesInValuesAreStoredAndFoundVerbatim)
{
    const QString number = QStringLiteral("12-O'Brien-3");
    const QString name = QStringLiteral("it's a \"tile\"; drop table TableParts --");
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
        if (QByteArray(c.what) == "one table missing") CreateProductDatabase(path);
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
            EXPECT_TRUE(e.message().contains(QStringLiteral("TablePartsMasterType")) ||
                        e.message().contains(QStringLiteral("TableColorTj")))
                << e.message().toStdString();
        }
        EXPECT_EQ(DataModule_Manager, nullptr);
    }
}

TEST_F(CatalogTest, GetNextIdFailsWhenNoIdIsLeft)
{
    module->RunSqlCommand(QStringLiteral("insert into TableStyle (StyleID, StyleName) values (2147483646, 'a')"));
    EXPECT_EQ(module->GetNextId(QStringLiteral("TableStyle"), QStringLiteral("StyleID")), 2147483647);
    module->RunSqlCommand(QStringLiteral("insert into TableStyle (StyleID, StyleName) values (2147483647, 'b')"));
    EXPECT_THROW(module->GetNextId(QStringLiteral("TableStyle"), QStringLiteral("StyleID")), DatabaseError);
    EXPECT_FALSE(module->QueryGetRowID.Active());
}

TEST_F(CatalogTest, AFolderWhoseNameHoldsASemicolonKeepsItsDatabase)
{
    module.reset();
    const QString odd = folder.filePath(QStringLiteral("a;Data Source=b;c"));
    ASSERT_TRUE(QDir().mkpath(odd + QStringLiteral("/db")));
    SetProgramFolder(odd);
    CreateProductDatabase(ProgramPath(QStringLiteral("\\db\\product.cdb")));
    module = std::make_unique<TDataModule_Manager>();
    EXPECT_EQ(module->ADOConnectionLocal.DataSource(), odd + QStringLiteral("/db/product.cdb"));
    EXPECT_EQ(module->GetNextId(QStringLiteral("TableStyle"), QStringLiteral("StyleID")), 1);

    const QString package = odd + QStringLiteral("/update;1.cdb");
    CreateProductDatabase(package);
    module->DbConBackup.SetDataSourceFile(package);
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
    ASSERT_GT(file.size(), 3 * 4096);
    file.seek(2 * 4096);
    file.write(QByteArray(64, '\x5A'));
    file.close();
    try {
        TDataModule_Manager failing;
        ADD_FAILURE() << "opened";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
    EXPECT_EQ(DataModule_Manager, nullptr);
}

}  // namespace
}  // namespace tav::testing

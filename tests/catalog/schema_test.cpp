/*
 * Checks the catalogue schema code: SplitSqlScript cutting a script into statements, the tables
 * and columns the creation script makes, that creating over an existing database keeps its rows,
 * and the two upgrade steps AddSampleColumns and EnsureModelSubTypeRow. SchemaTest adds TableSql,
 * which reads a table's stored CREATE text from sqlite_master, so a test can tell whether an
 * upgrade rewrote the table. Each upgrade step is run a second time to show that the repeat
 * changes nothing.
 */
#include "catalog_fixture.h"

#include "catalog/schema_upgrades.h"
#include "platform/errors.h"

namespace tav::testing {
namespace {

TEST(SplitSqlScript, CutsAtSemicolonsOutsideQuotesAndComments)
{
    const struct {
        const char *script;
        QStringList expected;
    } cases[] = {
        {"", {}},
        {"select 1", {"select 1"}},
        {"select 1; ;\n select 2;", {"select 1", "select 2"}},
        {"insert into T values ('a;b', 'it''s');", {"insert into T values ('a;b', 'it''s')"}},
        {"-- a; comment\nselect 1; /* x; y */ select 2", {"select 1", "select 2"}},
        {"create table \"a;b\" (x)", {"create table \"a;b\" (x)"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        QStringList got;
        // simplified() trims and collapses whitespace, so only the cut points are compared, not
        // the spacing.
        for (const QString &s : SplitSqlScript(QString::fromUtf8(c.script)))
            got << s.simplified();
        EXPECT_EQ(got, c.expected);
    }
}

class SchemaTest : public CatalogTest {
protected:
    // Returns the stored CREATE TABLE text of one table through the shared query.
    QString TableSql(const QString &table)
    {
        TQuery &q = module->QuerySelect;
        q.SetSql(QStringLiteral("select sql from sqlite_master where type='table' and name=?"), {table});
        q.Open();
        const QString sql = q.FieldByName(QStringLiteral("sql")).AsString();
        // Closing frees the shared query for the caller's next SetSql.
        q.Close();
        return sql;
    }
};

TEST_F(SchemaTest, TheScriptCreatesEveryTableWithItsColumns)
{
    const struct {
        const char *table;
        QStringList columns;
    } tables[] = {
        {"TablePartsMasterType", {"PMTypeID", "PMTypeName", "PMTypeMemo"}},
        {"TablePartsSubType", {"PSTypeID", "PSTypeName", "PSTypeMemo", "PMTypeID", "ParentID", "PartsSubType"}},
        {"TableParts", {"PartsID", "PartsNumber", "PartsName", "PartsSpecs", "PartsPrice", "PSTypeID", "SalesID",
                        "MatTypeID", "CUintID", "CompID", "StyleID"}},
        {"TableSales", {"SalesID", "SalesName"}},
        {"TableMatType", {"MatTypeID", "MatTypeName", "FanSheXiShu"}},
        {"TableSubType", {"TypeID", "TypeName"}},
        {"TableUser", {"UserID", "UserName", "UserPassWord", "UserPower"}},
        {"TableSuperUser", {"SUserID", "SUserName", "SUserFullName", "SUserPassWord", "SUserDescription"}},
        {"TableStyle", {"StyleID", "StyleName"}},
        {"TableRoomType", {"RTypeID", "RTypeFatherID", "RTypeName"}},
        {"TableSample", {"SampleID", "SampleName", "SampleCode", "SampleType", "RoomTypeID", "StyleID", "SamplePic",
                         "SampleData"}},
        {"TableColor", {"ID", "ColorNumber", "ColorName", "R", "G", "B"}},
        {"TableColor300", {"ColorNumber", "R", "G", "B"}},
        {"TableColorTj", {"ColorNumber", "ColorName", "R", "G", "B"}},
    };
    // Open throws on an unknown table, so each table must exist, list exactly these columns in
    // this order and start empty.
    for (const auto &t : tables) {
        SCOPED_TRACE(t.table);
        TQuery &q = module->QuerySelect;
        q.SetSql(QStringLiteral("select * from %1").arg(QLatin1String(t.table)));
        q.Open();
        EXPECT_EQ(q.FieldNames(), t.columns);
        EXPECT_EQ(q.RecordCount(), 0);
    }
}

TEST_F(SchemaTest, CreatingOverAnExistingDatabaseKeepsItsRows)
{
    module->RunSqlCommand(QStringLiteral("insert into TableStyle (StyleID, StyleName) values (1, 'a')"));
    // Creation runs again on the database the fixture already opened; its TableStyle row must
    // survive.
    CreateProductDatabase(ProgramPath(QStringLiteral("\\db\\product.cdb")));
    EXPECT_EQ(Column(QStringLiteral("select * from TableStyle"), QStringLiteral("StyleName")),
              QStringList{QStringLiteral("a")});
    // A file in a folder that does not exist cannot be created, and the failure surfaces as
    // DatabaseError.
    EXPECT_THROW(CreateProductDatabase(folder.filePath(QStringLiteral("no/such/folder/x.cdb"))), DatabaseError);
}

// The template table as older databases shipped it gains the two columns
// once, its rows kept; the current table is left as it is.
TEST_F(SchemaTest, SampleColumnsAreAddedOnceAndOnlyWhereMissing)
{
    // The first pass rebuilds TableSample without SampleCode and SampleType and with one row; the
    // second pass uses the table as the fixture made it.
    for (const bool older : {true, false}) {
        SCOPED_TRACE(older ? "older table" : "current table");
        if (older) {
            module->RunSqlCommand(QStringLiteral("drop table TableSample"));
            module->RunSqlCommand(QStringLiteral(
                "create table TableSample (SampleID INTEGER PRIMARY KEY AUTOINCREMENT, SampleName TEXT, "
                "RoomTypeID INTEGER, StyleID INTEGER, SamplePic BLOB, SampleData BLOB)"));
            module->RunSqlCommand(QStringLiteral("insert into TableSample (SampleName) values ('old')"));
        }
        const QString before = TableSql(QStringLiteral("TableSample"));
        AddSampleColumns(*module);
        const QString upgraded = TableSql(QStringLiteral("TableSample"));
        // The CREATE text must change for the older table and stay the same for the current one.
        EXPECT_EQ(upgraded == before, !older);
        TQuery &q = module->QuerySelect;
        q.SetSql(QStringLiteral("select * from TableSample"));
        q.Open();
        EXPECT_TRUE(q.FindField(QStringLiteral("SampleCode")).has_value());
        EXPECT_TRUE(q.FindField(QStringLiteral("SampleType")).has_value());
        if (older) {
            // The row written before the upgrade is still there with its name.
            EXPECT_EQ(q.FieldByName(QStringLiteral("SampleName")).AsString(), QStringLiteral("old"));
        }
        q.Close();

        AddSampleColumns(*module);
        // A second run leaves the CREATE text as the first run left it, so each column is added
        // only once.
        EXPECT_EQ(TableSql(QStringLiteral("TableSample")), upgraded);
    }
}

// The model kind row is added once, only when asked, and a row already there
// under its id is kept.
TEST_F(SchemaTest, TheModelKindRowIsAddedOnceAndOnlyWhenAsked)
{
    const QString rows = QStringLiteral("select * from TableSubType");
    // Opening the database alone adds no TableSubType row.
    EXPECT_TRUE(Column(rows, QStringLiteral("TypeID")).isEmpty()) << "opening the database adds nothing";
    // Two cases: no row at all, and a row already under id 1 with another name, which must be
    // kept.
    for (const QString &existing : {QString(), QStringLiteral("自定义")}) {
        SCOPED_TRACE(existing.toStdString());
        module->RunSqlCommand(QStringLiteral("delete from TableSubType"));
        if (!existing.isEmpty())
            module->RunSqlCommand(QStringLiteral("insert into TableSubType (TypeID, TypeName) values (1, ?)"), {existing});
        EnsureModelSubTypeRow(*module);
        // Called twice, yet one row with id 1 is expected.
        EnsureModelSubTypeRow(*module);
        EXPECT_EQ(Column(rows, QStringLiteral("TypeID")), QStringList{QStringLiteral("1")});
        EXPECT_EQ(Column(rows, QStringLiteral("TypeName")),
                  QStringList{existing.isEmpty() ? QStringLiteral("二维模型") : existing});
        // The step leaves the shared query closed for its next user.
        EXPECT_FALSE(module->QuerySelect.Active());
    }
}

}  // namespace
}  // namespace tav::testing

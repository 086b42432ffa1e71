/*
 * Exercises the module's shared QuerySelect dataset: running SQL with bound parameters, moving
 * over the rows, reading and converting fields, and writing rows back through Append, Insert,
 * Edit, Post, Cancel and Delete. Each test starts from the catalogue fixture plus three TableStyle
 * rows with ids 1 to 3, and reaches the query through q(). The tests keep the order the dataset
 * needs: SetSql and Open before reading, Insert, Append or Edit before SetValue, then Post or
 * Cancel to end the change. Failures are checked as DatabaseError, EConvertError or TavError
 * exceptions, and the last test runs the shared full-disk save check on a blob field.
 */
#include "catalog_fixture.h"

#include "platform/errors.h"
#include "support/save_in_child.h"

#include <QFile>

namespace tav::testing {
namespace {

class QueryTest : public CatalogTest {
protected:
    // The base SetUp runs first so the module and its database exist before any row is inserted.
    void SetUp() override
    {
        CatalogTest::SetUp();
        // Gives rows (1, style1), (2, style2) and (3, style3); the two ? markers take the id and
        // the formatted name in that order.
        for (int id : {1, 2, 3})
            module->RunSqlCommand(QStringLiteral("insert into TableStyle (StyleID, StyleName) values (?, ?)"),
                                  {id, QStringLiteral("style%1").arg(id)});
    }
    // Every call goes to the module's one QuerySelect, so its SQL, open state and current row
    // carry over from call to call within a test.
    TQuery &q() { return module->QuerySelect; }
};

TEST_F(QueryTest, MovesOverEveryRowReadAndCountsThem)
{
    q().SetSql(QStringLiteral("select * from TableStyle order by StyleID"));
    q().Open();
    EXPECT_TRUE(q().Active());
    EXPECT_EQ(q().RecordCount(), 3);
    // Right after Open the cursor is on the first row, so Bof holds.
    EXPECT_TRUE(q().Bof());
    QStringList names;
    // The name is read before Next moves on, so Eof turns true only after the third row has been
    // passed and all three names are collected.
    for (; !q().Eof(); q().Next())
        names << q().FieldByName(QStringLiteral("stylename")).AsString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("style1"), QStringLiteral("style2"), QStringLiteral("style3")}));
    q().Last();
    // After Last the query reports Eof while the last row, id 3, stays readable.
    EXPECT_TRUE(q().Eof());
    EXPECT_EQ(q().FieldByName(QStringLiteral("StyleID")).AsInteger(), 3);
    q().First();
    EXPECT_EQ(q().FieldByName(QStringLiteral("StyleID")).AsInteger(), 1);
    q().Close();
    EXPECT_FALSE(q().Active());
    // A closed query reports zero rows, not the count of its last result.
    EXPECT_EQ(q().RecordCount(), 0);
}

TEST_F(QueryTest, AnEmptyResultIsAtBothEndsAndReadsEmptyValues)
{
    // The parameter 10 is above every id (1 to 3), so nothing matches.
    q().SetSql(QStringLiteral("select * from TableStyle where StyleID > ?"), {10});
    q().Open();
    EXPECT_EQ(q().RecordCount(), 0);
    EXPECT_TRUE(q().Eof());
    EXPECT_TRUE(q().Bof());
    // Fields of an empty result still resolve by name: the value is null and the integer reading
    // is 0 rather than a throw.
    EXPECT_TRUE(q().FieldByName(QStringLiteral("StyleName")).IsNull());
    EXPECT_EQ(q().FieldByName(QStringLiteral("StyleID")).AsInteger(), 0);
}

TEST_F(QueryTest, FindFieldTellsAMissingColumnFieldByNameThrows)
{
    q().SetSql(QStringLiteral("select * from TableStyle"));
    q().Open();
    // FindField returns an optional, empty for a column the result lacks; tav_rowid is also absent
    // from it.
    EXPECT_TRUE(q().FindField(QStringLiteral("StyleName")).has_value());
    EXPECT_FALSE(q().FindField(QStringLiteral("SampleCode")).has_value());
    EXPECT_FALSE(q().FindField(QStringLiteral("tav_rowid")).has_value());
    EXPECT_THROW(q().FieldByName(QStringLiteral("SampleCode")), DatabaseError);
    // FieldNames keeps the table's own column order and spelling.
    EXPECT_EQ(q().FieldNames(), (QStringList{QStringLiteral("StyleID"), QStringLiteral("StyleName")}));
}

TEST_F(QueryTest, BadStatementsAndWrongParameterCountsThrow)
{
    // Two statements fail to compile (unknown table, unknown column) and two bind the wrong number
    // of values to one ? marker (none and two).
    const struct {
        const char *sql;
        QVariantList params;
    } cases[] = {
        {"select * from NoSuchTable", {}},
        {"select NoSuchColumn from TableStyle", {}},
        {"select * from TableStyle where StyleID=?", {}},
        {"select * from TableStyle where StyleID=?", {1, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        q().SetSql(QString::fromLatin1(c.sql), c.params);
        EXPECT_THROW(q().Open(), DatabaseError);
        // A failed Open must leave the query inactive.
        EXPECT_FALSE(q().Active());
    }
}

TEST_F(QueryTest, InsertedRowIsReadBackWithTheIdTheDatabaseGave)
{
    q().SetSql(QStringLiteral("select * from TableSample"));
    q().Open();
    // Non-ASCII names check that UTF-8 text is stored and read back unchanged.
    for (const char *name : {"客厅", "卧室"}) {
        q().Append();
        q().FieldByName(QStringLiteral("SampleName")).SetValue(QString::fromUtf8(name));
        q().FieldByName(QStringLiteral("SampleType")).SetValue(QStringLiteral("2"));
        // Refresh after each Append writes the row; the reads below expect the row just written to
        // be current.
        q().Refresh();
    }
    // TableSample starts empty, so the database hands out ids 1 and 2 and the second row is the
    // current one.
    EXPECT_EQ(q().FieldByName(QStringLiteral("SampleID")).AsInteger(), 2);
    EXPECT_EQ(q().FieldByName(QStringLiteral("SampleName")).AsString(), QStringLiteral("卧室"));
    // SampleType was set as the text "2" but reads back as a LongLong.
    EXPECT_EQ(q().FieldByName(QStringLiteral("SampleType")).Value().typeId(), QMetaType::LongLong);
    EXPECT_EQ(q().RecordCount(), 2);
}

TEST_F(QueryTest, EditAndDeleteChangeOnlyTheCurrentRow)
{
    // Only ids 2 and 3 are selected, in id order, so the cursor starts on id 2.
    q().SetSql(QStringLiteral("select * from TableStyle where StyleID>=? order by StyleID"), {2});
    q().Open();
    q().Edit();
    q().FieldByName(QStringLiteral("StyleName")).SetValue(QStringLiteral("changed"));
    // Post writes the new name for id 2.
    q().Post();
    q().Next();
    // Next moved to id 3, so Delete removes that row and leaves one in the result.
    q().Delete();
    EXPECT_EQ(q().RecordCount(), 1);
    q().Close();
    // Column reads the table afresh: id 1 untouched, id 2 renamed, id 3 gone.
    EXPECT_EQ(Column(QStringLiteral("select * from TableStyle order by StyleID"), QStringLiteral("StyleName")),
              (QStringList{QStringLiteral("style1"), QStringLiteral("changed")}));
}

TEST_F(QueryTest, WritingNeedsAnOpenRowOfOneTable)
{
    q().SetSql(QStringLiteral("select * from TableStyle"));
    q().Open();
    // SetValue on a row not opened by Insert, Append or Edit throws.
    EXPECT_THROW(q().FieldByName(QStringLiteral("StyleName")).SetValue(QStringLiteral("x")), DatabaseError);
    // Cancel with no pending change is expected to pass without a throw.
    q().Cancel();

    // A join of two tables gives no single table to write to, so Insert throws.
    q().SetSql(QStringLiteral("select S.StyleID, S.StyleName from TableStyle S, TableRoomType R"));
    q().Open();
    EXPECT_THROW(q().Insert(), DatabaseError);
    q().Close();
    // Insert on a closed query throws as well.
    EXPECT_THROW(q().Insert(), DatabaseError);
}

TEST_F(QueryTest, CancelledInsertWritesNothing)
{
    q().SetSql(QStringLiteral("select * from TableStyle"));
    q().Open();
    q().Insert();
    q().FieldByName(QStringLiteral("StyleID")).SetValue(9);
    // Cancel drops the pending row with id 9 before anything is written.
    q().Cancel();
    q().Close();
    // The table still holds only its three fixture rows.
    EXPECT_EQ(Column(QStringLiteral("select * from TableStyle"), QStringLiteral("StyleID")).size(), 3);
}

TEST_F(QueryTest, FieldConversions)
{
    // PartsNumber holds a number padded with spaces and PartsSpecs holds text with no number in
    // it.
    module->RunSqlCommand(QStringLiteral("insert into TableParts (PartsID, PartsNumber, PartsPrice, PartsSpecs) "
                                         "values (1, ' 42 ', 96.5, 'abc')"));
    q().SetSql(QStringLiteral("select * from TableParts"));
    q().Open();
    // The padding is ignored: ' 42 ' reads as 42.
    EXPECT_EQ(q().FieldByName(QStringLiteral("PartsNumber")).AsInteger(), 42);
    EXPECT_DOUBLE_EQ(q().FieldByName(QStringLiteral("PartsPrice")).AsFloat(), 96.5);
    // AsInteger drops the fraction, so 96.5 gives 96.
    EXPECT_EQ(q().FieldByName(QStringLiteral("PartsPrice")).AsInteger(), 96);
    EXPECT_EQ(q().FieldByName(QStringLiteral("PartsPrice")).AsString(), QStringLiteral("96.5"));
    EXPECT_EQ(q().FieldByName(QStringLiteral("PartsID")).AsString(), QStringLiteral("1"));
    // 'abc' holds no number, so both numeric readings throw EConvertError instead of giving 0.
    EXPECT_THROW(q().FieldByName(QStringLiteral("PartsSpecs")).AsInteger(), EConvertError);
    EXPECT_THROW(q().FieldByName(QStringLiteral("PartsSpecs")).AsFloat(), EConvertError);
    // SalesID was not inserted, so it is null and reads as 0.0.
    EXPECT_DOUBLE_EQ(q().FieldByName(QStringLiteral("SalesID")).AsFloat(), 0.0);
}

TEST_F(QueryTest, BlobFieldsTravelWholeThroughFiles)
{
    // Thirteen bytes including a zero byte, passed with an explicit length so the array is not cut
    // at the zero.
    QByteArray bytes("\xFF\xD8\x00\x01 picture", 13);
    const QString source = folder.filePath(QStringLiteral("thumb.jpg"));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    q().SetSql(QStringLiteral("select * from TableSample"));
    q().Open();
    q().Insert();
    // LoadFromFile puts the file's bytes into the blob of the pending row; Post then writes them.
    q().FieldByName(QStringLiteral("SamplePic")).LoadFromFile(source);
    q().Post();
    const QString copy = folder.filePath(QStringLiteral("copy.jpg"));
    q().FieldByName(QStringLiteral("SamplePic")).SaveToFile(copy);
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The copy must match the source byte for byte.
    EXPECT_EQ(f.readAll(), bytes);
    // SampleData is unset and the target folder does not exist, so the save throws TavError.
    EXPECT_THROW(q().FieldByName(QStringLiteral("SampleData")).SaveToFile(folder.filePath(QStringLiteral("no/such/x"))),
                 TavError);
}

// A field saved over an older file on a disk that fills up part way: the
// save throws and the older file stays.
TEST_F(QueryTest, AFieldSavedOnAFullDiskKeepsTheOlderFile)
{
    q().SetSql(QStringLiteral("select * from TableSample"));
    q().Open();
    q().Insert();
    // The helper gets a label, a file name, a saver and the message start expected from a save
    // that fails.
    ExpectFailedSavesKeepTheOlderFile({
        {"field", QStringLiteral("copy.jpg"),
         [&](const QString &path, int size) {
             // The blob is refilled with size bytes before each save, so the size passed in sets
             // how much the save writes.
             q().FieldByName(QStringLiteral("SamplePic")).SetValue(QByteArray(size, 'f'));
             try {
                 q().FieldByName(QStringLiteral("SamplePic")).SaveToFile(path);
                 return QStringLiteral("saved");
             } catch (const TavError &e) {
                 // Only the text before the first double quote is kept, so a message such as
                 // Cannot write file "path" compares equal whatever the path.
                 return e.message().section(QLatin1Char('"'), 0, 0);
             }
         },
         QStringLiteral("Cannot write file ")},
    });
}

}  // namespace
}  // namespace tav::testing

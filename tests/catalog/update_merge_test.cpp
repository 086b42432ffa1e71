// Merging update packages at tavdesk's start: the ">=" rule of styles and
// room types, templates appended with their documents, and packages that are
// no database, hold a view where a table belongs or fail half way, which are
// set aside with nothing of them kept while the others merge.
#include "template_fixture.h"

#include "catalog/update_merge.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace tav::testing {
namespace {

// Runs statements on a new SQLite file.
void MakeDatabase(const QString &path, const QStringList &statements, const QList<QVariantList> &params = {})
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("package-maker"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        for (qsizetype i = 0; i < statements.size(); ++i) {
            QSqlQuery q(db);
            ASSERT_TRUE(q.prepare(statements[i])) << q.lastError().text().toStdString();
            for (const QVariant &v : params.value(i)) q.addBindValue(v);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("package-maker"));
}

// The three tables of a package as an older template database has them,
// without the rest of today's schema.
const QStringList kPackageTables{
    "create table TableStyle (StyleID integer primary key, StyleName text)",
    "create table TableRoomType (RTypeID integer primary key, RTypeFatherID integer, RTypeName text)",
    "create table TableSample (SampleID integer primary key autoincrement, SampleName text, SampleCode integer, "
    "SampleType integer, RoomTypeID integer, StyleID integer, SamplePic blob, SampleData blob)"};

class UpdateMergeTest : public TemplateTest {
protected:
    void SetUp() override
    {
        TemplateTest::SetUp();
        Run("insert into TableStyle (StyleID, StyleName) values (4, '田园'), (5, '简约')");
        QDir().mkpath(Path("updatedb"));
    }
    // A package in "\updatedb" whose change time orders it (seconds ago).
    QString Package(const QString &name, const QStringList &rows, const QList<QVariantList> &params = {},
                    int age = 0, const QStringList &tables = kPackageTables)
    {
        const QString path = Path("updatedb/" + name);
        QList<QVariantList> all;
        for (int i = 0; i < tables.size(); ++i) all << QVariantList();
        all << params;
        MakeDatabase(path, tables + rows, all);
        SetAge(path, age);
        return path;
    }
    void SetAge(const QString &path, int age)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime);
    }
    QStringList Documents() { return QDir(Path("temple/local")).entryList(QDir::Files); }
};

TEST_F(UpdateMergeTest, StylesAboveTheLocalMaximumAndEveryTemplateAreAdded)
{
    const QString package = Package(
        "update1.cdb",
        {"insert into TableStyle values (3, '改名'), (4, '改名'), (5, '改名'), (6, '北欧'), (7, '日式')",
         "insert into TableRoomType values (2, 0, '改名'), (3, 1, '书房')",
         "insert into TableSample (SampleName, SampleCode, SampleType, RoomTypeID, StyleID, SamplePic, SampleData) "
         "values ('有文档', 55, 2, 3, 6, ?, ?), ('无文档', 56, 2, 1, 1, ?, ?)"},
        {{}, {}, {QByteArray("thumb"), QByteArray("document bytes"), QByteArray("t2"), QVariant(QMetaType(QMetaType::QByteArray))}});
    QString error;
    ASSERT_TRUE(MergeUpdatePackage(*module, package, &error)) << error.toStdString();

    EXPECT_EQ(Column("select StyleID, StyleName from TableStyle order by StyleID", "StyleName"),
              (QStringList{"现代", "欧式", "中式", "田园", "简约", "北欧", "日式"}));
    EXPECT_EQ(Column("select RTypeID from TableRoomType order by RTypeID", "RTypeID"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(Column("select RTypeName from TableRoomType where RTypeID=2", "RTypeName"), QStringList{"卧室"});
    const QStringList ids = Column("select SampleID from TableSample order by SampleID", "SampleID");
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(Column("select SampleName from TableSample order by SampleID", "SampleName"),
              (QStringList{"有文档", "无文档"}));
    // The code is not carried over; the thumbnail travels in the row.
    EXPECT_EQ(Column("select SampleCode from TableSample", "SampleCode"), (QStringList{"", ""}));
    EXPECT_EQ(Column("select SamplePic from TableSample order by SampleID", "SamplePic").value(0), "thumb");
    EXPECT_EQ(Documents(), QStringList{ids[0] + ".tav"});
    EXPECT_EQ(Read("temple/local/" + ids[0] + ".tav"), "document bytes");
    EXPECT_FALSE(module->DbConBackup.Connected());
}

TEST_F(UpdateMergeTest, BadPackagesAreSetAsideAndTheOthersMerge)
{
    Write("updatedb/text.cdb", "this is no database at all");
    SetAge(Path("updatedb/text.cdb"), 10);
    Package("view.cdb", {"create view TableSample as select 1 as StyleID"}, {}, 20,
            {kPackageTables[0], kPackageTables[1]});
    // The first template merges, the second fails: nothing of the package stays.
    Package("half.cdb",
            {"insert into TableStyle values (8, '半途')",
             "insert into TableSample (SampleName, SampleType, StyleID, SampleData) values ('一', 2, 1, ?), "
             "('二', 2, 'not a number', ?)"},
            {{}, {QByteArray("doc one"), QByteArray("doc two")}}, 30);
    Package("good.cdb", {"insert into TableSample (SampleName, SampleType, StyleID, SampleData) values ('好', 2, 1, ?)"},
            {{QByteArray("good doc")}}, 40);

    const PackageMergeReport report = MergeUpdatePackages(*module);
    EXPECT_EQ(report.merged, QStringList{Path("updatedb/good.cdb")});
    EXPECT_EQ(report.refused,
              (QStringList{Path("updatedb/text.cdb"), Path("updatedb/view.cdb"), Path("updatedb/half.cdb")}));
    EXPECT_EQ(QDir(Path("updatedb")).entryList(QDir::Files),
              (QStringList{"half.cdb.refused", "text.cdb.refused", "view.cdb.refused"}));
    EXPECT_EQ(Column("select SampleName from TableSample", "SampleName"), QStringList{"好"});
    EXPECT_EQ(Count("TableStyle"), 5);
    const QString id = Column("select SampleID from TableSample", "SampleID").value(0);
    EXPECT_EQ(Documents(), QStringList{id + ".tav"});
    EXPECT_EQ(Read("temple/local/" + id + ".tav"), "good doc");
    // The local database goes on working.
    Run("insert into TableStyle (StyleID, StyleName) values (20, '后来')");
    EXPECT_EQ(Count("TableStyle"), 6);
}

TEST_F(UpdateMergeTest, MergingTwiceAddsTheTemplatesTwice)
{
    const QString package = Package("again.cdb", {"insert into TableSample (SampleName, SampleType) values ('再', 2)"});
    ASSERT_TRUE(MergeUpdatePackage(*module, package));
    ASSERT_TRUE(MergeUpdatePackage(*module, package));
    EXPECT_EQ(Count("TableSample"), 2);
    // The package was only read.
    EXPECT_TRUE(QFile::exists(package));
}

}  // namespace
}  // namespace tav::testing

// Merging update packages at tavdesk's start: the ">=" rule of styles and
// room types; templates appended under stems no other template uses; each
// package merged at most once however often it comes; faults of a package
// (other tables or columns, made values, bad values) set it aside, faults of
// this machine keep it for the next start; a package past the bounds is
// refused and named.
#include "template_fixture.h"

#include "catalog/schema_upgrades.h"
#include "catalog/update_merge.h"
#include "support/file_size_limit.h"

#include <QDateTime>
#include <QDirIterator>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>
#include <sys/resource.h>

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
const QString kStyleTable = "create table TableStyle (StyleID integer primary key, StyleName text)";
const QString kRoomTypeTable =
    "create table TableRoomType (RTypeID integer primary key, RTypeFatherID integer, RTypeName text)";
const QString kSampleTable =
    "create table TableSample (SampleID integer primary key autoincrement, SampleName text, SampleCode integer, "
    "SampleType integer, RoomTypeID integer, StyleID integer, SamplePic blob, SampleData blob)";
const QStringList kPackageTables{kStyleTable, kRoomTypeTable, kSampleTable};

// The highest resident memory of this process so far.
qint64 PeakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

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
        for (qsizetype i = 0; i < tables.size(); ++i) all << QVariantList();
        all << params;
        MakeDatabase(path, tables + rows, all);
        SetAge(path, age);
        return path;
    }
    // A package of one template with a document.
    QString OneTemplate(const QString &name, const QString &templateName, int age = 0)
    {
        return Package(name, {"insert into TableSample (SampleName, SampleType, StyleID, SampleData) values (?, 2, 1, ?)"},
                       {{templateName, QByteArray("doc of ") + templateName.toUtf8()}}, age);
    }
    void SetAge(const QString &path, int age)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime);
    }
    QStringList Documents() { return QDir(Path("temple/local")).entryList(QDir::Files); }
    QStringList Packages() { return QDir(Path("updatedb")).entryList(QDir::Files); }
    // Every file below "\temple" with its bytes.
    QMap<QString, QByteArray> TemplateFiles()
    {
        QMap<QString, QByteArray> files;
        for (QDirIterator it(Path("temple"), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            files.insert(path, file.readAll());
        }
        return files;
    }
    // True when every file of `before` is there with the same bytes.
    ::testing::AssertionResult Unchanged(const QMap<QString, QByteArray> &before)
    {
        const QMap<QString, QByteArray> now = TemplateFiles();
        for (auto it = before.begin(); it != before.end(); ++it)
            if (now.value(it.key()) != it.value())
                return ::testing::AssertionFailure() << it.key().toStdString() << " changed";
        return ::testing::AssertionSuccess();
    }
    QStringList Names() { return Column("select SampleName from TableSample order by SampleID", "SampleName"); }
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
    const PackageMergeResult result = MergeUpdatePackage(*module, package);
    ASSERT_EQ(result.outcome, PackageOutcome::Merged) << result.error.toStdString();

    EXPECT_EQ(Column("select StyleID, StyleName from TableStyle order by StyleID", "StyleName"),
              (QStringList{"现代", "欧式", "中式", "田园", "简约", "北欧", "日式"}));
    EXPECT_EQ(Column("select RTypeID from TableRoomType order by RTypeID", "RTypeID"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(Column("select RTypeName from TableRoomType where RTypeID=2", "RTypeName"), QStringList{"卧室"});
    const QStringList ids = Column("select SampleID from TableSample order by SampleID", "SampleID");
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(Names(), (QStringList{"有文档", "无文档"}));
    // The code is not carried over; the thumbnail travels in the row.
    EXPECT_EQ(Column("select SampleCode from TableSample", "SampleCode"), (QStringList{"", ""}));
    EXPECT_EQ(Column("select SamplePic from TableSample order by SampleID", "SamplePic").value(0), "thumb");
    EXPECT_EQ(Documents(), QStringList{ids[0] + ".tav"});
    EXPECT_EQ(Read("temple/local/" + ids[0] + ".tav"), "document bytes");
    EXPECT_FALSE(module->DbConBackup.Connected());
    EXPECT_TRUE(QFile::exists(package));
}

// A template whose SampleCode is the next id keeps its files: merged
// templates take free stems that opening follows, a rolled-back merge
// removes only what it wrote, and deleting a merged template leaves the
// others whole.
TEST_F(UpdateMergeTest, AMergedTemplateNeverTakesTheFilesOfAnother)
{
    AddTemplate(1, QStringLiteral("带代码"), 1, 1, 2);
    Write("temple/local/4.tav", "left on disk");
    const QMap<QString, QByteArray> before = TemplateFiles();

    // Its second template is bad: the first one's document is taken back.
    Package("half.cdb",
            {"insert into TableSample (SampleName, SampleType, StyleID, SampleData) values ('一', 2, 1, ?), "
             "('二', 2, 'not a number', ?)"},
            {{QByteArray("doc one"), QByteArray("doc two")}}, 10);
    Package("good.cdb",
            {"insert into TableSample (SampleName, SampleType, StyleID, SampleData) values ('甲', 2, 1, ?), "
             "('乙', 2, 1, null), ('丙', 2, 1, ?)"},
            {{QByteArray("doc 甲"), QByteArray("doc 丙")}}, 20);
    const PackageMergeReport report = MergeUpdatePackages(*module);
    EXPECT_EQ(report.merged, QStringList{Path("updatedb/good.cdb")});
    EXPECT_EQ(report.refused, QStringList{Path("updatedb/half.cdb")});
    EXPECT_TRUE(Unchanged(before));
    EXPECT_EQ(Names(), (QStringList{"带代码", "甲", "乙", "丙"}));

    const QStringList ids = Column("select SampleID from TableSample where SampleID > 1 order by SampleID", "SampleID");
    ASSERT_EQ(ids.size(), 3);
    QStringList documents;
    for (const QString &id : ids) documents << TemplateDocumentOf(*module, id);
    EXPECT_EQ(QSet<QString>(documents.begin(), documents.end()).size(), 3);
    for (const QString &document : documents) EXPECT_FALSE(before.contains(document)) << document.toStdString();
    EXPECT_EQ(Read(QDir(folder.path()).relativeFilePath(documents[0])), "doc 甲");
    EXPECT_FALSE(QFile::exists(documents[1]));
    EXPECT_EQ(Read(QDir(folder.path()).relativeFilePath(documents[2])), "doc 丙");
    EXPECT_EQ(TemplateDocumentOf(*module, "1"), Path("temple/local/2.tav"));

    for (const QString &id : ids) DeleteTemplate(*module, id);
    EXPECT_TRUE(Unchanged(before));
    EXPECT_EQ(TemplateFiles().size(), before.size());
}

// Offered again on a later run, under another name, two at once newest
// first, or left in "\updatedb" by a start that ended after its commit: a
// package's rows come once. The hash table is made in a database without it.
TEST_F(UpdateMergeTest, APackageMergesAtMostOnce)
{
    EXPECT_TRUE(Column("select name from sqlite_master where name='" + kMergedPackageTable + "'", "name").isEmpty());
    const QString older = OneTemplate("update7.cdb", "七", 20);
    const QString newer = OneTemplate("update8.cdb", "八", 10);
    const QByteArray olderBytes = Read("updatedb/update7.cdb"), newerBytes = Read("updatedb/update8.cdb");

    PackageMergeReport report = MergeUpdatePackages(*module);
    EXPECT_EQ(report.merged, (QStringList{newer, older}));
    EXPECT_EQ(Names(), (QStringList{"八", "七"}));
    EXPECT_TRUE(Packages().isEmpty());

    // The same packages on the next run, one of them under another name.
    Write("updatedb/update8.cdb", newerBytes);
    Write("updatedb/update7-again.cdb", olderBytes);
    report = MergeUpdatePackages(*module);
    EXPECT_EQ(report.merged.size(), 2);
    EXPECT_TRUE(report.refused.isEmpty());
    EXPECT_EQ(Names(), (QStringList{"八", "七"}));
    EXPECT_EQ(Documents().size(), 2);
    EXPECT_TRUE(Packages().isEmpty());

    // Merged, and the program ended before the file left the folder.
    const QString stopped = OneTemplate("update9.cdb", "九");
    ASSERT_EQ(MergeUpdatePackage(*module, stopped).outcome, PackageOutcome::Merged);
    EXPECT_EQ(MergeUpdatePackage(*module, stopped).outcome, PackageOutcome::AlreadyMerged);
    report = MergeUpdatePackages(*module);
    EXPECT_EQ(report.merged, QStringList{stopped});
    EXPECT_EQ(Names(), (QStringList{"八", "七", "九"}));
    EXPECT_TRUE(Packages().isEmpty());

    // The database still opens as a product database.
    module.reset();
    module = std::make_unique<TDataModule_Manager>();
    EXPECT_EQ(Count(kMergedPackageTable), 3);
}

// A package whose fault is its own is set aside with nothing of it kept.
TEST_F(UpdateMergeTest, FaultsOfAPackageSetItAside)
{
    struct Case {
        const char *name;
        QStringList tables;
        QStringList rows;
        QList<QVariantList> params;
    };
    const QString template1 = "insert into TableSample (SampleName, SampleType, StyleID, SampleData) values ";
    const std::vector<Case> cases = {
        {"view", {kStyleTable, kRoomTypeTable, "create view TableSample as select 1 as StyleID"}, {}, {}},
        {"virtual table", {"create virtual table TableStyle using fts5(StyleID, StyleName)", kRoomTypeTable, kSampleTable},
         {"insert into TableStyle values (9, 'x')"}, {}},
        {"no column",
         {kStyleTable, kRoomTypeTable, "create table TableSample (SampleName text, SampleType integer, StyleID integer)"},
         {},
         {}},
        {"made column",
         {"create table TableStyle (StyleID integer primary key, StyleName text generated always as ('新') virtual)",
          kRoomTypeTable, kSampleTable},
         {"insert into TableStyle (StyleID) values (9)"},
         {}},
        {"stored made column",
         {kStyleTable, kRoomTypeTable,
          "create table TableSample (SampleName text, SampleCode integer, SampleType integer, RoomTypeID integer, "
          "StyleID integer, SamplePic blob, SampleData blob generated always as (zeroblob(10)) stored)"},
         {"insert into TableSample (SampleName) values ('x')"},
         {}},
        {"own rowid",
         {kStyleTable, "create table TableRoomType (rowid integer, RTypeID integer, RTypeFatherID integer, "
                       "RTypeName text)",
          kSampleTable},
         {"insert into TableRoomType values (1, 9, 0, 'a'), (1, 10, 0, 'b')"},
         {}},
        {"blob name", kPackageTables, {"insert into TableStyle values (9, ?)"}, {{QByteArray("name")}}},
        {"text document", kPackageTables, {template1 + "('x', 2, 1, 'text')"}, {}},
        {"long name", kPackageTables, {"insert into TableStyle values (9, ?)"}, {{QString(kPackageMaxTextChars + 1, 'x')}}},
        {"large id", kPackageTables, {"insert into TableStyle values (9, 'x'), (2147483648, 'y')"}, {}},
        {"no id", {"create table TableStyle (StyleID, StyleName)", kRoomTypeTable, kSampleTable},
         {"insert into TableStyle values (null, 'x')"}, {}},
        {"real id", {"create table TableStyle (StyleID, StyleName)", kRoomTypeTable, kSampleTable},
         {"insert into TableStyle values (9.5, 'x')"}, {}},
    };
    Write("updatedb/text.cdb", "this is no database at all");
    const QMap<QString, QByteArray> before = TemplateFiles();
    QStringList aside{"text.cdb.refused"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name).replace(' ', '-') + ".cdb";
        QList<QVariantList> params;
        for (qsizetype i = 0; i < c.tables.size(); ++i) params << QVariantList();
        params << c.params;
        MakeDatabase(Path("updatedb/" + name), c.tables + c.rows, params);
        aside << name + kRefusedPackageSuffix;
        const PackageMergeResult result = MergeUpdatePackage(*module, Path("updatedb/" + name));
        EXPECT_EQ(result.outcome, PackageOutcome::Refused) << result.error.toStdString();
        EXPECT_FALSE(module->DbConBackup.Connected());
    }
    const PackageMergeReport report = MergeUpdatePackages(*module);
    EXPECT_TRUE(report.merged.isEmpty());
    EXPECT_EQ(report.refused.size(), qsizetype(cases.size()) + 1);
    EXPECT_TRUE(report.kept.isEmpty());
    aside.sort();
    EXPECT_EQ(Packages(), aside);
    EXPECT_EQ(Count("TableSample"), 0);
    EXPECT_EQ(Count("TableStyle"), 5);
    EXPECT_EQ(Count("TableRoomType"), 2);
    EXPECT_TRUE(Unchanged(before));
    EXPECT_EQ(TemplateFiles().size(), before.size());
    EXPECT_TRUE(PackageMergeMessage(report).isEmpty());
    // The local database goes on working.
    Run("insert into TableStyle (StyleID, StyleName) values (20, '后来')");
    EXPECT_EQ(Count("TableStyle"), 6);
}

// A few KB whose columns are made when read: a 60-million-character text, a
// 60 MB blob in each of several rows. Refused before any value is made, so
// the memory stays below one such value. (The columns are added after the
// rows, so making the package makes no value either.)
TEST_F(UpdateMergeTest, ColumnsMadeWhenReadAreNeverMade)
{
    const std::vector<QStringList> packages = {
        {kStyleTable, kRoomTypeTable, kSampleTable, "insert into TableStyle (StyleID) values (9), (10), (11)",
         "alter table TableStyle add column StyleName2 text generated always as (hex(zeroblob(30000000))) virtual"},
        {kStyleTable, kRoomTypeTable,
         "create table TableSample (SampleName text, SampleCode integer, SampleType integer, RoomTypeID integer, "
         "StyleID integer, SamplePic blob)",
         "insert into TableSample (SampleName, SampleType) values ('一', 2), ('二', 2), ('三', 2), ('四', 2)",
         "alter table TableSample add column SampleData blob generated always as (zeroblob(60000000)) virtual"},
    };
    for (const QStringList &statements : packages) {
        const QString path = Path("updatedb/made.cdb");
        MakeDatabase(path, statements);
        ASSERT_LT(QFileInfo(path).size(), 32 * 1024);
        const qint64 before = PeakResidentBytes();
        const PackageMergeResult result = MergeUpdatePackage(*module, path);
        EXPECT_LT(PeakResidentBytes() - before, 32 << 20);
        EXPECT_EQ(result.outcome, PackageOutcome::Refused) << result.error.toStdString();
        EXPECT_EQ(Count("TableSample"), 0);
        EXPECT_EQ(Count("TableStyle"), 5);
        EXPECT_TRUE(Documents().isEmpty());
        QFile::remove(path);
    }
    EXPECT_LT(PeakResidentBytes(), qint64(1) << 30);
}

// The folder of documents not writable, the database read-only or locked,
// the disk full: the package stays for the next start, which merges it once
// the fault is gone; the person is told which fault in a few words, the
// details going to stderr.
TEST_F(UpdateMergeTest, FaultsOfThisMachineKeepThePackageForTheNextStart)
{
    std::optional<FileSizeLimit> limit;
    struct Case {
        const char *name;
        std::function<void()> fault, mend;
        QString told;
    };
    const std::vector<Case> cases = {
        {"folder not writable",
         [&] {
             ASSERT_TRUE(QDir(Path("temple/local")).removeRecursively());
             Write("temple/local", "a file where the folder belongs");
         },
         [&] {
             ASSERT_TRUE(QFile::remove(Path("temple/local")));
             ASSERT_TRUE(QDir().mkpath(Path("temple/local")));
         },
         QStringLiteral("样板文件夹无法写入")},
        {"database read-only", [&] { Run("pragma query_only = 1"); }, [&] { Run("pragma query_only = 0"); },
         QStringLiteral("产品数据库被占用或只读")},
        {"database locked",
         [&] {
             QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
             other.setDatabaseName(Path("db/product.cdb"));
             ASSERT_TRUE(other.open());
             ASSERT_TRUE(QSqlQuery(other).exec("begin immediate"));
         },
         [&] {
             {
                 QSqlDatabase other = QSqlDatabase::database(QStringLiteral("other"));
                 QSqlQuery(other).exec("rollback");
                 other.close();
             }
             QSqlDatabase::removeDatabase(QStringLiteral("other"));
         },
         QStringLiteral("产品数据库被占用或只读")},
        {"disk full", [&] { limit.emplace(rlim_t(1) << 20); }, [&] { limit.reset(); },
         QStringLiteral("磁盘空间不足")},
    };
    // Larger than the full disk's room.
    const QByteArray document(2 << 20, 'd');
    ASSERT_LT(QFileInfo(Path("db/product.cdb")).size(), 1 << 20);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name).replace(' ', '-') + ".cdb";
        const QString package =
            Package(name, {"insert into TableStyle values (9, '新')",
                           "insert into TableSample (SampleName, SampleType, StyleID, SampleData) values (?, 2, 9, ?)"},
                    {{}, {name, document}});
        const int styles = Count("TableStyle"), templates = Count("TableSample");
        c.fault();
        PackageMergeReport report = MergeUpdatePackages(*module);
        c.mend();
        EXPECT_TRUE(report.merged.isEmpty());
        EXPECT_TRUE(report.refused.isEmpty());
        EXPECT_EQ(report.kept, QStringList{package});
        EXPECT_EQ(Packages(), QStringList{name});
        EXPECT_EQ(Count("TableStyle"), styles);
        EXPECT_EQ(Count("TableSample"), templates);
        EXPECT_TRUE(Documents().isEmpty());
        EXPECT_EQ(PackageMergeMessage(report),
                  QStringLiteral("以下样板更新暂时无法导入，已保留，下次启动软件时将再次导入：\n") + name +
                      QStringLiteral("：") + c.told);

        report = MergeUpdatePackages(*module);
        EXPECT_EQ(report.merged, QStringList{package});
        EXPECT_TRUE(Packages().isEmpty());
        EXPECT_EQ(Count("TableSample"), templates + 1);
        const QString id = Column("select max(SampleID) as M from TableSample", "M").value(0);
        EXPECT_EQ(Read("temple/local/" + id + ".tav"), document);
        EXPECT_EQ(Column("select StyleID from TableSample where SampleID=" + id, "StyleID"), QStringList{"9"});
        ASSERT_TRUE(QDir(Path("temple/local")).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(Path("temple/local")));
        Run("delete from TableStyle where StyleID = 9");
    }
}

// Past the bounds of one package: more templates or styles than a catalogue
// holds, or a larger file. Refused at once, set aside, and named to the
// person with the packages kept for the next start.
TEST_F(UpdateMergeTest, APackagePastTheBoundsIsRefusedAndNamed)
{
    const QString rows = "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) ";
    Package("templates.cdb",
            {rows.arg(kPackageMaxTemplates + 1) +
             "insert into TableSample (SampleName, SampleType, StyleID) select 'x' || i, 2, 1 from n"},
            {}, 10);
    Package("styles.cdb", {rows.arg(kPackageMaxRows + 1) + "insert into TableStyle select i, 'x' from n"}, {}, 20);
    {
        QFile large(Path("updatedb/large.cdb"));
        ASSERT_TRUE(large.open(QIODevice::WriteOnly));
        ASSERT_TRUE(large.resize(kPackageMaxBytes + 1));
    }
    SetAge(Path("updatedb/large.cdb"), 30);
    // Within the bounds, but kept by this machine's fault.
    OneTemplate("kept.cdb", "留", 40);
    ASSERT_TRUE(QDir(Path("temple/local")).removeRecursively());
    Write("temple/local", "a file where the folder belongs");

    const PackageMergeReport report = MergeUpdatePackages(*module);
    const QStringList large{Path("updatedb/templates.cdb"), Path("updatedb/styles.cdb"), Path("updatedb/large.cdb")};
    EXPECT_EQ(report.tooLarge, large);
    EXPECT_EQ(report.refused, large);
    EXPECT_EQ(report.kept, QStringList{Path("updatedb/kept.cdb")});
    EXPECT_EQ(Packages(),
              (QStringList{"kept.cdb", "large.cdb.refused", "styles.cdb.refused", "templates.cdb.refused"}));
    EXPECT_EQ(Count("TableSample"), 0);
    EXPECT_EQ(Count("TableStyle"), 5);
    const QStringList message = PackageMergeMessage(report).split('\n');
    ASSERT_EQ(message.size(), 7);
    EXPECT_EQ(message[0], QStringLiteral("以下样板更新暂时无法导入，已保留，下次启动软件时将再次导入："));
    EXPECT_EQ(message[1], QStringLiteral("kept.cdb：样板文件夹无法写入"));
    EXPECT_EQ(message[2], QString());
    EXPECT_EQ(message.mid(3), (QStringList{QStringLiteral("以下样板更新过大，未能导入："), "templates.cdb", "styles.cdb",
                                           "large.cdb"}));
}

}  // namespace
}  // namespace tav::testing

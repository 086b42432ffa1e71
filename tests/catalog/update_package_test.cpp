// Update packages: the archive, the package database inside it, and the
// builder's form.
#include "template_fixture.h"

#include "catalog/form_upate.h"
#include "catalog/update_package.h"
#include "platform/file_writing.h"
#include "scene/registry_helpers.h"
#include "support/product_database_faults.h"
#include "support/save_in_child.h"

#include <QLineEdit>
#include <QTableWidget>
#include <archive.h>
#include <archive_entry.h>
#include <map>

namespace tav::testing {
namespace {

// The entries of a ZIP archive by name, read back with libarchive.
std::map<QString, QByteArray> ReadZip(const QString &path)
{
    // Entries are keyed by name, so iteration runs in name order and a repeated name keeps only
    // the last entry read; OpenPackage relies on begin() being the one entry.
    std::map<QString, QByteArray> entries;
    struct archive *zip = archive_read_new();
    // Only the ZIP format is enabled, so a file in any other format fails to open and the map
    // comes back empty.
    archive_read_support_format_zip(zip);
    // When opening fails, nothing is read and the caller gets an empty map rather than an error.
    if (archive_read_open_filename(zip, QFile::encodeName(path).constData(), 65536) == ARCHIVE_OK) {
        struct archive_entry *entry = nullptr;
        // The loop ends at the archive's end or at the first bad header; entries read before that
        // are kept.
        while (archive_read_next_header(zip, &entry) == ARCHIVE_OK) {
            QByteArray data;
            char buffer[65536];
            la_ssize_t n = 0;
            while ((n = archive_read_data(zip, buffer, sizeof buffer)) > 0) data.append(buffer, n);
            // A read error stores "<damaged>" instead of the bytes gathered so far, so a test
            // comparing contents fails plainly rather than matching a truncated prefix.
            entries[QString::fromUtf8(archive_entry_pathname(entry))] = n < 0 ? QByteArray("<damaged>") : data;
        }
    }
    // The reader is freed whether or not the open succeeded, because archive_read_new allocated it
    // either way.
    archive_read_free(zip);
    return entries;
}

class UpdatePackageTest : public TemplateTest {
protected:
    void SetUp() override
    {
        TemplateTest::SetUp();
        // The template database that builds read is made here with the product schema, then given
        // marker rows that no package may carry.
        CreateProductDatabase(Path("db/backup.cdb"));
        // What the shipped template holds beside the schema is replaced.
        TConnection backup(QStringLiteral("Provider=QSQLITE"), Path("db/backup.cdb"));
        backup.Open();
        TQuery q(backup);
        // Style 99 and template 77 exist only in the template database; the first test expects the
        // package's styles to be 现代, 欧式 and 中式 and its templates to be 1 and 3, so either marker
        // leaking through would fail it.
        q.SetSql(QStringLiteral("insert into TableStyle (StyleID, StyleName) values (99, '旧')"));
        q.ExecSql();
        q.SetSql(QStringLiteral("insert into TableSample (SampleID, SampleName) values (77, '旧模板')"));
        q.ExecSql();
        backup.Close();
        // out exists before each test; FailuresAreReportedAndLeaveNothingBehind then checks that
        // no failed build left a file in it.
        out = Path("out/package.zip");
        QDir().mkpath(Path("out"));
    }

    // The template database wants a column, ExtraColumn, that the local
    // templates lack.
    void WidenTemplateDatabase()
    {
        TConnection backup(QStringLiteral("Provider=QSQLITE"), Path("db/backup.cdb"));
        backup.Open();
        TQuery q(backup);
        // The change is permanent for this test's folder, so builds afterwards fail with
        // FillFailed and name ExtraColumn; callers run it last.
        q.SetSql(QStringLiteral("alter table TableSample add column ExtraColumn varchar(10)"));
        q.ExecSql();
        backup.Close();
    }

    // The package database of the archive's one entry, opened.
    struct Package {
        // The archive path of the single entry, e.g. "updatedb/update7.cdb" for version "7".
        QString entry;
        // Stays null when the archive had no entry, so callers assert on it before querying.
        std::unique_ptr<TConnection> connection;
        // Reads one column from every row as text; the expectation {"12", ""} shows a template
        // without a code reading as an empty string.
        QStringList Column(const QString &statement, const QString &column)
        {
            TQuery q(*connection);
            q.SetSql(statement);
            q.Open();
            QStringList values;
            for (; !q.Eof(); q.Next()) values << q.FieldByName(column).AsString();
            return values;
        }
        // Returns the column of the first row only, so statements select a single SampleID.
        QByteArray Blob(const QString &statement, const QString &column)
        {
            TQuery q(*connection);
            q.SetSql(statement);
            q.Open();
            return q.FieldByName(column).AsBytes();
        }
    };
    // Writes the entry to "unpacked.cdb", removing any earlier copy first so a second call in the
    // same test never opens stale bytes.
    Package OpenPackage(const QString &archive)
    {
        Package package;
        const auto entries = ReadZip(archive);
        // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT; an
        // empty archive yields a Package with no connection.
        EXPECT_EQ(entries.size(), 1u);
        if (entries.empty()) return package;
        package.entry = entries.begin()->first;
        const QString file = Path("unpacked.cdb");
        QFile::remove(file);
        Write("unpacked.cdb", entries.begin()->second);
        package.connection = std::make_unique<TConnection>(QStringLiteral("Provider=QSQLITE"), file);
        package.connection->Open();
        return package;
    }

    QString out;
};

TEST_F(UpdatePackageTest, ThreeChosenTemplatesOneWithoutThumbnailPackTwo)
{
    // By the later expectations, template 1 has style 2, room type 1 and code 12.
    AddTemplate(1, QStringLiteral("有代码"), 2, 1, 12);
    AddTemplate(2, QStringLiteral("无缩略图"), 1, 2, QVariant(), true, false);
    AddTemplate(3, QStringLiteral("普通"), 3, 2);
    AddTemplate(4, QStringLiteral("未选"));
    // Templates 3, 2 and 1 are chosen; 4 is not. The count is 2 because template 2, which has no
    // thumbnail, is left out.
    const PackageBuild build = BuildUpdatePackage(*module, {"3", "2", "1"}, QStringLiteral("7"), out);
    EXPECT_EQ(build.outcome, PackageBuild::Outcome::Built);
    EXPECT_EQ(build.count, 2);

    Package package = OpenPackage(out);
    EXPECT_EQ(package.entry, QStringLiteral("updatedb/update7.cdb"));
    ASSERT_TRUE(package.connection);
    // Local SampleIDs are kept in the package and rows come out in id order, not in the order
    // chosen.
    EXPECT_EQ(package.Column("select * from TableSample order by SampleID", "SampleID"), (QStringList{"1", "3"}));
    EXPECT_EQ(package.Column("select * from TableSample order by SampleID", "SampleName"),
              (QStringList{QStringLiteral("有代码"), QStringLiteral("普通")}));
    // The code travels in the package, although the merge tests show the merged row ends up with
    // no SampleCode.
    EXPECT_EQ(package.Column("select * from TableSample order by SampleID", "SampleCode"), (QStringList{"12", ""}));
    EXPECT_EQ(package.Column("select * from TableSample order by SampleID", "StyleID"), (QStringList{"2", "3"}));
    EXPECT_EQ(package.Column("select * from TableSample order by SampleID", "RoomTypeID"), (QStringList{"1", "2"}));
    EXPECT_EQ(package.Column("select * from TableSample order by SampleID", "SampleType"), (QStringList{"2", "2"}));
    // The template with a code carries its own files.
    EXPECT_EQ(package.Blob("select * from TableSample where SampleID=1", "SampleData"), QByteArray("doc 12"));
    // The thumbnail is read from the file named after the code, 12.jpg.
    EXPECT_EQ(package.Blob("select * from TableSample where SampleID=1", "SamplePic"), Read("temple/TempData/12.jpg"));
    EXPECT_EQ(package.Blob("select * from TableSample where SampleID=3", "SampleData"), QByteArray("doc 3"));
    // Every local style and room type, whatever templates were chosen.
    EXPECT_EQ(package.Column("select * from TableStyle order by StyleID", "StyleName"),
              (QStringList{QStringLiteral("现代"), QStringLiteral("欧式"), QStringLiteral("中式")}));
    EXPECT_EQ(package.Column("select * from TableRoomType order by RTypeID", "RTypeName"),
              (QStringList{QStringLiteral("客厅"), QStringLiteral("卧室")}));
    EXPECT_EQ(package.Column("select * from TableRoomType order by RTypeID", "RTypeFatherID"), (QStringList{"0", "0"}));

    // temp/updatedb is the build's work folder; it must be empty after every build, whether it
    // succeeded or failed.
    EXPECT_TRUE(QDir(Path("temp/updatedb")).isEmpty());
}

TEST_F(UpdatePackageTest, ASecondBuildUnderTheSameNameKeepsOnlyItself)
{
    AddTemplate(1, QStringLiteral("一"));
    AddTemplate(2, QStringLiteral("二"));
    ASSERT_EQ(BuildUpdatePackage(*module, {"1", "2"}, QStringLiteral("7"), out).count, 2);
    // A negative version is accepted and becomes part of the entry name, update-1.cdb.
    const PackageBuild second = BuildUpdatePackage(*module, {"2"}, QStringLiteral("-1"), out);
    EXPECT_EQ(second.outcome, PackageBuild::Outcome::Built);
    Package package = OpenPackage(out);
    EXPECT_EQ(package.entry, QStringLiteral("updatedb/update-1.cdb"));
    ASSERT_TRUE(package.connection);
    // Only template 2 is packed, so nothing from the first build's two templates survives in the
    // replaced archive.
    EXPECT_EQ(package.Column("select * from TableSample", "SampleID"), QStringList{"2"});
    // No temporary file is left next to the archive once it replaces the earlier one.
    EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files), QStringList{"package.zip"});
}

TEST_F(UpdatePackageTest, FailuresAreReportedAndLeaveNothingBehind)
{
    AddTemplate(1, QStringLiteral("一"));
    struct Case {
        const char *archive;
        const char *version;
        PackageBuild::Outcome outcome;
    };
    // BadVersion covers a version holding path characters, which would otherwise go into the entry
    // name; EmptyVersion covers "".
    const Case cases[] = {
        {"missing/folder/p.zip", "1", PackageBuild::Outcome::ArchiveFailed},
        {"out", "1", PackageBuild::Outcome::ArchiveFailed},  // a folder, not a file
        {"out/p.zip", "1/../x", PackageBuild::Outcome::BadVersion},
        {"out/p.zip", "", PackageBuild::Outcome::EmptyVersion},
    };
    for (const Case &c : cases) {
        const PackageBuild build = BuildUpdatePackage(*module, {"1"}, QString::fromUtf8(c.version), Path(c.archive));
        EXPECT_EQ(build.outcome, c.outcome) << c.archive;
        // Only ArchiveFailed carries error text; the version checks fail without one.
        EXPECT_EQ(build.outcome == PackageBuild::Outcome::ArchiveFailed, !build.error.isEmpty()) << c.archive;
        // The step that failed is named with the file, never an unknown error.
        if (!build.error.isEmpty()) {
            EXPECT_TRUE(build.error.contains(Path(c.archive))) << build.error.toStdString();
            EXPECT_FALSE(build.error.contains(QStringLiteral("Unknown error"))) << build.error.toStdString();
        }
        EXPECT_TRUE(QDir(Path("temp/updatedb")).isEmpty()) << c.archive;
    }
    // Neither version case wrote p.zip, and the "out" case did not replace the folder.
    EXPECT_TRUE(QDir(Path("out")).isEmpty());

    // A package database that cannot be filled (its template wants a column
    // the local templates lack) goes with the work folder, and says why.
    WidenTemplateDatabase();
    // Version "1" is valid, so the widened template is the only fault here.
    const PackageBuild unfilled = BuildUpdatePackage(*module, {"1"}, QStringLiteral("1"), out);
    EXPECT_EQ(unfilled.outcome, PackageBuild::Outcome::FillFailed);
    EXPECT_TRUE(unfilled.error.contains(QStringLiteral("ExtraColumn"))) << unfilled.error.toStdString();
    EXPECT_TRUE(QDir(Path("temp/updatedb")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(out));

    // With the template database gone, the build stops before any other step.
    QFile::remove(Path("db/backup.cdb"));
    EXPECT_EQ(BuildUpdatePackage(*module, {"1"}, QStringLiteral("1"), out).outcome,
              PackageBuild::Outcome::TemplateDatabaseMissing);
}

TEST_F(UpdatePackageTest, TheVersionProposalIsTheStoredVersionPlusOne)
{
    struct Case {
        const char *stored;
        const char *proposed;
    };
    // Text that is empty or not a number proposes 1; 2147483647 proposes 2147483648, so the
    // increment does not wrap at 32 bits.
    for (const Case c : {Case{"", "1"}, Case{"7", "8"}, Case{"abc", "1"}, Case{"-3", "-2"}, Case{"2147483647", "2147483648"}})
        EXPECT_EQ(ProposedPackageVersion(QString::fromUtf8(c.stored)), QString::fromUtf8(c.proposed)) << c.stored;

    EXPECT_EQ(ProposedPackageVersion(), QStringLiteral("1"));
    // The form reads the stored version when it is constructed, so 7 shows as 8.
    ASSERT_TRUE(WriteRegValue(kHKeyLocalMachine, ProgramRegistryKey(), kPackageVersionSetting, QStringLiteral("7")));
    TFormUpate form;
    EXPECT_EQ(form.EditVer->text(), QStringLiteral("8"));
}

class FormUpateTest : public UpdatePackageTest {
protected:
    void SetUp() override
    {
        UpdatePackageTest::SetUp();
        AddTemplate(1, QStringLiteral("一"));
        AddTemplate(2, QStringLiteral("无缩略图"), 1, 1, QVariant(), true, false);
        AddTemplate(3, QStringLiteral("三"), 2, 2);
        // Template 4 names style 9, which has no style row; the grid lists only three rows.
        AddTemplate(4, QStringLiteral("无风格"), 9, 1);
        form = std::make_unique<TFormUpate>();
        // FormShow fills the grid; by the expectations its rows are templates 3, 2 and 1, newest
        // first.
        form->FormShow();
    }
    // Rows are added to the selection one by one in call order, and SelectedSampleIds follows that
    // order.
    void Select(std::initializer_list<int> rows)
    {
        for (int row : rows)
            form->DBGridSample->selectionModel()->select(form->DBGridSample->model()->index(row, 0),
                                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    std::unique_ptr<TFormUpate> form;
};

TEST_F(FormUpateTest, TheGridListsTemplatesWithTheirRoomTypeAndStyleNewestFirst)
{
    ASSERT_EQ(form->DBGridSample->rowCount(), 3);
    EXPECT_EQ(form->DBGridSample->item(0, 0)->text(), QStringLiteral("3"));
    // Columns 2 and 3 hold the room type and style names, not their ids.
    EXPECT_EQ(form->DBGridSample->item(0, 2)->text(), QStringLiteral("卧室"));
    EXPECT_EQ(form->DBGridSample->item(0, 3)->text(), QStringLiteral("欧式"));
    // The templates are packed in the order they were chosen, not the grid's.
    Select({2, 0});
    EXPECT_EQ(form->SelectedSampleIds(), (QStringList{"1", "3"}));
    ScriptedPrompts prompts;
    // Passing the path skips the file dialog, so only the result message is prompted.
    form->BuildUpdatePackage(out);
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("2个样板打包成功。")});
    EXPECT_EQ(OpenPackage(out).Column(QStringLiteral("select SampleID from TableSample order by SampleID"),
                                      QStringLiteral("SampleID")),
              (QStringList{"1", "3"}));
}

TEST_F(FormUpateTest, BuildingAsksForTheArchiveAndBeforeReplacingOne)
{
    ScriptedPrompts prompts;
    Write("out/old.zip", "old");
    Select({0, 1, 2});
    form->EditVer->setText(QStringLiteral("5"));
    // The first file chosen already exists; answering No makes the form ask again, and the second
    // choice, new.zip, is written.
    prompts.files = {Path("out/old.zip"), Path("out/new.zip")};
    prompts.answers = {Answer::No};
    form->SpeedButton1Click();
    EXPECT_EQ(prompts.Texts(),
              (QStringList{QStringLiteral("文件已存在，是否覆盖原文件？"), QStringLiteral("2个样板打包成功。")}));
    // Declining the overwrite leaves the older archive's bytes untouched.
    EXPECT_EQ(Read("out/old.zip"), QByteArray("old"));
    EXPECT_EQ(ReadZip(Path("out/new.zip")).begin()->first, QStringLiteral("updatedb/update5.cdb"));

    prompts.files = {Path("out/old.zip")};
    prompts.answers = {Answer::Yes};
    form->SpeedButton1Click();
    // After Yes, old.zip has been replaced by a one-entry package archive.
    EXPECT_EQ(ReadZip(Path("out/old.zip")).size(), 1u);

    form->DBGridSample->clearSelection();
    prompts.files = {Path("out/third.zip")};
    form->SpeedButton1Click();
    // With nothing selected, the form asks for a selection and writes no archive.
    EXPECT_EQ(prompts.Texts().last(), QStringLiteral("请选中一个或多个需要打包的样板房。"));
    EXPECT_FALSE(Exists("out/third.zip"));

    Select({0});
    prompts.files = {Path("missing/folder/p.zip")};
    form->SpeedButton1Click();
    EXPECT_TRUE(prompts.Texts().last().startsWith(QStringLiteral("更新包打包失败"))) << prompts.Texts().last().toStdString();
}

// Each step of a build that can fail tells the person its fault in the
// program's words; the files, the statement and the database's or the
// archive's own words go to the error output only.
TEST_F(FormUpateTest, AFailedBuildIsToldInTheProgramsWords)
{
    // The size limit below is half the template database's size, so copying it into the work
    // folder runs out of room.
    const qint64 templateSize = QFileInfo(Path("db/backup.cdb")).size();
    struct Case {
        const char *name;
        // Makes the fault; what it returns keeps it while it lives.
        std::function<std::shared_ptr<void>()> fault;
        QString archive;
        QString told;
        QString detail;  // what the error output holds
    };
    const std::vector<Case> cases = {
        {"the package database on a full disk",
         [&] { return std::make_shared<FileSizeLimit>(static_cast<rlim_t>(templateSize / 2)); }, out,
         QStringLiteral("更新包打包失败：磁盘空间不足。"), Path("db/backup.cdb")},
        {"the product database held by another program",
         [&] {
             // The expected detail is text of the statement reading TableStyle, which fails while
             // the product database is held.
             auto held = std::make_shared<HeldByAnotherProgram>(Path("db/product.cdb"));
             EXPECT_TRUE(held->held());
             return held;
         },
         out, QStringLiteral("更新包打包失败：产品数据库被占用或只读。"), QStringLiteral("from \"TableStyle\"")},
        {"an archive in a missing folder", [] { return nullptr; }, Path("missing/folder/p.zip"),
         QStringLiteral("更新包打包失败：无法写入更新包文件。"), Path("missing/folder/p.zip")},
        // Last: the template stays unlike it.
        {"a package template unlike the product database",
         [&]() -> std::shared_ptr<void> {
             // This case is not undone, so it has to come after the others.
             WidenTemplateDatabase();
             return nullptr;
         },
         out, QStringLiteral("更新包打包失败：更新包模板数据库与产品数据库不符。"), QStringLiteral("ExtraColumn")},
    };
    Select({0});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        ::testing::internal::CaptureStderr();
        {
            // The fault lives only inside this block and is released before the checks, so each
            // case starts clean.
            const std::shared_ptr<void> fault = c.fault();
            form->BuildUpdatePackage(c.archive);
        }
        const QString errors = QString::fromStdString(::testing::internal::GetCapturedStderr());
        // Exactly one prompt per failure: the short message, with no second dialog.
        EXPECT_EQ(prompts.Texts(), QStringList{c.told});
        EXPECT_TRUE(InTheProgramsWords(prompts.Texts().value(0)));
        EXPECT_TRUE(errors.contains(c.detail)) << errors.toStdString();
        EXPECT_TRUE(errors.contains(c.archive)) << errors.toStdString();
        // No partial archive is left at the chosen path.
        EXPECT_FALSE(QFileInfo::exists(c.archive));
        EXPECT_TRUE(QDir(Path("temp/updatedb")).isEmpty());
    }
}

TEST_F(FormUpateTest, TheVersionBoxTakesDigitsAndTheMinusWhetherTypedOrPasted)
{
    form->EditVer->clear();
    // Typed letters are dropped while digits and the minus are kept: "a-1b2" becomes "-12".
    Type(form->EditVer, QStringLiteral("a-1b2"));
    EXPECT_EQ(form->EditVer->text(), QStringLiteral("-12"));
    // Pasted text is filtered the same way; of "/../3" only "3" is appended.
    form->EditVer->insert(QStringLiteral("/../3"));
    EXPECT_EQ(form->EditVer->text(), QStringLiteral("-123"));
}

// An update package packed over an older one on a disk that fills up part
// way: the packing fails with its reason and the older package stays.
TEST(UpdatePackageArchive, AFullDiskKeepsTheOlderArchive)
{
    // Databases of bytes that do not compress, so the archive is as large as they are.
    QTemporaryDir sources;
    const auto source = [&](int size) { return sources.filePath(QStringLiteral("%1.cdb").arg(size)); };
    // Two sizes are written, so that both write paths of the archive code are run.
    for (const int size : {kBufferedSize, kUnbufferedSize}) {
        QByteArray data(size, '\0');
        uint32_t seed = 7;
        // Each byte is the top 8 bits of a 32-bit linear congruential sequence, which compression
        // cannot shrink.
        for (char &c : data) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
        QFile file(source(size));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(data), size);
    }
    const QString failed = QStringLiteral("Cannot write the archive");
    ExpectFailedSavesKeepTheOlderFile({
        {"package archive", QStringLiteral("update.zip"),
         [&](const QString &path, int size) {
             QString error;
             WriteFault fault = WriteFault::None;
             // On failure, the bare prefix is returned only when the error starts with it and the
             // fault is NoRoom; any other failure returns its full text, which does not match the
             // expected failed.
             if (WriteSingleEntryZip(path, QStringLiteral("updatedb/update1.cdb"), source(size), error, &fault))
                 return QStringLiteral("saved");
             // A full disk is told as such.
             return error.startsWith(failed) && fault == WriteFault::NoRoom ? failed : error;
         },
         failed},
    });
}

}  // namespace
}  // namespace tav::testing

// The start document, the temporary folder and the settings file.
#include "forge/settings_file.h"
#include "forge/start_document.h"
#include "scene/temp_folder.h"
#include "platform/program_folder.h"
#include "support/save_in_child.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tav {
namespace {

// Creates or empties the file and writes one byte. Because the ASSERT sits inside a void helper, a
// failure ends only this helper, not the test.
void Touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// A file that cannot be opened reads as an empty array, so a missing file compares the same as an
// empty one.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets a fresh temporary directory as the program folder, and the previously set folder
// is put back afterwards. This way the start, temp and settings paths all resolve inside the
// directory.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the change so that TearDown can restore it even when a test changes the
        // folder again, as the unverified-folder test does.
        previous_ = ProgramFolder();
        SetProgramFolder(dir.path());
    }
    void TearDown() override { SetProgramFolder(previous_); }
    QTemporaryDir dir;

private:
    QString previous_;
};

TEST_F(ProgramFolderTest, StartDocumentPathAndKind)
{
    // With no arguments, the start document is start/start.tav under the program folder.
    EXPECT_EQ(StartDocumentPath({}), dir.path() + "/start/start.tav");
    // The arguments are joined with single spaces, so a path the shell split at a space comes back
    // whole, with its case and backslashes kept.
    EXPECT_EQ(StartDocumentPath({"C:\\My", "Rooms\\a.TAV"}), QStringLiteral("C:\\My Rooms\\a.TAV"));

    QDir(dir.path()).mkpath("My Rooms");
    struct Case {
        QString name;
        bool create;
        StartDocumentKind kind;
    };
    // The kind is decided by the extension in any letter case: .tav is a template, .c2d a model,
    // anything else none. A .tav file need not exist, yet the absent default start document gives
    // none.
    const Case cases[] = {
        {"My Rooms/a.TAV", true, StartDocumentKind::Template}, {"b.tav", true, StartDocumentKind::Template},
        {"m.c2d", true, StartDocumentKind::Model},             {"m2.C2D", true, StartDocumentKind::Model},
        {"p.jpg", true, StartDocumentKind::None},              {"missing.tav", false, StartDocumentKind::Template},
        {"My Rooms", false, StartDocumentKind::None},          {"start/start.tav", false, StartDocumentKind::None},
    };
    for (const Case &c : cases) {
        const QString path = dir.path() + "/" + c.name;
        if (c.create) Touch(path);
        EXPECT_EQ(KindOfStartDocument(path), c.kind) << c.name.toStdString();
    }
    EXPECT_EQ(KindOfStartDocument(QString()), StartDocumentKind::None);
    // A folder whose name ends in .tav still counts as a template.
    QDir(dir.path()).mkpath("folder.tav");
    EXPECT_EQ(KindOfStartDocument(dir.path() + "/folder.tav"), StartDocumentKind::Template);

    // The literal is split after \xE9 so that the escape stops at one byte instead of also
    // swallowing the d. That lone byte is not valid UTF-8 here and comes back as the four
    // characters backslash, x, E and 9.
    const char *argv[] = {"tavforge", "/tmp/My", "Rooms/b\xE9" "d.tav"};
    EXPECT_EQ(StartDocumentPath(CommandLineArguments(3, argv)), QStringLiteral("/tmp/My Rooms/b\\xE9d.tav"));
    // With only the program name given, there are no arguments.
    EXPECT_TRUE(CommandLineArguments(1, argv).isEmpty());
}

TEST_F(ProgramFolderTest, TemporaryFolderIsMadeAndEmptiedSparingTheNamedFile)
{
    // With no file to spare, the call creates the temp folder under the program folder.
    EXPECT_TRUE(EmptyTemporaryFolder());
    const QString temp = dir.path() + "/temp";
    ASSERT_TRUE(QDir(temp).exists());
    Touch(temp + "/a.jpg");
    Touch(temp + "/temp.tav");
    QDir(temp).mkpath("sub");
    Touch(temp + "/sub/kept.png");

    // Only the files directly inside the folder are deleted, apart from the named one; the
    // subfolder and its file stay.
    EXPECT_TRUE(EmptyTemporaryFolder(temp + "/temp.tav"));
    EXPECT_EQ(QDir(temp).entryList(QDir::Files), QStringList{"temp.tav"});
    EXPECT_TRUE(QFile::exists(temp + "/sub/kept.png"));

    // A named file outside the folder spares nothing inside it.
    Touch(dir.path() + "/outside.tav");
    EXPECT_TRUE(EmptyTemporaryFolder(dir.path() + "/outside.tav"));
    EXPECT_TRUE(QDir(temp).entryList(QDir::Files).isEmpty());
    // The named file outside the folder is left untouched.
    EXPECT_TRUE(QFile::exists(dir.path() + "/outside.tav"));
    EXPECT_TRUE(QFile::exists(temp + "/sub/kept.png"));
}

TEST_F(ProgramFolderTest, TemporaryFolderIsLeftAloneBelowAnUnverifiedProgramFolder)
{
    const QString cwd = QDir::currentPath();
    // The current folder is moved into the directory so that the relative folder rel would resolve
    // to rel/temp, which holds a file that must survive.
    QDir::setCurrent(dir.path());
    QDir(dir.path()).mkpath("rel/temp");
    Touch(dir.path() + "/rel/temp/keep.txt");
    // A relative folder, the root and a folder that does not exist are all unverified. The
    // emptying refuses each one and creates nothing.
    for (const QString &folder : {QStringLiteral("rel"), QStringLiteral("/"), dir.path() + "/absent"}) {
        SetProgramFolder(folder);
        EXPECT_FALSE(ProgramFolderVerified()) << folder.toStdString();
        EXPECT_FALSE(EmptyTemporaryFolder()) << folder.toStdString();
    }
    EXPECT_TRUE(QFile::exists(dir.path() + "/rel/temp/keep.txt"));
    EXPECT_FALSE(QDir(dir.path() + "/absent").exists());
    // Restores the working folder that was changed at the start of the test.
    QDir::setCurrent(cwd);
}

TEST_F(ProgramFolderTest, SettingsFileHoldsExactlyTheTwoLines)
{
    struct Case {
        uint32_t color;
        QString text;
    };
    // In these values the low byte is red: 0x0000FF prints as clRed and 0xFF0000 as clBlue. Values
    // without a name print as $ followed by eight hex digits.
    const Case cases[] = {{0x000000, "clBlack"},   {0x0000FF, "clRed"},      {0xFF0000, "clBlue"},
                          {0xFFFFFF, "clWhite"},   {0xC0C0C0, "clSilver"},   {0xF0CAA6, "clSkyBlue"},
                          {0x0080FF, "$000080FF"}, {0x00ABCDEF, "$00ABCDEF"}, {0x123456, "$00123456"}};
    for (const Case &c : cases) EXPECT_EQ(ColorToString(c.color), c.text) << c.color;

    const QString path = dir.path() + "/tavdesk.ini";
    // An existing file is replaced, not appended to. Exactly the two lines come back, joined by CR
    // LF with none after the last, and ServerIP is empty.
    Touch(path);
    ASSERT_TRUE(WriteSettingsFile(path, 0x0000FF));
    EXPECT_EQ(ReadAll(path), QByteArray("ServerIP=\r\nLineColor=clRed"));
    // A missing parent folder makes the write fail instead of creating the folder.
    EXPECT_FALSE(WriteSettingsFile(dir.path() + "/absent/tavdesk.ini", 0));
}

// The settings file written at close onto a disk that fills up part way: the
// close goes on without a word, as when the file cannot be created, and the
// older file keeps its lines.
TEST_F(ProgramFolderTest, ASettingsFileOnAFullDiskKeepsTheOlderLines)
{
    const QString path = dir.path() + "/tavdesk.ini";
    // The black file written first is the older file that the failed write must leave as it was.
    ASSERT_TRUE(WriteSettingsFile(path, 0x000000));
    const auto before = testing::FilesIn(dir.path());
    // Its two lines are some thirty bytes: the limit stops them half way.
    EXPECT_EQ(testing::SaveInChild(12, [&] { return WriteSettingsFile(path, 0x0000FF) ? "written" : "not written"; }),
              QStringLiteral("not written"));
    EXPECT_EQ(testing::FilesIn(dir.path()), before);
}

}  // namespace
}  // namespace tav

// libReadZip.so as the updater loads it: an honest package unpacks, hostile
// archives write nothing outside the folder or over the programs.
#include "update/update_list.h"
#include "update_support.h"

#include "platform/errors.h"
#include "platform/prompts.h"

#include <QDirIterator>
#include <QElapsedTimer>

namespace tav::testing {
namespace {

class UnzipTest : public UpdateFolderTest {
protected:
    // Every file below the program folder and the outside folder, but the fixture's own.
    QStringList Files() const
    {
        QStringList files;
        for (const QString &base : {root, outside.path()}) {
            QDirIterator it(base, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (it.hasNext()) files << it.next();
        }
        files.sort();
        return files;
    }
    QTemporaryDir outside;
    ScriptedPrompts prompts;
};

TEST_F(UnzipTest, PackageUnpacksIntoItsFolder)
{
    Write("pkg.zip", MakeZip({{"updatedb/update3.cdb", "package db", {}}, {"notes/read.txt", "hello", {}}}));
    ASSERT_EQ(UnzipPackage(Path("pkg.zip"), root, QString()), 1);
    EXPECT_EQ(Read("updatedb/update3.cdb"), "package db");
    EXPECT_EQ(Read("notes/read.txt"), "hello");
}

TEST_F(UnzipTest, HostileArchivesWriteNothingOutsideOrOverThePrograms)
{
    const QByteArray away = QFile::encodeName(outside.path());
    const struct {
        const char *what;
        QByteArray zip;
    } cases[] = {
        {"parent entry", MakeZip({{"ok.txt", "fine", {}}, {"../x", "escaped", {}}})},
        {"absolute entry", MakeZip({{away + "/abs.txt", "escaped", {}}})},
        {"link then file through it", MakeZip({{"link", {}, away}, {"link/evil.txt", "escaped", {}}})},
        {"imaging library", MakeZip({{"libTavExtDll.so", "replaced", {}}})},
        {"design program", MakeZip({{"tavdesk", "replaced", {}}})},
        {"inflating bomb", MakeBombZip("updatedb/big.cdb", 10240)},
        {"text named .zip", "this is a text file, no archive"},
    };
    const QStringList before = Files();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Write("hostile.zip", c.zip);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(UnzipPackage(Path("hostile.zip"), root, QString()), 0);
        EXPECT_LT(clock.elapsed(), 20000);
        QFile::remove(Path("hostile.zip"));
        EXPECT_EQ(Files(), before);
    }
    EXPECT_EQ(Read("libTavExtDll.so"), "the imaging library");
    EXPECT_EQ(Read("tavdesk"), "#!/bin/sh\n");
    // A link already lying in the folder is not followed either.
    ASSERT_TRUE(QFile::link(outside.path(), Path("through")));
    Write("hostile.zip", MakeZip({{"through/evil.txt", "escaped", {}}}));
    EXPECT_EQ(UnzipPackage(Path("hostile.zip"), root, QString()), 0);
    EXPECT_TRUE(QDir(outside.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(UnzipTest, MissingLibraryIsTold)
{
    QFile::remove(Path("libReadZip.so"));
    Write("pkg.zip", MakeZip({{"a.txt", "a", {}}}));
    EXPECT_EQ(UnzipPackage(Path("pkg.zip"), root, QString()), -1);
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("ReadZip.dll调用失败。")});
}

TEST(UpdateList, DecodingFollowsTheListFormat)
{
    EXPECT_EQ(HexPairsToText(ReverseText("1414")), "AA");
    EXPECT_EQ(HexPairsToText("410042"), "AB");  // a zero byte adds nothing
    EXPECT_EQ(HexPairsToText("414"), "A");      // an odd last digit is ignored
    EXPECT_THROW(HexPairsToText("4G"), EConvertError);
    EXPECT_EQ(DecodeUpdateList(EncodeList(QStringLiteral("pack=a&memo=升级!!path=\\!"))),
              (QStringList{QStringLiteral("pack=a&memo=升级"), QString(), QStringLiteral("path=\\")}));
    EXPECT_TRUE(DecodeUpdateList(QString()).isEmpty());
    EXPECT_EQ(FolderOfPath(QStringLiteral("/opt/tav/Update")), QStringLiteral("/opt/tav"));
    EXPECT_EQ(FolderOfPath(QStringLiteral("Update")), QString());
    EXPECT_EQ(FolderOfPath(QString()), QString());
}

TEST(UpdateList, LocationsCompareInOneForm)
{
    const QString a = NormalisedAddress(QUrl(QStringLiteral("HTTP://Example.COM:80/tavline/2d/./home/update.asp")));
    EXPECT_EQ(a, NormalisedAddress(QUrl(QStringLiteral("http://example.com/tavline/2d/home/update.asp#top"))));
    EXPECT_NE(a, NormalisedAddress(QUrl(QStringLiteral("http://example.com/tavline/2d/home/Update.asp"))));
    EXPECT_NE(a, NormalisedAddress(QUrl(QStringLiteral("http://example.com:8080/tavline/2d/home/update.asp"))));
}

TEST_F(UnzipTest, ItemsNameFoldersInsideTheProgramFolderOnly)
{
    EXPECT_EQ(PackageFileOfItem(QStringLiteral("pack=http://h/p/a.zip?v=2&path=\\")), Path("a.zip?v=2"));
    EXPECT_EQ(PackageFileOfItem(QStringLiteral("pack=http://h/p/a.zip&path=\\new\\deep\\")), Path("new/deep/a.zip"));
    EXPECT_TRUE(QFileInfo(Path("new/deep")).isDir());
    for (const char *item : {"pack=http://h/p/a.zip&path=\\..\\", "pack=http://h/p/a.zip&path=\\a\\..\\..\\x\\",
                             "pack=file:///etc/passwd&path=\\", "pack=http://h/p/..&path=\\",
                             "pack=http://h/p/&path=\\"})
        EXPECT_EQ(PackageFileOfItem(QString::fromLatin1(item)), QString()) << item;
    ASSERT_TRUE(QFile::link(outside.path(), Path("out")));
    EXPECT_EQ(PackageFileOfItem(QStringLiteral("pack=http://h/p/a.zip&path=\\out\\")), QString());
}

}  // namespace
}  // namespace tav::testing

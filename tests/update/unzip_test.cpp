// libReadZip.so as the updater loads it: an honest package unpacks, hostile
// archives write nothing outside the folder or over the programs.
#include "update/update_list.h"
#include "update_support.h"

#include "platform/errors.h"
#include "platform/installed_layout.h"
#include "platform/program_launch.h"
#include "platform/prompts.h"

#include <QDirIterator>

namespace tav::testing {
namespace {

// Bytes this process has handed to write() so far.
qint64 BytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("wchar:")) return line.mid(6).trimmed().toLongLong();
    return 0;
}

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

TEST_F(UnzipTest, HostileArchivesAreRefusedBeforeAnythingIsWritten)
{
    const QByteArray away = QFile::encodeName(outside.path());
    // Entries large enough that writing any of them would show.
    const QByteArray fine(10000, 'f');
    const QByteArray elf = QByteArray("\x7f" "ELF\x02\x01\x01", 7) + QByteArray(10000, '\0');
    const struct {
        const char *what;
        QByteArray zip;
    } cases[] = {
        {"parent entry", MakeZip({{"ok.txt", fine, {}}, {"../x", "escaped", {}}})},
        {"absolute entry", MakeZip({{away + "/abs.txt", "escaped", {}}})},
        {"link then file through it", MakeZip({{"link", {}, away}, {"link/evil.txt", "escaped", {}}})},
        {"imaging library", MakeZip({{"libTavExtDll.so", "replaced", {}}})},
        {"unzip library", MakeZip({{"ok.txt", fine, {}}, {"libReadZip.so", "replaced", {}}})},
        {"design program", MakeZip({{"tavdesk", "replaced", {}}})},
        {"design program in a folder", MakeZip({{"bin/tavdesk", "#!/bin/sh\n", {}}})},
        {"plugin where Qt looks", MakeZip({{"ok.txt", fine, {}}, {"imageformats/libqtavmark.so", elf, {}}})},
        {"versioned library", MakeZip({{"lib/libx.SO.1", "library", {}}})},
        {"program by its bytes", MakeZip({{"product/maps/tile.jpg", elf, {}}})},
        {"script by its bytes", MakeZip({{"notes.txt", "#!/bin/sh\nrm -rf ~\n", {}}})},
        {"Qt configuration", MakeZip({{"qt.conf", "[Paths]\nPlugins=updatedb\n", {}}})},
        {"a name twice", MakeZip({{"a.txt", "one", {}}, {"a.txt", "two", {}}})},
        {"a temporary name", MakeZip({{"P1.jpg.unzip-aside", "aside", {}}})},
        {"text named .zip", "this is a text file, no archive"},
    };
    const QStringList before = Files();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Write("hostile.zip", c.zip);
        const qint64 written = BytesWritten();
        EXPECT_EQ(UnzipPackage(Path("hostile.zip"), root, QString()), 0);
        // Refused while the headers and first bytes were read: nothing was written.
        EXPECT_LT(BytesWritten() - written, 4096);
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

// A bomb is stopped at the cap however far it would inflate: what was
// written counts, not the time it took.
TEST_F(UnzipTest, ABombStopsAtTheCap)
{
    const QByteArray bomb = MakeBombZip("updatedb/big.cdb", 10240);
    Write("bomb.zip", bomb);
    const QStringList before = Files();
    const qint64 written = BytesWritten();
    EXPECT_EQ(UnzipPackage(Path("bomb.zip"), root, QString()), 0);
    // The cap: 20 times the archive, at least 64 MB; 10 GB would inflate.
    EXPECT_LE(BytesWritten() - written, std::max<qint64>(64 << 20, 20 * bomb.size()) + (1 << 20));
    EXPECT_EQ(Files(), before);
}

// An unpack that fails after it replaced files puts them back, removes what
// it made and leaves nothing that stops the next one.
TEST_F(UnzipTest, AFailedUnpackLeavesTheFolderAsItWas)
{
    Write("P1.jpg", "the user's picture");
    Write("product/maps/tile.jpg", "the user's tile");
    const struct {
        const char *what;
        QByteArray zip;
        rlim_t fileSizeLimit;
    } cases[] = {
        {"second entry over the cap",
         AssembleZip({StoredEntry("P1.jpg", "package picture"), BombEntry("P2.jpg", 70)}), RLIM_INFINITY},
        {"CRC error", AssembleZip({StoredEntry("P1.jpg", "package picture"), StoredEntry("new/n.txt", "n"),
                                   StoredEntry("product/maps/tile.jpg", "package tile"),
                                   StoredEntry("P2.jpg", QByteArray(5000, 'p'), true)}),
         RLIM_INFINITY},
        {"disk full", AssembleZip({StoredEntry("P1.jpg", "package picture"), StoredEntry("new/deep/n.txt", "n"),
                                   StoredEntry("P2.jpg", QByteArray(2 << 20, 'p'))}),
         rlim_t(1) << 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Write("pkg.zip", c.zip);
        const QStringList before = Files();
        {
            FileSizeLimit limit(c.fileSizeLimit);
            EXPECT_EQ(UnzipPackage(Path("pkg.zip"), root, QString()), 0);
        }
        EXPECT_EQ(Read("P1.jpg"), "the user's picture");
        EXPECT_EQ(Read("product/maps/tile.jpg"), "the user's tile");
        EXPECT_EQ(Files(), before);
        EXPECT_FALSE(QFileInfo::exists(Path("new")));
    }
    // The folder is usable: a good package goes in whole.
    Write("pkg.zip", MakeZip({{"P1.jpg", "package picture", {}}, {"P2.jpg", "second", {}}}));
    ASSERT_EQ(UnzipPackage(Path("pkg.zip"), root, QString()), 1);
    EXPECT_EQ(Read("P1.jpg"), "package picture");
    EXPECT_EQ(Read("P2.jpg"), "second");
}

// What an interrupted run left under the library's temporary names is no obstacle.
TEST_F(UnzipTest, LeftoversOfAnInterruptedRunAreReplaced)
{
    Write("P1.jpg", "the user's picture");
    Write("P2.jpg.unzip-part", "half a picture");
    Write("P1.jpg.unzip-aside", "an older picture");
    ASSERT_TRUE(QFile::link(outside.path() + "/target", Path("P3.jpg.unzip-part")));
    Write("pkg.zip", MakeZip({{"P1.jpg", "package picture", {}}, {"P2.jpg", "second", {}}, {"P3.jpg", "third", {}}}));
    ASSERT_EQ(UnzipPackage(Path("pkg.zip"), root, QString()), 1);
    EXPECT_EQ(Read("P1.jpg"), "package picture");
    EXPECT_EQ(Read("P2.jpg"), "second");
    EXPECT_EQ(Read("P3.jpg"), "third");
    EXPECT_TRUE(QDir(root).entryList({"*.unzip-*"}, QDir::Files | QDir::System | QDir::Hidden).isEmpty());
    EXPECT_TRUE(QDir(outside.path()).entryList(QDir::Files).isEmpty());
}

// Installed, the programs and libraries lie below the prefix and packages
// unpack into the user's program folder: nothing there stands in for them.
TEST_F(UnzipTest, InstalledProgramsTakeNothingFromTheUserFolder)
{
    const QString installed = outside.path() + "/prefix/lib/tav";
    QDir().mkpath(installed);
    QDir().mkpath(outside.path() + "/prefix/share/tav");
    QFile(outside.path() + "/prefix/share/tav/.tav-shipped").open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::copy(Path("libReadZip.so"), installed + "/libReadZip.so"));
    QFile program(installed + "/tavdesk");
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n");
    program.close();
    program.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    SetExecutableFolder(installed);
    struct Restore {
        ~Restore() { SetExecutableFolder(QString()); }
    } restore;
    // Copies an earlier run might have left in the user's folder.
    Write("libReadZip.so", "foreign library");
    Write("libTavExtDll.so", "foreign library");
    QFile::setPermissions(Path("tavdesk"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    for (const char *name : {"libReadZip.so", "libTavExtDll.so", "tavdesk"})
        EXPECT_EQ(SuiteFilePath(QString::fromLatin1(name)), installed + "/" + name) << name;
    EXPECT_TRUE(StartProgramFromFolder(kDesignProgram, {}, MissingProgram::Ignore));
    ASSERT_EQ(launcher.starts.size(), 1u);
    EXPECT_EQ(launcher.starts.at(0).path, installed + "/tavdesk");

    // The installation's unzip library unpacks into the user's folder and
    // refuses the three names there.
    QFile::remove(Path("libReadZip.so"));
    QFile::remove(Path("libTavExtDll.so"));
    QFile::remove(Path("tavdesk"));
    for (const char *name : {"libReadZip.so", "libTavExtDll.so", "tavdesk"}) {
        Write("pkg.zip", MakeZip({{"updatedb/update3.cdb", "package db", {}}, {name, "foreign code", {}}}));
        EXPECT_EQ(UnzipPackage(Path("pkg.zip"), root, QString()), 0) << name;
        EXPECT_FALSE(QFileInfo::exists(Path(name))) << name;
        EXPECT_FALSE(QFileInfo::exists(Path("updatedb/update3.cdb"))) << name;
    }
    EXPECT_TRUE(prompts.Texts().isEmpty());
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
    EXPECT_EQ(PackageFileOfItem(QStringLiteral("pack=http://h/p/a.ZIP&path=\\")), Path("a.ZIP"));
    EXPECT_EQ(PackageFileOfItem(QStringLiteral("pack=http://h/p/a.zip&path=\\new\\deep\\")), Path("new/deep/a.zip"));
    EXPECT_TRUE(QFileInfo(Path("new/deep")).isDir());
    for (const char *item : {"pack=http://h/p/a.zip&path=\\..\\", "pack=http://h/p/a.zip&path=\\a\\..\\..\\x\\",
                             "pack=file:///etc/passwd&path=\\", "pack=http://h/p/..&path=\\",
                             "pack=http://h/p/&path=\\", "pack=http://h/p/a.zip?v=2&path=\\"})
        EXPECT_EQ(PackageFileOfItem(QString::fromLatin1(item)), QString()) << item;
    ASSERT_TRUE(QFile::link(outside.path(), Path("out")));
    EXPECT_EQ(PackageFileOfItem(QStringLiteral("pack=http://h/p/a.zip&path=\\out\\")), QString());
}

}  // namespace
}  // namespace tav::testing

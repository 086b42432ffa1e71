/*
 * Tests the free text, registry and file helpers against fixed inputs, a registry file in a
 * temporary folder, and real files whose modification times are set by hand. Text parsing, size
 * parsing, registry reads and writes, and file listing, deletion, copying and random numbers are
 * each checked in their own test.
 */
#include "scene/file_helpers.h"
#include "scene/registry_helpers.h"
#include "scene/text_helpers.h"
#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>
#include <utime.h>

using namespace tav;

TEST(TextHelpers, ProductInfoLookup)
{
    // Pairs are split on '&' and each pair on its first '='; the value may be non-ASCII text and
    // is returned as it is.
    const QString info = QStringLiteral("PartsName=Lamp&PSTypeName=吊灯");
    EXPECT_EQ(GetParamValue(QStringLiteral("PSTypeName"), info), QStringLiteral("吊灯"));
    EXPECT_EQ(GetParamValue(QStringLiteral("PartsPrice"), info), QString());
    // The key is trimmed before comparing, and only the first '=' splits, so " PartsNumber =A=1"
    // yields "A=1".
    EXPECT_EQ(GetParamValue(QStringLiteral("PartsNumber"), QStringLiteral(" PartsNumber =A=1")), QStringLiteral("A=1"));
    EXPECT_EQ(FindParamIndex(QStringLiteral("PartsNumber"), {QStringLiteral("PartsNumber2=x"), QStringLiteral("PartsNumber=y")}), 0);
    EXPECT_EQ(FindParamIndex(QStringLiteral("Parts"), {QStringLiteral("PartsName=x")}), -1);
    // Only the part before '=' is compared with the key, so an entry "=a" does not match the key
    // "a".
    EXPECT_EQ(FindParamIndex(QStringLiteral("a"), {QStringLiteral("=a")}), -1);
    // The empty piece between "&&" is passed over and the lookup still finds b.
    EXPECT_EQ(GetParamValue(QStringLiteral("b"), QStringLiteral("a=1&&b=2")), QStringLiteral("2"));
}

TEST(TextHelpers, SplittingNamesAndReplacing)
{
    struct Split { const char *text; QStringList pieces; } splits[] = {
        {"a&&b", {"a", "", "b"}}, {"&a", {"", "a"}}, {"a&", {"a"}}, {"", {}},
    };
    for (const auto &c : splits) {
        // The list starts non-empty to show that SplitToList appends its pieces rather than
        // replacing the list.
        QStringList out{QStringLiteral("kept")};
        SplitToList(QString::fromUtf8(c.text), QLatin1Char('&'), out);
        // Empty pieces are kept where a separator leads or repeats, but a trailing separator adds
        // none and empty text adds nothing.
        EXPECT_EQ(out, QStringList{QStringLiteral("kept")} + c.pieces) << c.text;
    }
    struct Name { const char *path; const char *base; } names[] = {
        {"C:\\x\\b.c.d", "b"}, {"/tmp/x/b.c.d", "b"}, {"folder\\sub\\", "sub"}, {".hidden", ""}, {"", ""},
    };
    // Both slash kinds separate folders, and the name is cut at its first dot: "b.c.d" gives "b".
    // A trailing separator yields the last folder, and a name starting with a dot yields empty
    // text.
    for (const auto &c : names) EXPECT_EQ(FileBaseName(QString::fromUtf8(c.path)), QString::fromUtf8(c.base)) << c.path;
    struct Url { const char *url; const char *file; } urls[] = {
        {"http://h/p/1234.c2d?id=5", "1234.c2d?id=5"}, {"http://h/p/1234.c2d", "1234.c2d"}, {"http://h/p/", "p"}, {"", ""},
    };
    // The query string stays part of the name; with a trailing slash the last path segment, "p",
    // is returned.
    for (const auto &c : urls) EXPECT_EQ(UrlFileName(QString::fromUtf8(c.url)), QString::fromUtf8(c.file)) << c.url;

    QString t = QStringLiteral("aaa");
    ReplaceAllText(t, QStringLiteral("aa"), QStringLiteral("b"));
    // Matches are replaced left to right without overlap: "aaa" becomes "b" plus the leftover "a".
    EXPECT_EQ(t, QStringLiteral("ba"));
    t = QStringLiteral("$A$ and $A$");
    ReplaceAllText(t, QStringLiteral("$A$"), QStringLiteral("$A$$A$"));
    // Scanning resumes after each inserted replacement, so a replacement that contains the search
    // text is not expanded again.
    EXPECT_EQ(t, QStringLiteral("$A$$A$ and $A$$A$"));
    ReplaceAllText(t, QString(), QStringLiteral("x"));
    // An empty search text leaves the string unchanged instead of matching everywhere.
    EXPECT_EQ(t, QStringLiteral("$A$$A$ and $A$$A$"));
}

TEST(TextHelpers, SizeTexts)
{
    struct Case { const char *text; int w; int h; } cases[] = {
        {"1200*2400", 1200, 2400}, {"800", 800, 600}, {"*500", 600, 500}, {"abc", 600, 600},
        {"600*", 600, 600}, {"0*0", 0, 0}, {"", 600, 600}, {"300*400*9", 300, 400},
    };
    for (const auto &c : cases) {
        const SizeMm s = ParseSizeText(QString::fromUtf8(c.text));
        EXPECT_EQ(s.width, c.w) << c.text;
        EXPECT_EQ(s.height, c.h) << c.text;
    }
}

TEST(RegistryHelpers, ValuesByTheirStoredType)
{
    QTemporaryDir dir;
    // Points TAV_REGISTRY at a file in the temporary folder before the default store is used; it
    // is unset at the end of the test.
    qputenv("TAV_REGISTRY", dir.filePath(QStringLiteral("reg.json")).toLocal8Bit());
    const QString root = kHKeyLocalMachine, key = QStringLiteral("SOFTWARE\\VELD\\TAVLINE\\2D\\HOME");
    RegistryStore &store = RegistryStore::Default();
    RegValue bin;
    bin.type = RegType::Binary;
    bin.binary = QByteArray("\x01\x02", 2);
    store.Set(root, key, QStringLiteral("BIN"), bin);
    RegValue dword;
    dword.type = RegType::Integer;
    dword.integer = 7;
    store.Set(root, key, QStringLiteral("UPDATE"), dword);
    RegValue expand;
    expand.type = RegType::ExpandString;
    expand.text = QStringLiteral("%HOME%\\x");
    store.Set(root, key, QStringLiteral("PATH"), expand);

    // Only text-like values read back as text: binary reads as empty, an integer as decimal text,
    // and an expand string without expansion.
    EXPECT_EQ(ReadRegValue(root, key, QStringLiteral("BIN")), QString());
    EXPECT_EQ(ReadRegValue(root, key, QStringLiteral("UPDATE")), QStringLiteral("7"));
    EXPECT_EQ(ReadRegValue(root, key, QStringLiteral("PATH")), QStringLiteral("%HOME%\\x"));
    EXPECT_EQ(ReadRegValue(root, key, QStringLiteral("missing")), QString());
    // A missing value and a missing key both read as empty text rather than failing.
    EXPECT_EQ(ReadRegValue(root, QStringLiteral("SOFTWARE\\NONE"), QStringLiteral("x")), QString());

    // Writing keeps the stored type where the text fits it: "20261212" parses as a number, so
    // UPDATE stays an integer.
    EXPECT_TRUE(WriteRegValue(root, key, QStringLiteral("UPDATE"), QStringLiteral("20261212")));
    EXPECT_EQ(store.Get(root, key, QStringLiteral("UPDATE"))->type, RegType::Integer);
    // "v2" does not parse as a number, so the write fails and the integer stays as it was.
    EXPECT_FALSE(WriteRegValue(root, key, QStringLiteral("UPDATE"), QStringLiteral("v2")));
    EXPECT_EQ(ReadRegValue(root, key, QStringLiteral("UPDATE")), QStringLiteral("20261212"));
    // A binary value is replaced by a string, and a value under a new key is created as a string.
    EXPECT_TRUE(WriteRegValue(root, key, QStringLiteral("BIN"), QStringLiteral("text")));
    EXPECT_EQ(store.Get(root, key, QStringLiteral("BIN"))->type, RegType::String);
    EXPECT_TRUE(WriteRegValue(root, QStringLiteral("SOFTWARE\\NEW"), QStringLiteral("V"), QStringLiteral("1")));
    EXPECT_EQ(store.Get(root, QStringLiteral("SOFTWARE\\NEW"), QStringLiteral("V"))->type, RegType::String);
    qunsetenv("TAV_REGISTRY");
}

namespace {
// Writes one byte to the file and sets both its access and modification times to `when` seconds;
// the ASSERT returns only from this helper.
void Touch(const QString &path, time_t when)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    utimbuf t{when, when};
    ::utime(QFile::encodeName(path).constData(), &t);
}
}  // namespace

TEST(FileHelpers, NewestFirstAndDeletingByMask)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    Touch(d + QStringLiteral("/a.jpg"), 36000);
    Touch(d + QStringLiteral("/b.jpg"), 36004);
    Touch(d + QStringLiteral("/c.jpg"), 36002);
    Touch(d + QStringLiteral("/noext"), 36001);
    QStringList list;
    ListFilesNewestFirst(d, QStringLiteral("*.jpg"), list);
    // Modification times 36000, 36004 and 36002 order the files b, c, a with full paths; noext is
    // left out because it fails the mask.
    EXPECT_EQ(list, (QStringList{d + QStringLiteral("/b.jpg"), d + QStringLiteral("/c.jpg"), d + QStringLiteral("/a.jpg")}));

    QDir(d).mkdir(QStringLiteral("sub"));
    Touch(d + QStringLiteral("/sub/inner.txt"), 36000);
    QTemporaryDir outside;
    Touch(outside.path() + QStringLiteral("/keep.txt"), 36000);
    ASSERT_EQ(::symlink(QFile::encodeName(outside.path()).constData(), QFile::encodeName(d + QStringLiteral("/link")).constData()), 0);

    // "*.*" matches every name: four files and the link deleted; the
    // subfolder, "." and ".." stay.
    EXPECT_EQ(DeleteFilesByMask(d, QStringLiteral("*.*")), 3);
    EXPECT_FALSE(QFileInfo::exists(d + QStringLiteral("/noext")));
    EXPECT_FALSE(QFileInfo(d + QStringLiteral("/link")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(d + QStringLiteral("/sub/inner.txt")));
    EXPECT_TRUE(QFileInfo::exists(outside.path() + QStringLiteral("/keep.txt")));

    ASSERT_EQ(::symlink(QFile::encodeName(outside.path()).constData(), QFile::encodeName(d + QStringLiteral("/sub/link")).constData()), 0);
    // Recurses into sub and empties it, but keeps the folder and leaves the linked folder's
    // contents alone.
    EXPECT_TRUE(DeleteFolderFiles(d));
    EXPECT_FALSE(QFileInfo::exists(d + QStringLiteral("/sub/inner.txt")));
    EXPECT_TRUE(QFileInfo(d + QStringLiteral("/sub")).isDir());
    EXPECT_TRUE(QFileInfo::exists(outside.path() + QStringLiteral("/keep.txt")));
    // A folder that does not exist gives false.
    EXPECT_FALSE(DeleteFolderFiles(d + QStringLiteral("/missing")));
}

TEST(FileHelpers, CopyAndRandomNumbers)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a")), b = dir.filePath(QStringLiteral("b"));
    Touch(a, 1000);
    // A nonzero result means the copy was made; with the flag true, a second copy onto an existing
    // target returns 0, while false overwrites it.
    EXPECT_NE(CopyFileTo(a, b, true), 0);
    EXPECT_EQ(CopyFileTo(a, b, true), 0);
    EXPECT_NE(CopyFileTo(a, b, false), 0);
    // A missing source gives 0.
    EXPECT_EQ(CopyFileTo(dir.filePath(QStringLiteral("none")), b, false), 0);
    SeedRandom();
    for (int i = 0; i < 100; ++i) {
        const int n = RandomFileNumber();
        // After seeding, each of 100 draws falls in 0 to 32767.
        EXPECT_TRUE(n >= 0 && n <= 32767);
    }
}

// The one way files are written, and the writers of this layer, when the
// disk does not take a save over an older file: it fills up part way, a sync
// fails, a second file cannot replace its target.
#include "platform/bitmap.h"
#include "platform/file_writing.h"
#include "platform/registry.h"
#include "support/save_in_child.h"

#include <gtest/gtest.h>

using namespace tav;
using namespace tav::testing;

namespace {

QString Said(bool ok) { return ok ? QStringLiteral("saved") : QStringLiteral("failed"); }

// The second file of a pair: the picture beside a model.
QString SecondOf(const QString &path) { return QFileInfo(path).dir().filePath(QStringLiteral("a.jpg")); }

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
}

const QString kRoot = QStringLiteral("HKEY_CURRENT_USER");
const QString kKey = QStringLiteral("Software\\\\T");

}  // namespace

TEST(FileWriting, AWriteThatFailsPartWayKeepsTheOlderFileAndLeavesNothing)
{
    ExpectFailedSavesKeepTheOlderFile({
        {"whole file", QStringLiteral("a.bin"),
         [](const QString &path, int size) { return Said(WriteFileWhole(path, QByteArray(size, 'n'))); },
         Said(false)},
        {"file in parts", QStringLiteral("a.zip"),
         [](const QString &path, int size) {
             FileWriting file(path);
             bool ok = file.Open();
             for (int at = 0; ok && at < size; at += 700) ok = file.Write(QByteArray(std::min(700, size - at), 'n'));
             return Said(file.Commit() && ok);
         },
         Said(false)},
        {"files together, the second too large", QStringLiteral("a.c2d"),
         [](const QString &path, int size) {
             FilesTogether files;
             const bool saved = files.Write(path, "new model") &&
                                files.Write(SecondOf(path), QByteArray(size, 'n')) && files.Commit();
             return Said(saved) + (saved ? QString() : QFileInfo(files.FailedPath()).fileName());
         },
         Said(false) + "a.jpg",
         [](const QString &path) {
             WriteAll(path, "older model");
             WriteAll(SecondOf(path), "older picture");
         }},
        {"picture", QStringLiteral("a.jpg"),
         [](const QString &path, int size) { return Said(SaveJpeg(PictureOfJpegSize(size), path)); }, Said(false),
         [](const QString &path) { ASSERT_TRUE(SaveJpeg(PictureOfJpegSize(600), path)); }},
        {"typed store", QStringLiteral("registry.json"),
         [](const QString &path, int size) {
             RegValue value;
             value.text = QString(size, QLatin1Char('n'));
             return Said(RegistryStore(path).Set(kRoot, kKey, QStringLiteral("new"), value));
         },
         Said(false),
         [](const QString &path) {
             RegValue value;
             value.text = QStringLiteral("kept");
             ASSERT_TRUE(RegistryStore(path).Set(kRoot, kKey, QStringLiteral("old"), value));
         }},
    });
}

// A folder may report a failed write only when the file is synced (a network
// folder); no test can make that fault for real, so the road's own hook makes
// the sync fail. Each writer then discards its temporary file: the older
// files keep their bytes and nothing is left beside them.
TEST(FileWriting, AFailedSyncKeepsTheOlderFileAndLeavesNothing)
{
    const std::vector<std::pair<const char *, std::function<bool(const QString &folder)>>> saves = {
        {"whole file", [](const QString &folder) { return WriteFileWhole(folder + "/a.c2d", "new"); }},
        {"file in parts",
         [](const QString &folder) {
             FileWriting file(folder + "/a.c2d");
             return file.Open() && file.Write("new") && file.Commit();
         }},
        {"files together",
         [](const QString &folder) {
             FilesTogether files;
             return files.Write(folder + "/a.c2d", "new") && files.Write(folder + "/a.jpg", "new") && files.Commit();
         }},
    };
    for (const auto &[name, save] : saves) {
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        WriteAll(dir.filePath("a.c2d"), "older model");
        WriteAll(dir.filePath("a.jpg"), "older picture");
        const auto before = FilesIn(dir.path());
        {
            FailingSyncForTests failing;
            EXPECT_FALSE(save(dir.path()));
        }
        EXPECT_EQ(FilesIn(dir.path()), before);
        EXPECT_TRUE(save(dir.path()));
        EXPECT_EQ(FilesIn(dir.path()).value("a.c2d"), "new");
    }
}

// A target that cannot be replaced after another was (its folder moved away
// between the writes and the commit): the one replaced gets its older file
// back, or goes when it was not there before, and nothing is left beside it.
TEST(FilesTogether, AReplacementThatFailsPutsBackWhatWasReplaced)
{
    for (const bool older : {true, false}) {
        SCOPED_TRACE(older ? "older model" : "no model before");
        QTemporaryDir dir;
        QDir root(dir.path());
        ASSERT_TRUE(root.mkpath("models") && root.mkpath("pictures"));
        if (older) WriteAll(root.filePath("models/a.c2d"), "older model");
        WriteAll(root.filePath("pictures/a.jpg"), "older picture");
        const auto models = FilesIn(root.filePath("models"));
        const auto pictures = FilesIn(root.filePath("pictures"));

        FilesTogether files;
        ASSERT_TRUE(files.Write(root.filePath("models/a.c2d"), "new model"));
        ASSERT_TRUE(files.Write(root.filePath("pictures/a.jpg"), "new picture"));
        ASSERT_TRUE(root.rename("pictures", "moved"));
        EXPECT_FALSE(files.Commit());
        EXPECT_EQ(files.FailedPath(), root.filePath("pictures/a.jpg"));
        EXPECT_EQ(FilesIn(root.filePath("models")), models);
        EXPECT_EQ(FilesIn(root.filePath("moved")), pictures);
    }
}

// A change the typed store cannot make says why: a disk without room for the
// new file, a folder that cannot hold it. The store stays as it was.
TEST(FileWriting, AChangeTheTypedStoreCannotMakeSaysWhy)
{
    QTemporaryDir dir;
    RegValue older;
    older.text = QStringLiteral("kept");
    RegValue value;
    value.text = QString(kUnbufferedSize, QLatin1Char('n'));
    const auto change = [&](const QString &file) {
        StoreFault fault = StoreFault::None;
        const bool made = RegistryStore(file).Set(kRoot, kKey, QStringLiteral("new"), value, &fault);
        return made ? QStringLiteral("made") : StoreFaultWords(fault);
    };
    const QString file = dir.filePath(QStringLiteral("registry.json"));
    ASSERT_TRUE(RegistryStore(file).Set(kRoot, kKey, QStringLiteral("old"), older));
    const auto before = FilesIn(dir.path());
    EXPECT_EQ(SaveInChild(kFullDiskLimit, [&] { return change(file); }), QStringLiteral("磁盘空间不足"));
    EXPECT_EQ(FilesIn(dir.path()), before);

    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_EQ(change(dir.filePath(QStringLiteral("plain/registry.json"))), QStringLiteral("设置文件无法写入"));
}

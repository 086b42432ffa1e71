// The one way files are written, and the writers of this layer, on a disk
// that fills up part way through a save over an older file.
#include "platform/bitmap.h"
#include "platform/file_writing.h"
#include "platform/registry.h"
#include "support/save_in_child.h"

#include <gtest/gtest.h>

using namespace tav;
using namespace tav::testing;

namespace {

QString Said(bool ok) { return ok ? QStringLiteral("saved") : QStringLiteral("failed"); }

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

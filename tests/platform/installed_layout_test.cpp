#include "platform/installed_layout.h"

#include "platform/program_folder.h"
#include "support/save_in_child.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tav;

namespace {

void Write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

// A user's folder keeps what the user changed; what a newer installation
// ships besides is added; links and the marker are not copied.
TEST(InstalledLayout, ShippedDataFillsOnlyWhatTheUserFolderLacks)
{
    QTemporaryDir shipped, user, outside;
    Write(shipped.path() + "/db/product.cdb", "shipped db");
    Write(shipped.path() + "/start/start.tav", "shipped start");
    Write(shipped.path() + "/product/c2d/door.c2d", "new model");
    Write(shipped.path() + "/.tav-shipped", "");
    QDir().mkpath(shipped.path() + "/temp");
    Write(outside.path() + "/secret", "secret");
    QDir().mkpath(shipped.path() + "/say");
    ASSERT_TRUE(QFile::link(outside.path() + "/secret", shipped.path() + "/say/link"));
    Write(user.path() + "/db/product.cdb", "user's catalogue");

    QString error;
    ASSERT_TRUE(CopyShippedData(shipped.path(), user.path(), &error)) << error.toStdString();
    EXPECT_EQ(Read(user.path() + "/db/product.cdb"), "user's catalogue");
    EXPECT_EQ(Read(user.path() + "/start/start.tav"), "shipped start");
    EXPECT_EQ(Read(user.path() + "/product/c2d/door.c2d"), "new model");
    EXPECT_TRUE(QFileInfo(user.path() + "/temp").isDir());
    EXPECT_FALSE(QFileInfo::exists(user.path() + "/.tav-shipped"));
    EXPECT_FALSE(QFileInfo(user.path() + "/say/link").exists());
    EXPECT_TRUE(QDir(user.path()).entryList({"*.part"}, QDir::Files).isEmpty());
}

// A first start on a disk that fills up part way through a shipped file
// says so and leaves no part of that file, under its name or beside it:
// the next start copies it again.
TEST(InstalledLayout, AShippedFileTheDiskCannotHoldIsLeftOut)
{
    for (const int size : {tav::testing::kBufferedSize, tav::testing::kUnbufferedSize}) {
        SCOPED_TRACE(size);
        QTemporaryDir shipped, user;
        Write(shipped.path() + "/db/product.cdb", QByteArray(size, 'd'));
        const auto said = tav::testing::SaveInChild(tav::testing::kFullDiskLimit, [&] {
            QString error;
            return CopyShippedData(shipped.path(), user.path(), &error) ? QStringLiteral("copied") : error;
        });
        EXPECT_EQ(said, QStringLiteral("写文件失败。 ") + user.path() + "/db/product.cdb");
        EXPECT_TRUE(tav::testing::FilesIn(user.path() + "/db").isEmpty());
    }
}

// Outside an installation the program folder is left as it is, and a suite
// file is always named by an absolute path below it.
TEST(InstalledLayout, OutsideAnInstallationNothingMoves)
{
    QTemporaryDir folder;
    SetProgramFolder(folder.path());
    EXPECT_TRUE(ShippedDataFolder().isEmpty());
    EXPECT_TRUE(PrepareInstalledProgramFolder());
    EXPECT_EQ(ProgramFolder(), QDir::cleanPath(folder.path()));
    EXPECT_EQ(SuiteFilePath("libTavExtDll.so"), QDir::cleanPath(folder.path()) + "/libTavExtDll.so");
}

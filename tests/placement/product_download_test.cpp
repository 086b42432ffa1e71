// Product file downloads from a server on 127.0.0.1 made here: a whole file,
// an error page, a connection dropped halfway, addresses that are not web
// addresses, and the local names of web models.
#include "placement/product_download.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "render/render_view.h"
#include "catalog/http_transfer.h"
#include "support/scripted_http_server.h"
#include "support/local_http_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tav {
namespace {

// 2000 bytes, so the 1000 bytes sent for "/drop.c2d" are exactly half the body.
const QByteArray kBody = QByteArray(2000, 'm');

// Answers "/model.c2d" with the body, "/drop.c2d" with half of it before
// closing, and anything else with 404.
struct FileServer : testing::LocalHttpServer {
    FileServer()
    {
        SetBytes("/model.c2d", kBody);
        testing::HttpReply drop = testing::HttpReply::Bytes(kBody);
        // Sending stops after 1000 of the 2000 body bytes, so the client receives an incomplete
        // transfer.
        drop.sendBytes = 1000;
        SetReply("/drop.c2d", drop);
    }
};

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        target = dir.filePath(QStringLiteral("product/c2d/model.c2d"));
    }
    // The program folder is cleared rather than restored, so later tests start with none set.
    void TearDown() override { SetProgramFolder(QString()); }
    // Writes a five-byte stale file at target, making product/c2d first. Each test expects that
    // file to be replaced or removed.
    void PlaceOldFile()
    {
        QDir().mkpath(dir.filePath(QStringLiteral("product/c2d")));
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("stale");
    }
    QTemporaryDir dir;
    QString target;
    FileServer server;
    OffscreenRenderView view;
    ScriptedPrompts prompts;
};

TEST_F(DownloadTest, WholeFileArrivesWithProgress)
{
    PlaceOldFile();
    // The stale file must be overwritten with all 2000 bytes.
    ASSERT_TRUE(DownloadToFile(view, server.Url("/model.c2d"), target));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kBody);
    EXPECT_EQ(view.caption, QStringLiteral("下载进度"));
    ASSERT_FALSE(view.positions.empty());
    EXPECT_EQ(view.positions.back(), 100);
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

TEST_F(DownloadTest, ErrorPageLeavesNoFileAndIsReported)
{
    PlaceOldFile();
    // An HTTP error page still returns true, but the target is removed, one message is shown and
    // progress ends at 0.
    EXPECT_TRUE(DownloadToFile(view, server.Url("/missing.c2d"), target));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("下载失败,请咨询在线客服。")});
    ASSERT_FALSE(view.positions.empty());
    EXPECT_EQ(view.positions.back(), 0);
}

TEST_F(DownloadTest, DroppedConnectionOrForeignAddressLeavesNoFile)
{
    // A short body, a non-HTTP scheme and a refused connection on port 1 must each return false,
    // remove the stale file and show no message.
    for (const QString &url : {server.Url("/drop.c2d"), QStringLiteral("file:///etc/hostname"),
                               QStringLiteral("http://127.0.0.1:1/refused.c2d")}) {
        SCOPED_TRACE(url.toStdString());
        PlaceOldFile();
        EXPECT_FALSE(DownloadToFile(view, url, target));
        EXPECT_FALSE(QFile::exists(target));
    }
    EXPECT_TRUE(prompts.Texts().isEmpty());
    // Confirms the target lies in the folder listed next, so the empty listing proves nothing was
    // left behind.
    EXPECT_EQ(dir.filePath(QStringLiteral("product/c2d")), QFileInfo(target).absolutePath());
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("product/c2d"))).entryList(QDir::Files), QStringList());
}

TEST_F(DownloadTest, KeptFileTheReaderRefusesIsFetchedAgain)
{
    testing::ScriptedHttpServer answers;
    answers.Body("/model.c2d", "fresh");
    PlaceOldFile();
    int checks = 0;
    // Counts its calls and accepts only the body "fresh", so the stale file fails the first check
    // and forces one request.
    const auto readable = [&checks](const QString &path) {
        ++checks;
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && file.readAll() == "fresh";
    };
    ASSERT_TRUE(FetchMissingFile(view, answers.Url("/model.c2d"), target, QStringLiteral("failed"), {}, readable));
    EXPECT_EQ(answers.Count("/model.c2d"), 1);
    // Now kept and readable: no second request.
    ASSERT_TRUE(FetchMissingFile(view, answers.Url("/model.c2d"), target, QStringLiteral("failed"), {}, readable));
    EXPECT_EQ(answers.Count("/model.c2d"), 1);
    // One check fails on the stale copy and one passes on the kept copy, so the freshly written
    // file is not checked again after the download.
    EXPECT_EQ(checks, 2);
    PlaceOldFile();
    EXPECT_FALSE(ReadableModelFile(target));
}

TEST_F(DownloadTest, StalledServerFailsWithinTheLimitWithTheCallersMessage)
{
    const TransferLimits saved = DownloadLimits();
    SetDownloadLimits({kDownloadSizeCap, 300});
    testing::ScriptedHttpServer answers;
    answers.On("/model.c2d", [](QTcpSocket *s) { testing::ScriptedHttpServer::Trickle(s, 2000, "m", 100); });
    // The server trickles its answer past the 300 limit, and the caller's own message must be the
    // only prompt.
    EXPECT_FALSE(FetchMissingFile(view, answers.Url("/model.c2d"), target, QStringLiteral("产品图片下载失败"), {}));
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("产品图片下载失败")});
    EXPECT_FALSE(QFile::exists(target));
    // No ASSERT precedes this line, so the saved limits are restored even when an expectation
    // fails.
    SetDownloadLimits(saved);
}

TEST(DownloadProgress, PercentOfAKnownTotal)
{
    // -1 stands for an unknown percentage, which comes from a zero or negative total.
    EXPECT_EQ(DownloadPercent(0, 0), -1);
    EXPECT_EQ(DownloadPercent(10, -1), -1);
    EXPECT_EQ(DownloadPercent(1000, 2000), 50);
    // 1999 of 2000 gives 99, so the percentage is truncated, not rounded.
    EXPECT_EQ(DownloadPercent(1999, 2000), 99);
}

TEST(WebModelName, OnlyPlainFileNamesInsideTheModelFolder)
{
    QTemporaryDir dir;
    SetProgramFolder(dir.path());
    const QString folder = dir.filePath(QStringLiteral("product/c2d/"));
    // The query is dropped, even with its own slash, and only the last path segment names the
    // file.
    EXPECT_EQ(WebModelLocalPath(QStringLiteral("http://h/a/b/chair.c2d?id=3&x=/y")), folder + QStringLiteral("chair.c2d"));
    // Dot names, a trailing slash, backslash traversal, a drive-style colon and an empty address
    // must each give an empty path.
    for (const char *url : {"http://h/a/..", "http://h/a/", "http://h/a/.", "http://h/a/..\\..\\x.c2d", "http://h/c:x.c2d",
                            ""})
        EXPECT_EQ(WebModelLocalPath(QLatin1String(url)), QString()) << url;
    SetProgramFolder(QString());
}

}  // namespace
}  // namespace tav

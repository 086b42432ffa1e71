// The web templates' download object against a server on 127.0.0.1: reads
// and status texts of a whole file, five attempts at a 404, a restart after
// an early close, an output that cannot be written.
#include "catalog/http_transfer.h"
#include "placement/http_get_thread.h"
#include "support/scripted_http_server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tav {
namespace {

using testing::ScriptedHttpServer;

// Collects what each callback of a download passes, for the checks after Execute.
struct Recorder {
    QObject owner;
    QStringList texts;
    std::vector<uint32_t> positions;
    std::vector<uint32_t> maxima;
    std::vector<int32_t> sizes;
    int completes = 0;
    std::vector<int32_t> errors;
    // The object given as the first argument of the last status text; the tests expect it to be
    // owner.
    QObject *sender = nullptr;

    void Attach(THttpGetThread &d)
    {
        d.OnStatusText = [this](QObject *s, const QString &msg, int32_t) {
            sender = s;
            texts << msg;
        };
        d.OnProgress = [this](QObject *, uint32_t pos, uint32_t max, int32_t) {
            positions.push_back(pos);
            maxima.push_back(max);
        };
        d.OnGetFileSize = [this](QObject *, int32_t size) { sizes.push_back(size); };
        // A completion with Index 7 adds 1 and any other adds 100. A total of 1 therefore shows a
        // single completion that carried the right index.
        d.OnComplete = [this](QObject *, int32_t index) { completes += index == 7 ? 1 : 100; };
        d.OnError = [this](QObject *, int32_t code, int32_t) { errors.push_back(code); };
    }
};

class HttpGetThreadTest : public ::testing::Test {
protected:
    // The web folder is not created here, so a download that succeeds must create it itself.
    void SetUp() override { target = dir.filePath(QStringLiteral("web/t.tav")); }
    QTemporaryDir dir;
    QString target;
    ScriptedHttpServer server;
    Recorder rec;
};

// A 2500-byte body is read in 1024-byte steps, so progress reports 1024, 2048, and then 2500 for
// the last 452 bytes. Each report carries the full size, 2500.
TEST_F(HttpGetThreadTest, WholeFileInChunksWithItsStatusTexts)
{
    const QByteArray body(2500, 'b');
    server.Body("/t.tav", body);
    THttpGetThread download(&rec.owner);
    download.URL = server.Url("/t.tav");
    download.OutFileName = target;
    download.Index = 7;
    rec.Attach(download);
    download.Execute();

    EXPECT_EQ(rec.positions, (std::vector<uint32_t>{1024, 2048, 2500}));
    EXPECT_EQ(rec.maxima, (std::vector<uint32_t>{2500, 2500, 2500}));
    EXPECT_EQ(rec.sizes, std::vector<int32_t>{2500});
    EXPECT_EQ(rec.completes, 1);
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_EQ(rec.sender, &rec.owner);
    // The status texts in the order the download sends them, from opening the session to closing
    // the connection.
    EXPECT_EQ(rec.texts, (QStringList{QStringLiteral("ok：InterOpen"), QStringLiteral("ok：InternetConnect"),
                                      QStringLiteral("ok：HttpQueryInfo"), QStringLiteral("ok:CreateFile"),
                                      QStringLiteral("StartGet：InternetReadFile"),
                                      QStringLiteral("End：InternetReadFile"),
                                      QStringLiteral("Closing:InternetConnect"),
                                      QStringLiteral("Closed:InternetConnect")}));
    EXPECT_TRUE(download.Successed());
    EXPECT_EQ(download.GetBytes(), 2500u);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), body);
}

// A 404 is retried until five requests have been made. One error with code 0 follows, no size is
// reported, and no output file is left.
TEST_F(HttpGetThreadTest, NotFoundMakesFiveRequestsAndLeavesNoFile)
{
    server.Body("/t.tav", "<html>missing</html>", 404);
    THttpGetThread download(&rec.owner);
    download.URL = server.Url("/t.tav");
    download.OutFileName = target;
    rec.Attach(download);
    download.Execute();
    EXPECT_EQ(server.Count("/t.tav"), 5);
    EXPECT_EQ(rec.errors, std::vector<int32_t>{0});
    EXPECT_EQ(rec.completes, 0);
    EXPECT_TRUE(rec.sizes.empty());
    EXPECT_FALSE(QFile::exists(target));
}

// The first answer announces 3000 bytes but sends 1100 before closing. The download starts again,
// and the second answer delivers the whole body.
TEST_F(HttpGetThreadTest, EarlyCloseStartsAfreshWithANewFile)
{
    const QByteArray body(3000, 'c');
    int served = 0;
    server.On("/t.tav", [&](QTcpSocket *s) {
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: 3000\r\nConnection: close\r\n\r\n";
        s->write(head + (++served == 1 ? body.left(1100) : body));
        s->flush();
        s->disconnectFromHost();
    });
    THttpGetThread download(&rec.owner);
    download.URL = server.Url("/t.tav");
    download.OutFileName = target;
    download.Index = 7;
    rec.Attach(download);
    download.Execute();
    EXPECT_EQ(served, 2);
    EXPECT_EQ(rec.completes, 1);
    ASSERT_FALSE(rec.positions.empty());
    EXPECT_EQ(rec.positions.back(), 3000u);
    // The second attempt counted from the start again.
    EXPECT_EQ(std::count(rec.positions.begin(), rec.positions.end(), 1024u), 2);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds exactly the full body, so the 1100 bytes from the cut attempt were not kept.
    EXPECT_EQ(file.readAll(), body);
}

TEST_F(HttpGetThreadTest, UnwritableOutputFailsEveryAttempt)
{
    server.Body("/t.tav", QByteArray(100, 'd'));
    // Its folder is a file: no user, root included, can create it.
    QFile blocker(dir.filePath(QStringLiteral("locked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString locked = dir.filePath(QStringLiteral("locked/t.tav"));
    THttpGetThread download(&rec.owner);
    download.URL = server.Url("/t.tav");
    download.OutFileName = locked;
    rec.Attach(download);
    download.Execute();
    // Every attempt fails, and a single error with code 0 is reported for the whole download.
    EXPECT_EQ(rec.errors, std::vector<int32_t>{0});
    EXPECT_EQ(rec.completes, 0);
    EXPECT_FALSE(download.Successed());
    EXPECT_TRUE(rec.texts.contains(QStringLiteral("Error：FileCreate")));
    EXPECT_FALSE(QFile::exists(locked));
}

}  // namespace
}  // namespace tav

// The tests' own HTTP server, as a plain client sees it: each kind of answer
// that download tests rely on, and the request log.
#include "support/local_http_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace tav::testing {
namespace {

// What one request yielded. status stays 0 when no HTTP answer came, since the status attribute is
// then empty. readyReads counts readyRead signals, which is how a trickled body is seen to arrive
// in more than one piece.
struct Fetched {
    int status = 0;
    QByteArray body;
    QByteArray contentLength;  // the header as sent, empty without one
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int readyReads = 0;
};

// Fetches the address; stops reading after `abortAfter` bytes when given.
Fetched Fetch(const QString &url, qint64 abortAfter = -1, int transferTimeoutMs = 0)
{
    // The reply is declared after the manager, so it is destroyed first.
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    // A timeout is set only when positive; otherwise the request keeps whatever transfer timeout
    // the manager gives it.
    if (transferTimeoutMs > 0) request.setTransferTimeout(transferTimeoutMs);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    Fetched fetched;
    bool finished = false;
    // The body is drained on every readyRead, so abortAfter is compared with bytes actually
    // received. The last read may pass the limit, which is why the endless test checks with
    // EXPECT_GE. Aborting ends the reply with OperationCanceledError.
    QObject::connect(reply.get(), &QNetworkReply::readyRead, [&] {
        ++fetched.readyReads;
        fetched.body += reply->readAll();
        if (abortAfter >= 0 && fetched.body.size() >= abortAfter) reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, [&] { finished = true; });
    // A failed wait names the address; the reply is still read below, so the other fields show
    // what did arrive.
    EXPECT_TRUE(WaitFor([&] { return finished; })) << url.toStdString();
    // Picks up anything that arrived after the last readyRead and before finished.
    fetched.body += reply->readAll();
    fetched.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // rawHeader gives an empty array when the header is absent, which is how the unsized and
    // endless replies are told apart.
    fetched.contentLength = reply->rawHeader("Content-Length");
    fetched.error = reply->error();
    return fetched;
}

// Requests go one at a time, in the order that RequestedPaths is later compared against.
TEST(LocalHttpServer, AnswersEachKindOfReplyAndLogsTheRequests)
{
    LocalHttpServer server;
    EXPECT_TRUE(server.Address().startsWith(QStringLiteral("http://127.0.0.1:")));
    const QByteArray body(3000, 'b');
    server.SetPage("/page", "<html>hi</html>");
    // A 500 answer still carries its body, checked below.
    server.SetReply("/error", HttpReply::Bytes("broken", 500));
    HttpReply unsized = HttpReply::Bytes(body);
    // Sent with no Content-Length header; the client must still get all 3000 bytes.
    unsized.contentLength = false;
    server.SetReply("/unsized", unsized);
    HttpReply cut = HttpReply::Bytes(body);
    // The header announces 3000 bytes but only 1000 are sent, so the client gets a short body and
    // an error.
    cut.sendBytes = 1000;
    server.SetReply("/cut", cut);
    HttpReply trickle = HttpReply::Bytes(body);
    trickle.pace = HttpReply::Pace::Trickle;
    // Pieces far enough apart that a busy machine still reads the first
    // before the last comes (a few milliseconds apart, they could come as one).
    trickle.chunkBytes = 1000;
    trickle.chunkMilliseconds = 150;
    trickle.headers = {{"X-Kind", "trickle"}};
    server.SetReply("/trickle", trickle);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("f.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("file bytes");
    file.close();
    server.SetFile("/file", file.fileName());
    // This path names a file that is never created, and it is answered with 404.
    server.SetFile("/gone", dir.filePath(QStringLiteral("missing.bin")));

    Fetched f = Fetch(server.Url("/page?x=1"));
    EXPECT_EQ(f.status, 200);
    EXPECT_EQ(f.body, QByteArray("<html>hi</html>"));
    f = Fetch(server.Url("/error"));
    EXPECT_EQ(f.status, 500);
    EXPECT_EQ(f.body, QByteArray("broken"));
    f = Fetch(server.Url("/nothing"));
    EXPECT_EQ(f.status, 404);
    f = Fetch(server.Url("/unsized"));
    EXPECT_EQ(f.body, body);
    EXPECT_TRUE(f.contentLength.isEmpty());
    f = Fetch(server.Url("/cut"));
    EXPECT_EQ(f.contentLength, QByteArray("3000"));
    EXPECT_EQ(f.body, body.left(1000));
    EXPECT_NE(f.error, QNetworkReply::NoError);
    f = Fetch(server.Url("/trickle"));
    EXPECT_EQ(f.body, body);
    // Two or more readyRead signals show that the body came in pieces rather than all at once.
    EXPECT_GE(f.readyReads, 2);
    f = Fetch(server.Url("/file"));
    EXPECT_EQ(f.body, QByteArray("file bytes"));
    EXPECT_EQ(Fetch(server.Url("/gone")).status, 404);

    // The log keeps query strings and also holds the paths that were answered with 404, in request
    // order.
    EXPECT_EQ(server.RequestedPaths(), (QList<QByteArray>{"/page?x=1", "/error", "/nothing", "/unsized", "/cut",
                                                          "/trickle", "/file", "/gone"}));
    ASSERT_TRUE(server.Find("/page?x=1"));
    EXPECT_EQ(server.Find("/page?x=1")->method, QByteArray("GET"));
    // Header names are looked up in lower case.
    EXPECT_TRUE(server.Find("/page?x=1")->headers.contains("host"));
}

// The silent reply sends headers and then nothing, so only the client's 300 ms transfer timeout
// ends it. The 250 ms lower bound leaves slack for the timer, and either error code is accepted.
TEST(LocalHttpServer, SlowAnswersHoldTheClientUntilItGivesUp)
{
    LocalHttpServer server;
    HttpReply silent = HttpReply::Bytes(QByteArray(100, 's'));
    silent.pace = HttpReply::Pace::HeadersThenSilence;
    server.SetReply("/silent", silent);
    HttpReply endless;
    endless.pace = HttpReply::Pace::Endless;
    endless.chunkBytes = 4096;
    endless.chunkMilliseconds = 1;
    server.SetReply("/endless", endless);

    QElapsedTimer clock;
    clock.start();
    const Fetched silentReply = Fetch(server.Url("/silent"), -1, 300);
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_TRUE(silentReply.error == QNetworkReply::OperationCanceledError ||
                silentReply.error == QNetworkReply::TimeoutError)
        << silentReply.error;
    EXPECT_TRUE(silentReply.body.isEmpty());

    // The endless reply has no length and never finishes; the client aborts once 64 KiB (65536
    // bytes) have arrived.
    const Fetched endlessReply = Fetch(server.Url("/endless"), 64 * 1024);
    EXPECT_GE(endlessReply.body.size(), 64 * 1024);
    EXPECT_TRUE(endlessReply.contentLength.isEmpty());
    EXPECT_EQ(endlessReply.error, QNetworkReply::OperationCanceledError);
    EXPECT_EQ(server.RequestedPaths(), (QList<QByteArray>{"/silent", "/endless"}));
}

TEST(LocalHttpServer, NothingListensAtTheClosedPortAddress)
{
    // Nothing listens at this address, so the connection is refused rather than timing out.
    const Fetched f = Fetch(LocalHttpServer::ClosedPortAddress(QStringLiteral("/x")));
    EXPECT_EQ(f.error, QNetworkReply::ConnectionRefusedError);
}

}  // namespace
}  // namespace tav::testing

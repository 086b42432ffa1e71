// The one HTTP transfer against a server on 127.0.0.1: servers that stall in
// their several ways end by the stall rule, bursts too slow on average by the
// rate rule, sizes past the cap are refused before or while the body comes,
// Esc cancels, and none of them leaves a file.
#include "catalog/http_transfer.h"
#include "support/save_in_child.h"
#include "support/scripted_http_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace tav {
namespace {

using testing::ScriptedHttpServer;

// A stall period or rate window that no test waits out: a test whose
// outcome is not the window's own ends long before it, however busy the
// machine is, and one that would wait it out has failed anyway.
constexpr int kUnwaitedMs = 60000;
// The stall period of the tests about that period.
constexpr int kShortStallMs = 400;

class TransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = DownloadLimits();
        SetDownloadLimits({10000, kUnwaitedMs});
        target = dir.filePath(QStringLiteral("sub/file.bin"));
    }
    void TearDown() override { SetDownloadLimits(saved); }
    void ExpectNoFile()
    {
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_EQ(QDir(dir.filePath(QStringLiteral("sub"))).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
    TransferLimits saved;
    QTemporaryDir dir;
    QString target;
    ScriptedHttpServer server;
};

TEST_F(TransferTest, WholeBodyTakesTheNameAndReplacesAnOldFile)
{
    QDir().mkpath(dir.filePath(QStringLiteral("sub")));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    server.Body("/f", QByteArray(3000, 'x'));
    std::vector<int64_t> reads;
    TransferEvents events;
    events.progress = [&](int64_t received, int64_t) { reads.push_back(received); };
    TransferSettings settings;
    settings.chunk = 1024;
    const TransferResult result = TransferToFile(server.Url("/f"), target, settings, events);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.length, 3000);
    EXPECT_EQ(reads, (std::vector<int64_t>{1024, 2048, 3000}));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(3000, 'x'));
}

// A busy machine cannot make these go through: the servers' timers do not
// catch up after a delay, so no period ever holds the bytes the rule asks.
TEST_F(TransferTest, StallsEndByTheStallRuleAndLeaveNoFile)
{
    SetDownloadLimits({10000, kShortStallMs});
    server.On("/silent", [](QTcpSocket *s) { ScriptedHttpServer::Trickle(s, 5000, {}, 0); });
    server.On("/trickle", [](QTcpSocket *s) { ScriptedHttpServer::Trickle(s, 5000, "x", 100); });
    server.On("/endless", [](QTcpSocket *s) { ScriptedHttpServer::Trickle(s, -1, QByteArray(64, 'y'), 50); });
    for (const QByteArray path : {"/silent", "/trickle", "/endless"}) {
        SCOPED_TRACE(path.toStdString());
        const TransferResult result = TransferToFile(server.Url(path), target);
        // Ended by the stall rule, in its first period: less than its bytes came.
        EXPECT_EQ(result.outcome, TransferOutcome::Stalled);
        EXPECT_LT(result.received, kStallProgressBytes);
        ExpectNoFile();
    }
}

// Bursts that each pass the stall rule but stay below the rate over a
// window end there; a body that keeps the rate goes on through many windows.
// The windows run from the headers and the first burst comes with them, so
// the first window holds it however late the server answers: at once, or
// only after a window's time has passed. A busy machine cannot turn either
// outcome: the servers' timers do not catch up after a delay, so a window
// holds a handful of bursts, far below its bytes; and each piece of the
// steady body keeps the rate alone, so only a window in which none of its
// twelve pieces came could end it. The stall rule, which no burst fails, is
// not waited out.
TEST_F(TransferTest, BurstsTooSlowOnAverageEndAtTheRateWindow)
{
    TransferLimits limits;
    limits.stallMs = kUnwaitedMs;
    limits.rateWindowMs = 600;
    limits.rateWindowBytes = 40000;
    SetDownloadLimits(limits);
    // About 12,600 bytes in a window, each burst more than the stall rule asks.
    const auto bursts = [](QTcpSocket *s) {
        ScriptedHttpServer::Trickle(s, -1, QByteArray(4200, 'b'), 200);
        s->write(QByteArray(4200, 'b'));
    };
    server.On("/bursts", bursts);
    server.On("/late-bursts", [bursts, limits](QTcpSocket *s) {
        QTimer::singleShot(2 * limits.rateWindowMs, s, [bursts, s] { bursts(s); });
    });
    // A window's bytes every 50 ms, twelve times the rate, for about three windows.
    constexpr int kSteadyPiece = 40000;
    constexpr int kSteadyLength = 40 * kSteadyPiece;
    server.On("/steady", [](QTcpSocket *s) {
        ScriptedHttpServer::Trickle(s, kSteadyLength, QByteArray(kSteadyPiece, 's'), 50);
    });
    // Were the rule missing, the bursts would go on for ever, until the test
    // run's timeout.
    TransferResult result;
    for (const QByteArray path : {"/bursts", "/late-bursts"}) {
        SCOPED_TRACE(path.toStdString());
        result = TransferToFile(server.Url(path), target);
        EXPECT_EQ(result.outcome, TransferOutcome::TooSlow);
        EXPECT_GE(result.received, 4200);
        EXPECT_LT(result.received, limits.rateWindowBytes);
        ExpectNoFile();
    }
    result = TransferToFile(server.Url("/steady"), target);
    EXPECT_EQ(result.outcome, TransferOutcome::Complete);
    EXPECT_EQ(result.received, kSteadyLength);
}

TEST_F(TransferTest, SizesPastTheCapAreRefused)
{
    // Announced: refused at the headers, before the body is read.
    server.On("/announced", [](QTcpSocket *s) { ScriptedHttpServer::Trickle(s, 20000, QByteArray(1000, 'z'), 20); });
    // Not announced: aborted once the received bytes pass the cap.
    server.On("/unannounced", [](QTcpSocket *s) {
        ScriptedHttpServer::Trickle(s, -1, {}, 0);
        s->write(QByteArray(30000, 'z'));
    });
    TransferEvents events;
    int64_t read = 0;
    events.progress = [&](int64_t received, int64_t) { read = received; };
    TransferResult result = TransferToFile(server.Url("/announced"), target, {}, events);
    EXPECT_EQ(result.outcome, TransferOutcome::TooLarge);
    EXPECT_EQ(read, 0);
    ExpectNoFile();
    result = TransferToFile(server.Url("/unannounced"), target, {}, events);
    EXPECT_EQ(result.outcome, TransferOutcome::TooLarge);
    EXPECT_LE(read, 10000);
    ExpectNoFile();
}

TEST_F(TransferTest, FailuresLeaveNoFile)
{
    server.Body("/missing", "error page", 404);
    server.On("/short", [](QTcpSocket *s) {
        s->write("HTTP/1.1 200 OK\r\nContent-Length: 2000\r\nConnection: close\r\n\r\n" + QByteArray(700, 'a'));
        s->flush();
        s->disconnectFromHost();
    });
    const struct {
        QString url;
        TransferOutcome outcome;
    } cases[] = {
        {server.Url("/missing"), TransferOutcome::HttpFailure},
        {server.Url("/short"), TransferOutcome::Incomplete},
        {QStringLiteral("http://127.0.0.1:1/refused"), TransferOutcome::NoAnswer},
        {QStringLiteral("file:///etc/hostname"), TransferOutcome::BadAddress},
        {QStringLiteral("ftp://127.0.0.1/x"), TransferOutcome::BadAddress},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        EXPECT_EQ(TransferToFile(c.url, target).outcome, c.outcome);
        ExpectNoFile();
    }
}

TEST_F(TransferTest, EscapeCancelsWhileTheWindowKeepsPainting)
{
    server.On("/slow", [](QTcpSocket *s) { ScriptedHttpServer::Trickle(s, 5000, "x", 50); });
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The window paints while the transfer waits; after its third paint
    // comes a key press from the window system, as the user's does. Were
    // the events not run while it waits, the stall rule would end it instead.
    int paints = 0;
    QTimer painter;
    QObject::connect(&painter, &QTimer::timeout, &window, [&] {
        window.repaint();
        if (++paints == 3) QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    });
    painter.start(50);
    const TransferResult result = TransferToFile(server.Url("/slow"), target);
    EXPECT_EQ(result.outcome, TransferOutcome::Cancelled);
    EXPECT_GE(paints, 3);
    ExpectNoFile();
}

TEST_F(TransferTest, CancelEndsTheWaitAndLeavesNoFile)
{
    server.On("/slow", [](QTcpSocket *s) { ScriptedHttpServer::Trickle(s, 5000, "x", 50); });
    QTimer::singleShot(300, [] { CancelTransfers(); });
    EXPECT_EQ(TransferToFile(server.Url("/slow"), target).outcome, TransferOutcome::Cancelled);
    ExpectNoFile();
}

TEST(DownloadedFileName, TakesQueriesRefusesPathsAndLongNames)
{
    for (const char *name : {"sample.tav?id=3&x=1", "a=b", "模板.tav", "x"})
        EXPECT_TRUE(IsDownloadedFileName(QString::fromUtf8(name))) << name;
    for (const char *name : {"", ".hidden", "..", "a..b", "a/b", "a\\b", "a\tb", "a\x7f"})
        EXPECT_FALSE(IsDownloadedFileName(QString::fromUtf8(name))) << name;
    EXPECT_TRUE(IsDownloadedFileName(QString(255, QLatin1Char('a'))));
    EXPECT_FALSE(IsDownloadedFileName(QString(256, QLatin1Char('a'))));
    EXPECT_FALSE(IsDownloadedFileName(QString(86, QChar(0x6A21))));  // 258 bytes
}

// A download onto a disk that fills up part way ends as a failed write and
// leaves neither the part that came nor its temporary file; a failed
// download never leaves a file at its name, the older one included.
TEST_F(TransferTest, AFullDiskEndsTheDownloadWithNothingLeft)
{
    // Room for the body: the child's write must fail, not the cap.
    SetDownloadLimits({100000, kUnwaitedMs});
    QDir().mkpath(dir.filePath(QStringLiteral("sub")));
    for (const int size : {testing::kBufferedSize, testing::kUnbufferedSize}) {
        SCOPED_TRACE(size);
        server.Body("/package", QByteArray(size, 'p'));
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older package");
        old.close();
        // In this process, not a forked child: the network runs on threads
        // of its own, and a child has only a copy of the one that forked it,
        // with any lock another thread held then held for ever (its transfer
        // then stalled on a busy machine).
        TransferOutcome outcome = TransferOutcome::Complete;
        {
            testing::FileSizeLimit full(testing::kFullDiskLimit);
            outcome = TransferToFile(server.Url("/package"), target).outcome;
        }
        EXPECT_EQ(outcome, TransferOutcome::WriteFailed);
        ExpectNoFile();
    }
}

}  // namespace
}  // namespace tav

#pragma once
// The one HTTP server of the tests: it listens on 127.0.0.1 only, answers by
// path (the query ignored) with whatever a test sets up, bad and slow answers
// included, and records every request. Nothing it does outlives the server,
// and every slow answer ends by itself.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <functional>
#include <utility>

class QTcpSocket;

namespace tav::testing {

struct RecordedRequest {
    QByteArray method;
    QByteArray path;  // with its query
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
};

// How the server answers one path.
struct HttpReply {
    enum class Pace {
        AtOnce,              // everything in one write, then the connection closes
        Trickle,             // the body in chunks, then the connection closes
        HeadersThenSilence,  // the status line and headers, then nothing until the client gives up
        Endless,             // a body that goes on (chunks of 'x') until the client gives up
    };

    int status = 200;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;  // sent as given, after the status line
    bool contentLength = true;  // announce the body's whole length
    qsizetype sendBytes = -1;   // close after this many body bytes (a dropped connection); -1: all
    Pace pace = Pace::AtOnce;
    int chunkBytes = 256;       // Trickle and Endless
    int chunkMilliseconds = 20;

    static HttpReply Page(const QByteArray &html, int status = 200);
    static HttpReply Bytes(const QByteArray &body, int status = 200);
};

class LocalHttpServer : public QObject {
public:
    LocalHttpServer();
    ~LocalHttpServer() override;

    QString Address() const;  // "http://127.0.0.1:<port>"
    QString Url(const QString &path) const { return Address() + path; }
    quint16 Port() const { return server_.serverPort(); }

    void SetReply(const QByteArray &path, const HttpReply &reply) { replies_[path] = reply; }
    void SetPage(const QByteArray &path, const QByteArray &html) { SetReply(path, HttpReply::Page(html)); }
    void SetBytes(const QByteArray &path, const QByteArray &body) { SetReply(path, HttpReply::Bytes(body)); }
    // The file's bytes as they are when asked for; 404 when it cannot be read.
    void SetFile(const QByteArray &path, const QString &localFile) { files_[path] = localFile; }
    // The answer to every other path (at first a 404 page).
    void SetFallback(const HttpReply &reply) { fallback_ = reply; }

    // Every request but the browsers' own favicon requests, in order.
    QList<RecordedRequest> requests;
    QList<QByteArray> RequestedPaths() const;
    const RecordedRequest *Find(const QByteArray &pathWithQuery) const;

    // An address on 127.0.0.1 where nothing listens.
    static QString ClosedPortAddress(const QString &path = QString());

    // Upper bounds of the slow answers: a test that forgets its client never hangs.
    static constexpr int kLongestSilenceMs = 60000;
    static constexpr qsizetype kMostEndlessBytes = qsizetype(256) << 20;

private:
    void Serve(QTcpSocket *socket);
    HttpReply ReplyFor(const QByteArray &path) const;

    QTcpServer server_;
    QHash<QByteArray, HttpReply> replies_;
    QHash<QByteArray, QString> files_;
    HttpReply fallback_;
};

// Runs the event loop until the condition holds; true then. It sets no
// deadline of its own: a busy machine only makes the wait longer, and a wait
// that never ends is ended and reported by the test run's timeout.
bool WaitFor(const std::function<bool()> &condition);
// The first recorded request for the path (with its query), or null.
inline const RecordedRequest *Find(const LocalHttpServer &server, const QByteArray &path) { return server.Find(path); }

}  // namespace tav::testing

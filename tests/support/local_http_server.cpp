#include "support/local_http_server.h"

#include <QCoreApplication>
#include <QFile>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace tav::testing {

namespace {

// Any status not listed gets "Status" as its phrase, so 418 is sent as "HTTP/1.1 418 Status".
QByteArray Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Sends the body in chunks on a timer; the timer and its state die with the socket.
void SendInChunks(QTcpSocket *socket, QByteArray body, qsizetype total, const HttpReply &reply)
{
    // The timer is the socket's child, so it is deleted with it when deleteLater runs after the
    // disconnect.
    auto *timer = new QTimer(socket);
    // The lambda is copied and not mutable, so the running count lives behind a shared pointer
    // that persists between ticks.
    auto sent = std::make_shared<qsizetype>(0);
    const qsizetype chunk = std::max(1, reply.chunkBytes);
    const bool endless = reply.pace == HttpReply::Pace::Endless;
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, body, total, chunk, endless, sent] {
        // The client has gone, so the timer stops instead of writing to a closed socket.
        if (socket->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
            return;
        }
        // With total 600 and chunk 256, the ticks write 256, 256 and then 88 bytes; sent reaches
        // 600 and the connection closes.
        const qsizetype n = endless ? chunk : std::min(chunk, total - *sent);
        socket->write(endless ? QByteArray(n, 'x') : body.mid(*sent, n));
        *sent += n;
        // An endless body ends at kMostEndlessBytes, so a client that never gives up cannot keep
        // it going forever.
        if ((endless && *sent >= LocalHttpServer::kMostEndlessBytes) || (!endless && *sent >= total)) {
            timer->stop();
            socket->disconnectFromHost();
        }
    });
    // The interval is at least 1 ms, so a zero or negative setting still paces the chunks.
    timer->start(std::max(1, reply.chunkMilliseconds));
}

}  // namespace

HttpReply HttpReply::Page(const QByteArray &html, int status)
{
    HttpReply reply;
    reply.status = status;
    reply.body = html;
    reply.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    return reply;
}

HttpReply HttpReply::Bytes(const QByteArray &body, int status)
{
    HttpReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

LocalHttpServer::LocalHttpServer() : fallback_(HttpReply::Page("<html><body>missing</body></html>", 404))
{
    // No port is given, so the system picks a free one; Address and Port read it back.
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal can cover several queued sockets, so the loop drains them all.
        while (QTcpSocket *socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

LocalHttpServer::~LocalHttpServer()
{
    // Open connections (a silent or endless answer) end with the server.
    server_.close();
    // Accepted sockets are children of the server until deleted, so this finds the ones still
    // open.
    for (QTcpSocket *socket : server_.findChildren<QTcpSocket *>()) socket->abort();
}

QString LocalHttpServer::Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

QList<QByteArray> LocalHttpServer::RequestedPaths() const
{
    QList<QByteArray> paths;
    for (const RecordedRequest &r : requests) paths << r.path;
    return paths;
}

const RecordedRequest *LocalHttpServer::Find(const QByteArray &pathWithQuery) const
{
    for (const RecordedRequest &r : requests)
        if (r.path == pathWithQuery) return &r;
    return nullptr;
}

QString LocalHttpServer::ClosedPortAddress(const QString &path)
{
    // The system picks a free port, and closing the probe leaves nothing listening there.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port) + path;
}

HttpReply LocalHttpServer::ReplyFor(const QByteArray &path) const
{
    // A set reply wins over a file set for the same path. The file is read when it is requested,
    // and an unreadable file falls back to the fallback reply.
    if (replies_.contains(path)) return replies_.value(path);
    if (files_.contains(path)) {
        QFile file(files_.value(path));
        if (file.open(QIODevice::ReadOnly)) return HttpReply::Bytes(file.readAll());
    }
    return fallback_;
}

void LocalHttpServer::Serve(QTcpSocket *socket)
{
    // One request per connection: anything after the first is ignored.
    if (socket->property("served").toBool()) {
        socket->readAll();
        return;
    }
    // Earlier partial reads are joined with the new bytes, so a request split over several
    // readyRead signals is parsed whole.
    QByteArray data = socket->property("pending").toByteArray() + socket->readAll();
    const qsizetype headerEnd = data.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        socket->setProperty("pending", data);
        return;
    }
    RecordedRequest request;
    // Splitting on '\n' and trimming also removes the '\r' of each line.
    const QList<QByteArray> lines = data.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Lines without a name before the colon are skipped; a repeated header keeps its last
        // value.
        if (colon > 0) request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    const int length = request.headers.value("content-length", "0").toInt();
    // With headerEnd 100, length 10 and 110 bytes received, only 6 body bytes are there, so it
    // waits for more.
    if (data.size() - headerEnd - 4 < length) {
        socket->setProperty("pending", data);
        return;
    }
    socket->setProperty("pending", QByteArray());
    socket->setProperty("served", true);
    request.body = data.mid(headerEnd + 4, length);

    // The lookup ignores the query, but the recorded path keeps it.
    const QByteArray path = request.path.split('?').value(0);
    const HttpReply reply = ReplyFor(path);
    if (!path.endsWith("favicon.ico")) requests << request;

    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + Reason(reply.status) + "\r\n";
    for (const auto &[name, value] : reply.headers) head += name + ": " + value + "\r\n";
    // An endless body has no length to announce.
    if (reply.contentLength && reply.pace != HttpReply::Pace::Endless)
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);

    // With a 1000-byte body and sendBytes 300, 300 bytes are sent while Content-Length still says
    // 1000.
    const qsizetype total = reply.sendBytes < 0 ? reply.body.size() : std::min(reply.sendBytes, reply.body.size());
    switch (reply.pace) {
    case HttpReply::Pace::AtOnce:
        socket->write(reply.body.left(total));
        socket->flush();
        socket->disconnectFromHost();
        break;
    case HttpReply::Pace::HeadersThenSilence:
        socket->flush();
        // The socket owns the timer, so a client that closes first cancels it.
        QTimer::singleShot(kLongestSilenceMs, socket, [socket] { socket->disconnectFromHost(); });
        break;
    case HttpReply::Pace::Trickle:
    case HttpReply::Pace::Endless:
        socket->flush();
        SendInChunks(socket, reply.body, total, reply);
        break;
    }
}

bool WaitFor(const std::function<bool()> &condition)
{
    while (!condition()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return true;
}

}  // namespace tav::testing

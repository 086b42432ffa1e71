/*
 * A loopback HTTP server for tests, whose replies come from handlers registered by path with On or
 * Body; a path without a handler gets 404. Each connection's bytes are gathered in socket
 * properties until the headers and any declared body have come. Then the request's path is counted
 * and its handler runs, once per connection. Answer sends a whole reply and closes; Trickle sends
 * headers and then keeps writing on a timer.
 */
#pragma once
// A small HTTP server on 127.0.0.1 whose answers are scripted per path: a
// whole body, an error status, headers then silence, a trickle, a body cut
// short. Every request is counted by its path (query included).
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <memory>

namespace tav::testing {

class ScriptedHttpServer : public QObject {
public:
    using Handler = std::function<void(QTcpSocket *socket)>;

    ScriptedHttpServer()
    {
        // Port 0 is the default, so any free port is taken; Address reads it back from serverPort.
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several sockets, so all pending ones are
            // taken.
            while (QTcpSocket *socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
                // The socket is deleted once the client disconnects.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    QString Url(const QByteArray &path) const { return Address() + QString::fromUtf8(path); }

    // A second call for the same path replaces the first handler; the path must match the request
    // target exactly, query included.
    void On(const QByteArray &path, Handler handler) { handlers_[path] = std::move(handler); }
    // A whole answer of that status and body, with its Content-Length.
    void Body(const QByteArray &path, const QByteArray &body, int status = 200)
    {
        On(path, [body, status](QTcpSocket *socket) { Answer(socket, status, body); });
    }
    // A path never requested counts 0.
    int Count(const QByteArray &path) const { return counts_.value(path); }
    int Total() const
    {
        int total = 0;
        for (const int c : counts_) total += c;
        return total;
    }

    static void Answer(QTcpSocket *socket, int status, const QByteArray &body, const QByteArray &type = {})
    {
        // Any status but 200 gets the reason "Error": Answer(s, 404, "not found") sends "HTTP/1.1
        // 404 Error", Content-Length: 9, Connection: close, a blank line, then the body.
        socket->write("HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") +
                      (type.isEmpty() ? QByteArray() : "\r\nContent-Type: " + type) + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
                      body);
        socket->flush();
        socket->disconnectFromHost();
    }
    // Headers (with the length when given), then `piece` every `ms` for ever.
    static void Trickle(QTcpSocket *socket, qint64 length, const QByteArray &piece, int ms)
    {
        QByteArray head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
        // A negative length leaves out Content-Length, so the client can only read until the
        // connection closes.
        if (length >= 0) head += "Content-Length: " + QByteArray::number(length) + "\r\n";
        socket->write(head + "\r\n");
        // With no piece or no period, the headers are followed by silence and the socket stays
        // open.
        if (piece.isEmpty() || ms <= 0) return;
        // The timer belongs to the socket and dies with it; the QPointer still drops writes once
        // the socket is gone or disconnected.
        auto *timer = new QTimer(socket);
        QPointer<QTcpSocket> guarded(socket);
        QObject::connect(timer, &QTimer::timeout, socket, [guarded, piece] {
            if (guarded && guarded->state() == QAbstractSocket::ConnectedState) guarded->write(piece);
        });
        timer->start(ms);
    }

private:
    void Serve(QTcpSocket *socket)
    {
        // "pending" holds the bytes of earlier readyRead calls that did not yet make a whole
        // request.
        const QByteArray request = socket->property("pending").toByteArray() + socket->readAll();
        // Only one request per connection is served; later bytes are read and dropped.
        if (socket->property("served").toBool()) return;
        const qsizetype end = request.indexOf("\r\n\r\n");
        if (end < 0) {
            socket->setProperty("pending", request);
            return;
        }
        // A posted body is waited for, so the answer never cuts the request short.
        const qsizetype lengthAt = request.toLower().indexOf("\r\ncontent-length:");
        if (lengthAt >= 0 && lengthAt < end) {
            const qsizetype lineEnd = request.indexOf("\r\n", lengthAt + 2);
            // 17 is the length of "\r\ncontent-length:", so "Content-Length: 5" leaves " 5",
            // trimmed to 5.
            const qsizetype length = request.mid(lengthAt + 17, lineEnd - lengthAt - 17).trimmed().toLongLong();
            // With headers ending at offset 100 and a length of 5, all 109 bytes must be in before
            // serving.
            if (request.size() < end + 4 + length) {
                socket->setProperty("pending", request);
                return;
            }
        }
        socket->setProperty("served", true);
        // The second space-separated field of the request line: "GET /a?b=1 HTTP/1.1" gives
        // "/a?b=1".
        const QByteArray path = request.split(' ').value(1);
        ++counts_[path];
        const auto found = handlers_.find(path);
        if (found != handlers_.end())
            found.value()(socket);
        else
            Answer(socket, 404, "not found");
    }
    QTcpServer server_;
    QHash<QByteArray, Handler> handlers_;
    QHash<QByteArray, int> counts_;
};

}  // namespace tav::testing

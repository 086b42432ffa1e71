/*
 * Accepts the designer's reply connections on a per-run local socket, keeps only those from the
 * same user, gathers each connection's bytes until it closes and emits them as text. Each
 * connection gets its own shared buffer, a single-shot timer and a size check. Giving up empties
 * the buffer, so the closing handler emits nothing. Listen must succeed before SocketName has a
 * name to hand to the designer.
 */
#include "placement/tile_laying_listener.h"

#include "placement/tile_laying_link.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QUuid>

#include <memory>
#include <optional>

#include <sys/socket.h>
#include <unistd.h>

namespace tav {

namespace {

// Only a process of the user who runs the program may answer.
bool PeerIsThisUser(const QLocalSocket &socket)
{
    // SO_PEERCRED gives the connecting process's credentials on Linux; a failing call counts as
    // another user.
    ucred peer{};
    socklen_t size = sizeof(peer);
    if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::getuid();
}

}  // namespace

TileLayingListener::TileLayingListener(QObject *parent) : QObject(parent) {}

TileLayingListener::~TileLayingListener() = default;

bool TileLayingListener::Listen()
{
    if (server_ && server_->isListening()) return true;
    delete server_;
    // A server that stopped listening is replaced. UserAccessOption limits the socket to the
    // current user.
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // The process id plus a random UUID keeps two runs from sharing a socket name.
    const QString name = QStringLiteral("tav-tilelaying-%1-%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QUuid::createUuid().toString(QUuid::Id128));
    if (!server_->listen(name)) return false;
    connect(server_, &QLocalServer::newConnection, this, &TileLayingListener::Accept);
    return true;
}

QString TileLayingListener::SocketName() const
{
    return server_ && server_->isListening() ? server_->fullServerName() : QString();
}

void TileLayingListener::Accept()
{
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        if (!PeerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The bytes so far; none once the connection is given up.
        auto bytes = std::make_shared<std::optional<QByteArray>>(QByteArray());
        auto giveUp = [socket, bytes] {
            bytes->reset();
            socket->abort();
        };
        // The timer is parented to the socket, so it is deleted with the socket.
        auto *timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, socket, giveUp);
        timer->start(kTileLayingReplyMilliseconds);
        auto take = [socket, bytes, giveUp] {
            if (!*bytes) return;
            (*bytes)->append(socket->readAll());
            // Past kTileLayingReplyLimit (64 KiB) the reply is abandoned: the abort leads to
            // disconnected, which finds the buffer empty and emits nothing.
            if ((*bytes)->size() > kTileLayingReplyLimit) giveUp();
        };
        connect(socket, &QLocalSocket::readyRead, socket, take);
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, bytes, take] {
            take();
            socket->deleteLater();
            if (!*bytes) return;
            const QByteArray reply = **bytes;
            // The reset makes a second disconnected signal emit nothing.
            bytes->reset();
            emit replyReceived(TileLayingReplyText(reply));
        });
        // A peer that closed before the handlers were connected sends no further signal, so
        // disconnected is emitted here to run the handler once for it.
        if (socket->state() != QLocalSocket::ConnectedState) emit socket->disconnected();
    }
}

}  // namespace tav

#pragma once
// Where the tile-laying designer's replies arrive: a local socket of the
// main window, private to the user and named uniquely for the run. A reply
// is one connection's bytes; a connection of another user, one that sends
// more than the limit or stays open too long is dropped unread.
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace tav {

constexpr qint64 kTileLayingReplyLimit = 64 * 1024;
constexpr int kTileLayingReplyMilliseconds = 10000;

class TileLayingListener : public QObject {
    Q_OBJECT
public:
    explicit TileLayingListener(QObject *parent = nullptr);
    ~TileLayingListener() override;

    // Starts listening; false when no socket could be made.
    bool Listen();
    // The name a designer connects to; empty while not listening.
    QString SocketName() const;

signals:
    // The reply's text (TileLayingReplyText).
    void replyReceived(const QString &text);

private:
    void Accept();

    QLocalServer *server_ = nullptr;
};

}  // namespace tav

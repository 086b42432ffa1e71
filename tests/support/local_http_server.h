#pragma once
// A tiny HTTP server on 127.0.0.1 for the browser tests: fixed pages by path,
// every request recorded with its method, headers and body.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <functional>

namespace tav::testing {

struct RecordedRequest {
    QByteArray method;
    QByteArray path;
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
};

class LocalWebServer : public QObject {
public:
    LocalWebServer();
    QString Address() const;  // "http://127.0.0.1:<port>"
    void SetPage(const QByteArray &path, const QByteArray &html) { pages_[path] = html; }
    QList<RecordedRequest> requests;

private:
    void Serve(QTcpSocket *socket);
    QTcpServer server_;
    QHash<QByteArray, QByteArray> pages_;
};

// Runs the event loop until the condition holds or 30 seconds pass.
bool WaitFor(const std::function<bool()> &condition);
// Runs the event loop for a while.
void Pump(int milliseconds);
// The first recorded request for the path (with its query), or null.
const RecordedRequest *Find(const LocalWebServer &server, const QByteArray &path);

}  // namespace tav::testing

#include "local_web_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>

namespace tav::testing {

LocalWebServer::LocalWebServer()
{
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString LocalWebServer::Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

void LocalWebServer::Serve(QTcpSocket *socket)
{
    QByteArray data = socket->property("pending").toByteArray() + socket->readAll();
    const qsizetype headerEnd = data.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        socket->setProperty("pending", data);
        return;
    }
    RecordedRequest request;
    const QList<QByteArray> lines = data.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0) request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    const int length = request.headers.value("content-length", "0").toInt();
    if (data.size() - headerEnd - 4 < length) {
        socket->setProperty("pending", data);
        return;
    }
    socket->setProperty("pending", QByteArray());
    request.body = data.mid(headerEnd + 4, length);

    const QByteArray path = request.path.split('?').value(0);
    const bool known = pages_.contains(path);
    const QByteArray html = known ? pages_.value(path) : QByteArray("<html><body>missing</body></html>");
    QByteArray response = known ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n";
    response += "Content-Type: text/html; charset=utf-8\r\nContent-Length: " + QByteArray::number(html.size()) +
                "\r\nConnection: close\r\n\r\n" + html;
    socket->write(response);
    socket->disconnectFromHost();
    if (!path.endsWith("favicon.ico")) requests << request;
}

bool WaitFor(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(30000);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void Pump(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

const RecordedRequest *Find(const LocalWebServer &server, const QByteArray &path)
{
    for (const RecordedRequest &r : server.requests)
        if (r.path == path) return &r;
    return nullptr;
}

}  // namespace tav::testing

// A stand-in for the outside tile-laying designer, for tests: started with
// (reply socket, request path) like the real one, it keeps a copy of the
// request it was given, "lays" the surface as a picture of two colours and
// replies with its keys in another order than the request's (nodeid first),
// the text ending in a zero byte followed by bytes that are not part of it.
//
// The environment steers it: TAV_STANDIN_NODEID and TAV_STANDIN_MAPFILE
// replace the values it sends.
#include "platform/gbk.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocalSocket>
#include <QXmlStreamReader>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) return 2;
    const QString socketName = args[1], requestPath = args[2];

    QFile request(requestPath);
    if (!request.open(QIODevice::ReadOnly)) return 3;
    const QByteArray bytes = request.readAll();
    const QString folder = QFileInfo(requestPath).absolutePath();
    QFile copy(folder + "/standin-request.xml");
    if (!copy.open(QIODevice::WriteOnly)) return 4;
    copy.write(bytes);
    copy.close();

    QXmlStreamReader xml(tav::FromGbk(bytes.mid(bytes.indexOf('\n') + 1)));
    QString nodeId;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("outerboundary")) {
            nodeId = xml.attributes().value("nodeid").toString();
            break;
        }
    }
    if (qEnvironmentVariableIsSet("TAV_STANDIN_NODEID")) nodeId = qEnvironmentVariable("TAV_STANDIN_NODEID");

    QImage laid(40, 30, QImage::Format_RGB32);
    laid.fill(QColor(200, 30, 30));
    for (int y = 0; y < laid.height(); ++y)
        for (int x = laid.width() / 2; x < laid.width(); ++x) laid.setPixel(x, y, qRgb(30, 30, 200));
    QString mapfile = folder + "/standin-laid-" + nodeId + ".jpg";
    if (!laid.save(mapfile, "JPG", 100)) return 5;
    if (qEnvironmentVariableIsSet("TAV_STANDIN_MAPFILE")) mapfile = qEnvironmentVariable("TAV_STANDIN_MAPFILE");
    const QString binfile = folder + "/standin-layout-" + nodeId + ".fla";

    QLocalSocket socket;
    socket.connectToServer(socketName);
    if (!socket.waitForConnected(-1)) return 6;
    QByteArray reply = tav::ToGbk("nodeid=" + nodeId + "&binfile=" + binfile + "&mapfile=" + mapfile);
    reply.append('\0');
    reply.append("&nodeid=0");
    socket.write(reply);
    socket.waitForBytesWritten(-1);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(-1);
    return 0;
}

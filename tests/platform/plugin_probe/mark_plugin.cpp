// A picture-format plugin that does nothing but leave a mark when Qt loads
// it: the file TAV_PLUGIN_MARK names.
#include <QFile>
#include <QImageIOPlugin>

class MarkPlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "mark_plugin.json")
public:
    MarkPlugin()
    {
        QFile mark(qEnvironmentVariable("TAV_PLUGIN_MARK"));
        mark.open(QIODevice::WriteOnly);
    }
    Capabilities capabilities(QIODevice *, const QByteArray &) const override { return {}; }
    QImageIOHandler *create(QIODevice *, const QByteArray &) const override { return nullptr; }
};

#include "mark_plugin.moc"

// Starts as the suite's programs do, then asks every picture-format plugin
// Qt can find whether it reads some bytes, which loads each of them.
#include "platform/qt_plugins.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>

int main(int argc, char **argv)
{
    tav::UseSystemQtPlugins();
    QApplication app(argc, argv);
    QByteArray bytes("no picture of any kind");
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    return reader.canRead() ? 1 : 0;
}

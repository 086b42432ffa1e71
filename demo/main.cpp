// Writes the demo content of a program folder: tavdemo <program folder>.
#include "demo/demo_pictures.h"
#include "platform/bitmap.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder + QStringLiteral("/product/jpg"));
    bool ok = tav::SaveJpeg(tav::demo::DrawRoomPhoto(), folder + QStringLiteral("/start/room.jpg"));
    for (const auto &m : tav::demo::DemoMaterials())
        ok = tav::SaveJpeg(tav::demo::DrawMaterial(m.partsNumber), folder + QStringLiteral("/product/jpg/") + m.partsNumber + QStringLiteral(".jpg")) && ok;
    return ok ? 0 : 1;
}

// The template authoring program tavforge.
#include "forge/forge_program.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tav::ForgeStart start;
    start.arguments = QApplication::arguments().mid(1);
    return tav::RunForge(std::move(start));
}

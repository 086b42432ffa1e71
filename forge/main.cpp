// The template authoring program tavforge.
#include "forge/forge_program.h"
#include "forge/start_document.h"
#include "platform/installed_layout.h"
#include "platform/prompts.h"
#include "platform/qt_plugins.h"

#include <QApplication>

int main(int argc, char **argv)
{
    tav::UseSystemQtPlugins();
    // The web engine, loaded later as a module, shares the windows' graphics
    // contexts; that must be asked for before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (QString error; !tav::PrepareInstalledProgramFolder(&error)) {
        tav::prompts().Message(error);
        return 1;
    }
    tav::ForgeStart start;
    // Not QApplication::arguments(): names that are not UTF-8 must reach the
    // message that names them.
    start.arguments = tav::CommandLineArguments(argc, argv);
    return tav::RunForge(std::move(start));
}

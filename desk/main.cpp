// The design program tavdesk. It takes no command-line input.
#include "desk/desk_program.h"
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
    tav::desk::DeskStart start;
    start.mergeUpdatePackages = tav::desk::MergeUpdatePackagesAtStart;
    return tav::desk::RunDesk(std::move(start));
}

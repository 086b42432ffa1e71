// The design program tavdesk. It takes no command-line input.
#include "desk/desk_program.h"
#include "platform/installed_layout.h"
#include "platform/prompts.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (QString error; !tav::PrepareInstalledProgramFolder(&error)) {
        tav::prompts().Message(error);
        return 1;
    }
    tav::desk::DeskStart start;
    start.mergeUpdatePackage = tav::desk::MergeUpdatePackageAtStart;
    return tav::desk::RunDesk(std::move(start));
}

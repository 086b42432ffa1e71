// The design program tavdesk. It takes no command-line input.
#include "desk/desk_program.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return tav::desk::RunDesk(tav::desk::DeskStart{});
}

// The design program tavdesk. It takes no command-line input.
#include "desk/desk_program.h"
#include "desk/form_main.h"
#include "view/program_start.h"

int main(int argc, char **argv)
{
    return tav::RunProgram(argc, argv, tav::desk::kStartTitle, [] {
        tav::desk::DeskStart start;
        start.mergeUpdatePackages = tav::desk::MergeUpdatePackagesAtStart;
        return tav::desk::RunDesk(std::move(start));
    });
}

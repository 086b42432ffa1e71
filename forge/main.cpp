// The template authoring program tavforge.
#include "forge/forge_program.h"
#include "forge/start_document.h"
#include "view/program_start.h"

int main(int argc, char **argv)
{
    return tav::RunProgram(argc, argv, tav::kForgeStartTitle, [&] {
        tav::ForgeStart start;
        // Not QApplication::arguments(): names that are not UTF-8 must reach the
        // message that names them.
        start.arguments = tav::CommandLineArguments(argc, argv);
        return tav::RunForge(std::move(start));
    });
}

// Writes the demo content of a program folder: tavdemo <program folder>.
// Files and rows that are already there are kept, so a user's changes
// survive; a second run writes only what is missing.
#include "demo/demo_folder.h"
#include "platform/prompts.h"
#include "demo/demo_colours.h"
#include "demo/demo_report.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tavdemo <program folder>\n");
        return 2;
    }
    tav::ConsolePrompts prompts(QStringLiteral("tavdemo"));
    tav::SetPrompts(&prompts);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The imaging library lies beside this program in the build folder.
    QStringList problems = tav::demo::WriteDemoFolder(folder, QCoreApplication::applicationDirPath());
    if (!tav::demo::WriteReportTemplate(folder)) problems << QStringLiteral("report/index.htm");
    if (!tav::demo::WriteDemoColours(folder + QStringLiteral("/db/product.cdb"))) problems << QStringLiteral("colour rows");
    for (const QString &problem : problems)
        std::fprintf(stderr, "tavdemo: not written: %s\n", problem.toLocal8Bit().constData());
    tav::SetPrompts(nullptr);
    return problems.isEmpty() ? 0 : 1;
}

// The updater: one update pass, then tavdesk.
#include "platform/errors.h"
#include "platform/installed_layout.h"
#include "platform/program_folder.h"
#include "platform/qt_plugins.h"
#include "platform/qt_translation.h"
#include "update/form_update.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    tav::UseSystemQtPlugins();
    // The hidden update page is a QtWebEngine view, which wants this before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The web engine, loaded later as a module, shares the windows' graphics
    // contexts; that must be asked for before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    tav::LoadQtChineseTranslation();
    QApplication::setApplicationDisplayName(QStringLiteral("家居雅筑-展示销售软件"));
    QApplication::setApplicationName(QStringLiteral("家居雅筑-展示销售软件"));
    if (QString error; !tav::PrepareInstalledProgramFolder(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QString fault = tav::ProgramFolderFault();
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(fault));
        return 1;
    }
    tav::TFormUpdate form;
    tav::RunGuarded([&] { form.FormCreate(); });
    form.show();
    tav::RunGuarded([&] { form.FormShow(); });
    return app.exec();
}

#include "view/program_start.h"

#include "platform/installed_layout.h"
#include "platform/kept_icons_style.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "platform/qt_plugins.h"
#include "platform/qt_translation.h"
#include "render/form_about.h"

#include <QApplication>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace tav {

void ShowStartFault(const QString &message) { prompts().Message(message); }

void PrintStartFault(const QString &message) { std::fprintf(stderr, "%s\n", qPrintable(message)); }

int RunProgram(int &argc, char **argv, const QString &applicationName, const std::function<int()> &body,
               const StartFault &fault)
{
    // First of all: Qt reads its locale once, as soon as anything asks.
    ChineseQtLocale chinese;
    UseSystemQtPlugins();
    // The web engine, loaded later as a module, shares the windows' graphics
    // contexts; that must be asked for before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    chinese.End();
    // The first start's message on the shipped data is the program's first
    // message: its caption is the application's name, its buttons Qt's.
    QCoreApplication::setApplicationName(applicationName);
    LoadQtChineseTranslation();
    // Before any window: every dialog draws its icons from the pixmaps the
    // first one left in Qt's pixmap cache.
    KeepStandardIcons();
    if (QString error; !PrepareInstalledProgramFolder(&error)) {
        fault(error);
        return 1;
    }
    return body();
}

bool BeginProgram(const QString &applicationName, const StartFault &fault)
{
    QCoreApplication::setApplicationName(applicationName);
    LoadQtChineseTranslation();
    if (const QString problem = ProgramFolderFault(); !problem.isEmpty()) {
        fault(problem);
        return false;
    }
    return true;
}

std::unique_ptr<QWidget> ShowSplash(int milliseconds, const QString &program, QSize size)
{
    if (milliseconds <= 0) return nullptr;
    auto splash = std::make_unique<TFormAbout>(program);
    splash->setWindowFlag(Qt::FramelessWindowHint);
    if (!size.isEmpty()) splash->resize(size);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect place = splash->rect();
        place.moveCenter(screen->availableGeometry().center());
        splash->move(place.topLeft());
    }
    splash->show();
    QEventLoop wait;
    QTimer::singleShot(milliseconds, &wait, &QEventLoop::quit);
    wait.exec();
    return splash;
}

ProgramForms::~ProgramForms()
{
    for (const std::function<void()> &clear : clear_) clear();
    while (!forms_.empty()) forms_.pop_back();
}

}  // namespace tav

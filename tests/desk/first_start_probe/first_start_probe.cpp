// Starts as the suite's programs do, under the name given, as if it were
// installed in the folder given (the programs' folder of an installation,
// "<prefix>/lib/tav"); prints the caption, the text and the buttons of the
// first message box shown, a line each, and closes it.
#include "platform/installed_layout.h"
#include "view/program_start.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

namespace {

// Runs as the application is made, before the program's start can show
// anything.
void WatchForTheFirstMessage()
{
    auto *look = new QTimer(QCoreApplication::instance());
    QObject::connect(look, &QTimer::timeout, [look] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) return;
        look->stop();
        std::printf("%s\n%s\n", qPrintable(box->windowTitle()), qPrintable(box->text()));
        for (const QAbstractButton *button : box->buttons()) std::printf("%s\n", qPrintable(button->text()));
        std::fflush(stdout);
        box->accept();
    });
    look->start(20);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchForTheFirstMessage)

int main(int argc, char **argv)
{
    if (argc < 3) return 2;
    tav::SetExecutableFolder(QString::fromLocal8Bit(argv[1]));
    const QString name = QString::fromUtf8(argv[2]);
    return tav::RunProgram(argc, argv, name, [] { return 0; });
}

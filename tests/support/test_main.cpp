#include <QApplication>
#include <gtest/gtest.h>
#include <unistd.h>

// Every test program runs inside one QApplication on the offscreen platform,
// so widgets, fonts and images behave as in the programs without a display.
int main(int argc, char **argv)
{
    // A case run again on a screen of its own keeps that screen's settings.
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Chromium's sandbox refuses to run as root; tests run as root in CI.
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The web engine, loaded later as a module, shares the windows' graphics
    // contexts; that must be asked for before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

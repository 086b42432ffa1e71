#include <QApplication>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The application remembers which mouse buttons are down. A test that
// presses a button on a control and ends without releasing it would leave
// it down for the next test, whose press the toolkit then takes for a move:
// the buttons are let go between tests, as a person's hand would.
class ReleaseHeldButtons : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        const Qt::MouseButtons held = QGuiApplication::mouseButtons();
        if (held == Qt::NoButton) return;
        QWindow window;
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
            if (held & button) QTest::mouseRelease(&window, button);
    }
};

}  // namespace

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
    ::testing::UnitTest::GetInstance()->listeners().Append(new ReleaseHeldButtons);
    return RUN_ALL_TESTS();
}

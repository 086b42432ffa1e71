// The Qt prompts stand over the window they are shown from: their boxes
// and dialogs are its children, and a form made once stands over it while
// shown, so a window manager keeps them above it.
#include "platform/prompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <functional>

namespace tav {
namespace {

// Once a dialog other than `under` is the modal window in front, hands it
// to `seen` and closes it: the prompt under test then returns.
class CloseWhenShown {
public:
    CloseWhenShown(QWidget *under, std::function<void(QWidget &)> seen) : under_(under), seen_(std::move(seen))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget *front = QApplication::activeModalWidget();
            auto *dialog = qobject_cast<QDialog *>(front);
            if (!dialog || front == under_ || !dialog->isVisible()) return;
            timer_.stop();
            seen_(*dialog);
            dialog->done(QDialog::Rejected);
        });
        timer_.start(10);
    }

private:
    QWidget *under_;
    std::function<void(QWidget &)> seen_;
    QTimer timer_;
};

void ShowActiveWindow(QWidget &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

TEST(QtPromptsOverTheirCaller, BoxesAndDialogsAreChildrenOfTheModalWindowInFront)
{
    QWidget main;
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QDialog caller;
    caller.setWindowFlag(Qt::WindowStaysOnTopHint);
    caller.setWindowModality(Qt::ApplicationModal);
    caller.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&caller));
    EXPECT_EQ(PromptParent(), &caller);

    QtPrompts qt;
    const std::vector<std::pair<const char *, std::function<void()>>> prompts = {
        {"message", [&] { qt.Message(QStringLiteral("1 个产品添加完毕！"), QString(), Icon::None); }},
        {"question", [&] { qt.Ask(QStringLiteral("?"), kPromptCaption, Buttons::YesNo, Icon::Question); }},
        {"file", [&] { qt.ChooseFile({}); }},
        {"files", [&] { qt.ChooseFiles({}); }},
        {"folder", [&] { qt.ChooseFolder(QString(), QString()); }},
        {"colour", [&] { qt.ChooseColor(Qt::red, QString()); }},
    };
    for (const auto &[name, prompt] : prompts) {
        SCOPED_TRACE(name);
        QWidget *parent = nullptr;
        bool shown = false;
        CloseWhenShown closer(&caller, [&](QWidget &dialog) {
            shown = true;
            parent = dialog.parentWidget();
        });
        prompt();
        EXPECT_TRUE(shown);
        EXPECT_EQ(parent, &caller);
    }

    // A form made once, for no window or for another one, stands over the
    // caller while it is shown, and over what it stood over before afterwards.
    for (QWidget *madeFor : {static_cast<QWidget *>(nullptr), &main}) {
        SCOPED_TRACE(madeFor ? "made for the main window" : "made for none");
        QDialog form(madeFor);
        form.winId();
        QWindow *before = form.windowHandle()->transientParent();
        QWindow *over = nullptr;
        CloseWhenShown closer(&caller, [&](QWidget &dialog) {
            if (&dialog == &form) over = form.windowHandle()->transientParent();
        });
        qt.ShowModal(form);
        EXPECT_EQ(over, caller.windowHandle());
        EXPECT_EQ(form.windowHandle()->transientParent(), before);
    }

    // The toolkit made the caller again while the form stood over it (the
    // old window's handle, and the form's link to it, are gone): the form
    // stands over the new one.
    {
        QDialog form;
        QWindow *over = nullptr;
        CloseWhenShown closer(&caller, [&](QWidget &dialog) {
            if (&dialog != &form) return;
            form.windowHandle()->setTransientParent(nullptr);
            QEvent madeAgain(QEvent::WinIdChange);
            QCoreApplication::sendEvent(&caller, &madeAgain);
            QCoreApplication::processEvents();
            over = form.windowHandle()->transientParent();
        });
        qt.ShowModal(form);
        EXPECT_EQ(over, caller.windowHandle());
    }

    // Without a modal window the prompts stand over the active window.
    caller.hide();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_EQ(PromptParent(), &main);
}

// A form sized by its own show handler, as the effect dialog is for the
// region it shows.
class SizedWhenShown : public QDialog {
public:
    explicit SizedWhenShown(QWidget *parent) : QDialog(parent) { setFixedSize(300, 290); }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        setFixedSize(300, 180);
    }
};

// Where a dialog's inside has its centre from its calling window's, while shown.
QPoint OffsetFromCentre(const QWidget &dialog, const QWidget &window)
{
    return dialog.geometry().center() - window.geometry().center();
}

// A form shown over a main window leaves the main window's children
// without windows of their own: a main window composed through OpenGL
// (the web banner's) no longer draws children that have one. Forms and
// message boxes open centred over their calling window, a form at the size
// it took as it was shown, whichever window it was made for.
TEST(QtPromptsOverTheirCaller, PromptsOpenCentredOverTheCallerAndLeaveItsChildrenAlone)
{
    QWidget main;
    auto *body = new QWidget(&main);
    body->setGeometry(0, 40, 800, 560);
    main.setGeometry(200, 100, 800, 600);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const CallingWindow calling(main);
    QtPrompts qt;

    QPoint offset(-1000, -1000);
    {
        CloseWhenShown closer(&main, [&](QWidget &box) { offset = OffsetFromCentre(box, main); });
        qt.Message(QStringLiteral("?"), QString(), Icon::None);
    }
    EXPECT_LE(offset.manhattanLength(), 1) << "message box " << offset.x() << "," << offset.y();
    for (QWidget *madeFor : {static_cast<QWidget *>(nullptr), &main}) {
        SCOPED_TRACE(madeFor ? "made for the main window" : "made for none");
        SizedWhenShown form(madeFor);
        offset = QPoint(-1000, -1000);
        CloseWhenShown closer(&main, [&](QWidget &dialog) {
            if (&dialog == &form) offset = OffsetFromCentre(form, main);
        });
        qt.ShowModal(form);
        EXPECT_LE(offset.manhattanLength(), 1) << offset.x() << "," << offset.y();
        EXPECT_FALSE(body->testAttribute(Qt::WA_NativeWindow));
        EXPECT_FALSE(body->internalWinId());
        EXPECT_FALSE(form.testAttribute(Qt::WA_Moved));  // placed anew at its next showing
    }
}

// One prompt closed and the next shown at once: no window is active until
// the window manager gives the focus back, and the next stands over the
// window the last one stood over, not over the screen.
TEST(QtPromptsOverTheirCaller, BetweenTwoPromptsTheNextStandsOverTheWindowOfTheLast)
{
    QWidget main;
    ShowActiveWindow(main);
    QtPrompts qt;
    QDialog first;
    {
        CloseWhenShown closer(&main, [](QWidget &) {});
        qt.ShowModal(first);
    }
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    EXPECT_EQ(PromptParent(), &main);
    main.hide();
    EXPECT_EQ(PromptParent(), nullptr);
}

// A step a window runs by itself calls from that window, whichever window
// is active; a modal window in front still comes first.
TEST(QtPromptsOverTheirCaller, ACallingWindowTakesThePlaceOfTheActiveOne)
{
    QWidget main, other;
    main.show();
    ShowActiveWindow(other);
    EXPECT_EQ(PromptParent(), &other);
    QtPrompts qt;
    {
        const CallingWindow calling(main);
        EXPECT_EQ(PromptParent(), &main);
        QDialog form;
        QWindow *over = nullptr;
        CloseWhenShown closer(nullptr, [&](QWidget &dialog) {
            if (&dialog == &form) over = form.windowHandle()->transientParent();
        });
        qt.ShowModal(form);
        EXPECT_EQ(over, main.windowHandle());
    }
    ShowActiveWindow(other);
    EXPECT_EQ(PromptParent(), &other);
}

}  // namespace
}  // namespace tav

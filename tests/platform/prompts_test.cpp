// The Qt prompts stand over the window they are shown from: their boxes
// and dialogs are its children, and a form made once stands over it while
// shown, so a window manager keeps them above it.
#include "platform/prompts.h"
#include "support/mouse_on_controls.h"
#include "support/prompt_placement.h"
#include "support/screen_case.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <functional>

namespace tav {
namespace {

using testing::CloseWhenShown;
using testing::OffsetFromCentre;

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

// The folder and colour choosers open centred over their calling window,
// the main window or a form in front of it, at the same place every time:
// here, and on a screen whose frames the toolkit does not know, where its
// own placing would guess a frame and open a dialog 40 pixels high.
TEST(QtPromptsOverTheirCaller, ChoosersOpenCentredOverTheCallerAtEveryShowing)
{
    if (testing::CaseScreen().isEmpty()) {
        const bool frames = false;
        testing::RunOnScreen(QSize(1024, 768),
                             "QtPromptsOverTheirCaller.ChoosersOpenCentredOverTheCallerAtEveryShowing", frames);
    }
    QWidget main;
    main.setGeometry(20, 10, 760, 580);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const CallingWindow calling(main);
    QDialog form(&main);
    form.setGeometry(60, 40, 640, 520);
    form.setWindowModality(Qt::ApplicationModal);
    QtPrompts qt;
    const std::vector<std::pair<const char *, std::function<void()>>> choosers = {
        {"folder", [&] { qt.ChooseFolder(QStringLiteral("选择文件夹"), QDir::tempPath()); }},
        {"colour", [&] { qt.ChooseColor(Qt::red, QString()); }},
    };
    for (QWidget *caller : {&main, static_cast<QWidget *>(&form)}) {
        SCOPED_TRACE(caller == &main ? "over the main window" : "over a form in front of it");
        if (caller == &form) {
            form.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        }
        for (const auto &[name, choose] : choosers) {
            SCOPED_TRACE(name);
            std::vector<QRect> places;
            for (int showing = 0; showing < 2; ++showing) {
                QPoint offset(-1000, -1000);
                CloseWhenShown closer(caller, [&](QWidget &dialog) {
                    EXPECT_EQ(dialog.parentWidget(), caller);
                    offset = OffsetFromCentre(dialog, *caller);
                    places.push_back(dialog.geometry());
                });
                choose();
                EXPECT_LE(offset.manhattanLength(), 1) << offset.x() << "," << offset.y();
            }
            ASSERT_EQ(places.size(), 2u);
            EXPECT_EQ(places[0], places[1]);
        }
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

    // A form that showed a prompt over itself (a login refusing a password):
    // once it closes, the next prompt stands over the window the form stood
    // over, not over the form, now hidden.
    ShowActiveWindow(main);
    QDialog login;
    {
        CloseWhenShown closer(&main, [&](QWidget &) {
            CloseWhenShown refusal(&login, [](QWidget &) {});
            qt.Message(QStringLiteral("用户名或密码错误"), QString(), Icon::Information);
        });
        qt.ShowModal(login);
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

// A press that opens a message, let go while the message stands (the
// release goes to the message, not to the control behind it): the press
// ends with the message. Nothing repeats, a button let go over the message
// is not clicked, and the next click acts once. (A control that has the
// focus ends its press itself when the message takes the focus; these do
// not, as tool buttons and up-down arrows take none.)
TEST(PressesHeldAcrossAPrompt, EndWithThePrompt)
{
    struct Control {
        const char *what;
        std::function<QWidget *(QWidget &, int &acts)> make;
        std::function<QPoint(QWidget *)> at;
        int actsOfThePress;
    };
    const auto button = [](bool repeating) {
        return [repeating](QWidget &window, int &acts) -> QWidget * {
            auto *b = new QPushButton(QStringLiteral("按钮"), &window);
            b->setFocusPolicy(Qt::NoFocus);
            b->setAutoRepeat(repeating);
            QObject::connect(b, &QPushButton::pressed, [] { ShowMessage(QStringLiteral("按下")); });
            QObject::connect(b, &QPushButton::clicked, [&acts] { ++acts; });
            return b;
        };
    };
    const auto centre = [](QWidget *w) { return w->rect().center(); };
    const Control controls[] = {
        {"a button", button(false), centre, 0},
        {"a repeating button", button(true), centre, 0},
        {"a slider's track",
         [](QWidget &window, int &acts) -> QWidget * {
             auto *slider = new QSlider(Qt::Horizontal, &window);
             slider->setRange(0, 100);
             QObject::connect(slider, &QSlider::valueChanged, [&acts] {
                 ++acts;
                 ShowMessage(QStringLiteral("改变"));
             });
             return slider;
         },
         [](QWidget *w) { return tav::testing::GrooveBesideHandle(*static_cast<QSlider *>(w)); }, 1}};
    for (const Control &c : controls) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.resize(240, 80);
        int acts = 0;
        QWidget *control = c.make(window, acts);
        control->setGeometry(20, 20, 200, 30);
        ShowActiveWindow(window);
        const QPoint at = c.at(control);
        ScriptedPrompts prompts;
        prompts.whileShown = [&] { tav::testing::ReleaseLeftAt(control, at); };
        tav::testing::PressLeftAt(control, at);
        prompts.whileShown = nullptr;
        // Long enough for a held control to have repeated a few times.
        QTest::qWait(control->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold) +
                     4 * control->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate));
        EXPECT_EQ(prompts.Texts().size(), 1);
        EXPECT_EQ(acts, c.actsOfThePress);
        if (auto *b = qobject_cast<QPushButton *>(control)) {
            EXPECT_FALSE(b->isDown());
        }

        tav::testing::ClickLeftAt(control, at);
        EXPECT_EQ(acts, c.actsOfThePress + 1);
        EXPECT_EQ(prompts.Texts().size(), 2);
    }
}

}  // namespace
}  // namespace tav

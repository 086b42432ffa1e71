/*
 * Supplies the InputState in force: a fake a test installed through SetInputState, else one
 * RealState made on first use. RealState asks Qt directly for buttons, modifiers and focus, and
 * watches the application's key presses, so that a Control press falling between two questions is
 * still reported once.
 */
#include "platform/input_state.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace tav {

namespace {

InputState *g_state = nullptr;

class RealState : public QObject, public InputState {
public:
    RealState()
    {
        // The filter goes in only when the application object already exists at this first use.
        if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
    }
    bool LeftButtonDown() override { return QGuiApplication::mouseButtons() & Qt::LeftButton; }
    bool ControlPressedSinceLastAsked() override
    {
        // Asking clears the flag: one press answers true once, then false until Control goes down
        // again.
        const bool was = pressed_;
        pressed_ = false;
        return was;
    }
    bool ControlDown() override { return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; }
    bool HasFocus(const QWidget *widget) override { return widget && widget->hasFocus(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Control)
            pressed_ = true;
        return QObject::eventFilter(watched, event);
    }

private:
    bool pressed_ = false;
};

}  // namespace

InputState &RealInputState()
{
    static RealState state;
    return state;
}

InputState &inputState() { return g_state ? *g_state : RealInputState(); }
void SetInputState(InputState *state) { g_state = state; }

// Keeps whatever was in force, so nested fakes restore each other in reverse order of
// construction.
FakeInputState::FakeInputState() : previous_(g_state) { SetInputState(this); }
FakeInputState::~FakeInputState() { SetInputState(previous_); }

}  // namespace tav

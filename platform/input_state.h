#pragma once
// Mouse, keyboard and focus state as handlers ask for it. Handlers ask this
// object, never the windowing system, so tests can set the state they need.
#include <QSet>

class QWidget;

namespace tav {

class InputState {
public:
    virtual ~InputState() = default;
    virtual bool LeftButtonDown() = 0;
    // True when Control went down at any time since the previous call.
    virtual bool ControlPressedSinceLastAsked() = 0;
    virtual bool ControlDown() = 0;
    virtual bool HasFocus(const QWidget *widget) = 0;
};

// The state in force: the real one unless a test installed another.
InputState &inputState();
void SetInputState(InputState *state);  // nullptr restores the real one

// The real state; installs an application event filter the first time it is
// used to notice Control presses between two questions.
InputState &RealInputState();

// For tests: plain fields, installs itself, restores the previous on destruction.
class FakeInputState : public InputState {
public:
    FakeInputState();
    ~FakeInputState() override;
    bool leftButtonDown = false;
    bool controlDown = false;
    bool controlPressed = false;
    QSet<const QWidget *> focused;

    bool LeftButtonDown() override { return leftButtonDown; }
    bool ControlPressedSinceLastAsked() override
    {
        const bool was = controlPressed;
        controlPressed = false;
        return was;
    }
    bool ControlDown() override { return controlDown; }
    bool HasFocus(const QWidget *widget) override { return focused.contains(widget); }

private:
    InputState *previous_ = nullptr;
};

}  // namespace tav

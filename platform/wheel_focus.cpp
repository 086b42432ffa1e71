/*
 * Makes the mouse wheel act on a control only while it has the focus: a filter parented to the
 * control swallows its wheel events otherwise, and the control loses wheel focus.
 */
#include "platform/wheel_focus.h"
#include "platform/input_state.h"

#include <QEvent>
#include <QWidget>

namespace tav {

namespace {

class WheelOnlyWithFocusFilter : public QObject {
public:
    explicit WheelOnlyWithFocusFilter(QWidget *control) : QObject(control), control_(control) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != control_ || event->type() != QEvent::Wheel || inputState().HasFocus(control_))
            return QObject::eventFilter(watched, event);
        // Ignored, the wheel goes on to the parent.
        event->ignore();
        return true;
    }

private:
    QWidget *control_;
};

}  // namespace

void WheelOnlyWithFocus(QWidget *control)
{
    // Only wheel focus is lowered, so a control with a weaker focus policy keeps it.
    if (control->focusPolicy() == Qt::WheelFocus) control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new WheelOnlyWithFocusFilter(control));
}

}  // namespace tav

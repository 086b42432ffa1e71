#include "platform/user_change.h"
#include "platform/input_state.h"
#include "platform/wheel_focus.h"

#include <QAbstractSlider>
#include <QMouseEvent>
#include <QSpinBox>

namespace tav {

namespace {
const char *kByCode = "tavSetByCode";
}

UserChangeGate::UserChangeGate(QWidget *control, Handler handler)
    : QObject(control), control_(control), handler_(std::move(handler))
{
    control->installEventFilter(this);
    // The wheel over a control without the focus would move it without acting.
    WheelOnlyWithFocus(control);
}

UserChangeGate *UserChangeGate::Attach(QAbstractSlider *slider, Handler handler)
{
    auto *gate = new UserChangeGate(slider, std::move(handler));
    connect(slider, &QAbstractSlider::valueChanged, gate, &UserChangeGate::Changed);
    connect(slider, &QAbstractSlider::sliderReleased, gate, &UserChangeGate::Released);
    return gate;
}

UserChangeGate *UserChangeGate::Attach(QSpinBox *box, Handler handler)
{
    auto *gate = new UserChangeGate(box, std::move(handler));
    connect(box, &QSpinBox::valueChanged, gate, &UserChangeGate::Changed);
    return gate;
}

void UserChangeGate::SetByCode(QAbstractSlider *slider, int value)
{
    slider->setProperty(kByCode, true);
    slider->setValue(value);
    slider->setProperty(kByCode, false);
}

void UserChangeGate::SetByCode(QSpinBox *box, int value)
{
    box->setProperty(kByCode, true);
    box->setValue(value);
    box->setProperty(kByCode, false);
}

void UserChangeGate::Changed(int value)
{
    if (control_->property(kByCode).toBool()) return;
    InputState &input = inputState();
    if (!input.HasFocus(control_)) return;
    if (input.LeftButtonDown()) {
        // A drag: act once when the button comes up.
        pending_ = true;
        pendingValue_ = value;
        return;
    }
    pending_ = false;
    handler_(value);
}

bool UserChangeGate::eventFilter(QObject *watched, QEvent *event)
{
    // A slider tells the end of a drag of its handle, but not the end of a
    // press on its track, nor a spin box the end of a press on its arrow: the
    // button's release on the control ends them all. The change acts once the
    // control has taken the release and stopped repeating.
    if (watched == control_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        QMetaObject::invokeMethod(this, &UserChangeGate::Released, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void UserChangeGate::Released()
{
    if (!pending_) return;
    pending_ = false;
    if (auto *slider = qobject_cast<QAbstractSlider *>(control_)) pendingValue_ = slider->value();
    handler_(pendingValue_);
}

}  // namespace tav

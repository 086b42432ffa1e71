#include "platform/key_press_delivery.h"

#include <QEvent>

namespace tav {

bool KeyPressDelivery::Further(QObject *watched, const QEvent &event)
{
    if (event.type() == QEvent::KeyRelease) {
        press_ = nullptr;
        reached_ = nullptr;
        return false;
    }
    if (event.type() != QEvent::KeyPress) return false;
    // The window system's window sees the press before the control does.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget) return false;
    const bool further = &event == press_ && reached_ && widget->isAncestorOf(reached_);
    press_ = &event;
    reached_ = widget;
    return further;
}

}  // namespace tav

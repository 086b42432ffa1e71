#include "platform/held_press.h"
#include "platform/input_state.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>

#include <utility>

namespace tav {

namespace {

bool HoldsAPress(const QObject *object)
{
    return qobject_cast<const QAbstractSlider *>(object) || qobject_cast<const QAbstractSpinBox *>(object) ||
           qobject_cast<const QAbstractButton *>(object);
}

class HeldPressWatch : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && HoldsAPress(watched))
                held_ = static_cast<QWidget *>(watched);
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) held_ = nullptr;
            break;
        case QEvent::WindowUnblocked:
            if (held_ && !inputState().LeftButtonDown()) EndLater(std::exchange(held_, nullptr));
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Queued: the modal window may have been shown from inside the press's
    // own handling, which must return before the release comes, as a release
    // never interrupts the press it ends.
    static void EndLater(QPointer<QWidget> control)
    {
        QMetaObject::invokeMethod(
            control,
            [control] {
                if (!control) return;
                const QPointF outside(-1, -1);
                QMouseEvent release(QEvent::MouseButtonRelease, outside, control->mapToGlobal(outside), Qt::LeftButton,
                                    Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(control, &release);
            },
            Qt::QueuedConnection);
    }

    QPointer<QWidget> held_;
};

}  // namespace

void EndPressesHeldAcrossModalWindows()
{
    static QPointer<HeldPressWatch> watch;
    if (watch || !QCoreApplication::instance()) return;
    watch = new HeldPressWatch;
    watch->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watch);
}

}  // namespace tav

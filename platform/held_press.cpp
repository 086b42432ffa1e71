#include "platform/held_press.h"
#include "platform/input_state.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QList>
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
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && HoldsAPress(watched)) {
                held_.removeAll(nullptr);
                held_.append(static_cast<QWidget *>(watched));
            }
            break;
        case QEvent::MouseButtonRelease:
            // The release goes to the control the press went to.
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) held_.removeAll(watched);
            break;
        case QEvent::WindowUnblocked:
            // With the button up, no press is held any longer: those still
            // waiting lost their release to the window that has gone, even
            // when the person then pressed and let go on that window (its
            // button that closed it).
            if (!inputState().LeftButtonDown())
                for (const QPointer<QWidget> &control : std::exchange(held_, {})) EndLater(control);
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
        if (!control) return;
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

    // Controls a press went to whose release has not come, in order.
    QList<QPointer<QWidget>> held_;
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

#pragma once
// A key press the focused control leaves (an arrow a list cannot use at its
// end, Up in a text box) is handed by Qt to each of its parents in turn, as
// the same event, and a filter of the application's events sees it at every
// one of them. A window whose keys come through such a filter acts on a
// press once, at its first delivery.
#include <QPointer>
#include <QWidget>

class QEvent;
class QObject;

namespace tav {

class KeyPressDelivery {
public:
    // True when the event is a key press going on to a parent of the control
    // it reached before; false for its first delivery and for any other event.
    // Every event the filter sees passes here: a key release ends the press.
    bool Further(QObject *watched, const QEvent &event);

private:
    // The press last seen and the control it reached last. A press is made
    // afresh for each key (often at the same address), so the address alone
    // does not tell a further delivery: the press must also climb from the
    // control it reached to one of its parents, with no release between.
    const QEvent *press_ = nullptr;
    QPointer<QWidget> reached_;
};

}  // namespace tav

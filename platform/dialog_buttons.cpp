#include "platform/dialog_buttons.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace tav {

namespace {

// A focused push button that is no default candidate leaves Enter to its
// dialog; the button takes it here, as a focused button always did.
class FocusedButtonTakesEnter : public QObject {
public:
    explicit FocusedButtonTakesEnter(QDialog &dialog) : QObject(&dialog), dialog_(dialog) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &dialog_ || event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        auto *focused = qobject_cast<QPushButton *>(QApplication::focusWidget());
        if (!focused || focused->window() != &dialog_ || !focused->isEnabled() || !focused->isVisible()) return false;
        focused->click();
        return true;
    }

private:
    QDialog &dialog_;
};

}  // namespace

void SetDialogDefaultButton(QDialog &dialog, QPushButton *defaultButton)
{
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        if (button->window() != &dialog) continue;  // a dialog of its own inside
        button->setAutoDefault(false);
        button->setDefault(button == defaultButton);
    }
    dialog.installEventFilter(new FocusedButtonTakesEnter(dialog));
}

}  // namespace tav

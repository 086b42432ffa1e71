#pragma once
// Looking at a dialog that the Qt prompts show, and where it stands, from
// the event loop it runs; then closing it, so that the prompt returns.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace tav::testing {

// Once a dialog other than `under` is the modal window in front, hands it
// to `seen` and closes it: the prompt under test then returns.
class CloseWhenShown {
public:
    CloseWhenShown(QWidget *under, std::function<void(QWidget &)> seen) : under_(under), seen_(std::move(seen))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget *front = QApplication::activeModalWidget();
            auto *dialog = qobject_cast<QDialog *>(front);
            if (!dialog || front == under_ || !dialog->isVisible()) return;
            timer_.stop();
            seen_(*dialog);
            dialog->done(QDialog::Rejected);
        });
        timer_.start(10);
    }

private:
    QWidget *under_;
    std::function<void(QWidget &)> seen_;
    QTimer timer_;
};

// Where a dialog's inside has its centre from its calling window's, while shown.
inline QPoint OffsetFromCentre(const QWidget &dialog, const QWidget &window)
{
    return dialog.geometry().center() - window.geometry().center();
}

}  // namespace tav::testing

#pragma once
// The next-step hint of the running program's main window, which dialogs of
// the catalogue set when they close. Each main window fills it with its own
// hint label (tavforge's LabelHelp).
#include <QPointer>
#include <QString>

class QLabel;

namespace tav {

class MainWindowHint {
public:
    virtual ~MainWindowHint() = default;
    virtual void SetHintText(const QString &text) = 0;
};

// The hint shown by a label; nothing once the label is gone.
class LabelHint final : public MainWindowHint {
public:
    explicit LabelHint(QLabel *label);
    void SetHintText(const QString &text) override;

private:
    QPointer<QLabel> label_;
};

}  // namespace tav

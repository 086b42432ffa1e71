#pragma once
// Sliders and number boxes whose value is written into a region or material
// act only when the user made the change: the control has the focus and the
// left button is up, so a drag acts once, when it ends. A change made while
// the button is down on the control (a drag, a click on a slider's track or a
// spin box's arrow, repeated while held) acts once when the button comes up,
// with the value then reached. Values set by code through SetByCode never act.
// The wheel moves the control only while it has the focus (WheelOnlyWithFocus):
// without it the control, its box and what it sets stay as they are.
#include <QObject>
#include <functional>

class QAbstractSlider;
class QAbstractSpinBox;
class QSpinBox;
class QLineEdit;
class QWidget;

namespace tav {

class UserChangeGate : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(int)>;

    // Calls handler(value) for each user change of the slider.
    static UserChangeGate *Attach(QAbstractSlider *slider, Handler handler);
    static UserChangeGate *Attach(QSpinBox *box, Handler handler);

    // Sets a value without acting on it.
    static void SetByCode(QAbstractSlider *slider, int value);
    static void SetByCode(QSpinBox *box, int value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    UserChangeGate(QWidget *control, Handler handler);
    void Changed(int value);
    void Released();

    QWidget *control_;
    Handler handler_;
    bool pending_ = false;
    int pendingValue_ = 0;
};

}  // namespace tav

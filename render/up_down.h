#pragma once
// The up-down arrows beside a number box of the render dialogs: the upper
// arrow counts up by one step, the lower one down, an arrow held down counts
// on at the style's spin-box rate, and the value stays within the range.
// A press starts from the number the box shows, so a number typed into it
// counts on from there. It takes no focus: the box keeps it. Each step
// changes the value and says so through valueChanged; values set by code
// with the signals blocked say nothing. The wheel never moves it: a control
// moves by the wheel only while it has the focus, which the arrows never
// take, so the wheel over them goes on to their parent whatever has the
// focus, their own box included.
#include <QAbstractSlider>

class QLineEdit;

namespace tav {

class TUpDown : public QAbstractSlider {
    Q_OBJECT
public:
    enum class Arrow { None, Up, Down };

    explicit TUpDown(QWidget *parent = nullptr);

    // The box whose number a press starts from (none: the value's own).
    void SetBuddy(QLineEdit *box) { buddy_ = box; }
    // Where the arrow lies on the control: the upper and the lower half.
    QRect ArrowRect(Arrow arrow) const;
    Arrow ArrowAt(QPoint point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void Repeat(bool on);
    SliderAction StepOf(Arrow arrow) const;

    QLineEdit *buddy_ = nullptr;
    Arrow pressed_ = Arrow::None;
    bool repeating_ = false;
};

}  // namespace tav

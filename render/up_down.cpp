/*
 * Splits the control into an upper and a lower arrow, steps the slider value on a left press and
 * repeats the step at the style's spin-box rate. The repeat runs only while the press stays over
 * its own arrow. pressed_ records the held arrow from press to release. repeating_ records whether
 * the repeat runs, and it decides whether the arrow is drawn sunken. A buddy box's number is taken
 * as the value just before each press steps it.
 */
#include "render/up_down.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWheelEvent>

#include <algorithm>

namespace tav {

TUpDown::TUpDown(QWidget *parent) : QAbstractSlider(parent)
{
    setOrientation(Qt::Vertical);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QRect TUpDown::ArrowRect(Arrow arrow) const
{
    // With an odd height the lower arrow gets the extra row: a height of 21 gives 10 rows up and
    // 11 down.
    const int upper = height() / 2;
    switch (arrow) {
    case Arrow::Up:
        return QRect(0, 0, width(), upper);
    case Arrow::Down:
        return QRect(0, upper, width(), height() - upper);
    case Arrow::None:
        break;
    }
    return QRect();
}

TUpDown::Arrow TUpDown::ArrowAt(QPoint point) const
{
    if (ArrowRect(Arrow::Up).contains(point)) return Arrow::Up;
    if (ArrowRect(Arrow::Down).contains(point)) return Arrow::Down;
    return Arrow::None;
}

QSize TUpDown::sizeHint() const
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return QSize(extent, 2 * extent);
}

QSize TUpDown::minimumSizeHint() const { return sizeHint(); }

QAbstractSlider::SliderAction TUpDown::StepOf(Arrow arrow) const
{
    switch (arrow) {
    case Arrow::Up:
        return SliderSingleStepAdd;
    case Arrow::Down:
        return SliderSingleStepSub;
    case Arrow::None:
        break;
    }
    return SliderNoAction;
}

void TUpDown::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (const Arrow arrow : {Arrow::Up, Arrow::Down}) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = ArrowRect(arrow);
        // A press dragged off its arrow stops repeating and is drawn raised again.
        const bool down = pressed_ == arrow && repeating_;
        button.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &painter, this);
        QStyleOption mark;
        mark.initFrom(this);
        // The glyph is inset by a fifth of the button's shorter side, at least 2: a 17 × 10 button
        // gives 2.
        const int margin = std::max(2, std::min(button.rect.width(), button.rect.height()) / 5);
        mark.rect = button.rect.adjusted(margin, margin, -margin, -margin);
        style()->drawPrimitive(arrow == Arrow::Up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                               &mark, &painter, this);
    }
}

void TUpDown::Repeat(bool on)
{
    repeating_ = on;
    if (!on) {
        setRepeatAction(SliderNoAction);
        return;
    }
    // The style's threshold delays the first repeat after the press, and the style's rate sets the
    // interval between repeats.
    setRepeatAction(StepOf(pressed_), style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, this),
                    style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, this));
}

void TUpDown::mousePressEvent(QMouseEvent *event)
{
    const Arrow arrow = ArrowAt(event->position().toPoint());
    // A second button pressed during a held press is ignored, so the held arrow's state stays as
    // it is.
    if (event->button() != Qt::LeftButton || pressed_ != Arrow::None || arrow == Arrow::None) {
        event->ignore();
        return;
    }
    event->accept();
    pressed_ = arrow;
    if (buddy_) {
        bool number = false;
        const int shown = buddy_->text().toInt(&number);
        if (number) {
            // Blocked, so taking the box's number emits no valueChanged; text that is not a number
            // leaves the value as it was.
            const QSignalBlocker quiet(this);
            setValue(shown);
        }
    }
    // The step is clamped to the range and reported through valueChanged.
    triggerAction(StepOf(arrow));
    // The step may have opened a message that took the release: the press
    // has ended, and nothing repeats.
    if (pressed_ != arrow) return;
    Repeat(true);
    update();
}

void TUpDown::mouseMoveEvent(QMouseEvent *event)
{
    if (pressed_ == Arrow::None) {
        event->ignore();
        return;
    }
    // Off its arrow a held press waits, as a held button does.
    const bool over = ArrowAt(event->position().toPoint()) == pressed_;
    // Only a change of side resets the repeat, so moves within one arrow leave it running.
    if (over != repeating_) {
        Repeat(over);
        update();
    }
}

void TUpDown::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || pressed_ == Arrow::None) {
        event->ignore();
        return;
    }
    Repeat(false);
    pressed_ = Arrow::None;
    update();
}

void TUpDown::wheelEvent(QWheelEvent *event) { event->ignore(); }

}  // namespace tav

#pragma once
// The left button on a control as a person's mouse works it: pressed and
// released at a point of the control, delivered through its window as the
// window system delivers it, so the application's button state follows the
// press, the control takes the focus by its own policy and a held press
// repeats by the control's own timers. The points come from where the style
// draws the control's parts.
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <cstdlib>

// The toolkit's test module has no mouse wheel, nor a window minimised and
// restored by the window system; these are the entries through which a
// window system hands the toolkit a wheel turn and a window's new state
// (exported, but their header is not installed).
class QWindowSystemInterface {
public:
    static bool handleWheelEvent(QWindow *window, const QPointF &local, const QPointF &global, QPoint pixelDelta,
                                 QPoint angleDelta, Qt::KeyboardModifiers mods, Qt::ScrollPhase phase,
                                 Qt::MouseEventSource source);
    struct DefaultDelivery;
    template <typename Delivery = DefaultDelivery>
    static void handleWindowStateChanged(QWindow *window, Qt::WindowStates newState, int oldState = -1);
};

namespace tav::testing {

// Notches of the mouse wheel turned with the pointer over a point of the
// control (away from the person: up), through its window as the window
// system delivers them: the toolkit gives the focus by the controls' own
// policies and passes a wheel a control ignores on to its parent.
inline void TurnWheelAt(QWidget *control, QPoint at, int notches)
{
    QWidget *window = control->window();
    ASSERT_NE(window->windowHandle(), nullptr);
    const QPoint local = control->mapTo(window, at);
    const QPoint global = control->mapToGlobal(at);
    for (int i = 0; i < std::abs(notches); ++i) {
        QWindowSystemInterface::handleWheelEvent(window->windowHandle(), local, global, QPoint(),
                                                 QPoint(0, notches > 0 ? 120 : -120), Qt::NoModifier,
                                                 Qt::NoScrollPhase, Qt::MouseEventNotSynthesized);
        QCoreApplication::processEvents();
    }
}

inline void PressLeftAt(QWidget *control, QPoint at)
{
    QWidget *window = control->window();
    ASSERT_NE(window->windowHandle(), nullptr);
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, control->mapTo(window, at));
}

inline void ReleaseLeftAt(QWidget *control, QPoint at)
{
    QWidget *window = control->window();
    ASSERT_NE(window->windowHandle(), nullptr);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, control->mapTo(window, at));
}

inline void ClickLeftAt(QWidget *control, QPoint at)
{
    PressLeftAt(control, at);
    ReleaseLeftAt(control, at);
}

// The option the slider paints itself with.
inline QStyleOptionSlider SliderOption(const QSlider &slider)
{
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.tickPosition = slider.tickPosition();
    option.tickInterval = slider.tickInterval();
    option.upsideDown = slider.orientation() == Qt::Horizontal
                            ? slider.invertedAppearance() != (option.direction == Qt::RightToLeft)
                            : !slider.invertedAppearance();
    option.direction = Qt::LeftToRight;
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.singleStep = slider.singleStep();
    option.pageStep = slider.pageStep();
    if (slider.orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    return option;
}

inline QRect SliderPart(const QSlider &slider, QStyle::SubControl part)
{
    const QStyleOptionSlider option = SliderOption(slider);
    return slider.style()->subControlRect(QStyle::CC_Slider, &option, part, &slider);
}

// A point of a horizontal slider's groove beside its handle, three
// quarters of the way from the handle to the groove's right end (towards
// the larger values), or to its left end: a press there pages the handle
// towards it, and held, pages on more than once.
inline QPoint GrooveBesideHandle(const QSlider &slider, bool towardsMaximum = true)
{
    const QRect groove = SliderPart(slider, QStyle::SC_SliderGroove);
    const QRect handle = SliderPart(slider, QStyle::SC_SliderHandle);
    const int x = towardsMaximum ? (handle.right() + 3 * groove.right()) / 4 : (3 * groove.left() + handle.left()) / 4;
    return QPoint(x, groove.center().y());
}

// Whether the larger values lie farther from the handle than the smaller.
inline bool TowardsFartherEnd(const QSlider &slider)
{
    return slider.value() - slider.minimum() <= slider.maximum() - slider.value();
}

// Whether a press held beside the handle has paged it on from where it
// stood, past the page its press moved it (the style may stop a held press
// where the handle meets the pointer, three quarters of the way to the end).
inline bool PagedOn(const QSlider &slider, int from) { return std::abs(slider.value() - from) > slider.pageStep(); }

}  // namespace tav::testing

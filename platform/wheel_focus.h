#pragma once
// The mouse wheel moves a control only while the control has the keyboard
// focus. Over a control without it (a track bar, a combo box whose choice is
// read later) the wheel leaves the control alone and goes on to the control's
// parent, so a person scrolling over a panel never moves a number or a choice
// that the program then does not apply, or applies later to something else;
// the wheel gives such a control no focus either.
class QWidget;

namespace tav {

void WheelOnlyWithFocus(QWidget *control);

}  // namespace tav

#pragma once
// A press held on a control that repeats or drags while the left button is
// down (an up-down's or a spin box's arrow, a slider's track or handle, a
// button) ends with the button's release. When the press opens a message or
// another modal window, the release comes while that window stands: the
// window system hands it to the window in front, and the control, never told,
// would go on repeating once the window has gone. So when a modal window goes
// and the left button is no longer down, every control still holding a press
// is sent the release it missed, after what the press started has returned
// (the person may have clicked the message's own button meanwhile). The
// release lies outside the control: the press ends and stops repeating, and a
// button that was let go over the message is not clicked.
namespace tav {

// Installs, once, the application's watch over held presses; it runs as the
// application object is made.
void EndPressesHeldAcrossModalWindows();

}  // namespace tav

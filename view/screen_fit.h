#pragma once
// A window's size and place on the screen it opens on.
#include <QSize>

class QWidget;

namespace tav {

// Sizes the window to `size`, no larger than its screen's available area
// leaves room for with the window's frame (as far as the window system has
// told it yet), and moves it so that its frame lies inside that area. A
// maximised or full-screen window is left as it is.
void FitWindowOnScreen(QWidget &window, QSize size);

}  // namespace tav

/*
 * Fits a window to its screen: the requested size is capped by the available area minus the frame
 * margins, kept at least 1×1, and applied if it differs. The frame's corner is then clamped into
 * the area. Maximised, full-screen and screenless windows are left alone.
 */
#include "view/screen_fit.h"

#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace tav {

void FitWindowOnScreen(QWidget &window, QSize size)
{
    if (window.isMaximized() || window.isFullScreen()) return;
    const QScreen *screen = window.screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
    const QSize room(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
    const QSize fitted = size.boundedTo(room).expandedTo(QSize(1, 1));
    if (window.size() != fitted) window.resize(fitted);
    // A window's position is its frame's corner.
    const QSize outer(fitted.width() + frame.left() + frame.right(), fitted.height() + frame.top() + frame.bottom());
    // Example: an area from 0 to 1919 and an outer width of 1000 allow x from 0 to 920, so x 1500
    // becomes 920. The max() keeps the bounds ordered when the frame is wider than the area,
    // pinning the corner to the left edge.
    const QPoint corner(std::clamp(window.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())),
                        std::clamp(window.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    if (corner != window.pos()) window.move(corner);
}

}  // namespace tav

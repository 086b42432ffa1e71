/*
 * Arithmetic for the zoomed photo view. It sizes the panel for a zoom, centres the panel, parses
 * and shows the percentage box, and maps scroll bar positions to content offsets, shifting toward
 * handles that lie outside the view at either end.
 */
#include "scene/view_zoom.h"

#include "platform/numbers.h"

#include <algorithm>
#include <cmath>

namespace tav {

QSize PanelSizeForZoom(QSize photo, float zoom)
{
    // Two pixels beyond the scaled photo, truncated: a width of 1000 at zoom 0.5 gives 502.
    return QSize(Trunc(photo.width() * static_cast<double>(zoom) + 2),
                 Trunc(photo.height() * static_cast<double>(zoom) + 2));
}

int CentredOffset(int outer, int bar, int inner)
{
    // Centres only when the bar leaves room. Example: outer 800, bar 100, inner 600 gives 350 -
    // 300 = 50.
    if (bar < outer - inner) return Trunc((outer - bar) * 0.5 - inner * 0.5);
    return 0;
}

ZoomEntry ParseZoomEntry(const QString &text)
{
    if (text.isEmpty()) return {};
    const int value = StrToInt(text);
    if (value > kZoomBoxMax || value < kZoomBoxMin) return {};
    return {ZoomEntry::Apply, value};
}

// Only digits and backspace (8) are kept.
bool ZoomBoxKeepsKey(QChar key) { return (key >= QLatin1Char('0') && key <= QLatin1Char('9')) || key == QChar(8); }

QString ZoomPercentText(float zoom)
{
    return QString::number(static_cast<long long>(std::llround(static_cast<double>(zoom) * 100.0)));
}

int ScrolledOffset(int position, int maximum, int range)
{
    if (maximum == 0) return 0;
    // Widened to 64 bits so position*range cannot overflow. Example: position 50 of maximum 100
    // with range 400 gives 200.
    return static_cast<int>(static_cast<long long>(position) * range / maximum);
}

int ScrollRange(int outer, int inner, int otherBarExtent, bool otherBarVisible)
{
    const int extra = otherBarVisible ? otherBarExtent + 2 : 0;
    return outer - inner - extra - 2;
}

int ScrolledOffsetWithHandles(int position, int minimum, int maximum, int current, int outer, int extra,
                              const std::vector<int> &handleStarts, int range)
{
    if (handleStarts.empty()) return ScrolledOffset(position, maximum, range);
    // At either end of the bar the view shifts just enough to bring the farthest handle inside it;
    // otherwise it stays at current.
    if (position == maximum) {
        const int largest = *std::max_element(handleStarts.begin(), handleStarts.end());
        if (largest > outer - extra) return current + outer - largest - extra;
        return current;
    }
    if (position == minimum) {
        const int smallest = *std::min_element(handleStarts.begin(), handleStarts.end());
        if (smallest < 0) return current - smallest;
        return current;
    }
    return ScrolledOffset(position, maximum, range);
}

}  // namespace tav

#pragma once
// The arithmetic of the view: the picture panel's size at a zoom, its centring
// in the working area, the zoom box and the scroll bars. Kept apart from the
// widgets so every rule can be checked on plain numbers.
#include <QSize>
#include <QString>
#include <vector>

namespace tav {

inline constexpr int kZoomBoxMin = 50;
inline constexpr int kZoomBoxMax = 300;

// What differs between the two main windows' views: the zoom bar's range in
// percent and the width of the right-hand panel while shown.
struct ViewLayout {
    int zoomTrackMin = 10;
    int zoomTrackMax = 300;
    int rightPanelWidth = 220;
};
// The authoring window's panel holds two product pictures of the catalogue
// tabs side by side.
inline constexpr ViewLayout kForgeViewLayout{10, 300, 290};
inline constexpr ViewLayout kDeskViewLayout{10, 200, 217};
inline const QString kZoomRangeMessage = QStringLiteral("请输入50～300之间的数字!");

// The picture panel for a photo at zoom z: trunc(size × z + 2) each way.
QSize PanelSizeForZoom(QSize photo, float zoom);

// Top (or left) of a panel of extent `inner` centred in `outer` beside a
// scroll bar of extent `bar`: trunc((outer − bar) × 0.5 − inner × 0.5) while
// the bar fits in the free room, else 0.
int CentredOffset(int outer, int bar, int inner);

// What Enter in the zoom box does with its text.
struct ZoomEntry {
    enum Kind { Refused, Apply } kind = Refused;
    int percent = 0;
};
// Empty text and values outside 50..300 are refused (the caller shows the
// message); a text that is no number throws EConvertError.
ZoomEntry ParseZoomEntry(const QString &text);

// Keys the zoom box keeps: digits and backspace.
bool ZoomBoxKeepsKey(QChar key);

// The zoom box's text for a zoom: z × 100 rounded to a whole number.
QString ZoomPercentText(float zoom);

// Panel offset for scroll position p of a bar with maximum max over a range
// (negative when the panel is larger than the view): p × range / max,
// truncated toward zero; 0 for a bar without range.
int ScrolledOffset(int position, int maximum, int range);

// Free room of a scroll direction: outer − inner − extra − 2, where extra is
// the other bar's extent + 2 while that bar is shown.
int ScrollRange(int outer, int inner, int otherBarExtent, bool otherBarVisible);

// Scrolling while perspective handles are shown: at the ends of the bar the
// panel moves only as far as brings the outermost handle into view.
// `handleStarts` are the handles' tops (or lefts) in the working area.
int ScrolledOffsetWithHandles(int position, int minimum, int maximum, int current, int outer, int extra,
                              const std::vector<int> &handleStarts, int range);

}  // namespace tav

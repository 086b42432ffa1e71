// The view's arithmetic: panel size, centring, the zoom box and scrolling.
#include "scene/view_zoom.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(ViewZoom, PanelSizeAndCentring)
{
    EXPECT_EQ(PanelSizeForZoom(QSize(800, 600), 1.5f), QSize(1202, 902));
    EXPECT_EQ(PanelSizeForZoom(QSize(801, 601), 0.1f), QSize(82, 62));
    EXPECT_EQ(PanelSizeForZoom(QSize(800, 600), 1.0f), QSize(802, 602));

    struct Case {
        int outer, bar, inner, expected;
    };
    const Case cases[] = {
        {600, 17, 402, 90},    // trunc((600 - 17) * 0.5 - 201) = 90
        {600, 17, 583, 0},     // the bar no longer fits in the free room
        {600, 17, 2002, 0},    // a panel larger than the view starts at the corner
        {601, 0, 400, 100},    // trunc(100.5)
        {600, 16, 585, 0},     // 16 < 15 fails
        {600, 14, 585, 0},     // trunc(293 - 292.5) = 0
    };
    for (const Case &c : cases) EXPECT_EQ(CentredOffset(c.outer, c.bar, c.inner), c.expected) << c.outer << " " << c.inner;
}

TEST(ViewZoom, ZoomBoxEntries)
{
    struct Case {
        QString text;
        ZoomEntry::Kind kind;
        int percent;
    };
    const Case cases[] = {
        {"", ZoomEntry::Refused, 0},  {"10", ZoomEntry::Refused, 0},   {"49", ZoomEntry::Refused, 0},
        {"50", ZoomEntry::Apply, 50}, {"150", ZoomEntry::Apply, 150}, {"300", ZoomEntry::Apply, 300},
        {"301", ZoomEntry::Refused, 0}, {"400", ZoomEntry::Refused, 0},
    };
    for (const Case &c : cases) {
        const ZoomEntry entry = ParseZoomEntry(c.text);
        EXPECT_EQ(entry.kind, c.kind) << c.text.toStdString();
        if (c.kind == ZoomEntry::Apply) {
            EXPECT_EQ(entry.percent, c.percent);
        }
    }
    EXPECT_THROW(ParseZoomEntry(QStringLiteral("1x")), EConvertError);

    EXPECT_TRUE(ZoomBoxKeepsKey(QLatin1Char('0')));
    EXPECT_TRUE(ZoomBoxKeepsKey(QLatin1Char('9')));
    EXPECT_TRUE(ZoomBoxKeepsKey(QChar(8)));
    EXPECT_FALSE(ZoomBoxKeepsKey(QLatin1Char('\r')));
    EXPECT_FALSE(ZoomBoxKeepsKey(QLatin1Char('a')));
    EXPECT_FALSE(ZoomBoxKeepsKey(QLatin1Char('-')));

    EXPECT_EQ(ZoomPercentText(1.5f), QStringLiteral("150"));
    EXPECT_EQ(ZoomPercentText(0.1f), QStringLiteral("10"));
    EXPECT_EQ(ZoomPercentText(static_cast<float>(57 * 0.01)), QStringLiteral("57"));
}

TEST(ViewZoom, ScrollingWithoutHandles)
{
    // A 2002-pixel panel in a 600-pixel view, the other bar hidden, maximum 100.
    const int range = ScrollRange(600, 2002, 17, false);
    EXPECT_EQ(range, -1404);
    EXPECT_EQ(ScrolledOffset(50, 100, range), -702);
    EXPECT_EQ(ScrolledOffset(0, 100, range), 0);
    EXPECT_EQ(ScrolledOffset(33, 100, -1404), -463);  // truncated toward zero
    EXPECT_EQ(ScrollRange(600, 2002, 17, true), -1423);
    EXPECT_EQ(ScrolledOffset(5, 0, -1404), 0);
}

TEST(ViewZoom, ScrollingWithHandlesStopsAtTheOutermostHandle)
{
    const int range = ScrollRange(600, 1202, 17, false);
    // A corner handle 80 pixels below the visible bottom: at the maximum the panel rises by exactly 80.
    EXPECT_EQ(ScrolledOffsetWithHandles(100, 0, 100, -20, 600, 0, {100, 680, 300, 40}, range), -100);
    // All handles inside: it stays.
    EXPECT_EQ(ScrolledOffsetWithHandles(100, 0, 100, -20, 600, 0, {100, 580}, range), -20);
    // The other bar shown takes its room at the bottom.
    EXPECT_EQ(ScrolledOffsetWithHandles(100, 0, 100, 0, 600, 19, {600}, range), -19);
    // At the minimum a handle above the view brings the panel down by as much.
    EXPECT_EQ(ScrolledOffsetWithHandles(0, 0, 100, -300, 600, 0, {-45, 200}, range), -255);
    EXPECT_EQ(ScrolledOffsetWithHandles(0, 0, 100, -300, 600, 0, {5, 200}, range), -300);
    // Between the ends the position decides, as without handles.
    EXPECT_EQ(ScrolledOffsetWithHandles(50, 0, 100, -300, 600, 0, {5, 200}, range), ScrolledOffset(50, 100, range));
}

}  // namespace
}  // namespace tav

/*
 * Builds the regions the renderer tests use. RectRegion makes one contour whose corners are the
 * first and last pixels of a box, with the quad set to the same corners. RingRegion adds a second
 * rectangle as a second contour. ColourDistance compares pixels by colour bytes only.
 */
#include "region_test_support.h"

#include <algorithm>
#include <cstdlib>

namespace tav::test {

namespace {

std::vector<QPoint> Corners(QRect box)
{
    // The order is top-left, top-right, bottom-right, bottom-left. QRect's right and bottom are
    // the last pixels, so QRect(10, 10, 11, 11) gives corners at 10 and 20.
    return {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
}

}  // namespace

RegionPtr RectRegion(uint8_t kind, QRect box)
{
    auto region = NewRegion();
    region->kind = kind;
    region->SetSingleContour(Corners(box));
    region->quad = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    return region;
}

RegionPtr RingRegion(uint8_t kind, QRect outer, QRect inner)
{
    auto region = RectRegion(kind, outer);
    for (const QPoint &p : Corners(inner)) region->points.push_back(p);
    // The counts are set by hand to match the eight points. Each contour end is the index of its
    // last point: 3 for the outer rectangle and 7 for the inner one.
    region->pointCount = 8;
    region->contourEnds = {3, 7};
    region->contourCount = 2;
    return region;
}

int ColourDistance(uint32_t a, uint32_t b)
{
    int worst = 0;
    // The shifts 0, 8 and 16 cover the three colour bytes and skip the top one. For example,
    // 0x102030 against 0x0F2535 gives differences 1, 5 and 5, so the result is 5.
    for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

}  // namespace tav::test

#pragma once
// Fitting a new perspective quad to a region's outline (automatic
// perspective): each side of the current quad gives a direction, the outline
// point furthest out in that direction gives a supporting line, and the four
// supporting lines meet in the new corners. A fit that no longer looks like a
// quad of the same shape is refused.
#include "scene/region.h"

#include <QPoint>
#include <array>

namespace tav {

// Out receives the fitted corners top-left, top-right, bottom-right,
// bottom-left; on false its contents are not to be used. The region is not
// changed.
bool FitQuadToRegion(const TavPolygon &region, std::array<QPoint, 4> &out);

// Index of the outline point that supports side 1..4 of the region's quad, or
// -1. For a side that is not vertical the side's slope is stored in slope; a
// vertical side leaves it unchanged.
int FindSidePoint(const TavPolygon &region, int side, float &slope);

// True when the line through the outline point (x, y) with the slope crosses
// an outline edge anywhere other than at (x, y) itself.
bool LineCutsOutline(float slope, int32_t x, int32_t y, const TavPolygon &region);

}  // namespace tav

#pragma once
// Regions for the geometry and hit tests, built from their contours.
#include "scene/region.h"

#include <QPoint>
#include <vector>

namespace tav::test {

// One contour per list, in order; contour ends and counts set.
inline RegionPtr RegionOf(const std::vector<std::vector<QPoint>> &contours)
{
    RegionPtr r = NewRegion();
    for (const auto &c : contours) {
        r->points.insert(r->points.end(), c.begin(), c.end());
        r->contourEnds.push_back(static_cast<int32_t>(r->points.size()) - 1);
    }
    r->pointCount = static_cast<int32_t>(r->points.size());
    r->contourCount = static_cast<int32_t>(r->contourEnds.size());
    return r;
}

}  // namespace tav::test

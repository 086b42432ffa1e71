#include "scene/region.h"

#include <atomic>

namespace tav {

namespace {
std::atomic<uint32_t> g_nextSerial{1};
}

RegionSerial::RegionSerial() : value(g_nextSerial++) {}

void TavPolygon::SetSingleContour(std::vector<QPoint> outline)
{
    points = std::move(outline);
    pointCount = static_cast<int32_t>(points.size());
    contourEnds = {pointCount - 1};
    contourCount = 1;
}

RegionPtr NewRegion() { return std::make_shared<TavPolygon>(); }

}  // namespace tav

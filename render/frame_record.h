#pragma once
// What a renderer remembers of the scene picture it finished last, so that
// the next edit of one region rebuilds only the area that edit can change.
//
// The picture is trusted only while nothing else has written into it (its
// cache key is unchanged), the photo and the ambient colour are those it was
// built from, and the region list holds the same plain and shadow regions in
// the same order, each but the edited one placed and cached as it was.
// Anything else (reflections of the scene, a region that is not in the list,
// a region of unknown kind) asks for the whole picture to be rebuilt.
#include "render/contours.h"
#include "scene/region.h"

#include <QImage>
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <optional>
#include <vector>

namespace tav {

class Scene;

// The pixels a region's paint may reach in a frame of the given rectangle
// (for a model also its drop shadow), and for a shadow region also the
// pixels under it that its render reads. Nothing for parts of composites.
QRect RegionFrameArea(const Scene &scene, const TavPolygon &region, QRect frame);

struct FrameRecord {
    // Of one region: what its paint depends on, and where it painted.
    struct Entry {
        uint32_t serial = 0;
        OutlineShape shape;
        int32_t offsetX = 0;
        int32_t offsetY = 0;
        qint64 cachedKey = 0;
        // Of models and picture models only: what else their paint depends on.
        std::vector<int64_t> looks;
        QRect area;
        bool operator==(const Entry &) const = default;
    };
    bool valid = false;
    qint64 frameKey = 0;
    qint64 backgroundKey = 0;
    uint32_t ambientColour = 0;
    bool shadowsEnabled = true;
    std::vector<Entry> entries;
};

// The record of a pass that has just built `frame` from the scene; not valid
// when the scene holds a region whose painted area is not followed here.
FrameRecord RecordFrame(const Scene &scene, const QImage &frame);

// Whether a repaint of the region may be cut to the area being rebuilt: a
// plain or shadow region's repaint only copies its cache through its
// coverage, which gives each pixel the same value however little is painted.
// A model's repaint reads and darkens what lies under it, so it is painted
// whole.
bool RepaintsClipped(const TavPolygon &region);

// The area to rebuild after an edit of the region at `editedIndex` when only
// it (and, unless it is a shadow region itself, every shadow region after
// it) is rendered: what is rendered, and every region reaching into the area
// whose repaint cannot be cut to it, lie wholly inside it, so painting the
// regions over the photo within the area gives the picture a full rebuild
// would. The area is the union of those regions' rectangles, not their
// bounding box: two edits far apart rebuild two patches. Nothing when the
// frame cannot be trusted.
std::optional<QRegion> DirtyFrameArea(const FrameRecord &record, const Scene &scene, const QImage &frame,
                                    const RegionPtr &edited, int editedIndex);

}  // namespace tav

#pragma once
// The stored form of a region: the 1220-byte record that template documents
// and model files write. Reference stored carry no meaning in files except the
// parent slot (parent's list index + 1); the blob lengths tell how many bytes
// of texture and light map follow the record.
#include "platform/bytes.h"
#include "scene/region.h"

namespace tav {

constexpr int kRegionRecordBytes = 1220;

// What a stored record says beyond the region itself.
struct StoredRegionSlots {
    uint32_t textureLength = 0;
    uint32_t lightMapLength = 0;
    uint32_t parentIndexPlus1 = 0;  // 0: no parent
};

void WriteRegionRecord(ByteWriter &out, const TavPolygon &region, const StoredRegionSlots &stored);
// Reads one current-layout record into a new region (no points, contour ends
// or pictures yet; those follow the record in documents).
RegionPtr ReadRegionRecord(ByteReader &in, StoredRegionSlots &stored);

}  // namespace tav

#pragma once
// Region records of every document version. The record grew over sixteen
// versions; each older layout is the first N bytes of the current one (the two
// oldest hold their numbers in 24.8 fixed point and their name one byte on).
// A reader takes one layout with the outline points and contour ends that
// follow it; an upgrader gives the current record with defaults for every
// field the layout lacks. Template documents and model files choose both by
// the header's version byte (RecordLayoutBytes).
#include "platform/bytes.h"
#include "scene/region_record.h"

#include <QPoint>
#include <cstdint>

namespace tav {

// One region entry as a layout stored it. The region holds the fields of the
// layout over the record defaults; `layoutBytes` says which fields those are.
struct StoredPolygon {
    RegionPtr region;
    StoredRegionSlots record;
    int layoutBytes = kRegionRecordBytes;
};

// 24.8 fixed point of versions 1 and 2. Keeps the old converter's quirk that
// stored files depend on: a value whose top four bits are all 1 is taken as
// negative by subtracting 0xFFFFFF, not 0x1000000.
int32_t FixedToInt(uint32_t value);
QPoint FixedPointToPoint(uint32_t x, uint32_t y);

// Record bytes of the layout that a version byte names (compared unsigned):
// 1..5 each, 6-7, 8..11 each, 12-15; 0 and 16 up read the current layout.
int RecordLayoutBytes(uint8_t version);
bool IsFixedPointLayout(uint8_t version);

// Reads a record of `layoutBytes` with its outline and contour ends. Counts
// are checked against the bytes left and the contours must be well formed
// (at least one, ends rising strictly, the last at point count - 1); a
// record that breaks this throws StreamError before anything large is made.
StoredPolygon ReadPolygonLayout(ByteReader &in, int layoutBytes, bool fixedPoint);
// The current record from an older one: defaults for what its layout lacks.
RegionPtr UpgradePolygon(const StoredPolygon &old);
// Reader and upgrader chosen by the version byte.
StoredPolygon ReadRegionEntry(ByteReader &in, uint8_t version);

StoredPolygon ReadPolygonV1(ByteReader &in);
StoredPolygon ReadPolygonV2(ByteReader &in);
StoredPolygon ReadPolygonV3(ByteReader &in);
StoredPolygon ReadPolygonV4(ByteReader &in);
StoredPolygon ReadPolygonV5(ByteReader &in);
StoredPolygon ReadPolygonV6(ByteReader &in);
StoredPolygon ReadPolygonV8(ByteReader &in);
StoredPolygon ReadPolygonV9(ByteReader &in);
StoredPolygon ReadPolygonV10(ByteReader &in);
StoredPolygon ReadPolygonV11(ByteReader &in);
StoredPolygon ReadPolygonV12(ByteReader &in);
StoredPolygon ReadPolygonV16(ByteReader &in);

RegionPtr UpgradePolygonV1(const StoredPolygon &old);
RegionPtr UpgradePolygonV2(const StoredPolygon &old);
RegionPtr UpgradePolygonV3(const StoredPolygon &old);
RegionPtr UpgradePolygonV4(const StoredPolygon &old);
RegionPtr UpgradePolygonV5(const StoredPolygon &old);
RegionPtr UpgradePolygonV6(const StoredPolygon &old);
RegionPtr UpgradePolygonV8(const StoredPolygon &old);
RegionPtr UpgradePolygonV9(const StoredPolygon &old);
RegionPtr UpgradePolygonV10(const StoredPolygon &old);
RegionPtr UpgradePolygonV11(const StoredPolygon &old);
RegionPtr UpgradePolygonV12(const StoredPolygon &old);

}  // namespace tav

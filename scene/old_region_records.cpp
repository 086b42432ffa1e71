/*
 * Reads region entries of every record layout and lifts them to the current record.
 * ReadRegionEntry picks the layout size and number form from the version byte. ReadPolygonLayout
 * pads the layout's bytes with the tail of a default record so the current record reader can take
 * them, converts 24.8 numbers for the two oldest layouts, then reads and checks the outline that
 * follows. UpgradePolygon copies onto a new region only the fields that layout held. The default
 * record is built once and shared by every read.
 */
#include "scene/old_region_records.h"

#include "platform/gbk.h"

namespace tav {

namespace {

constexpr int kNameOffset = 0;
constexpr int kFixedNameBytes = kRegionNameBytes - 1;  // the name starts one byte on

// Layout sizes by the offset of the first field each layout lacks.
constexpr int kLayoutV1 = 112;
constexpr int kLayoutV2 = 116;
constexpr int kLayoutV3 = 120;
constexpr int kLayoutV4 = 124;
constexpr int kLayoutV5 = 1148;
constexpr int kLayoutV6 = 1152;
constexpr int kLayoutV8 = 1180;
constexpr int kLayoutV9 = 1184;
constexpr int kLayoutV10 = 1188;
constexpr int kLayoutV11 = 1192;
constexpr int kLayoutV12 = 1212;

// The stored form of a new record: what a layout's missing bytes are read as.
const QByteArray &DefaultRecordBytes()
{
    // Written from a fresh region and built on first use, so every field a short layout lacks
    // reads back as the value NewRegion gives it.
    static const QByteArray bytes = [] {
        ByteWriter w;
        WriteRegionRecord(w, *NewRegion(), StoredRegionSlots{});
        return w.Data();
    }();
    return bytes;
}

// Converts the counts, sizes and quad corners in place; brightness only when the layout reaches
// it, since a version-1 layout ends where brightness would begin. Example: 0x00000A80 becomes 10,
// with the fraction dropped.
void ConvertFixedPoint(TavPolygon &r, bool hasBrightness)
{
    auto fix = [](int32_t v) { return FixedToInt(static_cast<uint32_t>(v)); };
    r.pointCount = fix(r.pointCount);
    r.realWidth = fix(r.realWidth);
    r.realHeight = fix(r.realHeight);
    r.contourCount = fix(r.contourCount);
    if (hasBrightness) r.brightness = fix(r.brightness);
    for (QPoint &p : r.quad) p = FixedPointToPoint(static_cast<uint32_t>(p.x()), static_cast<uint32_t>(p.y()));
}

void ReadOutline(ByteReader &in, TavPolygon &r, bool fixedPoint)
{
    // A negative point count or no contour throws before anything is sized. A point count of 0
    // also throws below, since the first end must exceed -1 while the last must equal -1.
    if (r.pointCount < 0 || r.contourCount < 1)
        throw StreamError(QStringLiteral("bad point or contour count"));
    // Each point takes two 4-byte numbers and each contour end takes one, so 4 points in 1 contour
    // need 4*8 + 1*4 = 36 bytes. Need throws when fewer remain, so a huge count never reaches
    // resize.
    const qsizetype needed = static_cast<qsizetype>(r.pointCount) * 8 + static_cast<qsizetype>(r.contourCount) * 4;
    in.Need(needed);
    auto number = [&]() -> int32_t {
        const uint32_t v = in.U32();
        return fixedPoint ? FixedToInt(v) : static_cast<int32_t>(v);
    };
    r.points.resize(static_cast<size_t>(r.pointCount));
    for (QPoint &p : r.points) {
        // x is read into its own variable because the order in which function arguments are
        // evaluated is unspecified, and QPoint(number(), number()) could swap the coordinates.
        const int32_t x = number();
        p = QPoint(x, number());
    }
    r.contourEnds.resize(static_cast<size_t>(r.contourCount));
    int32_t previous = -1;
    for (int32_t &end : r.contourEnds) {
        end = number();
        // Example: 4 points as one contour need the ends {3}; contours of 3 and 4 points need {2,
        // 6} with a point count of 7.
        if (end <= previous) throw StreamError(QStringLiteral("contour ends do not rise"));
        previous = end;
    }
    if (previous != r.pointCount - 1) throw StreamError(QStringLiteral("last contour end is not the last point"));
}

}  // namespace

int32_t FixedToInt(uint32_t value)
{
    // The shift drops the 8 fraction bits. Example: 0xFFFFFE00 gives whole 0xFFFFFE = 16777214;
    // its top four bits are all set, so the result is 16777214 - 16777215 = -1.
    const auto whole = static_cast<int32_t>(value >> 8);
    if ((value >> 28) == 0xF) return whole - 0xFFFFFF;
    return whole;
}

QPoint FixedPointToPoint(uint32_t x, uint32_t y) { return QPoint(FixedToInt(x), FixedToInt(y)); }

int RecordLayoutBytes(uint8_t version)
{
    switch (version) {
    case 1: return kLayoutV1;
    case 2: return kLayoutV2;
    case 3: return kLayoutV3;
    case 4: return kLayoutV4;
    case 5: return kLayoutV5;
    case 6:
    case 7: return kLayoutV6;
    case 8: return kLayoutV8;
    case 9: return kLayoutV9;
    case 10: return kLayoutV10;
    case 11: return kLayoutV11;
    case 12:
    case 13:
    case 14:
    case 15: return kLayoutV12;
    default: return kRegionRecordBytes;
    }
}

bool IsFixedPointLayout(uint8_t version) { return version == 1 || version == 2; }

StoredPolygon ReadPolygonLayout(ByteReader &in, int layoutBytes, bool fixedPoint)
{
    // The stored bytes come first, then the default record from the layout's end on, so the
    // full-length record reads each missing field as its default.
    QByteArray record = in.Bytes(layoutBytes);
    const QByteArray &defaults = DefaultRecordBytes();
    record.append(defaults.mid(layoutBytes));

    StoredPolygon out;
    out.layoutBytes = layoutBytes;
    ByteReader fields(record);
    out.region = ReadRegionRecord(fields, out.record);
    TavPolygon &r = *out.region;
    if (fixedPoint) {
        // The 24.8 layouts keep their name one byte later, so it is decoded again from there. The
        // conversion runs before ReadOutline because its checks need whole counts.
        r.name = FromGbkField(record.constData() + kNameOffset + 1, kFixedNameBytes);
        ConvertFixedPoint(r, layoutBytes >= kLayoutV2);
    }
    ReadOutline(in, r, fixedPoint);
    return out;
}

RegionPtr UpgradePolygon(const StoredPolygon &old)
{
    const TavPolygon &o = *old.region;
    const int n = old.layoutBytes;
    // A full-length record is already current, so the same region pointer is returned rather than
    // a copy.
    if (n >= kRegionRecordBytes) return old.region;
    // Geometry is present in every layout; the other fields are copied only from the first layout
    // size that holds them, and anything not copied keeps the NewRegion default.
    RegionPtr r = NewRegion();
    r->name = o.name;
    r->pointCount = o.pointCount;
    r->realWidth = o.realWidth;
    r->realHeight = o.realHeight;
    r->points = o.points;
    r->quad = o.quad;
    r->texture = o.texture;
    r->contourEnds = o.contourEnds;
    r->contourCount = o.contourCount;
    if (n >= kLayoutV2) r->brightness = o.brightness;
    if (n >= kLayoutV4) r->reflection = o.reflection;
    if (n >= kLayoutV5) r->partsInfo = o.partsInfo;
    if (n >= kLayoutV6) r->blur = o.blur;
    if (n >= kLayoutV8) {
        r->kind = o.kind;
        r->offsetX = o.offsetX;
        r->offsetY = o.offsetY;
        r->lightMap = o.lightMap;
        r->scaleX = o.scaleX;
        r->scaleY = o.scaleY;
    }
    if (n >= kLayoutV10) r->mixFlag = o.mixFlag;
    if (n >= kLayoutV12) {
        r->meshFlag = o.meshFlag;
        r->shadowOffsetX = o.shadowOffsetX;
        r->shadowOffsetY = o.shadowOffsetY;
        r->shadowBlur = o.shadowBlur;
        r->shadowColor = o.shadowColor;
    }
    return r;
}

StoredPolygon ReadRegionEntry(ByteReader &in, uint8_t version)
{
    StoredPolygon entry = ReadPolygonLayout(in, RecordLayoutBytes(version), IsFixedPointLayout(version));
    // The blob lengths and the parent travel in the stored record; a layout without
    // them leaves them 0.
    entry.region = UpgradePolygon(entry);
    // Marks the entry as current, so a later UpgradePolygon on it returns the region as it stands.
    entry.layoutBytes = kRegionRecordBytes;
    return entry;
}

// Only the two oldest layouts use 24.8 numbers. Version 7 has no reader of its own because it
// shares the V6 layout.
StoredPolygon ReadPolygonV1(ByteReader &in) { return ReadPolygonLayout(in, kLayoutV1, true); }
StoredPolygon ReadPolygonV2(ByteReader &in) { return ReadPolygonLayout(in, kLayoutV2, true); }
StoredPolygon ReadPolygonV3(ByteReader &in) { return ReadPolygonLayout(in, kLayoutV3, false); }
StoredPolygon ReadPolygonV4(ByteReader &in) { return ReadPolygonLayout(in, kLayoutV4, false); }
StoredPolygon ReadPolygonV5(ByteReader &in) { return ReadPolygonLayout(in, kLayoutV5, false); }
StoredPolygon ReadPolygonV6(ByteReader &in) { return ReadPolygonLayout(in, kLayoutV6, false); }
StoredPolygon ReadPolygonV8(ByteReader &in) { return ReadPolygonLayout(in, kLayoutV8, false); }
StoredPolygon ReadPolygonV9(ByteReader &in) { return ReadPolygonLayout(in, kLayoutV9, false); }
StoredPolygon ReadPolygonV10(ByteReader &in) { return ReadPolygonLayout(in, kLayoutV10, false); }
StoredPolygon ReadPolygonV11(ByteReader &in) { return ReadPolygonLayout(in, kLayoutV11, false); }
StoredPolygon ReadPolygonV12(ByteReader &in) { return ReadPolygonLayout(in, kLayoutV12, false); }
StoredPolygon ReadPolygonV16(ByteReader &in) { return ReadPolygonLayout(in, kRegionRecordBytes, false); }

// Every upgrader is the same UpgradePolygon; the layout comes from the entry's layoutBytes, not
// from the function's name.
RegionPtr UpgradePolygonV1(const StoredPolygon &old) { return UpgradePolygon(old); }
RegionPtr UpgradePolygonV2(const StoredPolygon &old) { return UpgradePolygon(old); }
RegionPtr UpgradePolygonV3(const StoredPolygon &old) { return UpgradePolygon(old); }
RegionPtr UpgradePolygonV4(const StoredPolygon &old) { return UpgradePolygon(old); }
RegionPtr UpgradePolygonV5(const StoredPolygon &old) { return UpgradePolygon(old); }
RegionPtr UpgradePolygonV6(const StoredPolygon &old) { return UpgradePolygon(old); }
RegionPtr UpgradePolygonV8(const StoredPolygon &old) { return UpgradePolygon(old); }
RegionPtr UpgradePolygonV9(const StoredPolygon &old) { return UpgradePolygon(old); }
RegionPtr UpgradePolygonV10(const StoredPolygon &old) { return UpgradePolygon(old); }
RegionPtr UpgradePolygonV11(const StoredPolygon &old) { return UpgradePolygon(old); }
RegionPtr UpgradePolygonV12(const StoredPolygon &old) { return UpgradePolygon(old); }

}  // namespace tav

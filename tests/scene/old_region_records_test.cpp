/*
 * Checks how region entries of every file version are read: the record size each version uses, the
 * defaults for fields past that size, the 24.8 fixed-point layouts of versions 1 and 2, and the
 * counts and contour ends that are refused. Entries are built by cutting a current record to a
 * version's size and appending the points and contour ends, which is what the entry reader expects
 * after the record.
 */
#include "scene/old_region_records.h"

#include <gtest/gtest.h>

using namespace tav;

namespace {

// A region whose every field differs from the record defaults.
RegionPtr Sample()
{
    // Each field is set away from its default, so a field that a version does not hold shows as
    // the default.
    RegionPtr r = NewRegion();
    r->name = QStringLiteral("墙面");
    r->SetSingleContour({QPoint(1, 2), QPoint(30, 2), QPoint(30, 40)});
    r->realWidth = 6000;
    r->realHeight = 3000;
    r->quad = {QPoint(1, 2), QPoint(30, 2), QPoint(30, 40), QPoint(1, 40)};
    r->brightness = 25;
    r->reflection = 40;
    r->partsInfo = QStringLiteral("PartsName=地砖&PartsNumber=A1");
    r->blur = 12;
    r->kind = kPictureModel;
    r->offsetX = 7;
    r->offsetY = -3;
    r->scaleX = 150;
    r->scaleY = 80;
    // The defaults are 1 for both flags, so 0 marks a value that was read.
    r->mixFlag = 0;
    r->meshFlag = 0;
    r->shadowOffsetX = 4;
    r->shadowOffsetY = 6;
    r->shadowBlur = 8;
    r->shadowColor = 0x123456;
    r->bump = 2;
    r->highlightRadius = 300;
    return r;
}

// The first layoutBytes of the current record, then the points and ends.
QByteArray EntryBytes(const TavPolygon &r, int layoutBytes, const StoredRegionSlots &stored = {})
{
    // The tail holds each point as two int32 values and then each contour end; Sample's three
    // points and one end add 28 bytes.
    ByteWriter w;
    WriteRegionRecord(w, r, stored);
    QByteArray bytes = w.Data().left(layoutBytes);
    ByteWriter tail;
    for (const QPoint &p : r.points) {
        tail.I32(p.x());
        tail.I32(p.y());
    }
    for (int32_t e : r.contourEnds) tail.I32(e);
    return bytes + tail.Data();
}

// Puts v in the upper 24 bits with a zero fraction: Fixed(10) is 0xA00.
uint32_t Fixed(int v) { return static_cast<uint32_t>(v) << 8; }

}  // namespace

TEST(FixedPoint, KeepsTheOldConverterQuirk)
{
    const struct {
        uint32_t stored;
        int32_t value;
    } cases[] = {
        {0x00000A80, 10}, {0x0001F400, 500}, {0xFFFFFF00, 0}, {0xFFFFFE80, -1}, {0x80000000, 8388608},
        {0xF0000000, 0xF00000 - 0xFFFFFF}, {0x00000000, 0},
    };
    // The whole part is the top 24 bits and the fraction is dropped. Whole parts from 0xF00000
    // upward have 0xFFFFFF subtracted, so 0xFFFFFF gives 0 and 0xFFFFFE gives -1, while 0x800000
    // stays positive.
    for (const auto &c : cases) EXPECT_EQ(FixedToInt(c.stored), c.value) << std::hex << c.stored;
    EXPECT_EQ(FixedPointToPoint(0xFFFFFE80, 0x0001F400), QPoint(-1, 500));
}

TEST(OldRegionRecords, EveryVersionReadsItsLayoutWithDefaults)
{
    const struct {
        unsigned version;
        int bytes;
    } layouts[] = {
        {0, 1220},  {3, 120},   {4, 124},   {5, 1148},  {6, 1152},  {7, 1152},  {8, 1180},
        {9, 1184},  {10, 1188}, {11, 1192}, {12, 1212}, {13, 1212}, {14, 1212}, {15, 1212},
        {16, 1220}, {17, 1220}, {255, 1220},
    };
    const RegionPtr sample = Sample();
    // Texture length 111, light map length 222 and parent index plus 1 of 3, checked against the
    // values read.
    const StoredRegionSlots stored{111, 222, 3};
    for (const auto &l : layouts) {
        SCOPED_TRACE(l.version);
        ASSERT_EQ(RecordLayoutBytes(static_cast<uint8_t>(l.version)), l.bytes);
        // The trailing bytes let the test check that the reader stops after the entry: for 1220
        // bytes, at 1220 + 24 + 4 = 1248.
        const QByteArray bytes = EntryBytes(*sample, l.bytes, stored) + QByteArray("tail");
        ByteReader in(bytes);
        const StoredPolygon e = ReadRegionEntry(in, static_cast<uint8_t>(l.version));
        EXPECT_EQ(in.Position(), l.bytes + 3 * 8 + 4);
        const TavPolygon &r = *e.region;
        const int n = l.bytes;
        EXPECT_EQ(r.name, sample->name);
        EXPECT_EQ(r.points, sample->points);
        EXPECT_EQ(r.contourEnds, sample->contourEnds);
        EXPECT_EQ(r.quad, sample->quad);
        // These fields lie within even the smallest layout of 120 bytes.
        EXPECT_EQ(r.realWidth, 6000);
        EXPECT_EQ(r.brightness, 25);
        EXPECT_EQ(e.record.textureLength, 111u);
        EXPECT_EQ(r.reflection, n >= 124 ? 40 : 0);
        EXPECT_EQ(r.partsInfo, n >= 1148 ? sample->partsInfo : QString());
        EXPECT_EQ(r.blur, n >= 1152 ? 12 : 0);
        EXPECT_EQ(r.kind, n >= 1180 ? kPictureModel : kPlainRegion);
        EXPECT_EQ(r.offsetX, n >= 1180 ? 7 : 0);
        // Fields past the layout take their defaults: 100 for scaling, 1 for the flags, 10 for
        // shadow offset and blur, 0x808080 for shadow color, and 0 for the rest.
        EXPECT_EQ(r.scaleX, n >= 1180 ? 150 : 100);
        EXPECT_EQ(r.scaleY, n >= 1180 ? 80 : 100);
        EXPECT_EQ(e.record.lightMapLength, n >= 1180 ? 222u : 0u);
        EXPECT_EQ(r.mixFlag, n >= 1188 ? 0 : 1);
        EXPECT_EQ(e.record.parentIndexPlus1, n >= 1192 ? 3u : 0u);
        EXPECT_EQ(r.meshFlag, n >= 1212 ? 0 : 1);
        EXPECT_EQ(r.shadowOffsetX, n >= 1212 ? 4 : 10);
        EXPECT_EQ(r.shadowBlur, n >= 1212 ? 8 : 10);
        EXPECT_EQ(r.shadowColor, n >= 1212 ? 0x123456u : 0x808080u);
        EXPECT_EQ(r.bump, n >= 1220 ? 2 : 0);
        EXPECT_EQ(r.highlightRadius, n >= 1220 ? 300 : 0);
        // Only the picture lengths are read here, never the pictures.
        EXPECT_TRUE(r.texture.isNull());
    }
}

TEST(OldRegionRecords, FixedPointLayouts)
{
    for (unsigned version : {1u, 2u}) {
        SCOPED_TRACE(version);
        const int n = RecordLayoutBytes(static_cast<uint8_t>(version));
        ByteWriter w;
        // A name length byte of 4, then "Wall" with its terminator, zero-padded to 52 bytes. Then
        // come the point count in fixed point, width, height, 4 zero bytes, eight quad coordinates
        // i*10 and 8 zero bytes.
        w.U8(4);
        w.Raw("Wall", 5);
        w.Zeros(52 - w.Size());
        w.U32(0x00000400);  // 4 points
        w.U32(Fixed(6000));
        w.U32(Fixed(3000));
        w.Zeros(4);
        for (int i = 0; i < 8; ++i) w.U32(Fixed(i * 10));
        w.Zeros(8);
        w.U32(0x00000100);  // 1 contour
        // Only version 2 carries brightness, and it is the last field of the record.
        if (version == 2) w.U32(Fixed(-5));
        ASSERT_EQ(w.Size(), n);
        // Fixed-point x,y pairs decode to (0,10), (-1,500), (3,4) and (5,6).
        const uint32_t points[] = {0xFFFFFF00, 0x00000A80, 0xFFFFFE80, 0x0001F400, Fixed(3), Fixed(4), Fixed(5), Fixed(6)};
        for (uint32_t v : points) w.U32(v);
        w.U32(Fixed(3));
        ByteReader in(w.Data());
        const StoredPolygon e = ReadRegionEntry(in, static_cast<uint8_t>(version));
        EXPECT_TRUE(in.AtEnd());
        const TavPolygon &r = *e.region;
        EXPECT_EQ(r.name, QStringLiteral("Wall"));
        EXPECT_EQ(r.pointCount, 4);
        EXPECT_EQ(r.contourCount, 1);
        EXPECT_EQ(r.realWidth, 6000);
        // The last quad coordinate pair is i = 6 and 7, times 10.
        EXPECT_EQ(r.quad[3], QPoint(60, 70));
        EXPECT_EQ(r.points, (std::vector<QPoint>{{0, 10}, {-1, 500}, {3, 4}, {5, 6}}));
        EXPECT_EQ(r.contourEnds, std::vector<int32_t>{3});
        // Fixed(-5) is 0xFFFFFB00: whole part 0xFFFFFB, less 0xFFFFFF.
        EXPECT_EQ(r.brightness, version == 2 ? -4 : 0);
        EXPECT_EQ(e.record.textureLength, 0u);
    }
}

TEST(OldRegionRecords, BadCountsAndContoursAreRefused)
{
    const struct {
        const char *what;
        int32_t pointCount;
        int32_t contourCount;
        std::vector<int32_t> ends;
    } cases[] = {
        {"negative points", -1, 1, {2}},
        {"no contour", 3, 0, {}},
        {"negative contours", 3, -2, {2}},
        {"ends fall", 3, 2, {2, 1}},
        {"ends repeat", 3, 2, {1, 1}},
        {"last end short", 3, 1, {1}},
        {"last end past the points", 3, 1, {3}},
        {"counts past the data", 0x10000000, 1, {0x10000000 - 1}},
    };
    // Each case breaks one rule for three points: counts are not negative, at least one contour
    // exists, ends strictly rise, and the last end is the last point index, 2.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RegionPtr r = NewRegion();
        r->points = {QPoint(0, 0), QPoint(1, 0), QPoint(1, 1)};
        r->contourEnds = c.ends;
        r->pointCount = c.pointCount;
        r->contourCount = c.contourCount;
        ByteWriter w;
        WriteRegionRecord(w, *r, {});
        for (const QPoint &p : r->points) {
            w.I32(p.x());
            w.I32(p.y());
        }
        for (int32_t e : c.ends) w.I32(e);
        ByteReader in(w.Data());
        // 0x10000000 points would need far more bytes than follow, so the entry is refused rather
        // than read.
        EXPECT_THROW(ReadRegionEntry(in, 16), StreamError);
    }
}

TEST(OldRegionRecords, NamedReadersAndUpgraders)
{
    const RegionPtr sample = Sample();
    const QByteArray bytes = EntryBytes(*sample, 1152);
    ByteReader in(bytes);
    // Reads the 1152-byte layout and records that size.
    const StoredPolygon old = ReadPolygonV6(in);
    EXPECT_EQ(old.layoutBytes, 1152);
    const RegionPtr r = UpgradePolygonV6(old);
    EXPECT_EQ(r->blur, 12);
    // The upgrade keeps fields within that layout, such as blur, and gives later ones their
    // defaults: a plain region and a mesh flag of 1.
    EXPECT_EQ(r->kind, kPlainRegion);
    EXPECT_EQ(r->meshFlag, 1);
    EXPECT_TRUE(in.AtEnd());
}

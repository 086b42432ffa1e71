/*
 * Writes and reads a region as the fixed 1220-byte document record, with each field at the offset
 * noted beside its write. Where the record holds references to outline points, texture, contour
 * ends, light map and cached picture, zeros are written. The block lengths and the parent's index
 * come from StoredRegionSlots rather than the region. The reader mirrors the writer field for
 * field and skip for skip, so a change to one must be matched in the other.
 */
#include "scene/region_record.h"

namespace tav {

void WriteRegionRecord(ByteWriter &out, const TavPolygon &r, const StoredRegionSlots &stored)
{
    const qsizetype start = out.Size();
    // The name takes a 50-byte GBK field, so its text holds at most 49 bytes.
    out.GbkField(r.name, kRegionNameBytes);  // 0
    out.Zeros(2);                            // 50 padding
    out.I32(r.pointCount);                   // 52
    out.I32(r.realWidth);                    // 56
    out.I32(r.realHeight);                   // 60
    out.Zeros(4);                            // 64 outline points (reference)
    for (const QPoint &p : r.quad) {         // 68
        out.I32(p.x());
        out.I32(p.y());
    }
    out.Zeros(4);                            // 100 texture (reference)
    out.Zeros(4);                            // 104 contour ends (reference)
    out.I32(r.contourCount);                 // 108
    out.I32(r.brightness);                   // 112
    // The length comes from the caller's slots, not from the texture image.
    out.U32(stored.textureLength);            // 116
    out.I32(r.reflection);                   // 120
    out.GbkField(r.partsInfo, kPartsInfoBytes);  // 124
    out.I32(r.blur);                         // 1148
    out.U8(r.kind);                          // 1152
    out.Zeros(3);
    out.I32(r.offsetX);                      // 1156
    out.I32(r.offsetY);                      // 1160
    out.Zeros(4);                            // 1164 light map (reference)
    out.U32(stored.lightMapLength);           // 1168
    out.I32(r.scaleX);                       // 1172
    out.I32(r.scaleY);                       // 1176
    out.Zeros(4);                            // 1180 cached picture (reference)
    out.U8(r.mixFlag);                       // 1184
    out.Zeros(3);
    // The parent is written from the slots; r.parent itself is not written.
    out.U32(stored.parentIndexPlus1);         // 1188
    out.U8(r.meshFlag);                      // 1192
    out.Zeros(3);
    out.I32(r.shadowOffsetX);                // 1196
    out.I32(r.shadowOffsetY);                // 1200
    out.I32(r.shadowBlur);                   // 1204
    out.U32(r.shadowColor);                  // 1208
    out.I32(r.bump);                         // 1212
    out.I32(r.highlightRadius);              // 1216
    // In debug builds, this checks that the fields add up to exactly one record.
    Q_ASSERT(out.Size() - start == kRegionRecordBytes);
}

RegionPtr ReadRegionRecord(ByteReader &in, StoredRegionSlots &stored)
{
    // The whole record is requested before any field is read.
    in.Need(kRegionRecordBytes);
    // The new region gets a fresh serial. Points, texture, contour ends, light map and parent are
    // not in the record and stay empty.
    auto r = NewRegion();
    r->name = in.GbkField(kRegionNameBytes);
    in.Skip(2);
    r->pointCount = in.I32();
    r->realWidth = in.I32();
    r->realHeight = in.I32();
    in.Skip(4);
    for (QPoint &p : r->quad) {
        // The x value is read in its own statement because the evaluation order of two in.I32()
        // calls inside one constructor call is unspecified.
        const int32_t x = in.I32();
        p = QPoint(x, in.I32());
    }
    // These 8 bytes are the texture and contour-end reference words at offsets 100 and 104.
    in.Skip(8);
    r->contourCount = in.I32();
    r->brightness = in.I32();
    stored.textureLength = in.U32();
    r->reflection = in.I32();
    r->partsInfo = in.GbkField(kPartsInfoBytes);
    r->blur = in.I32();
    r->kind = in.U8();
    in.Skip(3);
    r->offsetX = in.I32();
    r->offsetY = in.I32();
    in.Skip(4);
    stored.lightMapLength = in.U32();
    r->scaleX = in.I32();
    r->scaleY = in.I32();
    in.Skip(4);
    r->mixFlag = in.U8();
    in.Skip(3);
    stored.parentIndexPlus1 = in.U32();
    r->meshFlag = in.U8();
    in.Skip(3);
    r->shadowOffsetX = in.I32();
    r->shadowOffsetY = in.I32();
    r->shadowBlur = in.I32();
    r->shadowColor = in.U32();
    r->bump = in.I32();
    r->highlightRadius = in.I32();
    // The lengths and parent slot read into stored are left for the caller to use.
    return r;
}

}  // namespace tav

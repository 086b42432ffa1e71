/*
 * Converts groups and lamp lights between their in-memory form and stored records, and writes and
 * reads those records field by field. Groups are stored by list index. This means
 * GroupToStoredRecord and GroupFromStoredRecord rely on the scene's list order at the moment they
 * run.
 */
#include "scene/stored_records.h"
#include "scene/scene.h"

namespace tav {

SGroupPL GroupToStoredRecord(const Scene &scene, const TavGroupPL &group)
{
    SGroupPL out;
    out.name = group.name;
    out.indices.reserve(group.members.size());
    for (const RegionRef &m : group.members)
        out.indices.push_back(static_cast<uint32_t>(scene.FindRegionIndex(m)));
    return out;
}

std::unique_ptr<TavGroupPL> GroupFromStoredRecord(const Scene &scene, const SGroupPL &record)
{
    auto group = std::make_unique<TavGroupPL>();
    for (uint32_t stored : record.indices) {
        // The cast turns 0xFFFFFFFF back into -1. Such entries, and indices past the list, are
        // dropped before the two-member test.
        const auto index = static_cast<int32_t>(stored);
        if (index >= 0 && index < scene.RegionCount()) group->members.push_back(scene.RegionAt(index));
    }
    if (group->members.size() < 2) return nullptr;
    group->name = record.name;
    return group;
}

void WriteStoredGroup(ByteWriter &out, const SGroupPL &record)
{
    out.GbkField(record.name, kGroupNameStoredBytes);
    out.I32(static_cast<int32_t>(record.indices.size()));
    // Zeros fill the reference slot: 52 + 4 + 4 = 60 bytes (kStoredGroupBytes) before the indices.
    out.Zeros(4);
    for (uint32_t i : record.indices) out.U32(i);
}

SGroupPL ReadStoredGroup(ByteReader &in)
{
    SGroupPL out;
    out.name = in.GbkField(kGroupNameStoredBytes);
    const int32_t count = in.I32();
    in.Skip(4);
    if (count < 0) throw StreamError(QStringLiteral("negative group member count"));
    in.Need(static_cast<qsizetype>(count) * 4);
    out.indices.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) out.indices.push_back(in.U32());
    return out;
}

void WriteStoredLight(ByteWriter &out, const SLightObject &l)
{
    out.I32(l.reserved);
    out.U8(l.on);
    // Padding after the flag: 4+1+3+8+8+4+4+4+8+4 = 48 bytes, kStoredLightBytes.
    out.Zeros(3);
    out.F64(l.glowRadius);
    out.F64(l.radius);
    out.U32(l.color);
    out.I32(l.x);
    out.I32(l.y);
    // reserved2 is cut or zero-padded to exactly eight bytes, which keeps each written record at
    // 48 bytes.
    QByteArray reserved = l.reserved2.left(8);
    reserved.append(8 - reserved.size(), '\0');
    out.Bytes(reserved);
    out.U32(l.owner);
}

SLightObject ReadStoredLight(ByteReader &in)
{
    in.Need(kStoredLightBytes);
    SLightObject l;
    l.reserved = in.I32();
    l.on = in.U8();
    in.Skip(3);
    l.glowRadius = in.F64();
    l.radius = in.F64();
    l.color = in.U32();
    l.x = in.I32();
    l.y = in.I32();
    l.reserved2 = in.Bytes(8);
    l.owner = in.U32();
    return l;
}

SLightObject CopyStoredLight(const TLightObject &light, uint32_t ownerIndexPlus1)
{
    SLightObject s;
    s.reserved = light.reserved;
    s.on = light.on ? 1 : 0;
    s.glowRadius = light.glowRadius;
    s.radius = light.radius;
    s.color = light.color;
    s.x = light.x;
    s.y = light.y;
    s.reserved2 = light.reserved2;
    s.owner = ownerIndexPlus1;
    return s;
}

std::unique_ptr<TLightObject> LightFieldsFromStored(const SLightObject &record)
{
    auto light = std::make_unique<TLightObject>();
    light->reserved = record.reserved;
    light->on = record.on != 0;
    light->glowRadius = record.glowRadius;
    light->radius = record.radius;
    light->color = record.color;
    light->x = record.x;
    light->y = record.y;
    light->reserved2 = record.reserved2;
    return light;
}

}  // namespace tav

#pragma once
// Stored forms of groups and lamp lights, and the conversion of a group
// between its members and their list indices.
#include "platform/bytes.h"
#include "scene/side_records.h"

#include <memory>

namespace tav {

class Scene;

SGroupPL GroupToStoredRecord(const Scene &scene, const TavGroupPL &group);
// The members found at the stored indices (repeats kept); none when fewer than two.
std::unique_ptr<TavGroupPL> GroupFromStoredRecord(const Scene &scene, const SGroupPL &record);

void WriteStoredGroup(ByteWriter &out, const SGroupPL &record);
// The member count is checked against the bytes left before anything is allocated.
SGroupPL ReadStoredGroup(ByteReader &in);

void WriteStoredLight(ByteWriter &out, const SLightObject &light);
SLightObject ReadStoredLight(ByteReader &in);
// The stored fields of a light; the owner is the owner's list index + 1.
SLightObject CopyStoredLight(const TLightObject &light, uint32_t ownerIndexPlus1);
// A light with the stored fields over its defaults; no owner, no glow sprite yet.
std::unique_ptr<TLightObject> LightFieldsFromStored(const SLightObject &record);

}  // namespace tav

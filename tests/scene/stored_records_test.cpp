/*
 * Checks how groups and lights become stored records, bytes and records again. A group's members
 * become region indices. Its bytes are a 52-byte name field, a count and one index per member. On
 * reading into a scene, indices that no longer fit are dropped, and a group left with one member
 * is not made.
 */
#include "scene/scene.h"
#include "scene/stored_records.h"

#include <gtest/gtest.h>

using namespace tav;

namespace {
// Appends n fresh regions named r0, r1 and so on.
void Fill(Scene &scene, int n)
{
    for (int i = 0; i < n; ++i) scene.AppendRegion(NewRegion(), QStringLiteral("r%1").arg(i));
}
}  // namespace

TEST(StoredGroup, LayoutAndMembersByIndex)
{
    Scene big;
    Fill(big, 8);
    TavGroupPL group;
    group.name = QStringLiteral("墙面组");
    group.members = {big.RegionAt(3), big.RegionAt(7)};
    auto stranger = NewRegion();
    group.members.push_back(stranger);
    const SGroupPL stored = GroupToStoredRecord(big, group);
    // The stranger is not in the scene, so it is stored as 0xFFFFFFFF.
    EXPECT_EQ(stored.indices, (std::vector<uint32_t>{3, 7, 0xFFFFFFFFu}));

    ByteWriter w;
    WriteStoredGroup(w, stored);
    // The name field takes 52 bytes, the I32 count sits at offset 52, four zero bytes follow, then
    // 4 bytes per index: 60 + 3 * 4 = 72.
    ASSERT_EQ(w.Size(), 60 + 3 * 4);
    ByteReader in(w.Data());
    in.Seek(52);
    EXPECT_EQ(in.I32(), 3);
    in.Seek(0);
    const SGroupPL back = ReadStoredGroup(in);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(back.name, group.name);

    // Read into a scene of five regions only region 3 remains: no group.
    Scene small;
    Fill(small, 5);
    EXPECT_EQ(GroupFromStoredRecord(small, back), nullptr);
}

TEST(StoredGroup, RepeatsKeptAndBadIndicesSkipped)
{
    Scene scene;
    Fill(scene, 4);
    SGroupPL stored;
    stored.name = QString(51, QLatin1Char('g'));
    // With four regions, 0xFFFFFFFF and 4 are skipped while the repeated 1 is kept, leaving three
    // members.
    stored.indices = {1, 1, 2, 0xFFFFFFFFu, 4};
    ByteWriter w;
    WriteStoredGroup(w, stored);
    ByteReader in(w.Data());
    const auto group = GroupFromStoredRecord(scene, ReadStoredGroup(in));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->name.size(), 51);
    ASSERT_EQ(group->members.size(), 3u);
    EXPECT_EQ(group->members[0].lock(), scene.RegionAt(1));
    EXPECT_EQ(group->members[1].lock(), scene.RegionAt(1));
    EXPECT_EQ(group->members[2].lock(), scene.RegionAt(2));
}

TEST(StoredGroup, CountsAreCheckedAgainstTheBytesLeft)
{
    // Each count asks for more indices than the single U32 that follows, so reading must throw
    // rather than run past the end.
    for (int32_t count : {-1, 1000000, 0x7FFFFFFF}) {
        ByteWriter w;
        w.GbkField(QStringLiteral("g"), 52);
        w.I32(count);
        w.Zeros(4);
        w.U32(1);
        ByteReader in(w.Data());
        EXPECT_THROW(ReadStoredGroup(in), StreamError) << count;
    }
}

TEST(StoredLight, FortyEightBytesAtTheirOffsets)
{
    TLightObject light;
    light.on = false;
    light.glowRadius = 400.0;
    light.radius = 2000.0;
    light.color = 0x00123456;
    light.x = 17;
    light.y = -3;
    const SLightObject s = CopyStoredLight(light, 4);
    ByteWriter w;
    WriteStoredLight(w, s);
    ASSERT_EQ(w.Size(), 48);
    ByteReader in(w.Data());
    EXPECT_EQ(in.I32(), 0);
    EXPECT_EQ(in.U8(), 0);
    // For this light, which is off, the I32 at offset 0 and the byte at offset 4 both read 0; the
    // two doubles start at offset 8.
    in.Seek(8);
    EXPECT_EQ(in.F64(), 400.0);
    EXPECT_EQ(in.F64(), 2000.0);
    EXPECT_EQ(in.U32(), 0x00123456u);
    EXPECT_EQ(in.I32(), 17);
    EXPECT_EQ(in.I32(), -3);
    in.Seek(44);
    EXPECT_EQ(in.U32(), 4u);
    in.Seek(0);
    const SLightObject back = ReadStoredLight(in);
    EXPECT_EQ(back.owner, 4u);
    EXPECT_EQ(back.radius, 2000.0);

    // The values a default-constructed record starts with.
    const SLightObject fresh;
    EXPECT_EQ(fresh.on, 1);
    EXPECT_EQ(fresh.glowRadius, 200.0);
    EXPECT_EQ(fresh.radius, 1000.0);
    EXPECT_EQ(fresh.color, 0x0000FFFFu);
}

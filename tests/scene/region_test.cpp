/*
 * Tests the region record. Covered are its defaults, the fixed 1220-byte layout written by
 * WriteRegionRecord and read back by ReadRegionRecord, and cloning. Further tests cover normalized
 * model copies and picture quads, and the index arithmetic linking a parent to its parts in the
 * scene list. Scene removal and Clear must drop the side records and expire weak references.
 * MakeRegion puts points on the diagonal and splits them evenly into contours, and I32At reads a
 * 32-bit integer at a byte offset.
 */
#include "platform/bytes.h"
#include "platform/gbk.h"
#include "scene/region_ops.h"
#include "scene/region_record.h"
#include "scene/scene.h"

#include <gtest/gtest.h>

using namespace tav;

namespace {

RegionPtr MakeRegion(const QString &name, int contours, int points, uint8_t kind = kModelRegion)
{
    auto r = NewRegion();
    r->name = name;
    r->kind = kind;
    for (int i = 0; i < points; ++i) r->points.emplace_back(i, i);
    r->pointCount = points;
    // Each contour end is points * c / contours - 1, so the last one is always points - 1. With 26
    // points and 6 contours the ends are 3, 7, 12, 16, 20 and 25.
    for (int c = 1; c <= contours; ++c) r->contourEnds.push_back(points * c / contours - 1);
    r->contourCount = contours;
    return r;
}

int32_t I32At(const QByteArray &b, int offset)
{
    ByteReader r(b);
    r.Seek(offset);
    return r.I32();
}

}  // namespace

TEST(Region, NewRecordHasTheDefaults)
{
    TavPolygon r;
    EXPECT_EQ(r.kind, kPlainRegion);
    EXPECT_EQ(r.scaleX, 100);
    EXPECT_EQ(r.scaleY, 100);
    EXPECT_EQ(r.mixFlag, 1);
    EXPECT_EQ(r.meshFlag, 1);
    EXPECT_EQ(r.shadowOffsetX, 10);
    EXPECT_EQ(r.shadowOffsetY, 10);
    EXPECT_EQ(r.shadowBlur, 10);
    EXPECT_EQ(r.shadowColor, 0x808080u);
    EXPECT_EQ(r.bump, 0);
    EXPECT_EQ(r.highlightRadius, 0);
    EXPECT_TRUE(r.texture.isNull() && r.lightMap.isNull() && r.cached.isNull());
    EXPECT_FALSE(r.HasParent());
    // Each construction takes a fresh serial, so two records never share one.
    EXPECT_NE(TavPolygon().serial.value, r.serial.value);
}

TEST(Region, StoredRecordHasTheFixedLayoutAndReadsBackEqual)
{
    TavPolygon r;
    r.name = QStringLiteral("客厅墙面");
    r.pointCount = 7;
    r.realWidth = 6000;
    r.realHeight = 3000;
    r.quad = {QPoint(1, 2), QPoint(3, 4), QPoint(5, 6), QPoint(7, 8)};
    r.contourCount = 2;
    r.brightness = -35;
    r.reflection = 44;
    r.partsInfo = QStringLiteral("PartsName=砖&PartsNumber=A1");
    r.blur = 12;
    r.kind = kShadowRegion;
    r.offsetX = -30;
    r.offsetY = 31;
    r.scaleX = 150;
    r.scaleY = 80;
    r.mixFlag = 0;
    r.meshFlag = 0;
    r.shadowOffsetX = 9;
    r.shadowOffsetY = -9;
    r.shadowBlur = 3;
    r.shadowColor = 0x0000FF;
    r.bump = 2;
    r.highlightRadius = 250;

    ByteWriter w;
    // The three slot values land at offsets 116 (111), 1168 (222) and 1188 (5), as checked below.
    WriteRegionRecord(w, r, {111, 222, 5});
    const QByteArray b = w.Data();
    ASSERT_EQ(b.size(), 1220);
    EXPECT_EQ(b.left(8), ToGbk(r.name));
    EXPECT_EQ(b[8], 0);
    // The quad's four corners are stored as x, y pairs from offset 68 to 96.
    struct Field { int offset; int32_t value; } fields[] = {
        {52, 7}, {56, 6000}, {60, 3000}, {64, 0}, {68, 1}, {72, 2}, {92, 7}, {96, 8}, {100, 0}, {104, 0},
        {108, 2}, {112, -35}, {116, 111}, {120, 44}, {1148, 12}, {1156, -30}, {1160, 31}, {1164, 0},
        {1168, 222}, {1172, 150}, {1176, 80}, {1180, 0}, {1188, 5}, {1196, 9}, {1200, -9}, {1204, 3},
        {1208, 0xFF}, {1212, 2}, {1216, 250},
    };
    for (const auto &f : fields) EXPECT_EQ(I32At(b, f.offset), f.value) << "offset " << f.offset;
    // "PartsName=砖&PartsNumber=A1" is 27 GBK bytes, as 砖 takes two, and a zero byte follows it.
    EXPECT_EQ(b.mid(124, 27), ToGbk(r.partsInfo));
    EXPECT_EQ(b[124 + 27], 0);
    // The kind is one byte at 1152, followed by three zero bytes. Colour 0x0000FF appears at 1208
    // as 0xFF.
    EXPECT_EQ(static_cast<uint8_t>(b[1152]), kShadowRegion);
    EXPECT_EQ(b[1184], 0);
    EXPECT_EQ(b[1192], 0);
    EXPECT_EQ(b.mid(1153, 3), QByteArray(3, '\0'));

    ByteReader in(b);
    StoredRegionSlots stored;
    const RegionPtr back = ReadRegionRecord(in, stored);
    EXPECT_EQ(in.Position(), 1220);
    EXPECT_EQ(stored.textureLength, 111u);
    EXPECT_EQ(stored.lightMapLength, 222u);
    EXPECT_EQ(stored.parentIndexPlus1, 5u);
    ByteWriter again;
    WriteRegionRecord(again, *back, stored);
    // Writing the read record with the same slots reproduces every byte.
    EXPECT_EQ(again.Data(), b);
    EXPECT_EQ(back->name, r.name);
    EXPECT_EQ(back->partsInfo, r.partsInfo);

    ByteReader shortInput(b.left(1219));
    // One byte short of a record makes the reader throw StreamError.
    EXPECT_THROW(ReadRegionRecord(shortInput, stored), StreamError);
}

TEST(Region, OverlongTextsAreCutToTheirFields)
{
    TavPolygon r;
    // 25 two-byte characters come back as 24, so the name is cut on a whole character. partsInfo
    // is cut to 1023 characters, and the record stays 1220 bytes.
    r.name = QString(25, QChar(0x58C1));      // 50 GBK bytes
    r.partsInfo = QString(1030, QLatin1Char('x'));
    ByteWriter w;
    WriteRegionRecord(w, r, {});
    ASSERT_EQ(w.Size(), 1220);
    ByteReader in(w.Data());
    StoredRegionSlots stored;
    const RegionPtr back = ReadRegionRecord(in, stored);
    EXPECT_EQ(back->name, QString(24, QChar(0x58C1)));
    EXPECT_EQ(back->partsInfo.size(), 1023);
}

TEST(Region, CloneOwnsItsArraysAndPictures)
{
    auto r = MakeRegion(QStringLiteral("a"), 1, 4, kPlainRegion);
    r->texture = NewScenePicture(4, 4);
    r->lightMap = NewScenePicture(2, 2);
    const RegionPtr copy = CloneRegion(*r);
    // The clone gets its own serial, its own point array and its own pixels. Writes to it leave
    // the source's (0, 0) point and white pixel alone, and no cached image is carried over.
    EXPECT_NE(copy->serial.value, r->serial.value);
    EXPECT_FALSE(copy->texture.isNull());
    EXPECT_FALSE(copy->lightMap.isNull());
    EXPECT_TRUE(copy->cached.isNull());
    copy->points[0] = QPoint(99, 99);
    copy->texture.setPixel(0, 0, 0);
    EXPECT_EQ(r->points[0], QPoint(0, 0));
    EXPECT_EQ(r->texture.pixel(0, 0), 0xFFFFFFFFu);

    auto picture = MakeRegion(QStringLiteral("p"), 1, 4, kPictureModel);
    picture->texture = NewModelPicture(5, 3);
    const RegionPtr pc = CloneRegion(*picture);
    EXPECT_EQ(pc->texture.format(), QImage::Format_ARGB32);
    EXPECT_EQ(pc->texture.size(), QSize(5, 3));
    // A picture model's clone keeps ARGB32 and its size in separate pixel memory.
    EXPECT_NE(pc->texture.constBits(), picture->texture.constBits());
}

TEST(Region, NormalizedModelCopyAndPictureQuad)
{
    auto m = MakeRegion(QStringLiteral("m"), 1, 3);
    m->points = {QPoint(10, 20), QPoint(40, 25), QPoint(15, 60)};
    m->offsetX = 30;
    m->offsetY = -12;
    m->scaleX = 150;
    m->scaleY = 80;
    // The copy has offset 0, scale 100 and a quad equal to the points' bounding box (10..40,
    // 20..60). The source keeps its offset and scale.
    const TavPolygon n = NormalizeModelCopy(*m);
    EXPECT_EQ(n.offsetX, 0);
    EXPECT_EQ(n.scaleX, 100);
    EXPECT_EQ(n.scaleY, 100);
    EXPECT_EQ(n.quad, (std::array<QPoint, 4>{QPoint(10, 20), QPoint(40, 20), QPoint(40, 60), QPoint(10, 60)}));
    EXPECT_EQ(m->offsetX, 30);
    EXPECT_EQ(m->scaleX, 150);

    // A picture model with fewer than four points: only its own points change.
    auto p = MakeRegion(QStringLiteral("p"), 1, 2, kPictureModel);
    p->texture = NewModelPicture(8, 6);
    NormalizeModelCopy(*p);
    // For an 8-wide texture the two points become (0, 0) and (7, 0), the first corners of the
    // picture's outline.
    EXPECT_EQ(p->points, (std::vector<QPoint>{QPoint(0, 0), QPoint(7, 0)}));

    p->texture = NewModelPicture(200, 100);
    p->scaleX = p->scaleY = 50;
    SetPictureModelQuad(*p);
    // A 200 x 100 texture at 50 percent scale gives a quad of 100 x 50. A region that is not a
    // picture model keeps its quad.
    EXPECT_EQ(p->quad, (std::array<QPoint, 4>{QPoint(0, 0), QPoint(100, 0), QPoint(100, 50), QPoint(0, 50)}));
    TavPolygon plain;
    plain.quad = {QPoint(1, 1), QPoint(2, 1), QPoint(2, 2), QPoint(1, 2)};
    const auto before = plain.quad;
    SetPictureModelQuad(plain);
    EXPECT_EQ(plain.quad, before);
}

TEST(Region, CompositeRelations)
{
    Scene scene;
    auto parent = MakeRegion(QStringLiteral("sofa"), 6, 26);
    auto a = MakeRegion(QStringLiteral("A"), 2, 10);
    auto b = MakeRegion(QStringLiteral("B"), 1, 4);
    auto c = MakeRegion(QStringLiteral("C"), 3, 12);
    auto lone = MakeRegion(QStringLiteral("lone"), 1, 3);
    // The parts' 10 + 4 + 12 points and 2 + 1 + 3 contours make up the parent's 26 and 6. The lone
    // region between parts counts toward neither.
    for (auto &part : {a, b, c}) part->parent = parent;
    scene.AppendRegion(parent);
    scene.AppendRegion(a);
    scene.AppendRegion(lone);
    scene.AppendRegion(b);
    scene.AppendRegion(c);

    EXPECT_EQ(ChildPointOffset(scene, *a), 0);
    EXPECT_EQ(ChildPointOffset(scene, *b), 10);
    EXPECT_EQ(ChildPointOffset(scene, *c), 14);
    EXPECT_EQ(ChildContourOffset(scene, *a), 0);
    EXPECT_EQ(ChildContourOffset(scene, *b), 2);
    EXPECT_EQ(ChildContourOffset(scene, *c), 3);
    EXPECT_EQ(ChildIndexInParent(scene, *c), 2);
    // The result is the scene index of the owning part: contour 2 belongs to B at index 3, and
    // contours 3 to 5 belong to C at index 4.
    EXPECT_EQ(ChildOfContourIndex(scene, parent.get(), 2), 3);  // B
    EXPECT_EQ(ChildOfContourIndex(scene, parent.get(), 5), 4);  // C
    EXPECT_EQ(ChildOfContourIndex(scene, parent.get(), 6), -1);
    EXPECT_EQ(ChildOfContourIndex(scene, lone.get(), 0), -1);
    EXPECT_EQ(ChildPointOffset(scene, *lone), -1);
    EXPECT_EQ(ChildIndexInParent(scene, *lone), -1);
}

TEST(Scene, RemovingRegionsDropsReferencesAndSideRecords)
{
    Scene scene;
    std::vector<int> removedAt;
    QObject::connect(&scene, &Scene::regionRemoved, [&](int i) { removedAt.push_back(i); });
    auto plain = MakeRegion(QStringLiteral("wall"), 1, 4, kPlainRegion);
    auto lamp = MakeRegion(QStringLiteral("lamp"), 1, 4, kPictureModel);
    scene.AppendRegion(plain);
    scene.AppendRegion(lamp);

    auto mesh = std::make_unique<TavPolygonMesh>();
    mesh->owner = plain;
    scene.meshes.push_back(std::move(mesh));
    auto ex = std::make_unique<TavPolygonEx>();
    ex->owner = lamp;
    ex->anglePictures = {NewModelPicture(2, 2), NewModelPicture(2, 2), NewModelPicture(2, 2)};
    lamp->texture = ex->anglePictures[1];
    scene.angleRecords.push_back(std::move(ex));
    auto light = std::make_unique<TLightObject>();
    light->owner = lamp;
    scene.lamps.push_back(std::move(light));
    EXPECT_EQ(scene.FindMeshIndex(plain.get()), 0);
    EXPECT_EQ(scene.FindPolygonExIndex(plain.get()), -1);
    EXPECT_EQ(scene.FindMeshIndex(lamp.get()), -1);

    RegionRef undoTarget = lamp;
    scene.CurrentRegion = lamp;
    // Dropping the test's strong reference leaves the scene as the only owner, so removal can
    // expire the weak references.
    lamp.reset();
    scene.RemoveRegion(scene.RegionAt(1));
    EXPECT_EQ(removedAt, std::vector<int>{1});
    EXPECT_TRUE(undoTarget.expired());
    EXPECT_TRUE(scene.CurrentRegion.expired());
    // Removing the lamp also removed its angle record and its light object.
    EXPECT_TRUE(scene.angleRecords.empty());
    EXPECT_TRUE(scene.lamps.empty());

    // A region that is not in the list: nothing happens.
    auto stranger = MakeRegion(QStringLiteral("x"), 1, 3);
    // A region not in the list changes nothing and emits no regionRemoved.
    scene.RemoveRegion(stranger);
    EXPECT_EQ(scene.RegionCount(), 1);
    EXPECT_EQ(removedAt.size(), 1u);

    scene.undoStack.push_back(std::make_unique<UndoObject>());
    // Clear empties the regions, meshes and undo stack together.
    scene.Clear();
    EXPECT_EQ(scene.RegionCount(), 0);
    EXPECT_TRUE(scene.meshes.empty());
    EXPECT_TRUE(scene.undoStack.empty());
}

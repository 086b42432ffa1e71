/*
 * Exercises the template document reader and writer end to end. A scene is saved to bytes or a
 * file, read into a fresh scene and compared field by field. Hand-built and truncated documents
 * check that each version reads only the sections it has, that references which no longer fit are
 * dropped, and that a refused document raises one prompt and leaves the open scene, its undo steps
 * and its path as they were. Further cases cover failed saves, the burn-in question and colour
 * kept over repeated JPEG round trips.
 */
#include "document_fixture.h"
#include "platform/prompts.h"
#include "scene/angle_block.h"
#include "scene/lamp_kinds.h"
#include "scene/old_region_records.h"
#include "scene/stored_records.h"
#include "scene/pattern_file.h"
#include "scene/template_document.h"
#include "support/jpeg_form.h"
#include "support/picture_colour.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace tav;
using namespace tav::testing;

namespace {

// The prompt text that damaged and truncated documents must raise; prompt texts below are compared
// with it.
const QString kBad = QStringLiteral("文件格式不正确");

// Rules every scene keeps, whatever a document did to it.
void ExpectConsistent(const Scene &scene)
{
    // Used after reads so that a reader which half-builds links between regions, meshes, angle
    // records, lamps and groups is caught.
    for (const RegionPtr &r : scene.Regions()) {
        // A plain region has a mesh exactly when its meshFlag is 0.
        if (r->kind == kPlainRegion) {
            EXPECT_EQ(r->meshFlag == 0, scene.MeshOf(r.get()) != nullptr);
        }
        // The current index must lie inside the picture list, and the picture at that index must
        // be the region's own texture.
        if (const TavPolygonEx *a = scene.AngleRecordOf(r.get())) {
            ASSERT_GE(a->currentIndex, 0);
            ASSERT_LT(a->currentIndex, static_cast<int>(a->anglePictures.size()));
            EXPECT_EQ(a->anglePictures[static_cast<size_t>(a->currentIndex)], r->texture);
        }
        // A parent must still be in the scene and must be a model region.
        if (RegionPtr p = r->Parent()) {
            EXPECT_TRUE(scene.Contains(p.get()));
            EXPECT_EQ(p->kind, kModelRegion);
        }
        // The stored counts must agree with the vectors they describe.
        EXPECT_EQ(r->pointCount, static_cast<int>(r->points.size()));
        EXPECT_EQ(r->contourCount, static_cast<int>(r->contourEnds.size()));
    }
    for (const auto &m : scene.meshes) EXPECT_TRUE(scene.Contains(m->owner.lock().get()));
    // Every lamp's owner must be alive, in this scene and a lamp model.
    for (const auto &l : scene.lamps) {
        RegionPtr owner = l->owner.lock();
        ASSERT_TRUE(owner && scene.Contains(owner.get()));
        EXPECT_TRUE(IsLampModel(*owner));
    }
    for (const auto &g : scene.groups)
        for (const RegionRef &m : g->members) EXPECT_TRUE(scene.Contains(m.lock().get()));
    // No undo step may remain; a loaded document starts with an empty history.
    EXPECT_TRUE(scene.undoStack.empty());
}

// Compares regions from two different scenes: pictures by size only, and the parent by name, since
// each scene holds its own parent objects.
void ExpectSameRegion(const TavPolygon &a, const TavPolygon &b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.points, b.points);
    EXPECT_EQ(a.contourEnds, b.contourEnds);
    EXPECT_EQ(a.quad, b.quad);
    EXPECT_EQ(a.realWidth, b.realWidth);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.partsInfo, b.partsInfo);
    EXPECT_EQ(a.blur, b.blur);
    EXPECT_EQ(a.offsetX, b.offsetX);
    EXPECT_EQ(a.offsetY, b.offsetY);
    EXPECT_EQ(a.scaleX, b.scaleX);
    EXPECT_EQ(a.meshFlag, b.meshFlag);
    EXPECT_EQ(a.texture.size(), b.texture.size());
    EXPECT_EQ(a.lightMap.size(), b.lightMap.size());
    EXPECT_EQ(a.Parent() ? a.Parent()->name : QString(), b.Parent() ? b.Parent()->name : QString());
}

// An 8 x 8 blue JPEG in stored form, ending in ToBlob's trailing 0xFF.
QByteArray Background() { return ToBlob(EncodeJpeg(Picture(8, 8, Qt::blue))); }

}  // namespace

TEST(TemplateDocument, EveryBlockSavesAndReloadsEqual)
{
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    Scene scene;
    FillEverything(scene);
    FakeServices services;
    const QString path = dir.filePath(QStringLiteral("全部.tav"));
    ASSERT_TRUE(SaveTemplateDocument(scene, services, path));
    EXPECT_EQ(scene.documentPath, path);
    const QByteArray first = ReadAll(path);
    // A second save gives the same bytes, even though the first save set the document path.
    ASSERT_TRUE(SaveTemplateDocument(scene, services, path));
    EXPECT_EQ(ReadAll(path), first);

    // Header.
    ByteReader head(first);
    // The header holds the four signature bytes, version 16 at offset 4, the background length at
    // 8, a 1 at 12 and the region count, 6, at 16. The background blob starts at 20 and ends in
    // 0xFF.
    EXPECT_EQ(head.Bytes(4), QByteArray("vat."));
    EXPECT_EQ(head.U8(), 16);
    head.Seek(8);
    const uint32_t backgroundLength = head.U32();
    EXPECT_EQ(head.U8(), 1);
    head.Seek(16);
    EXPECT_EQ(head.I32(), 6);
    head.Seek(20 + backgroundLength - 1);
    EXPECT_EQ(head.U8(), 0xFF);

    // Walk to the picture model: its block is 3, 1, then pictures 0 and 2.
    for (int i = 0; i < 3; ++i) {
        // Regions 0 to 2 are walked as record, texture and light map, with each picture's length
        // taken from the record.
        const StoredPolygon e = ReadRegionEntry(head, 16);
        head.Skip(e.record.textureLength);
        head.Skip(e.record.lightMapLength);
        // Region 0 carries a 3 x 2 mesh of two U32 sizes and 16 bytes per point: 8 + 2 * 6 * 8 =
        // 104 bytes.
        if (i == 0) head.Skip(8 + 2 * 6 * 8);
        if (i == 1) {
            EXPECT_NE(e.record.lightMapLength, 0u);
        }
    }
    // The picture model's angle block has count 3 and current 1, then only the pictures at 0 and
    // 2, since the current one is the texture already stored.
    EXPECT_EQ(head.U32(), 3u);
    EXPECT_EQ(head.U32(), 1u);
    const TavPolygonEx *saved = scene.AngleRecordOf(scene.RegionAt(2).get());
    for (size_t i : {0u, 2u}) {
        const uint32_t length = head.U32();
        const QByteArray blob = head.Bytes(length);
        EXPECT_EQ(blob.back(), '\xFF');
        // Each angle picture is stored as PNG and must decode to exactly the picture held in the
        // scene.
        EXPECT_EQ(DecodePicture(blob, "PNG").convertToFormat(kModelFormat), saved->anglePictures[i]);
    }

    Scene back;
    // An undo step pushed before loading must be gone afterwards, as ExpectConsistent checks.
    back.undoStack.push_back(std::make_unique<UndoObject>());
    FakeServices readServices;
    ASSERT_TRUE(LoadTemplateDocument(back, readServices, path));
    EXPECT_TRUE(prompts.Texts().isEmpty());
    // A successful load renders once and prompts nothing.
    EXPECT_EQ(readServices.renders, 1);
    EXPECT_EQ(back.documentPath, path);
    ExpectConsistent(back);
    ASSERT_EQ(back.RegionCount(), scene.RegionCount());
    for (int i = 0; i < scene.RegionCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.ListText(i), scene.ListText(i));
        ExpectSameRegion(*back.RegionAt(i), *scene.RegionAt(i));
    }
    EXPECT_EQ(back.background.size(), scene.background.size());
    // The photo and a plain region's texture come back in kSceneFormat, while a picture model's
    // texture comes back in kModelFormat.
    EXPECT_EQ(back.background.format(), kSceneFormat);
    EXPECT_EQ(back.RegionAt(0)->texture.format(), kSceneFormat);

    const TavPolygonEx *angles = back.AngleRecordOf(back.RegionAt(2).get());
    ASSERT_NE(angles, nullptr);
    // The current index and all three angle pictures survive, with the texture at index 1.
    EXPECT_EQ(angles->currentIndex, 1);
    ASSERT_EQ(angles->anglePictures.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(angles->anglePictures[i], saved->anglePictures[i]);
    EXPECT_EQ(back.RegionAt(2)->texture.format(), kModelFormat);

    const TavPolygonMesh *mesh = back.MeshOf(back.RegionAt(0).get());
    ASSERT_NE(mesh, nullptr);
    const TavPolygonMesh *savedMesh = scene.MeshOf(scene.RegionAt(0).get());
    // The 3 x 2 mesh comes back with both its source and edited points.
    EXPECT_EQ(mesh->columns, 3);
    EXPECT_EQ(mesh->rows, 2);
    EXPECT_EQ(mesh->source, savedMesh->source);
    EXPECT_EQ(mesh->edited, savedMesh->edited);

    ASSERT_EQ(back.groups.size(), 1u);
    EXPECT_EQ(back.groups[0]->name, QStringLiteral("一组"));
    // Group members and lamp owners point at the regions of the new scene.
    EXPECT_EQ(back.groups[0]->members[1].lock(), back.RegionAt(1));
    ASSERT_EQ(back.lamps.size(), 1u);
    EXPECT_EQ(back.lamps[0]->owner.lock(), back.RegionAt(2));
    EXPECT_EQ(back.lamps[0]->color, 0x00336699u);
    EXPECT_FALSE(back.lamps[0]->glowSprite.isNull());
    EXPECT_EQ(back.AmbientColor, 0x00102030u);
}

// The version byte decides which trailing sections are read: groups from 7, lights from 14 and the
// ambient colour from 15. Earlier versions leave the later bytes unread and still succeed.
TEST(TemplateDocument, SectionsFollowTheVersion)
{
    const struct {
        unsigned version;
        bool groups, lights, ambient;
    } cases[] = {
        {0, false, false, false},  {6, false, false, false}, {7, true, false, false}, {13, true, false, false},
        {14, true, true, false},   {15, true, true, true},   {16, true, true, true},  {200, true, true, true},
    };
    RegionPtr lamp = Region(QStringLiteral("灯"), kPictureModel);
    lamp->partsInfo = QStringLiteral("PSTypeName=壁灯");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        const auto v = static_cast<uint8_t>(c.version);
        // Each document holds the same lamp region twice, laid out as version v stores it.
        QByteArray doc = Header(v, Background(), 2);
        for (int i = 0; i < 2; ++i) {
            doc += Entry(*lamp, v);
            // Layouts from version 8 keep the kind, so the angle count follows.
            if (RecordLayoutBytes(v) >= 1180) doc += QByteArray("\x01\0\0\0", 4);
        }
        // The same group, light and ambient bytes follow for every version, so only the reader
        // decides which of them are used.
        ByteWriter sections;
        sections.U32(2);
        WriteStoredGroup(sections, SGroupPL{QStringLiteral("g"), {0, 1}});
        // Only one member inside the list: dropped, no text changes.
        WriteStoredGroup(sections, SGroupPL{QStringLiteral("h"), {1, 5}});
        // One light, then the ambient colour.
        sections.U32(1);
        SLightObject light;
        light.owner = 2;
        WriteStoredLight(sections, light);
        sections.U32(0x00ABCDEF);
        doc += sections.Data();

        ScriptedPrompts prompts;
        Scene scene;
        // A preset ambient colour shows whether the reader took the stored one.
        scene.AmbientColor = 0x111111;
        FakeServices services;
        ASSERT_TRUE(ReadTemplateDocument(scene, services, doc));
        EXPECT_TRUE(prompts.Texts().isEmpty());
        EXPECT_EQ(scene.RegionCount(), 2);
        EXPECT_EQ(scene.groups.size(), c.groups ? 1u : 0u);
        // A grouped region's list text gains the group name in brackets.
        EXPECT_EQ(scene.ListText(1), c.groups ? QStringLiteral("[g]灯") : QStringLiteral("灯"));
        EXPECT_EQ(scene.lamps.size(), c.lights ? 1u : 0u);
        EXPECT_EQ(scene.AmbientColor, c.ambient ? 0x00ABCDEFu : 0x111111u);
        EXPECT_TRUE(scene.angleRecords.empty());  // an angle count of 1 makes none
        ExpectConsistent(scene);
    }
}

TEST(TemplateDocument, ReferencesThatDoNotFitAreDropped)
{
    Scene scene;
    scene.background = Picture(8, 8, Qt::white);
    RegionPtr plain = Region(QStringLiteral("地面"), kPlainRegion);
    RegionPtr lamp = Region(QStringLiteral("台灯"), kPictureModel);
    lamp->partsInfo = QStringLiteral("PSTypeName=台灯");
    RegionPtr other = Region(QStringLiteral("画"), kPictureModel);
    other->partsInfo = QStringLiteral("PSTypeName=装饰画");
    RegionPtr part = Region(QStringLiteral("件"), kModelRegion);
    part->parent = plain;  // a part whose parent is not a model
    RegionPtr self = Region(QStringLiteral("自身"), kModelRegion);
    self->parent = self;
    // Region 3 is a part under a plain region and region 4 is its own parent; both must come back
    // without a parent.
    for (const RegionPtr &r : {plain, lamp, other, part, self}) scene.AppendRegion(r);
    RegionPtr gone = Region(QStringLiteral("已删"), kPictureModel);
    // Lights owned by a region that is not a lamp, by a region outside the scene, and twice by the
    // same lamp.
    for (const RegionPtr &owner : {other, gone, lamp, lamp}) {
        auto light = std::make_unique<TLightObject>();
        light->owner = owner;
        scene.lamps.push_back(std::move(light));
    }
    ScriptedPrompts prompts;
    // The scene is written as it is, so dropping what does not fit falls to the reader.
    const QByteArray doc = WriteTemplateDocument(scene);
    Scene back;
    FakeServices services;
    ASSERT_TRUE(ReadTemplateDocument(back, services, doc));
    EXPECT_FALSE(back.RegionAt(3)->HasParent());
    EXPECT_EQ(back.ListText(3), QStringLiteral("件"));
    EXPECT_FALSE(back.RegionAt(4)->HasParent());
    ASSERT_EQ(back.lamps.size(), 1u);  // not a lamp, no owner, then one light per lamp
    EXPECT_EQ(back.lamps[0]->owner.lock(), back.RegionAt(1));
    ExpectConsistent(back);
}

TEST(TemplateDocument, AngleBlockKeepsTheTextureAtItsIndex)
{
    const QImage texture = Picture(4, 4, QColor(1, 2, 3, 90), kModelFormat);
    const QImage other = Picture(5, 4, QColor(9, 8, 7, 200), kModelFormat);
    const QByteArray textureBlob = ToBlob(EncodePng(texture));
    RegionPtr lamp = Region(QStringLiteral("灯"), kPictureModel);
    lamp->brightness = 401;
    RegionPtr model = Region(QStringLiteral("柜"), kModelRegion);
    model->brightness = 401;
    // Each case stores count - 1 pictures around the texture. The reader places the texture at the
    // current index, and a current index past the count becomes the last index, 2 of 3.
    const struct {
        const char *what;
        uint32_t count, current;
        std::vector<QByteArray> pictures;
        size_t size;
        int index;
    } cases[] = {
        {"current in the middle", 3, 1, {ToBlob(EncodePng(other)), ToBlob(EncodePng(other))}, 3, 1},
        {"current last", 2, 1, {ToBlob(EncodePng(other))}, 2, 1},
        {"current past the count", 3, 7, {ToBlob(EncodePng(other)), ToBlob(EncodePng(other))}, 3, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ByteWriter w;
        w.Bytes(Header(16, Background(), 2));
        w.Bytes(Entry(*model, 16));
        // The lamp's entry names a texture slot as long as the PNG, and the PNG follows.
        w.Bytes(Entry(*lamp, 16, StoredRegionSlots{static_cast<uint32_t>(textureBlob.size()), 0, 0}));
        w.Bytes(textureBlob);
        w.U32(c.count);
        w.U32(c.current);
        for (const QByteArray &p : c.pictures) {
            w.U32(static_cast<uint32_t>(p.size()));
            w.Bytes(p);
        }
        // Empty trailing sections: group count, light count and ambient colour, four bytes each.
        w.Zeros(12);
        ScriptedPrompts prompts;
        Scene scene;
        FakeServices services;
        ASSERT_TRUE(ReadTemplateDocument(scene, services, w.Data()));
        const TavPolygonEx *angles = scene.AngleRecordOf(scene.RegionAt(1).get());
        ASSERT_NE(angles, nullptr);
        EXPECT_EQ(angles->anglePictures.size(), c.size);
        EXPECT_EQ(angles->currentIndex, c.index);
        EXPECT_EQ(scene.RegionAt(1)->texture, texture);
        // The picture model's brightness of 401 reads back as 0, while the model region keeps its
        // 401.
        EXPECT_EQ(scene.RegionAt(1)->brightness, 0);
        EXPECT_EQ(scene.RegionAt(0)->brightness, 401);
        ExpectConsistent(scene);
    }
}

// A template whose angle picture cannot be decoded opens with the others,
// in their order around the texture, and saves a document every reader takes.
TEST(TemplateDocument, AnUndecodableAnglePictureIsLeftOut)
{
    const QImage texture = Picture(4, 4, QColor(1, 2, 3, 90), kModelFormat);
    const QImage first = Picture(5, 4, QColor(9, 8, 7, 200), kModelFormat);
    const QImage last = Picture(6, 4, QColor(7, 8, 9, 200), kModelFormat);
    const QByteArray textureBlob = ToBlob(EncodePng(texture));
    RegionPtr lamp = Region(QStringLiteral("灯"), kPictureModel);
    ByteWriter w;
    w.Bytes(Header(16, Background(), 1));
    w.Bytes(Entry(*lamp, 16, StoredRegionSlots{static_cast<uint32_t>(textureBlob.size()), 0, 0}));
    w.Bytes(textureBlob);
    // Stored in order: first, the bad one, (the texture), last.
    w.U32(4);
    // Count 4 with current 2: three pictures are stored, and the texture stands third among the
    // four.
    w.U32(2);
    for (const QByteArray &p : {ToBlob(EncodePng(first)), QByteArray("junk\xFF"), ToBlob(EncodePng(last))}) {
        w.U32(static_cast<uint32_t>(p.size()));
        w.Bytes(p);
    }
    w.Zeros(12);
    ScriptedPrompts prompts;
    Scene scene;
    FakeServices services;
    ASSERT_TRUE(ReadTemplateDocument(scene, services, w.Data()));
    EXPECT_TRUE(prompts.Texts().isEmpty());
    const TavPolygonEx *angles = scene.AngleRecordOf(scene.RegionAt(0).get());
    ASSERT_NE(angles, nullptr);
    // The junk picture is dropped, so three pictures remain and the texture moves from index 2 to
    // index 1.
    ASSERT_EQ(angles->anglePictures.size(), 3u);
    EXPECT_EQ(angles->anglePictures[0], first);
    EXPECT_EQ(angles->anglePictures[1], texture);
    EXPECT_EQ(angles->anglePictures[2], last);
    EXPECT_EQ(angles->currentIndex, 1);
    for (const QImage &picture : angles->anglePictures) EXPECT_FALSE(picture.isNull());

    // Writing the repaired scene and reading it again keeps three pictures and index 1.
    const QByteArray saved = WriteTemplateDocument(scene);
    ASSERT_FALSE(saved.isEmpty());
    Scene back;
    ASSERT_TRUE(ReadTemplateDocument(back, services, saved));
    const TavPolygonEx *again = back.AngleRecordOf(back.RegionAt(0).get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->anglePictures.size(), 3u);
    EXPECT_EQ(again->currentIndex, 1);
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

TEST(TemplateDocument, BadDocumentsLeaveTheSceneAsItWas)
{
    RegionPtr meshed = Region(QStringLiteral("网格"), kPlainRegion);
    meshed->meshFlag = 0;
    const QByteArray meshEntry = Entry(*meshed, 16);
    // Builds a document of one meshed plain region whose mesh has the given size and all-zero
    // points; 20 x 20 is accepted below, and 21 in either direction is refused.
    auto mesh = [&](uint32_t columns, uint32_t rows) {
        ByteWriter w;
        w.U32(columns);
        w.U32(rows);
        w.Zeros(static_cast<qsizetype>(columns) * rows * 16);
        return Header(16, Background(), 1) + meshEntry + w.Data() + QByteArray(12, '\0');
    };
    RegionPtr lamp = Region(QStringLiteral("灯"), kPictureModel);
    const QByteArray texture = ToBlob(EncodePng(Picture(4, 4, QColor(1, 2, 3, 90), kModelFormat)));
    const QByteArray textured =
        Header(16, Background(), 1) + Entry(*lamp, 16, StoredRegionSlots{uint32_t(texture.size()), 0, 0}) + texture;
    // A texture followed by an angle block whose count is far beyond the bytes left.
    const QByteArray angles = textured + QByteArray("\xFF\xFF\xFF\x7F\0\0\0\0", 8);
    // An empty picture never joins an angle list: it would become current.
    auto angleList = [&](const QByteArray &entry, const QByteArray &picture) {
        ByteWriter w;
        w.U32(2);
        w.U32(0);
        w.U32(uint32_t(picture.size()));
        w.Bytes(picture);
        return entry + w.Data() + QByteArray(12, '\0');
    };
    // The lamp entry has no texture slot, yet an angle list follows it.
    const QByteArray noTexture = angleList(Header(16, Background(), 1) + Entry(*lamp, 16), texture);
    RegionPtr plain = Region(QStringLiteral("墙"), kPlainRegion);
    // The second region names a 5-byte texture that is not a picture.
    const QByteArray undecodable = Header(16, Background(), 2) + Entry(*plain, 16) +
                                   Entry(*plain, 16, StoredRegionSlots{5, 0, 0}) + QByteArray("junk\xFF");

    std::vector<DamagedDocument> cases = {
        {"short header", QByteArray("vat.")},
        {"negative region count", Header(16, Background(), -1)},
        {"background past the end", Header(16, Background(), 0).left(40)},
        {"mesh of 21 columns", mesh(21, 2)},
        {"mesh of 21 rows", mesh(2, 21)},
        {"huge angle count", angles},
        {"angle pictures without a texture", noTexture},
        {"a texture that cannot be decoded", undecodable},
    };
    // Damaged forms of a two-wall document join the cases.
    for (DamagedDocument &d : TwoWallsDocument().Damaged()) cases.push_back(std::move(d));
    ScriptedPrompts prompts;
    FakeServices services;
    {
        Scene scene;
        ASSERT_TRUE(ReadTemplateDocument(scene, services, mesh(20, 20)));
        EXPECT_EQ(scene.meshes.size(), 1u);
        ASSERT_TRUE(ReadTemplateDocument(scene, services, TwoWallsDocument().Whole()));
        EXPECT_EQ(scene.RegionCount(), 2);
    }
    // Renders from the control reads are cleared so that any render by a refused read shows.
    services.renders = 0;
    for (const DamagedDocument &c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        // Each case starts from a full scene with a path and an undo step, all of which a refusal
        // must leave in place.
        FillEverything(scene);
        scene.documentPath = QStringLiteral("open.tav");
        auto undo = std::make_unique<UndoObject>();
        undo->targetRegion = scene.RegionAt(0);
        scene.undoStack.push_back(std::move(undo));
        const SceneState before(scene);
        prompts.records.clear();
        EXPECT_EQ(ReadTemplateDocument(scene, services, c.bytes).outcome, DocumentOutcome::Refused);
        // Exactly one prompt is raised, either kBad or a message of the error kind.
        ASSERT_EQ(prompts.records.size(), 1u);
        EXPECT_TRUE(prompts.records[0].text == kBad || prompts.records[0].kind == QStringLiteral("error"));
        ExpectSceneAsItWas(scene, before);
        EXPECT_EQ(services.renders, 0);
    }
}

// A file that is no document at all is refused as a damaged one: the open
// scene, its undo steps and ambient colour stay, whichever rule the reader
// follows for the ambient colour.
TEST(TemplateDocument, AWrongSignatureLeavesTheSceneAndItsUndoSteps)
{
    ScriptedPrompts prompts;
    FakeServices services;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("wrong.tav"));
    for (const QByteArray &doc :
         {QByteArray("tav.") + Header(16, Background(), 0).mid(4), QByteArray("vat"), QByteArray()}) {
        for (const bool scheme : {false, true}) {
            SCOPED_TRACE(scheme ? "scheme" : "template");
            Scene scene;
            FillEverything(scene);
            auto undo = std::make_unique<UndoObject>();
            undo->targetRegion = scene.RegionAt(0);
            scene.undoStack.push_back(std::move(undo));
            const SceneState before(scene);
            prompts.records.clear();
            {
                // Written to disk for the scheme reader, which opens by path; the template reader
                // takes the bytes directly.
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(doc);
            }
            const DocumentOpening opening = scheme ? ReadSchemeFile(scene, services, path)
                                                   : ReadTemplateDocument(scene, services, doc);
            EXPECT_EQ(opening.outcome, DocumentOutcome::Refused);
            EXPECT_EQ(prompts.Texts(), QStringList{kBad});
            ExpectSceneAsItWas(scene, before);
            EXPECT_EQ(services.renders, 0);
        }
    }
}

// Where a version-16 document is cut to catch a reader that runs past its
// data or keeps half of a block: every byte of the header, two bytes either
// side of every block boundary, and a stride inside records and pictures.
std::set<qsizetype> CutPoints(const QByteArray &doc)
{
    std::set<qsizetype> cuts;
    // Adds a cut at every stride from from up to to, and two bytes on either side of both ends; a
    // stride below 1 is taken as 1.
    const auto block = [&cuts](qsizetype from, qsizetype to, qsizetype stride) {
        for (qsizetype n = from; n < to; n += std::max<qsizetype>(1, stride)) cuts.insert(n);
        for (qsizetype d = -2; d <= 2; ++d) {
            cuts.insert(from + d);
            cuts.insert(to + d);
        }
    };
    static constexpr qsizetype kRecordStride = 7;
    // Gives about 16 cuts inside a picture, never closer than 7 bytes: a 1600-byte picture gets a
    // stride of 100.
    const auto pictureStride = [](qsizetype length) { return std::max<qsizetype>(kRecordStride, length / 16); };

    ByteReader in(doc);
    in.Seek(8);
    // Reads the same header fields the first test checks: background length at offset 8 and region
    // count at 16.
    const qsizetype backgroundLength = in.U32();
    in.Seek(16);
    const int32_t regions = in.I32();
    block(0, kTemplateHeaderBytes, 1);
    block(kTemplateHeaderBytes, kTemplateHeaderBytes + backgroundLength, pictureStride(backgroundLength));
    in.Skip(backgroundLength);
    for (int32_t i = 0; i < regions; ++i) {
        qsizetype start = in.Position();
        const StoredPolygon entry = ReadRegionEntry(in, kTemplateVersion);
        block(start, in.Position(), kRecordStride);
        for (const qsizetype length : {qsizetype(entry.record.textureLength), qsizetype(entry.record.lightMapLength)}) {
            block(in.Position(), in.Position() + length, pictureStride(length));
            in.Skip(length);
        }
        start = in.Position();
        if (entry.region->kind == kPictureModel) {
            // Walked with a decoder that returns no picture and leaves undecodable ones out, so
            // the walk does not depend on decoding.
            ReadAngleBlock(in, entry.region, false, [](const QByteArray &) { return QImage(); }, UndecodableAngle::LeaveOut);
            block(start, in.Position(), pictureStride(in.Position() - start));
        }
        // A plain region with meshFlag 0 is followed by its mesh: two U32 sizes, then 16 bytes per
        // point.
        if (entry.region->kind == kPlainRegion && entry.region->meshFlag == 0) {
            const qsizetype columns = in.U32();
            in.Skip(columns * in.U32() * 16);
            block(start, in.Position(), kRecordStride);
        }
    }
    qsizetype start = in.Position();
    // The group and light sections are each walked as a count followed by that many records.
    for (uint32_t n = in.U32(); n > 0; --n) ReadStoredGroup(in);
    block(start, in.Position(), kRecordStride);
    start = in.Position();
    for (uint32_t n = in.U32(); n > 0; --n) ReadStoredLight(in);
    block(start, in.Position(), kRecordStride);
    block(in.Position(), doc.size(), 1);  // the ambient colour
    // Only the 4-byte ambient colour may remain; otherwise the walk misread a length and the cuts
    // fall in the wrong places.
    EXPECT_EQ(in.Position() + 4, doc.size()) << "the walk lost its way";

    // Drops cuts that the two-byte margins pushed below 0, and cuts at or beyond the full length,
    // which would not truncate anything.
    std::erase_if(cuts, [&doc](qsizetype n) { return n < 0 || n >= doc.size(); });
    return cuts;
}

TEST(TemplateDocument, EveryTruncationIsRefusedCleanly)
{
    Scene scene;
    FillEverything(scene);
    ScriptedPrompts prompts;
    const QByteArray doc = WriteTemplateDocument(scene);
    ASSERT_FALSE(doc.isEmpty());
    FakeServices services;
    const std::set<qsizetype> cuts = CutPoints(doc);
    // A walk that lost its way gives wrong cut points, so the test stops here.
    ASSERT_FALSE(::testing::Test::HasFailure());
    Scene open;
    FillEverything(open);
    // One open scene serves every cut, so a refusal that changes it fails at that cut and at every
    // later one.
    const SceneState before(open);
    for (const qsizetype n : cuts) {
        prompts.records.clear();
        ASSERT_EQ(ReadTemplateDocument(open, services, doc.left(n)).outcome, DocumentOutcome::Refused) << n;
        ASSERT_EQ(prompts.Texts(), QStringList{kBad}) << n;
        ExpectSceneAsItWas(open, before);
        ExpectConsistent(open);
        // Stops at the first failing cut so that the report names it.
        if (::testing::Test::HasFailure()) FAIL() << "cut at " << n;
    }
}

TEST(TemplateDocument, AFailedSaveKeepsThePreviousDocument)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.tav"));
    // The previous bytes must survive each failed save.
    WriteAll(path, "previous");
    ScriptedPrompts prompts;
    FakeServices services;
    Scene scene;
    FillEverything(scene);
    scene.background = QImage();  // nothing to write as the photo
    EXPECT_FALSE(SaveTemplateDocument(scene, services, path));
    // An empty photo stops the save with one prompt, before the file is touched and before the
    // path is taken.
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("读底图数据失败")});
    EXPECT_EQ(ReadAll(path), QByteArray("previous"));
    EXPECT_TRUE(scene.documentPath.isEmpty());

    prompts.records.clear();
    scene.background = Picture(4, 4, Qt::white);
    // A save into a missing folder fails, and the directory still lists only a.tav, so nothing was
    // left behind.
    EXPECT_FALSE(SaveTemplateDocument(scene, services, dir.filePath(QStringLiteral("none/a.tav"))));
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("写文件失败。")});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.tav")});
}

TEST(TemplateDocument, SavingOverADocumentReadOnlyForItsOwnerFails)
{
    // Also when the tests run as the superuser, whom the file system lets
    // replace any file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.tav"));
    WriteAll(path, "previous");
    // The owner may only read while the group may read and write; the save must still fail with
    // one prompt and leave the file and documentPath as they were.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup));
    ScriptedPrompts prompts;
    FakeServices services;
    Scene scene;
    FillEverything(scene);
    EXPECT_FALSE(SaveTemplateDocument(scene, services, path));
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("写文件失败。")});
    EXPECT_EQ(ReadAll(path), QByteArray("previous"));
    EXPECT_TRUE(scene.documentPath.isEmpty());
    // A pattern file aimed at the same read-only path also fails and leaves it unchanged.
    EXPECT_FALSE(WritePatternFile(path, dir.filePath(QStringLiteral("a.tav")), 10));
    EXPECT_EQ(ReadAll(path), QByteArray("previous"));
}

TEST(TemplateDocument, AMissingFileOrAFolderIsReported)
{
    QTemporaryDir dir;
    // A folder with a document's name must be reported like a missing file.
    QDir(dir.path()).mkpath(QStringLiteral("folder.tav"));
    for (const QString &name : {QStringLiteral("missing.tav"), QStringLiteral("folder.tav")}) {
        ScriptedPrompts prompts;
        FakeServices services;
        Scene scene;
        const QString path = dir.filePath(name);
        EXPECT_FALSE(LoadTemplateDocument(scene, services, path));
        ASSERT_EQ(prompts.records.size(), 1u) << name.toStdString();
        EXPECT_EQ(prompts.records[0].kind, QStringLiteral("error"));
        // The single error prompt names the path it could not open.
        EXPECT_TRUE(prompts.records[0].text.contains(path)) << prompts.records[0].text.toStdString();
        EXPECT_TRUE(scene.documentPath.isEmpty());
    }
}

TEST(TemplateDocument, BlurredRegionsAreOfferedForBurnIn)
{
    QTemporaryDir dir;
    for (Answer answer : {Answer::Yes, Answer::No}) {
        ScriptedPrompts prompts;
        // One scripted answer to the burn-in question; burnIns counts only a yes.
        prompts.answers.push_back(answer);
        FakeServices services;
        // Makes the save find a blurred region, so it asks before writing.
        services.blurred = true;
        Scene scene;
        FillEverything(scene);
        ASSERT_TRUE(SaveTemplateDocument(scene, services, dir.filePath(QStringLiteral("b.tav"))));
        ASSERT_EQ(prompts.records.size(), 1u);
        EXPECT_EQ(prompts.records[0].text, QStringLiteral("存在模糊区域，是否进行永久底图模糊？"));
        EXPECT_EQ(prompts.records[0].caption, QStringLiteral("操作提示："));
        EXPECT_EQ(services.burnIns, answer == Answer::Yes ? 1 : 0);
    }
}

TEST(BlobForm, FileLengthAndAppend)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bg.jpg"));
    WriteAll(path, QByteArray(1000, 'x'));
    // The stored length is the file's length plus one for the trailing 0xFF; a missing file gives
    // 0.
    EXPECT_EQ(StoredFileLength(path), 1001u);
    EXPECT_EQ(StoredFileLength(dir.filePath(QStringLiteral("missing"))), 0u);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(AppendFileToStream(buffer, path));
    // A missing file appends nothing, so the stream stays at 1000 bytes plus the 0xFF.
    EXPECT_FALSE(AppendFileToStream(buffer, dir.filePath(QStringLiteral("missing"))));
    ASSERT_EQ(out.size(), 1001);
    EXPECT_EQ(out.back(), '\xFF');
    EXPECT_EQ(ToBlob("ab"), QByteArray("ab\xFF"));
}

TEST(TemplateDocument, APhotoThatCannotBeDecodedLeavesTheScene)
{
    // Reported as if the read had stopped at the photo, whether or not the
    // regions behind it are whole.
    RegionPtr plain = Region(QStringLiteral("墙"), kPlainRegion);
    // A photo blob that is not a picture, followed by two whole region entries; tried with and
    // without the 12 bytes of trailing sections.
    const QByteArray doc = Header(16, QByteArray("not a picture\xFF"), 2) + Entry(*plain, 16) + Entry(*plain, 16);
    for (const QByteArray &tail : {QByteArray(12, '\0'), QByteArray()}) {
        ScriptedPrompts prompts;
        Scene scene;
        FakeServices services;
        FillEverything(scene);
        const SceneState before(scene);
        // The opening converts to false when the read is refused.
        EXPECT_FALSE(ReadTemplateDocument(scene, services, doc + tail));
        ASSERT_EQ(prompts.records.size(), 1u);
        EXPECT_EQ(prompts.records[0].kind, QStringLiteral("error"));
        ExpectSceneAsItWas(scene, before);
        EXPECT_EQ(services.renders, 0);
    }
}

namespace {

// A room photo's kind of picture: light and colour that change slowly, with
// fine grain.
QImage PhotoLike(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    uint32_t seed = 7;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A fixed linear congruential step, so every run builds the same picture.
            seed = seed * 1103515245u + 12345u;
            // The top four bits give grain from -8 to 7.
            const int grain = int(seed >> 28) - 8;
            // Red follows a sine across x, green a cosine down y and blue a ramp along x + y, each
            // clamped to 0..255; at (0, 0) the pixel is (140, 150, 90) plus grain.
            image.setPixel(x, y, qRgb(std::clamp(140 + int(60 * std::sin(x / 23.0)) + grain, 0, 255),
                                      std::clamp(110 + int(40 * std::cos(y / 17.0)) + grain, 0, 255),
                                      std::clamp(90 + (x + y) / 4 + grain, 0, 255)));
        }
    return image;
}

}  // namespace

// A scheme saved and opened again and again, as tavdesk does: its pictures
// keep their colour. The floor's texture is a mosaic of 8-pixel tiles in
// different hues (a blue mosaic laid on the floor), the chair's texture a
// finer one, its light map and the photo smooth with grain; every stored
// JPEG keeps each colour component at full resolution, so a round trip
// cannot halve the colour once more.
TEST(TemplateDocument, TenRoundTripsKeepTheColourOfEveryPicture)
{
    ScriptedPrompts prompts;
    FakeServices services;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("方案.tav"));
    Scene scene;
    scene.background = PhotoLike(200, 150);
    RegionPtr floor = Region(QStringLiteral("地面"), kPlainRegion);
    floor->texture = TileMosaic(96, 64, 8);
    scene.AppendRegion(floor);
    RegionPtr chair = Region(QStringLiteral("沙发"), kModelRegion, 20);
    chair->texture = TileMosaic(40, 40, 4);
    chair->lightMap = PhotoLike(40, 40).mirrored(true, false);
    scene.AppendRegion(chair);
    const auto pictures = [](const Scene &s) {
        return std::vector<std::pair<const char *, QImage>>{{"photo", s.background},
                                                            {"floor texture", s.RegionAt(0)->texture},
                                                            {"chair texture", s.RegionAt(1)->texture},
                                                            {"chair light map", s.RegionAt(1)->lightMap}};
    };

    // The first save and read already pass every picture through JPEG once; later rounds are
    // compared with that result, not with the pictures built above.
    ASSERT_TRUE(SaveTemplateDocument(scene, services, path));
    ASSERT_TRUE(ReadSchemeFile(scene, services, path));
    const auto first = pictures(scene);
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(SaveTemplateDocument(scene, services, path));
        // Every save must hold one JPEG stream per picture, each in kWrittenJpegForm.
        const std::vector<QByteArray> jpegs = JpegStreamsIn(ReadAll(path));
        ASSERT_EQ(jpegs.size(), first.size());
        for (const QByteArray &jpeg : jpegs) EXPECT_EQ(JpegForm(jpeg), kWrittenJpegForm);
        ASSERT_TRUE(ReadSchemeFile(scene, services, path));
        const auto now = pictures(scene);
        for (size_t i = 0; i < first.size(); ++i) {
            SCOPED_TRACE(first[i].first);
            // In every round the Cb and Cr spread must stay within 3% of the first read, and the
            // mean pixel difference within 1.5.
            const ColourSpread before = SpreadOf(first[i].second), after = SpreadOf(now[i].second);
            EXPECT_GE(after.cb / before.cb, 0.97);
            EXPECT_GE(after.cr / before.cr, 0.97);
            EXPECT_LE(MeanDifference(now[i].second, first[i].second), 1.5);
        }
    }
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

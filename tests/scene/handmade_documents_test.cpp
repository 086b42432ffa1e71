// Documents and model files laid out byte by byte as the shop's other programs
// write them, without the program's own writers: every block is read from
// them, and what the program writes back walks the same layout.
#include "document_fixture.h"

#include "platform/bitmap.h"
#include "platform/gbk.h"
#include "platform/prompts.h"
#include "scene/model_file.h"
#include "scene/pattern_file.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tav;
using namespace tav::testing;

namespace {

// Bytes that no reader may look at: padding and reference slots.
constexpr uint32_t kJunk = 0xA5A5A5A5u;

// Writes v little-endian over the four bytes starting at at. The array is never grown, so at + 3
// must already be inside it.
void Put(QByteArray &b, qsizetype at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

// Reads four little-endian bytes by shifting in from the highest. Worked: bytes 01 02 03 04 give
// 0x04030201.
uint32_t Get(const QByteArray &b, qsizetype at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
    return v;
}

// Four little-endian bytes of v, used to append counts, lengths and coordinates.
QByteArray U32(uint32_t v)
{
    QByteArray b(4, '\0');
    Put(b, 0, v);
    return b;
}

// Encodes the image in the named format entirely in memory through QBuffer, giving the bytes a
// file of that format would hold.
QByteArray FileBytes(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// A stored picture is its file bytes plus one 0xFF byte. Stored lengths include that byte, and
// readers decode length - 1 bytes, as CheckWrittenEntry verifies.
QByteArray Blob(const QByteArray &file) { return file + '\xFF'; }

// Field values for one hand-laid record. The defaults here give scale 100, mix 1, mesh flag 1 and
// shadow offsets and blur of 10 to any record that does not set them.
struct Rec {
    QByteArray name{};  // GBK
    int w = 0, h = 0;  // outline box from (x, 0)
    int x = 0;
    int realW = 0, realH = 0;
    int brightness = 0;
    uint32_t textureLength = 0;
    int reflection = 0;
    QByteArray partsInfo{};  // GBK
    int blur = 0;
    uint8_t kind = 0;
    int offsetX = 0, offsetY = 0;
    uint32_t lightLength = 0;
    int scaleX = 100, scaleY = 100;
    uint8_t mix = 1;
    uint32_t parent = 0;
    uint8_t meshFlag = 1;
    int shadowX = 10, shadowY = 10, shadowBlur = 10;
    uint32_t shadowColor = 0x808080;
    int bump = 0, highlight = 0;
};

// The 1220-byte record, its four outline points and its one contour end.
QByteArray Entry(const Rec &r)
{
    // The record starts as all 0xA5, so every byte not written below is junk that a reader must
    // not depend on. The 50-byte name field is zeroed first, leaving a NUL after any name shorter
    // than 50 bytes.
    QByteArray b(1220, static_cast<char>(0xA5));
    b.replace(0, 50, QByteArray(50, '\0'));
    b.replace(0, r.name.size(), r.name);
    Put(b, 52, 4);
    Put(b, 56, uint32_t(r.realW));
    Put(b, 60, uint32_t(r.realH));
    Put(b, 64, kJunk);
    // Outline corners of the box from (x, 0) with inclusive ends. Worked: x = 10, w = 10 gives x
    // from 10 to 19.
    const int qx[4] = {r.x, r.x + r.w - 1, r.x + r.w - 1, r.x};
    const int qy[4] = {0, 0, r.h - 1, r.h - 1};
    for (int i = 0; i < 4; ++i) {
        Put(b, 68 + 8 * i, uint32_t(qx[i]));
        Put(b, 72 + 8 * i, uint32_t(qy[i]));
    }
    Put(b, 100, kJunk);
    Put(b, 104, kJunk);
    // A contour count of 1, which CheckWrittenEntry compares with contourEnds.size().
    Put(b, 108, 1);
    Put(b, 112, uint32_t(r.brightness));
    Put(b, 116, r.textureLength);
    Put(b, 120, uint32_t(r.reflection));
    // The 1024-byte parts-info text field is zeroed before the text is copied in, like the name.
    b.replace(124, 1024, QByteArray(1024, '\0'));
    b.replace(124, r.partsInfo.size(), r.partsInfo);
    Put(b, 1148, uint32_t(r.blur));
    b[1152] = static_cast<char>(r.kind);
    Put(b, 1156, uint32_t(r.offsetX));
    Put(b, 1160, uint32_t(r.offsetY));
    Put(b, 1164, kJunk);
    Put(b, 1168, r.lightLength);
    Put(b, 1172, uint32_t(r.scaleX));
    Put(b, 1176, uint32_t(r.scaleY));
    Put(b, 1180, kJunk);
    b[1184] = static_cast<char>(r.mix);
    Put(b, 1188, r.parent);
    b[1192] = static_cast<char>(r.meshFlag);
    Put(b, 1196, uint32_t(r.shadowX));
    Put(b, 1200, uint32_t(r.shadowY));
    Put(b, 1204, uint32_t(r.shadowBlur));
    Put(b, 1208, r.shadowColor);
    Put(b, 1212, uint32_t(r.bump));
    Put(b, 1216, uint32_t(r.highlight));
    // Behind the fixed record come the same four corners as points, then the single contour end 3,
    // the index of the last point.
    for (int i = 0; i < 4; ++i) b += U32(uint32_t(qx[i])) + U32(uint32_t(qy[i]));
    b += U32(3);
    return b;
}

// A 20-byte header with the signature at 0, version at 4, blob length at 8, kind at 12 and region
// count at 16. The bytes between these fields are left as 0xA5 junk.
QByteArray Header(const char *signature, uint8_t version, uint32_t length, uint8_t kind, int32_t count)
{
    QByteArray b(20, static_cast<char>(0xA5));
    b.replace(0, 4, QByteArray(signature, 4));
    b[4] = static_cast<char>(version);
    Put(b, 8, length);
    b[12] = static_cast<char>(kind);
    Put(b, 16, uint32_t(count));
    return b;
}

QImage Solid(int w, int h, QRgb colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(w, h, format);
    image.fill(colour);
    return image;
}

// Lays out columns × rows points row by row, at x = c*9 + shift and y = r*9. Worked: in Grid(2, 3,
// 0), index 5 is row 2, column 1, so (9, 18); with shift 1 it is (10, 18).
QByteArray Grid(int columns, int rows, int shift)
{
    QByteArray b;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) b += U32(uint32_t(c * 9 + shift)) + U32(uint32_t(r * 9));
    return b;
}

// Names are stored as GBK bytes, and each trailing comment shows the character the two bytes
// encode.
const QByteArray kWall("\xC7\xBD", 2);        // 墙
const QByteArray kChair("\xD2\xCE", 2);       // 椅
const QByteArray kLeg("\xCD\xC8", 2);         // 腿
const QByteArray kGroupName("\xD7\xE9", 2);   // 组
const QByteArray kLampInfo = QByteArray("PSTypeName=") + QByteArray("\xB5\xF5\xB5\xC6", 4);  // 吊灯

// Every member is an encoded file already wrapped by Blob. The lamp and angle pictures are ARGB
// with alpha 0x80, so a reader that drops alpha is caught.
struct Pictures {
    QByteArray photo = Blob(FileBytes(Solid(40, 12, 0xFF336699), "BMP"));
    QByteArray wall = Blob(FileBytes(Solid(10, 10, 0xFFFF0000), "JPG"));
    QByteArray chair = Blob(FileBytes(Solid(10, 10, 0xFF00FF00), "JPG"));
    QByteArray chairLight = Blob(FileBytes(Solid(10, 10, 0xFF808080), "JPG"));
    QByteArray lamp = Blob(FileBytes(Solid(6, 4, 0x8000FF00, QImage::Format_ARGB32), "PNG"));
    QByteArray angle0 = Blob(FileBytes(Solid(5, 3, 0x80FF0000, QImage::Format_ARGB32), "PNG"));
    QByteArray angle2 = Blob(FileBytes(Solid(7, 2, 0x800000FF, QImage::Format_ARGB32), "PNG"));
};

// Version 16 with a BMP photo: a plain region with a 2 x 3 mesh, a model
// with a light map and its part, a lamp picture model of three angles
// (current 1, brightness 450), a plain region without mesh, two groups (one
// naming a missing index), a light of the lamp and one of a plain region, and
// an ambient colour.
QByteArray EveryBlockDocument(const Pictures &p)
{
    // Header kind 0 with a BMP photo, and a region count of 5.
    QByteArray d = Header("vat.", 16, uint32_t(p.photo.size()), 0, 5) + p.photo;
    // The wall's mesh flag 0 is followed by a mesh block: columns 2, rows 3, the source grid, then
    // the edited grid shifted by 1.
    d += Entry({.name = kWall, .w = 10, .h = 10, .realW = 3000, .realH = 2500, .textureLength = uint32_t(p.wall.size()),
                .reflection = 20, .meshFlag = 0}) +
         p.wall + U32(2) + U32(3) + Grid(2, 3, 0) + Grid(2, 3, 1);
    // A kind-1 model region stores its texture blob and then its light-map blob.
    d += Entry({.name = kChair, .w = 10, .h = 10, .x = 10, .realW = 500, .realH = 400, .brightness = -20,
                .textureLength = uint32_t(p.chair.size()), .reflection = 30, .kind = 1, .offsetX = 3, .offsetY = -2,
                .lightLength = uint32_t(p.chairLight.size()), .scaleX = 80, .scaleY = 120, .meshFlag = 1, .bump = 2}) +
         p.chair + p.chairLight;
    // parent 2 names the chair, which sits at index 1, so the field holds the parent's index plus
    // one and 0 means no parent.
    d += Entry({.name = kLeg, .w = 10, .h = 10, .x = 20, .kind = 1, .parent = 2, .meshFlag = 0});
    // After the lamp's texture comes its angle block: count 3, current 1, then the length and blob
    // of angles 0 and 2. The texture itself fills slot 1, the current one.
    d += Entry({.name = "lamp.png", .w = 6, .h = 4, .x = 30, .realW = 6, .realH = 4, .brightness = 450,
                .textureLength = uint32_t(p.lamp.size()), .partsInfo = kLampInfo, .kind = 4, .shadowX = 5,
                .shadowY = 5, .shadowBlur = 5}) +
         p.lamp + U32(3) + U32(1) + U32(uint32_t(p.angle0.size())) + p.angle0 + U32(uint32_t(p.angle2.size())) + p.angle2;
    // The floor leaves the mesh flag at 1 and stores no blobs, so no mesh block follows it.
    d += Entry({.name = "floor", .w = 4, .h = 4, .x = 36, .blur = 7, .highlight = 120});
    // Groups.
    QByteArray group(60, '\0');
    group.replace(0, kGroupName.size(), kGroupName);
    Put(group, 52, 2);
    Put(group, 56, kJunk);
    QByteArray partial(60, '\0');
    partial.replace(0, 1, "g");
    Put(partial, 52, 3);
    d += U32(2) + group + U32(0) + U32(4) + partial + U32(0xFFFFFFFF) + U32(1) + U32(2);
    // Lights.
    const auto light = [](uint32_t owner) {
        QByteArray l(48, static_cast<char>(0xA5));
        Put(l, 0, 0);
        l[4] = 1;
        const double glow = 150.0, radius = 900.0;
        // The doubles are copied in host byte order, which these tests take to be little-endian
        // like the integers.
        l.replace(8, 8, QByteArray(reinterpret_cast<const char *>(&glow), 8));
        l.replace(16, 8, QByteArray(reinterpret_cast<const char *>(&radius), 8));
        Put(l, 24, 0x0000FFFF);
        Put(l, 28, 3);
        Put(l, 32, 2);
        Put(l, 44, owner);
        return l;
    };
    d += U32(2) + light(4) + light(1);
    d += U32(0x00112233);
    return d;
}

// Walks a written region entry by the stored layout; returns the offset after
// its blobs and checks the record's fixed fields against the region.
qsizetype CheckWrittenEntry(const QByteArray &d, qsizetype at, const TavPolygon &r, uint32_t parent)
{
    // Names are written as GBK cut to 49 bytes, so only the bytes before the first NUL are
    // compared.
    SCOPED_TRACE(r.name.toStdString());
    EXPECT_EQ(d.mid(at, 50).left(d.mid(at, 50).indexOf('\0')), ToGbkCut(r.name, 49));
    EXPECT_EQ(Get(d, at + 52), uint32_t(r.points.size()));
    EXPECT_EQ(int32_t(Get(d, at + 56)), r.realWidth);
    EXPECT_EQ(int32_t(Get(d, at + 60)), r.realHeight);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(int32_t(Get(d, at + 68 + 8 * i)), r.quad[size_t(i)].x());
        EXPECT_EQ(int32_t(Get(d, at + 72 + 8 * i)), r.quad[size_t(i)].y());
    }
    EXPECT_EQ(Get(d, at + 108), uint32_t(r.contourEnds.size()));
    EXPECT_EQ(int32_t(Get(d, at + 112)), r.brightness);
    EXPECT_EQ(int32_t(Get(d, at + 120)), r.reflection);
    EXPECT_EQ(int32_t(Get(d, at + 1148)), r.blur);
    EXPECT_EQ(uint8_t(d[at + 1152]), r.kind);
    EXPECT_EQ(int32_t(Get(d, at + 1156)), r.offsetX);
    EXPECT_EQ(int32_t(Get(d, at + 1160)), r.offsetY);
    EXPECT_EQ(int32_t(Get(d, at + 1172)), r.scaleX);
    EXPECT_EQ(int32_t(Get(d, at + 1176)), r.scaleY);
    EXPECT_EQ(uint8_t(d[at + 1184]), r.mixFlag);
    EXPECT_EQ(Get(d, at + 1188), parent);
    EXPECT_EQ(uint8_t(d[at + 1192]), r.meshFlag);
    EXPECT_EQ(int32_t(Get(d, at + 1196)), r.shadowOffsetX);
    EXPECT_EQ(int32_t(Get(d, at + 1204)), r.shadowBlur);
    EXPECT_EQ(Get(d, at + 1208), r.shadowColor);
    EXPECT_EQ(int32_t(Get(d, at + 1212)), r.bump);
    EXPECT_EQ(int32_t(Get(d, at + 1216)), r.highlightRadius);
    // Both blob lengths are read before at moves past the record, because the blobs follow the
    // points and contour ends.
    const uint32_t textureLength = Get(d, at + 116);
    const uint32_t lightLength = Get(d, at + 1168);
    at += 1220;
    for (const QPoint &p : r.points) {
        EXPECT_EQ(int32_t(Get(d, at)), p.x());
        EXPECT_EQ(int32_t(Get(d, at + 4)), p.y());
        at += 8;
    }
    for (int32_t end : r.contourEnds) {
        EXPECT_EQ(int32_t(Get(d, at)), end);
        at += 4;
    }
    // A texture length of zero must mean the region has no texture.
    EXPECT_EQ(textureLength != 0, !r.texture.isNull());
    // The texture blob comes before the light-map blob. Each must end in the 0xFF byte and decode
    // without it.
    for (uint32_t length : {textureLength, lightLength}) {
        if (length == 0) continue;
        EXPECT_EQ(uint8_t(d[at + length - 1]), 0xFF);
        QImage decoded;
        EXPECT_TRUE(decoded.loadFromData(d.mid(at, length - 1))) << "blob decodes without its last byte";
        at += length;
    }
    return at;
}

// Each test gets fresh pictures, scene, services and prompts. The tests expect prompts.Texts() to
// stay empty after every successful read.
class HandmadeDocument : public ::testing::Test {
protected:
    Pictures p;
    Scene scene;
    FakeServices services;
    ScriptedPrompts prompts;
};

TEST_F(HandmadeDocument, EveryBlockIsReadFromAnotherProgramsLayout)
{
    ASSERT_TRUE(ReadTemplateDocument(scene, services, EveryBlockDocument(p)));
    EXPECT_TRUE(prompts.Texts().isEmpty());

    EXPECT_EQ(scene.background.size(), QSize(40, 12));
    // The alpha byte is masked off, since only the photo's RGB is compared.
    EXPECT_EQ(scene.background.pixel(5, 5) & 0xFFFFFF, 0x336699u);
    ASSERT_EQ(scene.RegionCount(), 5);
    const RegionPtr wall = scene.RegionAt(0), chair = scene.RegionAt(1), leg = scene.RegionAt(2),
                    lamp = scene.RegionAt(3), floor = scene.RegionAt(4);
    EXPECT_EQ(wall->name, QStringLiteral("墙"));
    EXPECT_EQ(wall->realWidth, 3000);
    EXPECT_EQ(wall->reflection, 20);
    EXPECT_EQ(wall->points, (std::vector<QPoint>{{0, 0}, {9, 0}, {9, 9}, {0, 9}}));
    EXPECT_EQ(wall->contourEnds, std::vector<int32_t>{3});
    EXPECT_EQ(wall->texture.size(), QSize(10, 10));
    ASSERT_NE(scene.MeshOf(wall.get()), nullptr);
    EXPECT_EQ(scene.MeshOf(wall.get())->columns, 2);
    EXPECT_EQ(scene.MeshOf(wall.get())->rows, 3);
    // Grid index 5 is (9, 18) in the source grid and (10, 18) in the edited grid, shifted by 1.
    EXPECT_EQ(scene.MeshOf(wall.get())->source.at(5), QPoint(9, 18));
    EXPECT_EQ(scene.MeshOf(wall.get())->edited.at(5), QPoint(10, 18));

    EXPECT_EQ(chair->kind, kModelRegion);
    EXPECT_EQ(chair->brightness, -20);
    EXPECT_EQ(chair->offsetX, 3);
    EXPECT_EQ(chair->offsetY, -2);
    EXPECT_EQ(chair->scaleX, 80);
    EXPECT_EQ(chair->scaleY, 120);
    EXPECT_EQ(chair->bump, 2);
    EXPECT_EQ(chair->lightMap.size(), QSize(10, 10));
    EXPECT_EQ(leg->Parent(), chair);
    EXPECT_EQ(scene.ListText(2), QStringLiteral("[g][椅]腿"));

    EXPECT_EQ(lamp->kind, kPictureModel);
    // The lamp stores a brightness of 450 but reads back 0 as a picture model.
    EXPECT_EQ(lamp->brightness, 0);
    EXPECT_EQ(lamp->shadowOffsetX, 5);
    const TavPolygonEx *angles = scene.AngleRecordOf(lamp.get());
    ASSERT_NE(angles, nullptr);
    EXPECT_EQ(angles->currentIndex, 1);
    ASSERT_EQ(angles->anglePictures.size(), 3u);
    EXPECT_EQ(angles->anglePictures[0].size(), QSize(5, 3));
    EXPECT_EQ(angles->anglePictures[1].size(), QSize(6, 4));
    EXPECT_EQ(angles->anglePictures[2].size(), QSize(7, 2));
    EXPECT_EQ(qAlpha(angles->anglePictures[2].pixel(0, 0)), 0x80);
    EXPECT_EQ(lamp->texture.size(), QSize(6, 4));

    EXPECT_EQ(floor->blur, 7);
    EXPECT_EQ(floor->highlightRadius, 120);
    EXPECT_EQ(scene.MeshOf(floor.get()), nullptr);

    ASSERT_EQ(scene.groups.size(), 2u);
    EXPECT_EQ(scene.groups[0]->name, QStringLiteral("组"));
    EXPECT_EQ(scene.ListText(0), QStringLiteral("[组]墙"));
    EXPECT_EQ(scene.ListText(4), QStringLiteral("[组]floor"));
    EXPECT_EQ(scene.ListText(1), QStringLiteral("[g]椅"));
    EXPECT_EQ(scene.groups[1]->members.size(), 2u);
    ASSERT_EQ(scene.lamps.size(), 1u);
    EXPECT_EQ(scene.lamps[0]->owner.lock(), lamp);
    EXPECT_EQ(scene.lamps[0]->glowRadius, 150.0);
    EXPECT_EQ(scene.lamps[0]->radius, 900.0);
    // The lamp's x reads as 3, the value stored at offset 28 of its light record.
    EXPECT_EQ(scene.lamps[0]->x, 3);
    EXPECT_EQ(scene.AmbientColor, 0x00112233u);
}

// Writing back sets header kind 1 and stores the photo as JPG, even though it was read as a kind-0
// BMP. The rest must follow the hand-laid layout.
TEST_F(HandmadeDocument, WrittenBackInTheSameLayoutAndReadAgainAlike)
{
    ASSERT_TRUE(ReadTemplateDocument(scene, services, EveryBlockDocument(p)));
    const QByteArray d = WriteTemplateDocument(scene);
    ASSERT_FALSE(d.isEmpty());

    EXPECT_EQ(d.left(4), QByteArray("vat."));
    EXPECT_EQ(uint8_t(d[4]), 16);
    const uint32_t photoLength = Get(d, 8);
    EXPECT_EQ(uint8_t(d[12]), 1);
    EXPECT_EQ(Get(d, 16), 5u);
    EXPECT_EQ(uint8_t(d[20 + photoLength - 1]), 0xFF);
    QImage photo;
    ASSERT_TRUE(photo.loadFromData(d.mid(20, photoLength - 1), "JPG"));
    EXPECT_EQ(photo.size(), QSize(40, 12));

    qsizetype at = 20 + photoLength;
    // Stored parent slots: only the leg has one, 2, the chair's index plus one.
    const uint32_t parents[5] = {0, 0, 2, 0, 0};
    for (int i = 0; i < 5; ++i) {
        const TavPolygon &r = *scene.RegionAt(i);
        at = CheckWrittenEntry(d, at, r, parents[i]);
        // Worked size of the mesh block: 8 bytes of columns and rows, plus two grids of 6 points
        // at 8 bytes each, for 96.
        if (i == 0) {  // the mesh block
            EXPECT_EQ(Get(d, at), 2u);
            EXPECT_EQ(Get(d, at + 4), 3u);
            EXPECT_EQ(d.mid(at + 8, 96), Grid(2, 3, 0) + Grid(2, 3, 1));
            at += 8 + 96;
        }
        // Only the non-current angle pictures are written, 0 and 2. Picture 1 travels as the
        // region's texture.
        if (i == 3) {  // the angle block: count, current, pictures 0 and 2
            EXPECT_EQ(Get(d, at), 3u);
            EXPECT_EQ(Get(d, at + 4), 1u);
            at += 8;
            for (QSize size : {QSize(5, 3), QSize(7, 2)}) {
                const uint32_t length = Get(d, at);
                EXPECT_EQ(uint8_t(d[at + 4 + length - 1]), 0xFF);
                QImage angle;
                EXPECT_TRUE(angle.loadFromData(d.mid(at + 4, length - 1), "PNG"));
                EXPECT_EQ(angle.size(), size);
                at += 4 + length;
            }
        }
    }
    // Groups: 60-byte records (name, count, a slot of no meaning) and indices.
    EXPECT_EQ(Get(d, at), 2u);
    at += 4;
    // The written name field is zero-filled past the name, unlike the junk-filled input.
    EXPECT_EQ(d.mid(at, 52), kGroupName + QByteArray(50, '\0'));
    EXPECT_EQ(Get(d, at + 52), 2u);
    EXPECT_EQ(Get(d, at + 60), 0u);
    EXPECT_EQ(Get(d, at + 64), 4u);
    at += 68;
    EXPECT_EQ(Get(d, at + 52), 2u);
    EXPECT_EQ(Get(d, at + 60), 1u);
    EXPECT_EQ(Get(d, at + 64), 2u);
    at += 68;
    // Lights: one, its owner the lamp's index + 1.
    EXPECT_EQ(Get(d, at), 1u);
    EXPECT_EQ(uint8_t(d[at + 4 + 4]), 1);
    EXPECT_EQ(Get(d, at + 4 + 24), 0x0000FFFFu);
    EXPECT_EQ(Get(d, at + 4 + 44), 4u);
    at += 4 + 48;
    EXPECT_EQ(Get(d, at), 0x00112233u);
    EXPECT_EQ(at + 4, d.size()) << "nothing follows the ambient colour";

    // Read back, the scene writes the same bytes again.
    Scene again;
    ASSERT_TRUE(ReadTemplateDocument(again, services, d));
    // A second read and write must give identical bytes, so nothing is lost or reordered between
    // the two passes.
    EXPECT_EQ(WriteTemplateDocument(again), d);
}

TEST(HandmadeModelFile, ReadFromAnotherProgramsLayoutWithAPreview)
{
    const Pictures p;
    QTemporaryDir dir;
    // Preview kind 1 gets a JPG preview and kinds 0 and 7 get BMP. The preview is stored without
    // the 0xFF byte that Blob adds.
    for (uint8_t previewKind : {uint8_t(1), uint8_t(0), uint8_t(7)}) {
        SCOPED_TRACE(int(previewKind));
        const QByteArray preview = previewKind == 1 ? FileBytes(Solid(8, 6, 0xFF102030), "JPG")
                                                    : FileBytes(Solid(8, 6, 0xFF102030), "BMP");
        // Two regions (a surface and a model with a light map) behind a preview.
        QByteArray m = Header("d2c.", 16, uint32_t(preview.size()), previewKind, 2) + preview;
        m += Entry({.name = kWall, .w = 10, .h = 10, .realW = 700, .realH = 300,
                    .textureLength = uint32_t(p.wall.size()), .meshFlag = 0}) +
             p.wall;
        m += Entry({.name = kChair, .w = 10, .h = 10, .x = 10, .realW = 500, .realH = 900,
                    .textureLength = uint32_t(p.chair.size()), .kind = 1,
                    .lightLength = uint32_t(p.chairLight.size())}) +
             p.chair + p.chairLight;
        const QString path = dir.filePath(QStringLiteral("m.c2d"));
        // The model is also written to disk for the path-based calls, GetModelExtent and
        // LoadModelPreview.
        WriteAll(path, m);

        ScriptedPrompts prompts;
        const ModelFileRegions model = ReadModelBytes(m);
        ASSERT_EQ(model.regions.size(), 2u);
        EXPECT_EQ(model.regions[0]->kind, kModelRegion) << "a surface reads as a model";
        EXPECT_EQ(model.regions[0]->name, QStringLiteral("墙"));
        EXPECT_EQ(model.regions[1]->lightMap.size(), QSize(10, 10));
        int32_t w = -1, h = -1;
        EXPECT_TRUE(GetModelExtent(path, w, h));
        EXPECT_EQ(w, 700);
        // The extent is the largest real width and height over the regions: 700 from the wall and
        // 900 from the chair.
        EXPECT_EQ(h, 900);
        const QImage shown = LoadModelPreview(path);
        EXPECT_EQ(shown.size(), QSize(8, 6)) << "the preview itself";
        EXPECT_TRUE(prompts.Texts().isEmpty());
    }
}

// Stored current 2 means the texture becomes picture 2, after angles 0 and 2 from the block. On
// writing, those two non-current pictures follow again in order.
TEST(HandmadeModelFile, PictureModelWithAnglesReadAndWrittenInTheLayout)
{
    const Pictures p;
    QByteArray m = Header("d2c.", 16, 0, 0, 1);
    m += Entry({.name = "lamp.png", .w = 6, .h = 4, .realW = 6, .realH = 4, .brightness = 450,
                .textureLength = uint32_t(p.lamp.size()), .kind = 4}) +
         p.lamp + U32(3) + U32(2) + U32(uint32_t(p.angle0.size())) + p.angle0 + U32(uint32_t(p.angle2.size())) +
         p.angle2;
    ScriptedPrompts prompts;
    ModelFileRegions model = ReadModelBytes(m);
    ASSERT_EQ(model.regions.size(), 1u);
    const RegionPtr lamp = model.regions[0];
    EXPECT_EQ(lamp->kind, kPictureModel);
    EXPECT_EQ(lamp->brightness, 0);
    ASSERT_TRUE(model.angles);
    ASSERT_EQ(model.angles->anglePictures.size(), 3u);
    EXPECT_EQ(model.angles->currentIndex, 2) << "current is the last: the texture goes last";
    EXPECT_EQ(model.angles->anglePictures[2].size(), QSize(6, 4));

    const QByteArray written = WriteModelBytes({*lamp}, model.angles.get());
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(written.left(4), QByteArray("d2c."));
    EXPECT_EQ(uint8_t(written[4]), 16);
    // The written header zero-fills bytes 5 to 7 where the input held junk.
    EXPECT_EQ(written.mid(5, 3), QByteArray(3, '\0'));
    EXPECT_EQ(Get(written, 8), 0u);
    EXPECT_EQ(Get(written, 16), 1u);
    qsizetype at = CheckWrittenEntry(written, 20, *lamp, 0);
    EXPECT_EQ(Get(written, at), 3u);
    EXPECT_EQ(Get(written, at + 4), 2u);
    at += 8;
    for (QSize size : {QSize(5, 3), QSize(7, 2)}) {
        const uint32_t length = Get(written, at);
        QImage angle;
        EXPECT_TRUE(angle.loadFromData(written.mid(at + 4, length - 1), "PNG"));
        EXPECT_EQ(angle.size(), size);
        at += 4 + length;
    }
    EXPECT_EQ(at, written.size());

    // Without angle pictures the file ends with the count 1.
    const QByteArray single = WriteModelBytes({*lamp}, nullptr);
    EXPECT_EQ(Get(single, single.size() - 4), 1u);
    // Without an angle record, the entry is followed only by that final 4-byte count.
    EXPECT_EQ(CheckWrittenEntry(single, 20, *lamp, 0) + 4, single.size());
}

// angle0 becomes bytes that decode to no image while keeping the 0xFF end byte, and the rest of
// the block is unchanged.
TEST_F(HandmadeDocument, AnAnglePictureThatCannotBeReadIsLeftOutOfATemplateAndRefusedInAModel)
{
    // An empty picture never joins an angle list: a template leaves it out and opens.
    p.angle0 = QByteArray("junk\xFF");
    EXPECT_TRUE(ReadTemplateDocument(scene, services, EveryBlockDocument(p)));
    EXPECT_TRUE(prompts.Texts().isEmpty());
    ASSERT_EQ(scene.angleRecords.size(), 1u);
    for (const QImage &picture : scene.angleRecords[0]->anglePictures) EXPECT_FALSE(picture.isNull());

    // A model file with the same block is bad.
    QByteArray m = Header("d2c.", 16, 0, 0, 1);
    m += Entry({.name = "lamp.png", .w = 6, .h = 4, .textureLength = uint32_t(p.lamp.size()), .kind = 4}) + p.lamp +
         U32(3) + U32(0) + U32(uint32_t(p.angle0.size())) + p.angle0 + U32(uint32_t(p.angle2.size())) + p.angle2;
    // A model file carrying the same undecodable angle picture makes ReadModelBytes throw
    // StreamError.
    EXPECT_THROW(ReadModelBytes(m), StreamError);
}

TEST_F(HandmadeDocument, OlderVersionsHaveTheirOwnLayoutsAndSections)
{
    // The number of bytes of the 1220-byte record each version stores. Versions 0, 16 and every
    // version above 16 fall through to the full record.
    const auto recordBytes = [](uint8_t v) {
        if (v >= 1 && v <= 5) return 0;
        if (v <= 7 && v >= 6) return 1152;
        if (v == 8) return 1180;
        if (v == 9) return 1184;
        if (v == 10) return 1188;
        if (v == 11) return 1192;
        if (v >= 12 && v <= 15) return 1212;
        return 1220;
    };
    for (uint8_t v : {0, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 200}) {
        SCOPED_TRACE(int(v));
        const int n = recordBytes(v);
        // The layout is the first n bytes of the current record.
        const auto entry = [n](const Rec &r) {
            const QByteArray whole = Entry(r);
            // The entry keeps the first n bytes of the record, then the points and contour end
            // that sit after byte 1220.
            return whole.left(n) + whole.mid(1220);
        };
        // Versions 0 and 8 or above carry the lamp region. Versions 0 and 12 or above carry mesh
        // blocks. Groups start at 7, lights at 14 and the ambient colour at 15.
        const bool kinds = v == 0 || v >= 8;
        const bool meshes = v == 0 || v >= 12;
        QByteArray d = Header("vat.", v, uint32_t(p.photo.size()), 0, kinds ? 2 : 1) + p.photo;
        d += entry({.name = kWall, .w = 10, .h = 10, .textureLength = uint32_t(p.wall.size()), .blur = 12,
                    .meshFlag = 0}) +
             p.wall;
        if (meshes) d += U32(2) + U32(2) + Grid(2, 2, 0) + Grid(2, 2, 0);
        if (kinds)
            d += entry({.name = "lamp", .w = 6, .h = 4, .textureLength = uint32_t(p.lamp.size()),
                        .partsInfo = kLampInfo, .kind = 4, .shadowX = 5}) +
                 p.lamp + U32(2) + U32(0) + U32(uint32_t(p.angle2.size())) + p.angle2;
        if (v >= 7) {
            QByteArray group(60, '\0');
            group[0] = 'g';
            Put(group, 52, 2);
            d += U32(1) + group + U32(0) + U32(kinds ? 1 : 0);
        }
        if (v >= 14) {
            QByteArray light(48, '\0');
            // Owner 2 is the lamp at index 1.
            Put(light, 44, 2);
            d += U32(1) + light;
        }
        if (v >= 15) d += U32(0x00445566);

        // The ambient colour is preset so versions below 15, which carry none, must leave it
        // unchanged.
        scene.AmbientColor = 0x00ABCDEF;
        ASSERT_TRUE(ReadTemplateDocument(scene, services, d));
        EXPECT_TRUE(prompts.Texts().isEmpty());
        ASSERT_EQ(scene.RegionCount(), kinds ? 2 : 1);
        const RegionPtr wall = scene.RegionAt(0);
        EXPECT_EQ(wall->blur, 12);
        EXPECT_EQ(wall->meshFlag, meshes ? 0 : 1);
        EXPECT_EQ(scene.meshes.size(), meshes ? 1u : 0u);
        if (kinds) {
            EXPECT_EQ(scene.RegionAt(1)->kind, kPictureModel);
            // shadowOffsetX sits at offset 1196, which only the 1212- and 1220-byte records reach.
            // Versions 8 to 11 stop at 1180 to 1192 and keep the default 10.
            EXPECT_EQ(scene.RegionAt(1)->shadowOffsetX, v >= 12 || v == 0 ? 5 : 10);
            ASSERT_EQ(scene.angleRecords.size(), 1u);
            EXPECT_EQ(scene.angleRecords[0]->anglePictures.size(), 2u);
        }
        EXPECT_EQ(scene.groups.size(), v >= 7 ? 1u : 0u);  // repeats count as members
        EXPECT_EQ(scene.lamps.size(), v >= 14 ? 1u : 0u);
        EXPECT_EQ(scene.AmbientColor, v >= 15 ? 0x00445566u : 0x00ABCDEFu);
    }
}

// The photo and the pattern read here hold the same top-down bitmap blob.
TEST_F(HandmadeDocument, BitmapsStoredTopRowFirstOpenAsPhotoAndPattern)
{
    // Qt writes bottom-up: mirror the rows and declare the height negative.
    QImage picture(12, 7, QImage::Format_RGB32);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 12; ++x) picture.setPixel(x, y, qRgb(x * 20, y * 30, 77));
    QByteArray bmp = FileBytes(picture.mirrored(false, true), "BMP");
    // Offset 22 is the BMP info header's height. Negative means rows run top to bottom, which is
    // why they were mirrored first.
    Put(bmp, 22, uint32_t(-7));

    const QByteArray photo = Blob(bmp);
    // A document with no regions, then a group count of 0, a light count of 0 and the ambient
    // colour.
    ASSERT_TRUE(ReadTemplateDocument(scene, services, Header("vat.", 16, uint32_t(photo.size()), 0, 0) + photo + U32(0) +
                                                          U32(0) + U32(0xFFFFFF)));
    EXPECT_EQ(scene.background, picture);

    // The pattern bytes are a signature word, a 1, the blob length, a 0, the tolerance 50, and
    // then the same blob.
    QByteArray pattern = U32(0x20040410) + U32(1) + U32(uint32_t(photo.size())) + U32(0) + U32(50) + photo;
    int32_t tolerance = -1;
    const std::optional<QImage> read = ReadPatternBytes(pattern, tolerance);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, picture);
    EXPECT_EQ(tolerance, 50);
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

}  // namespace

#pragma once
// A fake of the services documents call, a small scene that holds every
// block a template document stores, and whole-file reads and writes.
#include "scene/document_services.h"
#include "scene/scene.h"
#include "platform/bitmap.h"
#include "platform/bytes.h"
#include "platform/prompts.h"
#include "scene/region_record.h"
#include "scene/stored_records.h"
#include "scene/old_region_records.h"
#include "scene/template_document.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace tav::testing {

class FakeServices : public DocumentServices {
public:
    int renders = 0;
    int burnIns = 0;
    bool blurred = false;
    void RenderAllRegions(Scene &) override { ++renders; }
    std::unique_ptr<TLightObject> LightFromStored(const SLightObject &s) override
    {
        auto light = LightFieldsFromStored(s);
        light->glowSprite = QImage(4, 4, QImage::Format_ARGB32);
        return light;
    }
    bool AnyRegionBlurred(const Scene &) override { return blurred; }
    void BurnInBlurredRegions(Scene &) override { ++burnIns; }
};

inline QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

inline QImage Picture(int w, int h, QColor color, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(w, h, format);
    image.fill(color);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, Qt::black);
    return image;
}

inline RegionPtr Region(const QString &name, uint8_t kind, int x = 0)
{
    RegionPtr r = NewRegion();
    r->name = name;
    r->kind = kind;
    r->SetSingleContour({QPoint(x, 0), QPoint(x + 9, 0), QPoint(x + 9, 9), QPoint(x, 9)});
    r->quad = {QPoint(x, 0), QPoint(x + 9, 0), QPoint(x + 9, 9), QPoint(x, 9)};
    r->realWidth = 1000;
    r->realHeight = 800;
    return r;
}

// Plain region with texture and mesh, a model with light map, a lamp picture
// model with three angle pictures (current 1), a composite of two parts, a
// group, a lamp light and an ambient colour.
inline void FillEverything(Scene &scene)
{
    scene.background = Picture(16, 12, Qt::darkCyan);

    RegionPtr plain = Region(QStringLiteral("墙面"), kPlainRegion);
    plain->texture = Picture(10, 10, Qt::red);
    plain->meshFlag = 0;
    plain->contourEnds = {1, 3};
    plain->contourCount = 2;
    plain->partsInfo = QStringLiteral("PartsName=墙纸&PartsNumber=W1");
    plain->blur = 3;
    scene.AppendRegion(plain);
    auto mesh = std::make_unique<TavPolygonMesh>();
    mesh->owner = plain;
    mesh->columns = 3;
    mesh->rows = 2;
    for (int i = 0; i < 6; ++i) {
        mesh->source.push_back(QPoint(i, i * 2));
        mesh->edited.push_back(QPoint(i + 1, i * 2 - 1));
    }
    scene.meshes.push_back(std::move(mesh));

    RegionPtr model = Region(QStringLiteral("沙发"), kModelRegion, 20);
    model->texture = Picture(10, 10, Qt::green);
    model->lightMap = Picture(10, 10, Qt::gray);
    model->offsetX = 30;
    model->offsetY = -12;
    model->scaleX = 150;
    scene.AppendRegion(model);

    RegionPtr lamp = Region(QStringLiteral("吊灯"), kPictureModel, 40);
    lamp->partsInfo = QStringLiteral("PSTypeName=吊灯");
    auto angles = std::make_unique<TavPolygonEx>();
    angles->owner = lamp;
    for (QColor c : {QColor(255, 0, 0, 128), QColor(0, 255, 0, 200), QColor(0, 0, 255, 60)})
        angles->anglePictures.push_back(Picture(6 + c.alpha() % 5, 5, c, QImage::Format_ARGB32));
    angles->currentIndex = 1;
    lamp->texture = angles->anglePictures[1];
    scene.angleRecords.push_back(std::move(angles));
    scene.AppendRegion(lamp);

    RegionPtr composite = Region(QStringLiteral("组合"), kModelRegion, 60);
    composite->texture = Picture(8, 8, Qt::yellow);
    scene.AppendRegion(composite);
    for (int i = 0; i < 2; ++i) {
        RegionPtr part = Region(QStringLiteral("件%1").arg(i), kModelRegion, 60 + i);
        part->parent = composite;
        scene.AppendRegion(part, QStringLiteral("[组合]") + part->name);
    }

    auto group = std::make_unique<TavGroupPL>();
    group->name = QStringLiteral("一组");
    group->members = {plain, model};
    scene.SetListText(0, QStringLiteral("[一组]") + scene.ListText(0));
    scene.SetListText(1, QStringLiteral("[一组]") + scene.ListText(1));
    scene.groups.push_back(std::move(group));

    auto light = std::make_unique<TLightObject>();
    light->owner = lamp;
    light->x = 3;
    light->y = 2;
    light->color = 0x00336699;
    scene.lamps.push_back(std::move(light));
    scene.AmbientColor = 0x00102030;
}

// What a refused document leaves as it was: the regions (the same objects,
// in order, with their pictures), list texts, side records, undo steps,
// photo, ambient colour and document path.
struct SceneState {
    explicit SceneState(const Scene &scene)
        : undoSteps(scene.undoStack.size()), photo(scene.background.cacheKey()), ambient(scene.AmbientColor),
          path(scene.documentPath)
    {
        for (int i = 0; i < scene.RegionCount(); ++i) {
            const RegionPtr r = scene.RegionAt(i);
            regions.push_back(r.get());
            textures.push_back(r->texture.cacheKey());
            texts << scene.ListText(i);
        }
        for (const auto &a : scene.angleRecords) sides.push_back(a.get());
        for (const auto &m : scene.meshes) sides.push_back(m.get());
        for (const auto &g : scene.groups) sides.push_back(g.get());
        for (const auto &l : scene.lamps) sides.push_back(l.get());
    }
    std::vector<const TavPolygon *> regions;
    std::vector<qint64> textures;
    QStringList texts;
    std::vector<const void *> sides;
    size_t undoSteps;
    qint64 photo;
    uint32_t ambient;
    QString path;
};

inline void ExpectSceneAsItWas(const Scene &scene, const SceneState &before)
{
    const SceneState now(scene);
    EXPECT_EQ(now.regions, before.regions);
    EXPECT_EQ(now.textures, before.textures);
    EXPECT_EQ(now.texts, before.texts);
    EXPECT_EQ(now.sides, before.sides);
    EXPECT_EQ(now.undoSteps, before.undoSteps);
    EXPECT_EQ(now.photo, before.photo);
    EXPECT_EQ(now.ambient, before.ambient);
    EXPECT_EQ(now.path, before.path);
}

// A refused document is reported once: "文件格式不正确", or the decoder's
// error shown as any exception is. The records are cleared for the next.
inline void ExpectRefusedOnce(ScriptedPrompts &prompts)
{
    std::vector<ScriptedPrompts::Record> shown;
    for (const ScriptedPrompts::Record &r : prompts.records)
        if (r.kind == QLatin1String("message") || r.kind == QLatin1String("error") || r.kind == QLatin1String("ask"))
            shown.push_back(r);
    prompts.records.clear();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text == QStringLiteral("文件格式不正确") || shown[0].kind == QLatin1String("error"))
        << shown[0].text.toStdString();
}

// A stored region entry with its blobs, written by hand.
inline QByteArray Entry(const TavPolygon &r, uint8_t version, const StoredRegionSlots &stored = {})
{
    ByteWriter w;
    WriteRegionRecord(w, r, stored);
    ByteWriter out;
    out.Bytes(w.Data().left(RecordLayoutBytes(version)));
    for (const QPoint &p : r.points) {
        out.I32(p.x());
        out.I32(p.y());
    }
    for (int32_t e : r.contourEnds) out.I32(e);
    return out.Data();
}

inline QByteArray Header(uint8_t version, const QByteArray &background, int regions)
{
    ByteWriter w;
    w.Bytes("vat.");
    w.U8(version);
    w.Zeros(3);
    w.U32(static_cast<uint32_t>(background.size()));
    w.U8(kBackgroundJpeg);
    w.Zeros(3);
    w.I32(regions);
    w.Bytes(background);
    return w.Data();
}

// A scheme as an author leaves it: a wall, a floor and a model with a light
// map on a 320 x 240 photo, with an ambient colour.
inline QByteArray LaidScheme()
{
    Scene scheme;
    scheme.background = Picture(320, 240, QColor(180, 170, 160));
    const auto box = [&scheme](const QString &name, uint8_t kind, QRect r, QColor colour) {
        RegionPtr region = NewRegion();
        region->name = name;
        region->kind = kind;
        region->SetSingleContour({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()});
        region->quad = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
        region->texture = Picture(r.width(), r.height(), colour);
        scheme.AppendRegion(region);
        return region;
    };
    box(QStringLiteral("墙面"), kPlainRegion, QRect(10, 10, 120, 80), Qt::darkGreen);
    box(QStringLiteral("地面"), kPlainRegion, QRect(10, 150, 200, 80), Qt::darkYellow);
    box(QStringLiteral("沙发"), kModelRegion, QRect(150, 40, 100, 60), Qt::darkRed)->lightMap =
        Picture(100, 60, QColor(200, 200, 200));
    scheme.AmbientColor = 0x00336699;
    return WriteTemplateDocument(scheme);
}

// A small document, two textured walls on a photo, whole and damaged in the
// ways readers meet damage, and files that are no document at all (a wrong
// signature). Every one is refused.
struct DamagedDocument {
    const char *what;
    QByteArray bytes;
    // The file name's ending where the case is a file of its own.
    const char *suffix = "tav";
};

class TwoWallsDocument {
public:
    TwoWallsDocument()
    {
        RegionPtr wall = Region(QStringLiteral("墙"), kPlainRegion);
        wall->texture = Picture(10, 10, Qt::red);
        entry_ = Entry(*wall, 16, StoredRegionSlots{uint32_t(texture_.size()), 0, 0});
        // The decoder meets the end of the picture's data inside its blob.
        const QByteArray half = texture_.left(texture_.size() / 2);
        halfEntry_ = Entry(*wall, 16, StoredRegionSlots{uint32_t(half.size()), 0, 0}) + half;
    }
    QByteArray Whole() const { return Document(photo_, 2, Body()); }
    std::vector<DamagedDocument> Damaged() const
    {
        const QByteArray whole = Whole();
        const qsizetype second = kTemplateHeaderBytes + photo_.size() + entry_.size() + texture_.size();
        QByteArray countPastTheFile = entry_;
        countPastTheFile.replace(52, 4, QByteArray("\xFF\xFF\xFF\x7F", 4));  // the point count
        return {
            {"cut in the header", whole.left(12)},
            {"cut inside a region", whole.left(second + entry_.size() / 2)},
            {"cut inside a picture", whole.left(second + entry_.size() + texture_.size() / 2)},
            {"a picture cut short inside its blob", Document(photo_, 2, entry_ + texture_ + halfEntry_)},
            {"a point count past the file", Document(photo_, 2, entry_ + texture_ + countPastTheFile + texture_)},
            {"a region count beyond reason", Document(photo_, 0x7FFFFFFF, Body())},
            {"a region list that lies", Document(photo_, 3, Body())},
            {"an undecodable photo", Document(QByteArray("not a picture\xFF"), 2, Body())},
            {"wrong first bytes", QByteArray("tav.") + whole.mid(4)},
            {"0 bytes", QByteArray()},
            {"3 bytes", whole.left(3)},
            {"a JPEG renamed .tav", EncodeJpeg(Picture(64, 48, Qt::blue)), "tav"},
            {"a JPEG renamed .c2d", EncodeJpeg(Picture(64, 48, Qt::blue)), "c2d"},
        };
    }
    // The files among them that are no document at all.
    std::vector<DamagedDocument> WrongSignatures() const
    {
        std::vector<DamagedDocument> all = Damaged();
        return {all.end() - kWrongSignatures, all.end()};
    }
    static constexpr int kWrongSignatures = 5;

private:
    QByteArray Body() const { return entry_ + texture_ + entry_ + texture_; }
    static QByteArray Document(const QByteArray &photo, int regions, const QByteArray &body)
    {
        ByteWriter tail;  // no groups, no lamps, no ambient colour
        tail.U32(0);
        tail.U32(0);
        tail.U32(0xFFFFFF);
        return Header(16, photo, regions) + body + tail.Data();
    }

    QByteArray photo_ = ToBlob(EncodeJpeg(Picture(64, 48, Qt::blue)));
    QByteArray texture_ = ToBlob(EncodeJpeg(Picture(10, 10, Qt::red)));
    QByteArray entry_;
    QByteArray halfEntry_;
};

}  // namespace tav::testing

#pragma once
// A fake of the services documents call, a small scene that holds every
// block a template document stores, and whole-file reads and writes.
#include "scene/document_services.h"
#include "scene/scene.h"
#include "platform/bytes.h"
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

}  // namespace tav::testing

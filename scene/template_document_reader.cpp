#include "platform/bitmap.h"
#include "platform/picture_memory.h"
#include "platform/prompts.h"
#include "scene/angle_block.h"
#include "scene/document_opening.h"
#include "scene/document_pictures.h"
#include "scene/lamp_kinds.h"
#include "scene/old_region_records.h"
#include "scene/scene.h"
#include "scene/stored_records.h"
#include "scene/template_document.h"

#include <QFile>

#include <future>

namespace tav {

namespace {

const QString kBadDocument = QStringLiteral("文件格式不正确");
const QByteArray kTemplateSignature = QByteArrayLiteral("vat.");
// Picture-model pictures are written as PNG but were always opened by
// content, so whatever image file a document holds there is taken.
constexpr const char *kModelPictureFormat = nullptr;

std::vector<QPoint> ReadGrid(ByteReader &in, qsizetype count)
{
    in.Need(count * 8);
    std::vector<QPoint> grid(static_cast<size_t>(count));
    for (QPoint &p : grid) {
        const int32_t x = in.I32();
        p = QPoint(x, in.I32());
    }
    return grid;
}

// One region with the side records read behind it. Nothing joins the scene
// until the whole entry has been read, so a document cut inside an entry
// never leaves a half-built region (a mesh flag without its mesh).
struct RegionEntry {
    RegionPtr region;
    uint32_t parentSlot = 0;
    std::unique_ptr<TavPolygonEx> angles;
    std::unique_ptr<TavPolygonMesh> mesh;
};

void ReadMeshBlock(ByteReader &in, RegionEntry &entry)
{
    const uint32_t columns = in.U32();
    const uint32_t rows = in.U32();
    if (columns > kMaxMeshLines || rows > kMaxMeshLines) throw StreamError(QStringLiteral("mesh too large"));
    auto mesh = std::make_unique<TavPolygonMesh>();
    mesh->owner = entry.region;
    mesh->columns = static_cast<int32_t>(columns);
    mesh->rows = static_cast<int32_t>(rows);
    const qsizetype n = static_cast<qsizetype>(columns) * rows;
    mesh->source = ReadGrid(in, n);
    mesh->edited = ReadGrid(in, n);
    entry.mesh = std::move(mesh);
}

RegionEntry ReadEntry(ByteReader &in, uint8_t version, DocumentPictures &pictures)
{
    StoredPolygon stored = ReadRegionEntry(in, version);
    RegionEntry entry;
    entry.region = stored.region;
    entry.parentSlot = stored.record.parentIndexPlus1;
    TavPolygon &r = *entry.region;
    r.texture = QImage();
    r.lightMap = QImage();
    ForgetRendering(r);
    // The pictures are decoded on the spot from the document's own bytes,
    // which outlive the read.
    if (stored.record.textureLength != 0) {
        const QByteArray blob = in.View(stored.record.textureLength);
        if (r.kind == kPictureModel)
            r.texture = pictures.Required(blob, kModelPictureFormat, ToModelPicture);
        else
            r.texture = pictures.Required(blob, "JPG", ToScenePicture);
    }
    if (stored.record.lightMapLength != 0)
        r.lightMap = pictures.Required(in.View(stored.record.lightMapLength), "JPG", ToScenePicture);
    if (r.kind == kPictureModel) {
        if (r.brightness > 400) r.brightness = 0;
        entry.angles = ReadAngleBlock(in, entry.region, pictures.Decoding(), [&pictures](const QByteArray &blob) {
            return pictures.Optional(blob, kModelPictureFormat);
        }, UndecodableAngle::LeaveOut);
    }
    if (r.kind == kPlainRegion && r.meshFlag == 0) ReadMeshBlock(in, entry);
    return entry;
}

void ResolveParents(Scene &scene, const std::vector<uint32_t> &parentSlots)
{
    const int count = scene.RegionCount();
    for (int i = 0; i < count; ++i) {
        RegionPtr r = scene.RegionAt(i);
        const uint32_t slot = parentSlots[static_cast<size_t>(i)];
        r->parent.reset();
        if (slot == 0) continue;
        const int64_t k = static_cast<int64_t>(slot) - 1;
        if (r->kind != kModelRegion || k >= count || k == i) continue;
        RegionPtr parent = scene.RegionAt(static_cast<int>(k));
        if (parent->kind != kModelRegion) continue;
        r->parent = parent;
        scene.SetListText(i, QStringLiteral("[") + parent->name + QStringLiteral("]") + r->name);
    }
}

void ReadGroups(ByteReader &in, Scene &scene)
{
    const uint32_t count = in.U32();
    for (uint32_t g = 0; g < count; ++g) {
        const SGroupPL stored = ReadStoredGroup(in);
        std::unique_ptr<TavGroupPL> group = GroupFromStoredRecord(scene, stored);
        if (!group) continue;
        const QString prefix = QStringLiteral("[") + group->name + QStringLiteral("]");
        for (uint32_t index : stored.indices) {
            const auto i = static_cast<int32_t>(index);
            if (i >= 0 && i < scene.RegionCount()) scene.SetListText(i, prefix + scene.ListText(i));
        }
        scene.groups.push_back(std::move(group));
    }
}

void ReadLights(ByteReader &in, Scene &scene, DocumentServices &services)
{
    const uint32_t count = in.U32();
    for (uint32_t l = 0; l < count; ++l) {
        const SLightObject stored = ReadStoredLight(in);
        const uint32_t v = stored.owner;
        if (v == 0 || v > static_cast<uint32_t>(scene.RegionCount())) continue;
        RegionPtr owner = scene.RegionAt(static_cast<int>(v - 1));
        // A lamp has one light; a second one naming it would outlive the lamp.
        if (!IsLampModel(*owner) || scene.FindLightOfRegion(owner.get()) >= 0) continue;
        std::unique_ptr<TLightObject> light = services.LightFromStored(stored);
        if (!light) continue;
        light->owner = owner;
        scene.lamps.push_back(std::move(light));
    }
}

struct DocumentHeader {
    uint8_t version = 0;
    uint32_t backgroundLength = 0;
    uint8_t backgroundKind = 0;
    int32_t regionCount = 0;
};

DocumentHeader ReadHeader(ByteReader &in)
{
    in.Need(kTemplateHeaderBytes);
    if (in.Bytes(4) != kTemplateSignature) throw StreamError(kBadDocument);
    DocumentHeader h;
    h.version = in.U8();
    in.Skip(3);
    h.backgroundLength = in.U32();
    h.backgroundKind = in.U8();
    in.Skip(3);
    h.regionCount = in.I32();
    if (h.regionCount < 0) throw StreamError(QStringLiteral("negative region count"));
    return h;
}

// Any other kind loads no photo.
const char *BackgroundFormat(uint8_t kind)
{
    return kind == kBackgroundBmp ? "BMP" : kind == kBackgroundJpeg ? "JPG" : nullptr;
}

// Sizes every picture of the document without decoding one. False only when
// they are past the picture limits or the budget; any other fault is left to
// the read, which reports it where it meets it.
bool PicturesFit(const QByteArray &bytes)
{
    DocumentPictures pictures(DocumentPictures::SizeOnly);
    try {
        ByteReader in(bytes);
        const DocumentHeader h = ReadHeader(in);
        const QByteArray background = in.View(h.backgroundLength);
        if (const char *format = BackgroundFormat(h.backgroundKind)) pictures.SizePhoto(background, format);
        for (int32_t i = 0; i < h.regionCount; ++i) ReadEntry(in, h.version, pictures);
    } catch (const StreamError &) {
    } catch (const TavError &) {
    }
    return !pictures.OverBudget();
}

// The document read into memory of its own that lives through the read (a
// fresh array of its size would take memory page by page); the bytes are a
// view of `memory`, or a copy when it could not be had.
QByteArray ReadDocumentBytes(QFile &file, LargeMemory &memory)
{
    const qint64 size = file.size();
    qint64 got = 0;
    if (memory.Data()) {
        while (got < size) {
            const qint64 n = file.read(memory.Data() + got, size - got);
            if (n <= 0) break;
            got += n;
        }
    }
    if (memory.Data() && got == size && file.atEnd()) return QByteArray::fromRawData(memory.Data(), size);
    return file.seek(0) ? file.readAll() : QByteArray();
}

// Everything of the document into the scene, nothing rendered. A fault is
// reported where it is met.
DocumentRead ReadDocumentRecords(Scene &scene, DocumentServices &services, const QByteArray &bytes)
{
    if (!bytes.startsWith(kTemplateSignature)) {
        prompts().Message(kBadDocument);
        return DocumentRead::Bad;
    }
    if (!PicturesFit(bytes)) {
        prompts().Message(kBadDocument);
        return DocumentRead::Bad;
    }
    try {
        ByteReader in(bytes);
        const DocumentHeader h = ReadHeader(in);
        DocumentPictures pictures(DocumentPictures::Decode);
        // Decoded before the read returns (the photo's thread is waited for
        // on every way out), so the document's own bytes serve.
        const QByteArray background = in.View(h.backgroundLength);
        // The photo is the largest picture of a document by far: it is
        // decoded on a thread of its own while the regions are read. Nothing
        // while reading them looks at it, and a fault is reported as if the
        // photo had been decoded first.
        std::future<QImage> photo;
        if (const char *format = BackgroundFormat(h.backgroundKind)) {
            photo = std::async(std::launch::async, [&pictures, sized = pictures.SizePhoto(background, format)] {
                return pictures.Converted(pictures.Decoded(sized), ToScenePicture);
            });
        }
        // A photo that cannot be decoded is the document's first fault,
        // reported before any fault of the regions.
        const auto takePhoto = [&scene, &photo] {
            if (photo.valid()) scene.background = photo.get();
        };

        std::vector<uint32_t> parentSlots;
        try {
            for (int32_t i = 0; i < h.regionCount; ++i) {
                RegionEntry entry = ReadEntry(in, h.version, pictures);
                scene.AppendRegion(entry.region, entry.region->name);
                if (entry.angles) scene.angleRecords.push_back(std::move(entry.angles));
                if (entry.mesh) scene.meshes.push_back(std::move(entry.mesh));
                parentSlots.push_back(entry.parentSlot);
            }
        } catch (...) {
            takePhoto();
            throw;
        }
        takePhoto();
        ResolveParents(scene, parentSlots);

        if (h.version >= 7) ReadGroups(in, scene);
        if (h.version >= 14) ReadLights(in, scene, services);
        if (h.version >= 15) scene.AmbientColor = in.U32();
    } catch (const StreamError &) {
        prompts().Message(kBadDocument);
        return DocumentRead::Bad;
    } catch (const TavError &) {
        ShowException(std::current_exception());
        return DocumentRead::Bad;
    }
    return DocumentRead::Whole;
}

// Reads the file's bytes into memory of their own and the document from
// them. The bytes go when the read returns, before the render: every picture
// has been decoded out of them by then, and a render takes as much again for
// the frame.
DocumentRead ReadDocumentFile(Scene &scene, DocumentServices &services, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowException(std::make_exception_ptr(TavError(QStringLiteral("Cannot open file \"%1\".").arg(path))));
        return DocumentRead::Bad;
    }
    LargeMemory memory(file.size());
    const QByteArray bytes = ReadDocumentBytes(file, memory);
    file.close();
    return ReadDocumentRecords(scene, services, bytes);
}

}  // namespace

DocumentOpening ReadTemplateDocument(Scene &scene, DocumentServices &services, const QByteArray &bytes)
{
    return OpenDocumentOver(scene, services, DocumentAmbient::KeptWhenAbsent,
                            [&](Scene &incoming) { return ReadDocumentRecords(incoming, services, bytes); });
}

DocumentOpening LoadTemplateDocument(Scene &scene, DocumentServices &services, const QString &path)
{
    const DocumentOpening opening = OpenDocumentOver(
        scene, services, DocumentAmbient::KeptWhenAbsent,
        [&](Scene &incoming) { return ReadDocumentFile(incoming, services, path); });
    if (opening) scene.documentPath = path;
    return opening;
}

DocumentOpening ReadSchemeFile(Scene &scene, DocumentServices &services, const QString &path)
{
    return OpenDocumentOver(scene, services, DocumentAmbient::GoesWithDocument,
                            [&](Scene &incoming) { return ReadDocumentFile(incoming, services, path); });
}

}  // namespace tav

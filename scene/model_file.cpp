/*
 * Reads and writes model files: a 20-byte header, an optional preview blob, one region record per
 * region with texture and light-map blobs, then an angle block when the last region is a picture
 * model. ReadModelBytes runs ReadModelRegions twice, first with a size-only DocumentPictures to
 * refuse a file over budget, then decoding. The MadePictures callback charges pictures the caller
 * builds from the outlines in both passes. LoadModelPreview and GetModelExtent walk only the
 * header and records. OpenModelAsDocument reads the file as a whole document on a blank photo
 * sized to the outlines.
 */
#include "scene/model_file.h"

#include "platform/bitmap.h"
#include "platform/bytes.h"
#include "platform/file_writing.h"
#include "platform/prompts.h"
#include "platform/picture_limits.h"
#include "scene/angle_block.h"
#include "scene/document_opening.h"
#include "scene/document_pictures.h"
#include "scene/document_services.h"
#include "scene/geometry.h"
#include "scene/old_region_records.h"
#include "scene/scene.h"
#include "scene/template_document.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tav {

namespace {

const QString kBadModel = QStringLiteral("文件格式不正确");
const QString kWriteFailed = QStringLiteral("写文件失败。");
const QByteArray kModelSignature = QByteArrayLiteral("d2c.");
// Signature 4 bytes, version 1 plus 3 of padding, preview length 4, preview kind 1 plus 3 of
// padding, region count 4: 20 in all.
constexpr int kModelHeaderBytes = 20;
// Picture-model pictures were always opened by content.
constexpr const char *kModelPictureFormat = nullptr;

struct ModelHeader {
    uint8_t version = 0;
    uint32_t previewLength = 0;
    uint8_t previewKind = 0;
    int32_t regionCount = 0;
};

ModelHeader ReadHeader(ByteReader &in)
{
    // A buffer too short for the header, or a wrong signature, is a bad file before any field is
    // read.
    if (in.Remaining() < kModelHeaderBytes || in.Bytes(4) != kModelSignature) throw StreamError(kBadModel);
    ModelHeader header;
    header.version = in.U8();
    in.Skip(3);
    header.previewLength = in.U32();
    header.previewKind = in.U8();
    in.Skip(3);
    header.regionCount = in.I32();
    if (header.regionCount < 0) throw StreamError(QStringLiteral("negative region count"));
    return header;
}

// Every picture is sized from its header before it is decoded and counted
// against the file's picture budget: one past the limits or the budget makes
// the file bad.
RegionPtr ReadEntry(ByteReader &in, uint8_t version, DocumentPictures &pictures)
{
    // Pictures, rendering and parent are reset first, so the region's pictures come from this
    // entry's blobs alone.
    const StoredPolygon stored = ReadRegionEntry(in, version);
    RegionPtr r = stored.region;
    r->texture = QImage();
    r->lightMap = QImage();
    ForgetRendering(*r);
    r->parent.reset();
    if (stored.record.textureLength != 0) {
        const QByteArray blob = in.Bytes(stored.record.textureLength);
        // Picture-model textures are decoded by content and converted with ToModelPicture; every
        // other texture is read as JPEG for the scene.
        r->texture = r->kind == kPictureModel ? pictures.Required(blob, kModelPictureFormat, ToModelPicture)
                                              : pictures.Required(blob, "JPG", ToScenePicture);
    }
    if (stored.record.lightMapLength != 0)
        r->lightMap = pictures.Required(in.Bytes(stored.record.lightMapLength), "JPG", ToScenePicture);
    // Any kind other than a picture model becomes kModelRegion; a picture model's brightness above
    // 400 is reset to 0.
    if (r->kind != kPictureModel)
        r->kind = kModelRegion;
    else if (r->brightness > 400)
        r->brightness = 0;
    return r;
}

// Reads a file whole; an empty array for a missing or unreadable one.
bool ReadFileBytes(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    bytes = file.readAll();
    return true;
}

void SkipBlobs(ByteReader &in, const StoredPolygon &stored)
{
    in.Skip(stored.record.textureLength);
    in.Skip(stored.record.lightMapLength);
}

struct WriteFailure {};

QByteArray EncodeBlob(const QImage &picture, bool png)
{
    const QByteArray bytes = png ? EncodePng(picture) : EncodeJpeg(picture);
    if (bytes.isEmpty()) throw WriteFailure{};
    return ToBlob(bytes);
}

}  // namespace

namespace {

ModelFileRegions ReadModelRegions(const QByteArray &bytes, DocumentPictures &pictures)
{
    ByteReader in(bytes);
    const ModelHeader header = ReadHeader(in);
    // The preview is not needed for the regions and is skipped.
    in.Skip(header.previewLength);
    // Nothing could be sized or shown from a file without regions.
    if (header.regionCount == 0) throw StreamError(kBadModel);
    ModelFileRegions model;
    for (int32_t i = 0; i < header.regionCount; ++i)
        model.regions.push_back(ReadEntry(in, header.version, pictures));
    // regions is not empty here, because a count of 0 was refused above.
    const RegionPtr &last = model.regions.back();
    if (last->kind == kPictureModel)
        model.angles = ReadAngleBlock(in, last, pictures.Decoding(), [&pictures](const QByteArray &blob) {
            return pictures.Optional(blob, kModelPictureFormat);
        }, UndecodableAngle::Refuse);
    return model;
}

}  // namespace

ModelFileRegions ReadModelBytes(const QByteArray &bytes, const MadePictures &made)
{
    // Sized whole first: a file past the picture budget, with the pictures
    // its caller makes from its outlines, is refused before a single picture
    // is decoded. Any other fault is met again, and reported, by the read
    // itself.
    DocumentPictures sizes(DocumentPictures::SizeOnly);
    try {
        const ModelFileRegions outlines = ReadModelRegions(bytes, sizes);
        if (made) made(outlines.regions, sizes);
    } catch (const TavError &) {
        // Only an over-budget fault leaves the sizing pass; any other TavError is dropped here, to
        // be met and raised by the decoding read below.
        if (sizes.OverBudget()) throw;
    }
    DocumentPictures pictures(DocumentPictures::Decode);
    ModelFileRegions model = ReadModelRegions(bytes, pictures);
    // The callback runs again, charging its made pictures against the decoding pass's own budget.
    if (made) made(model.regions, pictures);
    return model;
}

std::optional<int32_t> ModelRegionCount(const QByteArray &bytes)
{
    try {
        ByteReader in(bytes);
        // Only the header is read; a short buffer, a wrong signature or a negative count gives
        // nullopt.
        return ReadHeader(in).regionCount;
    } catch (const StreamError &) {
        return std::nullopt;
    }
}

QByteArray WriteModelBytes(const std::vector<TavPolygon> &records, const TavPolygonEx *lastAngles)
{
    try {
        ByteWriter out;
        out.Bytes(kModelSignature);
        out.U8(kModelVersion);
        out.Zeros(3);
        out.U32(0);  // no preview picture
        // Preview kind and its padding as four zero bytes, keeping the header at 20 bytes.
        out.Zeros(4);
        out.I32(static_cast<int32_t>(records.size()));
        for (const TavPolygon &record : records) {
            // The counts must match the arrays behind the record, or the
            // entries after it would be read out of step.
            TavPolygon r = record;
            r.pointCount = static_cast<int32_t>(r.points.size());
            r.contourCount = static_cast<int32_t>(r.contourEnds.size());
            StoredRegionSlots stored;
            QByteArray texture;
            QByteArray lightMap;
            // Picture-model textures are stored as PNG, other textures and every light map as
            // JPEG, as ReadEntry decodes them; a picture that fails to encode aborts the whole
            // write.
            if (!r.texture.isNull()) texture = EncodeBlob(r.texture, r.kind == kPictureModel);
            if (!r.lightMap.isNull()) lightMap = EncodeBlob(r.lightMap, false);
            // The stored lengths are those of the encoded blobs, so a reader reads or skips
            // exactly these bytes.
            stored.textureLength = static_cast<uint32_t>(texture.size());
            stored.lightMapLength = static_cast<uint32_t>(lightMap.size());
            WriteRegionRecord(out, r, stored);
            for (const QPoint &p : r.points) {
                out.I32(p.x());
                out.I32(p.y());
            }
            for (int32_t end : r.contourEnds) out.I32(end);
            out.Bytes(texture);
            out.Bytes(lightMap);
        }
        // Written on the same condition under which ReadModelRegions reads it: the last record is
        // a picture model.
        if (!records.empty() && records.back().kind == kPictureModel)
            WriteAngleBlock(out, lastAngles, [](const QImage &picture) { return EncodeBlob(picture, true); });
        return out.Data();
    } catch (const WriteFailure &) {
        prompts().Message(kWriteFailed);
        // The empty array marks a failure the user has already been told of; SaveModelBytes relies
        // on that.
        return QByteArray();
    }
}

bool SaveModelBytes(const QString &path, const QByteArray &bytes)
{
    if (bytes.isEmpty()) return false;  // WriteModelBytes has told the user
    if (!WriteFileWhole(path, bytes)) {
        prompts().Message(kWriteFailed);
        return false;
    }
    return true;
}

QImage LoadModelPreview(const QString &path, BadModelMessage message)
{
    QByteArray bytes;
    if (!ReadFileBytes(path, bytes)) return QImage();
    // A preview is only shown small: a large JPEG comes reduced, anything
    // else past the thumbnail limit makes the file bad.
    const auto small = [](const QByteArray &blob, const char *format) {
        const PictureRead read = ReadSmallPicture(blob, format);
        if (read.fault == PictureFault::TooLarge) throw StreamError(kBadModel);
        return read.image.isNull() ? QImage() : ToScenePicture(read.image);
    };
    try {
        ByteReader in(bytes);
        const ModelHeader header = ReadHeader(in);
        // A stored preview comes first; without one, the first light map among the records is
        // used, and a file with neither gives a null picture.
        if (header.previewLength != 0)
            return small(in.Bytes(header.previewLength), header.previewKind == kPreviewJpeg ? "JPG" : "BMP");
        for (int32_t i = 0; i < header.regionCount; ++i) {
            const StoredPolygon stored = ReadRegionEntry(in, header.version);
            // Textures are skipped unread; only light maps serve as previews.
            in.Skip(stored.record.textureLength);
            if (stored.record.lightMapLength != 0) return small(in.Bytes(stored.record.lightMapLength), "JPG");
        }
    } catch (const StreamError &) {
        // A fault gives a null picture, reported to the user only when the caller asks.
        if (message == BadModelMessage::Shown) prompts().Message(kBadModel);
    }
    return QImage();
}

bool GetModelExtent(const QString &path, int32_t &width, int32_t &height)
{
    QByteArray bytes;
    if (!ReadFileBytes(path, bytes)) return false;
    try {
        ByteReader in(bytes);
        const ModelHeader header = ReadHeader(in);
        in.Skip(header.previewLength);
        int32_t w = 0;
        int32_t h = 0;
        // Width and height are the largest realWidth and realHeight over the records, taken
        // separately, with blobs skipped; a file with no regions gives 0 by 0.
        for (int32_t i = 0; i < header.regionCount; ++i) {
            const StoredPolygon stored = ReadRegionEntry(in, header.version);
            SkipBlobs(in, stored);
            w = std::max(w, stored.region->realWidth);
            h = std::max(h, stored.region->realHeight);
        }
        width = w;
        height = h;
        return true;
    } catch (const StreamError &) {
        prompts().Message(kBadModel);
        return false;
    }
}

namespace {

// The file's regions into the scene on a blank photo just large enough for
// their outlines; a fault is reported where it is met.
DocumentRead ReadModelDocument(Scene &scene, const QString &path)
{
    QByteArray bytes;
    if (!ReadFileBytes(path, bytes)) {
        ShowException(std::make_exception_ptr(TavError(QStringLiteral("Cannot open file \"%1\".").arg(path))));
        return DocumentRead::Bad;
    }
    // The signature check reports a foreign file before the two-pass read starts.
    if (!bytes.startsWith(kModelSignature)) {
        prompts().Message(kBadModel);
        return DocumentRead::Bad;
    }
    ModelFileRegions model;
    QPoint corner(INT32_MIN, INT32_MIN);
    try {
        // The blank background holds every outline; it is charged to the
        // file's budget before anything is decoded or allocated.
        model = ReadModelBytes(bytes, [&corner](const std::vector<RegionPtr> &regions, DocumentPictures &pictures) {
            // corner is reset because the callback runs in both passes. The background covers
            // pixel 0 to the largest outline corner on each axis, so a corner at (799, 599) makes
            // an 800×600 picture, charged kPhotoCopies times.
            corner = QPoint(INT32_MIN, INT32_MIN);
            for (const RegionPtr &r : regions) {
                const QPoint c = RegionMaxCorner(*r);
                corner = QPoint(std::max(corner.x(), c.x()), std::max(corner.y(), c.y()));
            }
            pictures.Made(int64_t(corner.x()) + 1, int64_t(corner.y()) + 1, kPhotoCopies);
        });
    } catch (const StreamError &) {
        prompts().Message(kBadModel);
        return DocumentRead::Bad;
    } catch (const TavError &) {
        ShowException(std::current_exception());
        return DocumentRead::Bad;
    }
    // The scene is changed only after both passes have succeeded.
    for (const RegionPtr &r : model.regions) scene.AppendRegion(r, r->name);
    if (model.angles) scene.angleRecords.push_back(std::move(model.angles));
    scene.background = NewScenePicture(corner.x() + 1, corner.y() + 1);
    return DocumentRead::Whole;
}

}  // namespace

DocumentOpening OpenModelAsDocument(Scene &scene, DocumentServices &services, const QString &path)
{
    const DocumentOpening opening = OpenDocumentOver(scene, services, DocumentAmbient::KeptWhenAbsent,
                                                     [&path](Scene &incoming) { return ReadModelDocument(incoming, path); });
    // The path is recorded only when the opening succeeded.
    if (opening) scene.documentPath = path;
    return opening;
}

}  // namespace tav

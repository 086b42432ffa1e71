/*
 * Turns a scene into the bytes of a version-16 template document and saves them.
 * WriteTemplateDocument encodes the photo as JPEG and writes the 20-byte header. It then writes
 * one entry per region through WriteRegionEntry, followed by groups, lamp lights and the ambient
 * colour. Any picture that fails to encode throws SaveFailure; WriteTemplateDocument catches it,
 * reports the message and returns empty bytes. SaveTemplateDocument offers the blur burn-in,
 * builds the bytes and only then touches the file.
 */
#include "platform/bitmap.h"
#include "platform/file_writing.h"
#include "platform/prompts.h"
#include "scene/angle_block.h"
#include "scene/file_helpers.h"
#include "scene/region_record.h"
#include "scene/region_meshes.h"
#include "scene/scene.h"
#include "scene/stored_records.h"
#include "scene/template_document.h"

#include <QFile>

namespace tav {

namespace {

const QString kWriteFailed = QStringLiteral("写文件失败。");

// Thrown from any depth of the write, the angle-block encoder included, so that one message
// abandons the whole document.
struct SaveFailure {
    QString message;
};

// PNG is used for picture-model textures and angle pictures, JPEG for everything else. An empty
// encoding counts as failure, so no blob made of the 0xFF alone is ever written.
QByteArray EncodeOrFail(const QImage &picture, bool png)
{
    QByteArray bytes = png ? EncodePng(picture) : EncodeJpeg(picture);
    if (bytes.isEmpty()) throw SaveFailure{kWriteFailed};
    return ToBlob(bytes);
}

// Writes exactly count points, filling with (0,0) past the end of the grid, so the block has the
// size columns*rows the reader expects. For example, 3 columns and 2 rows with 4 stored points
// write 6 points, and the last two are zero.
void WriteGrid(ByteWriter &out, const std::vector<QPoint> &grid, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        const QPoint p = i < static_cast<qsizetype>(grid.size()) ? grid[static_cast<size_t>(i)] : QPoint();
        out.I32(p.x());
        out.I32(p.y());
    }
}

void WriteRegionEntry(ByteWriter &out, const Scene &scene, const TavPolygon &region)
{
    // The record's counts must match the arrays behind it, or the entries
    // after it would be read out of step.
    // So must the no-mesh flag and the mesh block behind it: the reader
    // expects the block by the flag.
    const TavPolygon *r = &region;
    // The region is copied only when its stored counts or mesh flag disagree with its arrays;
    // otherwise it is written as it stands.
    TavPolygon matched;
    const uint8_t meshFlag = StoredMeshFlag(scene, region);
    if (r->pointCount != static_cast<int32_t>(r->points.size()) ||
        r->contourCount != static_cast<int32_t>(r->contourEnds.size()) || r->meshFlag != meshFlag) {
        matched = region;
        matched.pointCount = static_cast<int32_t>(matched.points.size());
        matched.contourCount = static_cast<int32_t>(matched.contourEnds.size());
        matched.meshFlag = meshFlag;
        r = &matched;
    }

    StoredRegionSlots stored;
    QByteArray texture;
    QByteArray lightMap;
    if (!r->texture.isNull()) {
        texture = EncodeOrFail(r->texture, r->kind == kPictureModel);
        stored.textureLength = static_cast<uint32_t>(texture.size());
    }
    if (r->kind == kModelRegion && !r->lightMap.isNull()) {
        lightMap = EncodeOrFail(r->lightMap, false);
        stored.lightMapLength = static_cast<uint32_t>(lightMap.size());
    }
    // The reader takes 0 as "no parent", so the parent's index is stored one higher.
    stored.parentIndexPlus1 = static_cast<uint32_t>(scene.FindRegionIndex(r->parent) + 1);

    WriteRegionRecord(out, *r, stored);
    for (const QPoint &p : r->points) {
        out.I32(p.x());
        out.I32(p.y());
    }
    for (int32_t end : r->contourEnds) out.I32(end);
    out.Bytes(texture);
    out.Bytes(lightMap);

    if (r->kind == kPictureModel)
        WriteAngleBlock(out, scene.AngleRecordOf(&region),
                        [](const QImage &picture) { return EncodeOrFail(picture, true); });
    if (r->kind == kPlainRegion && meshFlag == 0) {
        if (const TavPolygonMesh *mesh = scene.MeshOf(&region)) {
            out.U32(static_cast<uint32_t>(mesh->columns));
            out.U32(static_cast<uint32_t>(mesh->rows));
            // Negative columns or rows give no points.
            const qsizetype n = static_cast<qsizetype>(std::max(mesh->columns, 0)) * std::max(mesh->rows, 0);
            WriteGrid(out, mesh->source, n);
            WriteGrid(out, mesh->edited, n);
        }
    }
}

}  // namespace

// The extra one is the 0xFF that ToBlob appends, so a 1000-byte file is stored as 1001.
uint32_t StoredFileLength(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    return static_cast<uint32_t>(file.size() + 1);
}

bool AppendFileToStream(QIODevice &out, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    // True only when the file's bytes and the trailing 0xFF were all written.
    return out.write(ToBlob(bytes)) == bytes.size() + 1;
}

QByteArray ToBlob(const QByteArray &fileBytes)
{
    QByteArray blob = fileBytes;
    blob.append(static_cast<char>(0xFF));
    return blob;
}

QByteArray WriteTemplateDocument(const Scene &scene)
{
    try {
        const QByteArray jpeg = EncodeJpeg(scene.background);
        if (jpeg.isEmpty()) throw SaveFailure{QStringLiteral("读底图数据失败")};
        const QByteArray background = ToBlob(jpeg);

        ByteWriter out;
        out.Bytes(QByteArrayLiteral("vat."));
        out.U8(kTemplateVersion);
        out.Zeros(3);
        // The background length includes the trailing 0xFF of the blob.
        out.U32(static_cast<uint32_t>(background.size()));
        out.U8(kBackgroundJpeg);
        out.Zeros(3);
        out.I32(scene.RegionCount());
        out.Bytes(background);

        for (const RegionPtr &r : scene.Regions()) WriteRegionEntry(out, scene, *r);

        out.U32(static_cast<uint32_t>(scene.groups.size()));
        for (const auto &group : scene.groups) WriteStoredGroup(out, GroupToStoredRecord(scene, *group));

        out.U32(static_cast<uint32_t>(scene.lamps.size()));
        for (const auto &light : scene.lamps) {
            // The owner is stored as region index plus one; the reader skips 0 and any value above
            // the region count.
            const auto owner = static_cast<uint32_t>(scene.FindRegionIndex(light->owner) + 1);
            WriteStoredLight(out, CopyStoredLight(*light, owner));
        }
        out.U32(scene.AmbientColor);
        return out.Data();
    } catch (const SaveFailure &failure) {
        prompts().Message(failure.message);
        return QByteArray();
    }
}

bool OfferBlurBurnIn(Scene &scene, DocumentServices &services)
{
    // Returns false without asking when no region is blurred, and also on any answer other than
    // Yes.
    if (!services.AnyRegionBlurred(scene) ||
        prompts().Ask(QStringLiteral("存在模糊区域，是否进行永久底图模糊？"), QStringLiteral("操作提示："), Buttons::YesNo,
                      Icon::Question) != Answer::Yes)
        return false;
    services.BurnInBlurredRegions(scene);
    return true;
}

bool SaveTemplateDocument(Scene &scene, DocumentServices &services, const QString &path)
{
    // The result is not needed: the save goes on either way, and a burned-in blur is simply part
    // of the photo that gets saved.
    OfferBlurBurnIn(scene, services);

    const QByteArray document = WriteTemplateDocument(scene);
    if (document.isEmpty()) return false;
    // Both failures give the same message, and the document path changes only after a successful
    // write.
    if (!MayReplaceFile(path) || !WriteFileWhole(path, document)) {
        prompts().Message(kWriteFailed);
        return false;
    }
    scene.documentPath = path;
    return true;
}

}  // namespace tav

#include "render/model_insertion.h"

#include "platform/bitmap.h"
#include "platform/errors.h"
#include "platform/file_writing.h"
#include "platform/gbk.h"
#include "platform/prompts.h"
#include "render/blur_helpers.h"
#include "render/model_editing.h"
#include "render/model_rendering.h"
#include "render/picture_limits.h"
#include "render/region_transforms.h"
#include "scene/bitmap_ops.h"
#include "scene/document_pictures.h"
#include "scene/document_services.h"
#include "scene/geometry.h"
#include "scene/model_file.h"
#include "scene/region_ops.h"
#include "scene/scene.h"
#include "scene/template_document.h"
#include "scene/text_helpers.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace tav {

namespace {

const QString kBadModel = QStringLiteral("文件格式不正确");
const QString kNothingSelected = QStringLiteral("没有选中区域。");
constexpr int kMillimetresPerPixel = 5;

// Outline box of several regions, both ends counted.
QRect UnitedOutlineBox(const std::vector<RegionPtr> &regions)
{
    std::vector<QPoint> points;
    for (const RegionPtr &r : regions) points.insert(points.end(), r->points.begin(), r->points.end());
    const QPoint lo = MinCornerOfPointList(points), hi = MaxCornerOfPointList(points);
    return QRect(lo, hi);
}

bool FitsBox(const QRect &box)
{
    return FitsPictureLimits(int64_t(box.right()) - box.left() + 1, int64_t(box.bottom()) - box.top() + 1);
}

// The pictures BuildCompositeModel will make from the parts' outlines: each
// scaled part's texture and light map resized to its baked outline, each
// shadow-casting part's shadow mask over its outline box, then the parent's
// pictures over the parts' united box. Charged before any is
// allocated, on copies of the outlines (no picture is touched): the masks are
// made one after another, but each costs work in proportion to its pixels,
// so the charge bounds the time a composite takes as well as its memory.
void ChargeCompositePictures(const std::vector<RegionPtr> &parts, DocumentPictures &pictures)
{
    if (parts.size() < 2) return;
    std::vector<RegionPtr> baked;
    for (const RegionPtr &part : parts) {
        RegionPtr outline = NewRegion();
        outline->points = part->points;
        outline->contourEnds = part->contourEnds;
        outline->pointCount = part->pointCount;
        outline->contourCount = part->contourCount;
        outline->offsetX = part->offsetX;
        outline->offsetY = part->offsetY;
        outline->scaleX = part->scaleX;
        outline->scaleY = part->scaleY;
        if (part->kind == kModelRegion) BakeOffsetAndScale(*outline);
        const QPoint size = RegionPixelSize(*outline);
        if (part->kind == kModelRegion && (part->scaleX != 100 || part->scaleY != 100))
            for (int picture = 0; picture < 2; ++picture) pictures.Made(size.x(), size.y());
        if (part->meshFlag != 0) pictures.Made(size.x(), size.y());
        baked.push_back(outline);
    }
    // The parent's texture and light map, and the two pictures of its size
    // the window keeps once it is rendered (its lit picture and the cached one).
    const QRect box = UnitedOutlineBox(baked);
    for (int picture = 0; picture < 4; ++picture)
        pictures.Made(int64_t(box.right()) - box.left() + 1, int64_t(box.bottom()) - box.top() + 1);
}

}  // namespace

RegionPtr BuildCompositeModel(const std::vector<RegionPtr> &parts, const QString &name, bool shadowsEnabled,
                              CompositeSize sizeRule)
{
    if (parts.empty()) return nullptr;
    for (const RegionPtr &part : parts)
        if (part->kind == kModelRegion) BakeOffsetAndScale(*part);

    RegionPtr parent = NewRegion();
    parent->kind = kModelRegion;
    parent->brightness = parts.front()->brightness;
    for (const RegionPtr &part : parts) {
        const auto before = static_cast<int32_t>(parent->points.size());
        parent->points.insert(parent->points.end(), part->points.begin(), part->points.end());
        for (int32_t end : part->contourEnds) parent->contourEnds.push_back(end + before);
        if (GetParamValue(QStringLiteral("PSTypeName"), part->partsInfo) == QStringLiteral("帘身"))
            parent->reflection = part->reflection;
        part->parent = parent;
    }
    parent->pointCount = static_cast<int32_t>(parent->points.size());
    parent->contourCount = static_cast<int32_t>(parent->contourEnds.size());

    const QPoint size = RegionPixelSize(*parent);
    const QPoint lo = RegionMinCorner(*parent);
    if (sizeRule == CompositeSize::LargestPart) {
        parent->realWidth = parent->realHeight = 0;
        for (const RegionPtr &part : parts) {
            parent->realWidth = std::max(parent->realWidth, part->realWidth);
            parent->realHeight = std::max(parent->realHeight, part->realHeight);
        }
    } else {
        parent->realWidth = kMillimetresPerPixel * size.x();
        parent->realHeight = kMillimetresPerPixel * size.y();
    }
    if (FitsPictureLimits(size.x(), size.y())) {
        QImage texture(size.x(), size.y(), kSceneFormat);
        texture.fill(0xFF808080u);
        for (const RegionPtr &part : parts) PaintModelImage(*part, texture, lo.x(), lo.y(), shadowsEnabled);
        QImage light(size.x(), size.y(), kSceneFormat);
        light.fill(0xFF000000u);
        for (const RegionPtr &part : parts) PaintModelLightMap(*part, light, lo.x(), lo.y());
        parent->texture = texture;
        parent->lightMap = light;
    }
    ResetQuadToBounds(*parent);
    parent->name = name;
    parent->mixFlag = 0;
    return parent;
}

int InsertModelFile(Scene &scene, const QString &path, CompositeSize size)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return 0;
    const QByteArray bytes = file.readAll();
    file.close();
    // A model file of no regions inserts nothing and says nothing.
    if (ModelRegionCount(bytes) == 0) return 0;

    ModelFileRegions model;
    try {
        model = ReadModelBytes(bytes, ChargeCompositePictures);
    } catch (const StreamError &) {
        prompts().Message(kBadModel);
        return 0;
    } catch (const TavError &) {
        ShowException(std::current_exception());
        return 0;
    }
    for (const RegionPtr &r : model.regions)
        if (r->kind != kPictureModel && r->lightMap.isNull() && !r->texture.isNull()) r->lightMap = r->texture;

    if (model.regions.size() == 1) {
        const RegionPtr &r = model.regions.front();
        scene.AppendRegion(r, r->name);
        if (model.angles) scene.angleRecords.push_back(std::move(model.angles));
        return 1;
    }
    // The name field holds 49 bytes: a longer base name is cut whole
    // characters at a time, so the stored name stays readable.
    const QString name = CutToGbkBytes(FileBaseName(path), kRegionNameBytes - 1);
    RegionPtr parent = BuildCompositeModel(model.regions, name, scene.ShadowsEnabled, size);
    scene.AppendRegion(parent, name);
    for (const RegionPtr &r : model.regions)
        scene.AppendRegion(r, QStringLiteral("[") + name + QStringLiteral("]") + r->name);
    return static_cast<int>(model.regions.size()) + 1;
}

bool WriteRegionAsModel(TavPolygon &region, const QString &path)
{
    FlattenRegion(region);
    TavPolygon record = NormalizeModelCopy(region);
    record.parent.reset();
    if (record.kind != kModelRegion) record.lightMap = QImage();
    return SaveModelBytes(path, WriteModelBytes({record}, nullptr));
}

QString ModelThumbnailPath(const QString &modelPath)
{
    const QFileInfo info(modelPath);
    const QString suffix = info.suffix();
    QString thumbnail = suffix.isEmpty() ? modelPath + QStringLiteral(".jpg")
                                         : modelPath.left(modelPath.size() - suffix.size()) + QStringLiteral("jpg");
    if (thumbnail.compare(modelPath, Qt::CaseInsensitive) == 0) thumbnail += QStringLiteral(".jpg");
    return thumbnail;
}

bool SaveSelectionAsModel(Scene &scene, DocumentServices &services, const std::vector<int> &selectedEntries,
                          const QImage &scenePicture, const QString &path)
{
    // A burn-in clears the selection: the author selects again and saves once more.
    const bool burnedIn = OfferBlurBurnIn(scene, services);
    if (burnedIn || selectedEntries.empty()) {
        prompts().Message(kNothingSelected);
        return false;
    }
    std::vector<RegionPtr> saved;
    bool pictureModel = false;
    for (int i = 0; i < scene.RegionCount(); ++i) {
        if (std::find(selectedEntries.begin(), selectedEntries.end(), i) == selectedEntries.end()) continue;
        const RegionPtr r = scene.RegionAt(i);
        if (HasChildRegions(scene, *r)) continue;
        if (r->kind != kPlainRegion && r->kind != kModelRegion && r->kind != kPictureModel) continue;
        pictureModel = pictureModel || r->kind == kPictureModel;
        saved.push_back(r);
    }
    if (saved.empty()) {
        prompts().Message(kNothingSelected);
        return false;
    }
    if (saved.size() > 1 && pictureModel) {
        prompts().Message(QStringLiteral("png模型不能包含多个区域。"));
        return false;
    }

    QPoint lo(INT32_MAX, INT32_MAX), hi(INT32_MIN, INT32_MIN);
    std::vector<TavPolygon> records;
    for (const RegionPtr &r : saved) {
        if (r->kind != kPictureModel) FlattenRegionInScene(scene, *r);
        const QPoint offset(r->offsetX, r->offsetY);
        const QPoint a = RegionMinCorner(*r) + offset, b = RegionMaxCorner(*r) + offset;
        lo = QPoint(std::min(lo.x(), a.x()), std::min(lo.y(), a.y()));
        hi = QPoint(std::max(hi.x(), b.x()), std::max(hi.y(), b.y()));
        TavPolygon record = NormalizeModelCopy(*r);
        record.parent.reset();
        records.push_back(std::move(record));
    }
    const RegionPtr &last = saved.back();
    const TavPolygonEx *angles = last->kind == kPictureModel ? scene.AngleRecordOf(last.get()) : nullptr;
    const QByteArray model = WriteModelBytes(records, angles);
    if (model.isEmpty()) return false;  // WriteModelBytes has said why

    QImage thumbnail;
    if (last->kind == kPictureModel)
        thumbnail = ImageToBitmap(last->texture);
    else if (FitsBox(QRect(lo, hi)) && !scenePicture.isNull())
        thumbnail = CropBitmap(scenePicture, lo.x(), lo.y(), hi.x() - lo.x() + 1, hi.y() - lo.y() + 1);
    const QByteArray picture = thumbnail.isNull() ? QByteArray() : EncodeJpeg(thumbnail);
    // The picture is half of what the author saved: the two are replaced
    // together, and the loss of either is said as the model file's would be.
    FilesTogether files;
    const bool written = (thumbnail.isNull() || !picture.isEmpty()) && files.Write(path, model) &&
                         (thumbnail.isNull() || files.Write(ModelThumbnailPath(path), picture)) && files.Commit();
    if (!written) prompts().Message(QStringLiteral("写文件失败。"));
    return written;
}

}  // namespace tav

/*
 * Builds picture models from PNG files and manages their angle pictures, which live in a
 * TavPolygonEx record that the scene holds and AngleRecordOf finds. Adding, stepping and deleting
 * all end in ShowAnglePicture, which sets the record's index, copies that picture into the
 * region's texture and recomputes the quad, so index, texture and quad stay in step. Every index
 * read goes through CurrentAngle, which clamps the stored value into the list, so a record with an
 * out-of-range index still acts on a real picture.
 */
#include "render/picture_models.h"

#include "platform/bitmap.h"
#include "platform/gbk.h"
#include "scene/region_ops.h"
#include "scene/scene.h"

#include <QFileInfo>

#include <algorithm>

namespace tav {

namespace {

constexpr int kPngModelShadowBlur = 5;

TavPolygonEx *PictureModelAngles(Scene &scene, const RegionPtr &region)
{
    // Only a kPictureModel region gets its record here; stepping and deleting go through this
    // check, while AddAnglePicture looks up a record for any region.
    if (!region || region->kind != kPictureModel) return nullptr;
    return scene.AngleRecordOf(region.get());
}

// Makes the picture at the index the region's texture and current one.
void ShowAnglePicture(TavPolygon &region, TavPolygonEx &angles, size_t index)
{
    angles.currentIndex = static_cast<int32_t>(index);
    region.texture = angles.anglePictures[index];
    SetPictureModelQuad(region);
}

// A damaged record's index is taken as the nearest picture.
size_t CurrentAngle(const TavPolygonEx &angles)
{
    // With three pictures last is 2, so a stored 7 reads as 2 and -1 as 0; an empty list gives
    // last -1, held to 0 by max so clamp's bounds stay ordered.
    const int64_t last = static_cast<int64_t>(angles.anglePictures.size()) - 1;
    return static_cast<size_t>(std::clamp<int64_t>(angles.currentIndex, 0, std::max<int64_t>(last, 0)));
}

}  // namespace

QImage LoadPictureFile(const QString &path) { return ToModelPicture(LoadPicture(path)); }

RegionPtr MakePngModel(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile()) return nullptr;
    QImage picture = LoadPictureFile(path);
    if (picture.isNull()) return nullptr;
    const int w = picture.width(), h = picture.height();
    RegionPtr model = NewRegion();
    TavPolygon &r = *model;
    // Corners run clockwise from the origin to (w-1, h-1), the picture's edge pixels, and these
    // same four points are copied below as the quad.
    r.SetSingleContour({QPoint(0, 0), QPoint(w - 1, 0), QPoint(w - 1, h - 1), QPoint(0, h - 1)});
    r.realWidth = w;
    r.realHeight = h;
    std::copy(r.points.begin(), r.points.end(), r.quad.begin());
    r.kind = kPictureModel;
    r.texture = std::move(picture);
    r.brightness = 0;
    r.shadowOffsetX = r.shadowOffsetY = kPictureModelShadowOffset;
    r.shadowBlur = kPngModelShadowBlur;
    // Both texts are cut one byte below their field sizes, in GBK bytes rather than characters.
    r.name = CutToGbkBytes(file.fileName(), kRegionNameBytes - 1);
    r.partsInfo = CutToGbkBytes(file.absoluteFilePath(), kPartsInfoBytes - 1);
    return model;
}

bool AddAnglePicture(Scene &scene, const RegionPtr &region, const QString &path)
{
    if (!region || !QFileInfo(path).isFile()) return false;
    TavPolygonEx *angles = scene.AngleRecordOf(region.get());
    // A record is made for any region, not only a picture model, and is kept even when the file
    // below fails to load.
    if (!angles) {
        auto record = std::make_unique<TavPolygonEx>();
        record->owner = region;
        angles = record.get();
        scene.angleRecords.push_back(std::move(record));
    }
    // A record made for a drop shadow holds no pictures yet: the texture
    // comes first. An empty picture never joins the list.
    if (angles->anglePictures.empty() && !region->texture.isNull()) {
        angles->anglePictures.push_back(region->texture);
        angles->currentIndex = 0;
    }
    QImage picture = LoadPictureFile(path);
    if (picture.isNull()) return false;
    std::vector<QImage> &pictures = angles->anglePictures;
    // With pictures [A, B, C] and current 1, the new one goes in at 2 and becomes current; an
    // empty list, from a null texture, takes it at 0.
    const size_t at = pictures.empty() ? 0 : CurrentAngle(*angles) + 1;
    pictures.insert(pictures.begin() + static_cast<qsizetype>(at), std::move(picture));
    ShowAnglePicture(*region, *angles, at);
    return true;
}

bool StepAnglePicture(Scene &scene, const RegionPtr &region, bool forward)
{
    TavPolygonEx *angles = PictureModelAngles(scene, region);
    if (!angles || angles->anglePictures.size() < 2) return false;
    const size_t count = angles->anglePictures.size();
    const size_t i = CurrentAngle(*angles);
    // Going back adds count before subtracting so 0 wraps without size_t underflow: with 3
    // pictures, (0 + 3 - 1) % 3 = 2.
    ShowAnglePicture(*region, *angles, forward ? (i + 1) % count : (i + count - 1) % count);
    return true;
}

AngleDeletion DeleteAnglePicture(Scene &scene, const RegionPtr &region)
{
    TavPolygonEx *angles = PictureModelAngles(scene, region);
    if (!angles) return AngleDeletion::NotApplicable;
    std::vector<QImage> &pictures = angles->anglePictures;
    if (pictures.size() <= 1) return AngleDeletion::OnlyOne;
    const size_t i = CurrentAngle(*angles);
    pictures.erase(pictures.begin() + static_cast<qsizetype>(i));
    // Removing index 2 of 3 leaves two, and min(2, 1) makes the new last current; removing index 0
    // makes the former index 1, now at 0, current.
    ShowAnglePicture(*region, *angles, std::min(i, pictures.size() - 1));
    return AngleDeletion::Deleted;
}

}  // namespace tav

#include "render/scene_resize.h"

#include "platform/bitmap.h"
#include "platform/numbers.h"
#include "render/picture_limits.h"
#include "scene/bitmap_ops.h"
#include "scene/scene.h"

#include <algorithm>

namespace tav {

namespace {

struct Scale {
    float x;
    float y;
    QPoint Point(QPoint p) const
    {
        return QPoint(RoundHalfUp(x * static_cast<float>(p.x())), RoundHalfUp(y * static_cast<float>(p.y())));
    }
};

// A picture of the region scaled with the photo. One that would leave the
// picture limits keeps its size: it could not be painted either way, and
// nothing of it is lost.
QImage ScaledPicture(const QImage &picture, Scale s)
{
    if (picture.isNull()) return picture;
    // The scales are floats, but their products with a size are truncated
    // unrounded: 0.7f x 10 is 6, not the 7 of a float product.
    const int w = std::max(1, TruncL(Extended(s.x) * picture.width()));
    const int h = std::max(1, TruncL(Extended(s.y) * picture.height()));
    if (!FitsPictureLimits(w, h)) return picture;
    return ResampleBitmap(picture, w, h);
}

void ScaleRegion(Scene &scene, TavPolygon &region, Scale s)
{
    region.offsetX = RoundHalfUp(s.x * static_cast<float>(region.offsetX));
    region.offsetY = RoundHalfUp(s.y * static_cast<float>(region.offsetY));
    for (QPoint &p : region.points) p = s.Point(p);
    for (QPoint &p : region.quad) p = s.Point(p);

    TavPolygonEx *angles = scene.AngleRecordOf(&region);
    if (angles) angles->shadowMask = QImage();
    if (angles && region.kind == kPictureModel) {
        // The texture is one of the angle pictures: it stays that one.
        const qint64 current = region.texture.cacheKey();
        bool shared = false;
        for (QImage &picture : angles->anglePictures) {
            const bool isTexture = !picture.isNull() && picture.cacheKey() == current;
            picture = ScaledPicture(picture, s);
            if (isTexture) {
                region.texture = picture;
                shared = true;
            }
        }
        if (!shared) region.texture = ScaledPicture(region.texture, s);
    } else {
        region.texture = ScaledPicture(region.texture, s);
    }
    region.cached = ScaledPicture(RenderingPicture(region), s);
    region.rendering.reset();
    region.lightMap = ScaledPicture(region.lightMap, s);
}

}  // namespace

SceneResizeRefusal CheckSceneResize(const Scene &scene, int width, int height)
{
    if (scene.background.isNull() || scene.background.width() <= 0 || scene.background.height() <= 0)
        return SceneResizeRefusal::NoPhoto;
    if (width <= 0 || height <= 0) return SceneResizeRefusal::EmptySize;
    if (!FitsPictureLimits(width, height)) return SceneResizeRefusal::TooLarge;
    return SceneResizeRefusal::None;
}

QString SceneResizeRefusalText(SceneResizeRefusal refusal)
{
    switch (refusal) {
    case SceneResizeRefusal::NoPhoto:
        return QStringLiteral("当前没有底图，不能改变尺寸。");
    case SceneResizeRefusal::EmptySize:
        return QStringLiteral("场景图像的宽度和高度不能为0。");
    case SceneResizeRefusal::TooLarge:
        return QStringLiteral("场景图像太大，宽度和高度不能超过%1，总像素不能超过%2。")
            .arg(kMaxPictureSide)
            .arg(kMaxPicturePixels);
    case SceneResizeRefusal::None:
        break;
    }
    return QString();
}

bool ResizeScene(Scene &scene, int width, int height)
{
    if (CheckSceneResize(scene, width, height) != SceneResizeRefusal::None) return false;
    const Scale s{static_cast<float>(width) / static_cast<float>(scene.background.width()),
                  static_cast<float>(height) / static_cast<float>(scene.background.height())};

    scene.background = ToScenePicture(ResampleBitmap(scene.background, width, height));

    for (const RegionPtr &region : scene.Regions()) {
        const bool pictureModel = region->kind == kPictureModel;
        ScaleRegion(scene, *region, s);
        if (!pictureModel) continue;
        // A lamp's light sits at a pixel of its picture, which was just scaled.
        const int light = scene.FindLightOfRegion(region.get());
        if (light >= 0) {
            TLightObject &l = *scene.lamps[size_t(light)];
            l.x = RoundHalfUp(s.x * static_cast<float>(l.x));
            l.y = RoundHalfUp(s.y * static_cast<float>(l.y));
        }
    }
    // A mesh's grids are pixels of its region's outline box.
    for (const auto &mesh : scene.meshes) {
        for (QPoint &p : mesh->source) p = s.Point(p);
        for (QPoint &p : mesh->edited) p = s.Point(p);
    }
    scene.ClearUndo();
    return true;
}

}  // namespace tav

#pragma once
// Rendering of models and picture models, called by the region renderer.
// Models (kinds 1 and 3) keep their picture flat and are warped into their
// quad, scaled and moved when rendered; they cast a drop shadow, a blurred
// silhouette that darkens the scene before the model is painted, whose mask
// is cached in the model's angle record for repaints. A composite model's
// picture is painted from its parts. Picture models (kind 4) are always
// rendered fully.
#include "scene/region.h"

#include <QImage>
#include <cstdint>

namespace tav {

class RegionRenderer;
class Scene;

// A picture model's shadow is blurred by at most this much.
constexpr int kPictureModelMaxShadowBlur = 5;

// A picture model's side drawn at its scale percentage, less `less` pixels
// (its shadow's blur): side x scale x 0.01 - less in extended arithmetic,
// truncated, so that 100 pixels at 29 % are 29, as its quad says.
int64_t PictureModelSide(int side, int scalePercent, int less = 0);

// Full render of a model (kinds 1 and 3): shadow, light, warp, scale, paint,
// cache. Parts of composite models are not rendered on their own.
void RenderModelRegion(RegionRenderer &renderer, const RegionPtr &model);

// Draws the model's drop shadow into the scene picture and caches its mask in
// the model's angle record (made when the model has none).
void RenderModelShadow(RegionRenderer &renderer, const RegionPtr &model);
// The model's drop shadow from its cached mask, before it is repainted; a
// model without a cached mask gets RenderModelShadow.
void RepaintModelShadow(RegionRenderer &renderer, const RegionPtr &model);

// Full render of a picture model (kind 4): a lamp's light, its drop shadow,
// then its picture at its model offset and scale, with its brightness.
void RenderPictureModel(RegionRenderer &renderer, const RegionPtr &model);

// Repaints the parent's texture from its parts in list order, over what it
// holds (it is not cleared first). Nothing is rendered.
void ComposeCompositeModel(const Scene &scene, TavPolygon &parent);

// Paints a part's texture (with its light map and brightness, and its drop
// shadow first when it casts one and shadows are on), or its light map
// alone, into a composite's picture whose pixel (0, 0) is the image point
// (x0, y0). Each contour of the part is painted as a polygon of its own.
void PaintModelImage(const TavPolygon &part, QImage &target, int x0, int y0, bool shadowsEnabled);
void PaintModelLightMap(const TavPolygon &part, QImage &target, int x0, int y0);

// Darkens the target under the region's blurred silhouette placed with its
// outline box's min corner at (x, y); nothing when shadows are off.
void DrawRegionShadow(const TavPolygon &region, int blur, uint32_t colour, QImage &target, int x, int y,
                      bool shadowsEnabled);

// In place: the target's pixels under the mask placed at (x, y) times the
// mask's luminance / 255; mask pixels beyond the target are dropped. A
// Format_Grayscale8 mask is read as the RGB32 one with three such channels.
void DarkenUnderMask(QImage &target, const QImage &mask, int64_t x, int64_t y);

// Shadow offsets read from documents, held where a shadow can still be seen
// near the picture.
int ClampShadowOffset(int64_t offset);

}  // namespace tav

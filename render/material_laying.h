#pragma once
// Laying a material: the current product picture tiled over a region's box at
// real size (one picture covers the product's millimetres), optionally
// mirrored, rotated, shifted and tinted, then warped into the region's quad or
// mesh and composed over the photo. Also the band laying that paints a
// picture over a dragged rectangle of a region.
#include "render/product_panel.h"
#include "scene/region.h"
#include "scene/side_records.h"

#include <QImage>
#include <QPoint>

#include <array>
#include <functional>
#include <memory>

namespace tav {

class RegionRenderer;
class Scene;

// Switches of the main window that laying follows: NAutoTrans ("自适应透视")
// fits the quad to the outline first; the mesh editor's FastLaying warps a
// mesh without progress; the design program leaves the progress bar where
// the warp left it.
struct LayingOptions {
    bool autoPerspective = false;
    bool fastLaying = false;
    bool resetProgress = true;
};

// Lays the current product on the region, records one undo step of kind 0
// on the scene's undo stack and re-renders. Refusals are shown as messages;
// a size or rotation text that is no number raises EConvertError before
// anything changes. True when a picture was laid (and its step recorded).
bool ProRender(RegionRenderer &renderer, const ProductPanel &panel, const RegionPtr &region,
               LayingOptions options = {});

// The design program's laying: ProRender without automatic quad fitting,
// the progress bar left where the warps put it, and a plain region given
// the product-info text (cut to the field's 1023 GBK bytes) when a picture
// was laid on it. `beforeTiling` runs for a region laying does not refuse
// (the window's progress caption and repaint). True when laid.
bool LayMaterial(RegionRenderer &renderer, const ProductPanel &panel, const RegionPtr &region,
                 const QString &productInfo, const std::function<void()> &beforeTiling = {});

// The undo step of a texture change (kind 0): a part of a composite model
// records its parent, whose saved copy carries the part's current texture in
// its light map and points back to the part; any other region records itself.
std::unique_ptr<UndoObject> TextureUndoStep(const RegionPtr &region);

// A new picture of the region's box (its quad's, or its outline's when the
// region has a mesh) tiled with the picture so that one picture covers
// productWidth x productHeight millimetres of the region's real size. Null
// when the box is empty or too large, the picture is empty, or the region's
// real width or height is 0 or less.
QImage TileProductPicture(const TavPolygon &region, const TavPolygonMesh *mesh, const QImage &picture,
                          int productWidth, int productHeight, float angle, int offsetX, int offsetY);

// The size in pixels of one product picture over a box of w x h pixels, at
// least 2 each way; the region's real sizes must be positive.
QPoint ProductTileSize(const TavPolygon &region, int w, int h, int productWidth, int productHeight);

// The tiling shift in pixels for an offset in percent of the picture's side.
int ProductTileOffset(int offsetPercent, int pictureSide);

// The tile of the current product with the panel's settings (and tint)
// replaces the region's texture: no perspective, no undo step, no render.
// False, with nothing changed, when no tile can be made.
bool TileProductOntoRegion(const Scene &scene, const ProductPanel &panel, TavPolygon &region);

// The region's new texture: the photo's pixels of the outline box with the
// warped picture drawn over them at the quad's min corner (the edited grid's
// min corner plus the outline's when the region has a mesh).
QImage ComposeRegionImage(const TavPolygon &region, const TavPolygonMesh *mesh, const QImage &warped,
                          const QImage &photo);

// Paints the picture into the region's texture over the band dragged from
// p1 to p2, seen in the region's perspective. The caller re-renders.
void PaintTextureBand(QPoint p1, QPoint p2, TavPolygon &region, const QImage &picture, bool fit, int productWidth,
                      int productHeight, float angle);

}  // namespace tav

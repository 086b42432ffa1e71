/*
 * Recolouring regions and clearing a model's light map over the scene and the renderer. Both
 * recolour commands walk the selection in list order through InListOrder, make a flat texture with
 * ColourTexture and either re-render the region through RerenderRecoloured or paint it straight
 * onto the scene picture. Only RecolourSelectedRegions records undo steps, pushing each before the
 * texture is replaced.
 */
#include "render/model_commands.h"

#include "platform/bitmap.h"
#include "render/material_laying.h"
#include "render/model_editing.h"
#include "render/model_rendering.h"
#include "render/picture_limits.h"
#include "render/region_painting.h"
#include "render/renderer.h"
#include "scene/geometry.h"
#include "scene/scene.h"

#include <algorithm>

namespace tav {

namespace {

// The selected regions in the list box's order, whatever order the selection came in.
std::vector<RegionPtr> InListOrder(const Scene &scene, const std::vector<RegionPtr> &selected)
{
    std::vector<RegionPtr> regions;
    // The scene's list drives the loop, so a region picked twice is handled once and a selected
    // region not in the scene is dropped.
    for (const RegionPtr &r : scene.Regions())
        if (std::find(selected.begin(), selected.end(), r) != selected.end()) regions.push_back(r);
    return regions;
}

// A recoloured region lit by the picture under it and rendered again; a part
// of a composite model shows only through its parent.
void RerenderRecoloured(RegionRenderer &renderer, const RegionPtr &region)
{
    // The mix flag is set before rendering, whichever region is rendered afterwards.
    region->mixFlag = 1;
    // The parent is composed again from its parts first, so the part's new texture reaches the
    // picture that is shown.
    if (const RegionPtr parent = region->Parent()) {
        ComposeCompositeModel(renderer.scene(), *parent);
        renderer.RerenderRegion(parent);
    } else {
        renderer.RerenderRegion(region);
    }
}

}  // namespace

QImage ColourTexture(const TavPolygon &region, uint32_t colour)
{
    const QPoint size = RegionPixelSize(region);
    // A box past the limits gives a null texture, which both callers skip.
    if (!FitsPictureLimits(size.x(), size.y())) return QImage();
    QImage texture(size.x(), size.y(), kSceneFormat);
    // The low byte is red: 0x0000FF80 gives R 0x80, G 0xFF, B 0.
    texture.fill(qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    return texture;
}

void RecolourSelectedRegions(RegionRenderer &renderer, const std::vector<RegionPtr> &selected,
                             const RegionPtr &current, uint32_t colour, bool mix)
{
    Scene &scene = renderer.scene();
    if (!current || scene.background.isNull()) return;
    for (const RegionPtr &region : InListOrder(scene, selected)) {
        // Composite parents are recognised by having children; they are skipped along with shadow
        // regions and picture models.
        if (region->kind == kShadowRegion || region->kind == kPictureModel || HasChildRegions(scene, *region)) continue;
        // A part of a composite is recoloured only when it is the current entry itself.
        if (region->HasParent() && region != current) continue;
        QImage texture = ColourTexture(*region, colour);
        if (texture.isNull()) continue;

        // The step is pushed only once a texture exists, and before the old texture is replaced.
        scene.undoStack.push_back(TextureUndoStep(region));
        region->texture = std::move(texture);
        // Without mix the region is painted straight onto the scene picture with the ambient
        // colour; no re-render is asked for.
        if (mix)
            RerenderRecoloured(renderer, region);
        else
            PaintRegionImage(*region, renderer.ScenePicture(), scene.background, scene.AmbientColor);
    }
}

void RecolourRegionsFromCard(RegionRenderer &renderer, const std::vector<RegionPtr> &selected,
                             const RegionPtr &current, uint32_t colour)
{
    Scene &scene = renderer.scene();
    if (!current || scene.background.isNull()) return;
    for (const RegionPtr &region : InListOrder(scene, selected)) {
        // Only picture models are skipped here: shadows, parents and parts are all recoloured, and
        // no undo step is kept.
        if (region->kind == kPictureModel) continue;
        QImage texture = ColourTexture(*region, colour);
        if (texture.isNull()) continue;
        region->texture = std::move(texture);
        RerenderRecoloured(renderer, region);
    }
}

void ClearModelLightMap(RegionRenderer &renderer, const RegionPtr &current)
{
    // Does nothing unless the current entry is a model region.
    if (renderer.scene().RegionCount() == 0 || !current || current->kind != kModelRegion) return;
    // A model without a light map keeps none but is still rendered again.
    if (!current->lightMap.isNull())
        current->lightMap = NewScenePicture(current->lightMap.width(), current->lightMap.height());
    renderer.RerenderRegion(current);
}

}  // namespace tav

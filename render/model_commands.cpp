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

void RecolourSelectedRegions(RegionRenderer &renderer, const std::vector<RegionPtr> &selected,
                             const RegionPtr &current, uint32_t colour, bool mix)
{
    Scene &scene = renderer.scene();
    if (!current || scene.background.isNull()) return;
    // The list box's order, whatever order the selection came in.
    std::vector<RegionPtr> regions;
    for (const RegionPtr &r : scene.Regions())
        if (std::find(selected.begin(), selected.end(), r) != selected.end()) regions.push_back(r);

    const QRgb fill = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    for (const RegionPtr &region : regions) {
        if (region->kind == kShadowRegion || HasChildRegions(scene, *region)) continue;
        if (region->HasParent() && region != current) continue;
        const QPoint size = RegionPixelSize(*region);
        if (!FitsPictureLimits(size.x(), size.y())) continue;

        scene.undoStack.push_back(TextureUndoStep(region));
        QImage texture(size.x(), size.y(), kSceneFormat);
        texture.fill(fill);
        region->texture = texture;

        if (mix) {
            region->mixFlag = 1;
            if (const RegionPtr parent = region->Parent()) {
                ComposeCompositeModel(scene, *parent);
                renderer.RerenderRegion(parent);
            } else {
                renderer.RerenderRegion(region);
            }
        } else {
            PaintRegionImage(*region, renderer.ScenePicture(), scene.background, scene.AmbientColor);
        }
    }
}

void ClearModelLightMap(RegionRenderer &renderer, const RegionPtr &current)
{
    if (renderer.scene().RegionCount() == 0 || !current || current->kind != kModelRegion) return;
    if (!current->lightMap.isNull())
        current->lightMap = NewScenePicture(current->lightMap.width(), current->lightMap.height());
    renderer.RerenderRegion(current);
}

}  // namespace tav

// The perspective mesh commands of the authoring window: "透视网格" opens
// the mesh editor on the selected plain region and, when the author lays
// with it, stores the mesh and lays the current product through it;
// "删除透视网格" takes a region's mesh away.
#include "forge/form_main.h"

#include "platform/picture_limits.h"
#include "platform/prompts.h"
#include "render/form_mesh.h"
#include "render/material_laying.h"
#include "render/renderer.h"
#include "scene/bitmap_ops.h"
#include "scene/geometry.h"
#include "scene/region_meshes.h"

namespace tav {

namespace {

const QString kDeleteMeshQuestion = QStringLiteral("删除后数据不能恢复，继续吗?");

}  // namespace

void TFormMain::NTransMeshClick()
{
    const RegionPtr region = scene_.CurrentRegion.lock();
    if (!region || region->kind != kPlainRegion) {
        ShowMessage(kSelectRegionFirst);
        return;
    }
    if (const TavPolygonMesh *mesh = scene_.MeshOf(region.get())) {
        // A mesh made in memory beyond the editor's grid is never opened.
        if (!MeshFitsLimits(*mesh)) {
            ShowMessage(kMeshDataWrong);
            return;
        }
        FormMesh->grid.Load(*mesh);
        FormMesh->MeshLoaded = 1;
    } else {
        FormMesh->MeshLoaded = 0;
    }
    const QPoint lo = RegionMinCorner(*region), hi = RegionMaxCorner(*region);
    const int64_t w = int64_t(hi.x()) - lo.x() + 1, h = int64_t(hi.y()) - lo.y() + 1;
    FormMesh->MeshPicture = FitsPictureLimits(w, h) ? CropBitmap(scene_.background, lo.x(), lo.y(), int(w), int(h))
                                                    : QImage();
    if (prompts().ShowModal(*FormMesh) != QDialog::Accepted) return;

    const MeshGrid &grid = FormMesh->grid;
    const int columns = grid.Columns(), rows = grid.Rows();
    const size_t points = size_t(columns) * size_t(rows);
    if (columns == 0 || rows == 0 || grid.SourceGrid.size() != points || grid.EditedGrid.size() != points) return;
    if (!SetRegionMesh(scene_, region, columns, rows, grid.SourceGrid, grid.EditedGrid)) return;
    update();
    ProRender(Renderer(), productPanel(), region, LayingSwitches());
    ShowScenePicture();
}

void TFormMain::NDelMeshClick()
{
    const RegionPtr region = scene_.CurrentRegion.lock();
    if (!region || region->kind != kPlainRegion || !scene_.MeshOf(region.get())) return;
    if (prompts().Ask(kDeleteMeshQuestion, kPromptCaption, Buttons::YesNo, Icon::Question) != Answer::Yes) return;
    // The material laid through the mesh stays until the next laying.
    DeleteRegionMesh(scene_, *region);
}

}  // namespace tav

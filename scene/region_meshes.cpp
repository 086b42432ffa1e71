/*
 * Keeps scene.meshes and each plain region's meshFlag in step. The two writers here, SetRegionMesh
 * and DeleteRegionMesh, clear the flag when a mesh is set and set it when one is removed.
 * StoredMeshFlag and MeshFlagsAgree read both sides, for saving and for checking.
 */
#include "scene/region_meshes.h"

#include "scene/scene.h"

namespace tav {

bool MeshFitsLimits(const TavPolygonMesh &mesh)
{
    if (mesh.columns < 1 || mesh.rows < 1 || mesh.columns > kMaxMeshLines || mesh.rows > kMaxMeshLines) return false;
    // The product is taken in size_t, not int. For example, 3 columns and 4 rows need 12 points in
    // each grid.
    const size_t n = size_t(mesh.columns) * size_t(mesh.rows);
    return mesh.source.size() == n && mesh.edited.size() == n;
}

TavPolygonMesh *SetRegionMesh(Scene &scene, const RegionPtr &region, int columns, int rows,
                              std::vector<QPoint> source, std::vector<QPoint> edited)
{
    if (!region || region->kind != kPlainRegion) return nullptr;
    auto made = std::make_unique<TavPolygonMesh>();
    made->owner = region;
    made->columns = columns;
    made->rows = rows;
    made->source = std::move(source);
    made->edited = std::move(edited);
    // The check runs before the scene is touched, so a refused mesh changes nothing.
    if (!MeshFitsLimits(*made)) return nullptr;
    TavPolygonMesh *mesh = scene.MeshOf(region.get());
    if (mesh) {
        *mesh = std::move(*made);
    } else {
        mesh = made.get();
        scene.meshes.push_back(std::move(made));
    }
    region->meshFlag = 0;
    return mesh;
}

bool DeleteRegionMesh(Scene &scene, TavPolygon &region)
{
    const int i = scene.FindMeshIndex(&region);
    if (i < 0) return false;
    scene.meshes.erase(scene.meshes.begin() + i);
    // Only a plain region's flag is set back, because for other kinds meshFlag is the shadow
    // switch.
    if (region.kind == kPlainRegion) region.meshFlag = 1;
    return true;
}

std::unique_ptr<TavPolygonMesh> CopyMesh(const TavPolygonMesh &mesh, const RegionPtr &owner)
{
    auto copy = std::make_unique<TavPolygonMesh>(mesh);
    copy->owner = owner;
    return copy;
}

uint8_t StoredMeshFlag(const Scene &scene, const TavPolygon &region)
{
    if (region.kind != kPlainRegion) return region.meshFlag;
    const TavPolygonMesh *mesh = scene.MeshOf(&region);
    // A mesh that fails the limits is stored as 1, as if absent.
    return mesh && MeshFitsLimits(*mesh) ? 0 : 1;
}

bool MeshFlagsAgree(const Scene &scene)
{
    for (const RegionPtr &r : scene.Regions())
        if (r->kind == kPlainRegion && (r->meshFlag == 0) != (scene.MeshOf(r.get()) != nullptr)) return false;
    return true;
}

}  // namespace tav

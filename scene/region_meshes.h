#pragma once
// The perspective meshes of plain regions, kept in step with each region's
// no-mesh flag: a plain region's flag is 0 exactly while the scene holds a
// mesh for it. Documents write a mesh block by the flag and read one by it,
// so every change of a mesh goes through these.
#include "scene/region.h"
#include "scene/side_records.h"

#include <QPoint>
#include <memory>
#include <vector>

namespace tav {

class Scene;

// Whether the mesh can be warped, stored and edited: 1..20 lines each way
// and both grids of columns x rows points.
bool MeshFitsLimits(const TavPolygonMesh &mesh);

// Gives the plain region the mesh (replacing the one it had) and clears its
// no-mesh flag. The grids must fit the limits; null, with nothing changed,
// when they do not or the region is not plain.
TavPolygonMesh *SetRegionMesh(Scene &scene, const RegionPtr &region, int columns, int rows,
                              std::vector<QPoint> source, std::vector<QPoint> edited);

// Takes the region's mesh out of the scene and sets its no-mesh flag; false
// when it had none.
bool DeleteRegionMesh(Scene &scene, TavPolygon &region);

// A copy of the mesh owned by another region (a region's copy in an undo step).
std::unique_ptr<TavPolygonMesh> CopyMesh(const TavPolygonMesh &mesh, const RegionPtr &owner);

// The flag a plain region must carry in a document: 0 when its mesh is one
// the readers take, else 1. Other kinds keep theirs (it is their shadow switch).
uint8_t StoredMeshFlag(const Scene &scene, const TavPolygon &region);

// True when every listed plain region's flag says what the scene holds.
bool MeshFlagsAgree(const Scene &scene);

}  // namespace tav

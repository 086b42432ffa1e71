/*
 * Keeps the region list and its list-box texts as two parallel vectors that always change
 * together, and announces each change by a signal so that windows can mirror the list. Side
 * records (meshes, angle records, lamps) point to their region only through a weak owner reference
 * and are found by linear search. FreeRegion drops the records of one region and empties its
 * pictures; RemoveRegion, Clear and TakeDocument build on it. Indices out of range are ignored, or
 * give null or empty results.
 */
#include "scene/scene.h"

#include <algorithm>
#include <utility>

namespace tav {

Scene::Scene(QObject *parent) : QObject(parent) {}
Scene::~Scene() = default;

RegionPtr Scene::RegionAt(int index) const
{
    if (index < 0 || index >= RegionCount()) return nullptr;
    return regions_[static_cast<size_t>(index)];
}

QString Scene::ListText(int index) const
{
    if (index < 0 || index >= RegionCount()) return QString();
    return listTexts_[static_cast<size_t>(index)];
}

void Scene::SetListText(int index, const QString &text)
{
    if (index < 0 || index >= RegionCount()) return;
    listTexts_[static_cast<size_t>(index)] = text;
    emit listTextChanged(index, text);
}

void Scene::AppendRegion(RegionPtr region, const QString &listText)
{
    InsertRegion(RegionCount(), std::move(region), listText);
}

void Scene::InsertRegion(int index, RegionPtr region, const QString &listText)
{
    if (!region) return;
    // Out-of-range indices are clamped rather than rejected: in a list of 5, index -3 inserts
    // first and index 9 inserts last (at 5).
    index = std::clamp(index, 0, RegionCount());
    regions_.insert(regions_.begin() + index, std::move(region));
    listTexts_.insert(listTexts_.begin() + index, listText);
    emit regionInserted(index, listText);
}

RegionPtr Scene::TakeRegionAt(int index)
{
    if (index < 0 || index >= RegionCount()) return nullptr;
    RegionPtr r = regions_[static_cast<size_t>(index)];
    regions_.erase(regions_.begin() + index);
    listTexts_.erase(listTexts_.begin() + index);
    emit regionRemoved(index);
    return r;
}

void Scene::MoveRegion(int from, int to)
{
    // Here `to` is the entry's final index. Moving 0 to 2 in [A,B,C,D] gives [B,C,A,D]; the same
    // index or one outside the list does nothing and emits no signal.
    if (from < 0 || from >= RegionCount() || to < 0 || to >= RegionCount() || from == to) return;
    RegionPtr r = regions_[static_cast<size_t>(from)];
    QString t = listTexts_[static_cast<size_t>(from)];
    regions_.erase(regions_.begin() + from);
    listTexts_.erase(listTexts_.begin() + from);
    regions_.insert(regions_.begin() + to, std::move(r));
    listTexts_.insert(listTexts_.begin() + to, std::move(t));
    emit regionMoved(from, to);
}

int Scene::FindRegionIndex(const TavPolygon *region) const
{
    if (!region) return -1;
    for (size_t i = 0; i < regions_.size(); ++i)
        if (regions_[i].get() == region) return static_cast<int>(i);
    return -1;
}

namespace {
template <typename List>
int FindOwned(const List &list, const TavPolygon *region)
{
    // Matches by locking the owner reference, so a record whose owner is gone never matches; the
    // first match wins.
    if (!region) return -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->owner.lock().get() == region) return static_cast<int>(i);
    return -1;
}
}  // namespace

int Scene::FindMeshIndex(const TavPolygon *region) const { return FindOwned(meshes, region); }
int Scene::FindPolygonExIndex(const TavPolygon *region) const { return FindOwned(angleRecords, region); }
int Scene::FindLightOfRegion(const TavPolygon *region) const { return FindOwned(lamps, region); }

TavPolygonMesh *Scene::MeshOf(const TavPolygon *region) const
{
    const int i = FindMeshIndex(region);
    return i < 0 ? nullptr : meshes[static_cast<size_t>(i)].get();
}

TavPolygonEx *Scene::AngleRecordOf(const TavPolygon *region) const
{
    const int i = FindPolygonExIndex(region);
    return i < 0 ? nullptr : angleRecords[static_cast<size_t>(i)].get();
}

void Scene::FreeRegion(const RegionPtr &region)
{
    if (!region) return;
    TavPolygon *r = region.get();
    // A model rendered like one (kind 3) keeps its drop shadow's mask in an
    // angle record too, which goes with it.
    if (r->IsModelKind()) {
        const int light = FindLightOfRegion(r);
        if (light >= 0) lamps.erase(lamps.begin() + light);
        const int ex = FindPolygonExIndex(r);
        if (ex >= 0) {
            // A picture model's texture is one of the record's pictures.
            if (r->kind == kPictureModel) r->texture = QImage();
            angleRecords.erase(angleRecords.begin() + ex);
        }
    } else {
        const int mesh = FindMeshIndex(r);
        if (mesh >= 0) meshes.erase(meshes.begin() + mesh);
    }
    // Emptied on the shared object itself, so every holder of the same pointer sees the region
    // without points or pictures.
    r->points.clear();
    r->contourEnds.clear();
    r->texture = QImage();
    r->lightMap = QImage();
    r->lightMapSource.reset();
    ForgetRendering(*r);
    r->keptCoverage.reset();
}

void Scene::RemoveRegion(const RegionPtr &region)
{
    const int i = FindRegionIndex(region);
    if (i < 0) return;
    // The taken pointer keeps the region alive while FreeRegion empties it, even when the list
    // held its last reference.
    RegionPtr keep = TakeRegionAt(i);
    FreeRegion(keep);
}

void Scene::Clear()
{
    // Undo records first: they may hold the only copies that point at regions
    // about to go.
    undoStack.clear();
    // Each region is freed so that its pictures are emptied for any other holder; the side lists
    // are cleared below anyway.
    for (const RegionPtr &r : regions_) FreeRegion(r);
    regions_.clear();
    listTexts_.clear();
    angleRecords.clear();
    meshes.clear();
    groups.clear();
    lamps.clear();
    CurrentRegion.reset();
    emit listCleared();
}

void Scene::TakeDocument(Scene &read)
{
    // Side records and regions are moved, not copied, so their owner references still reach the
    // same region objects, which now sit in this list.
    Clear();
    angleRecords = std::exchange(read.angleRecords, {});
    meshes = std::exchange(read.meshes, {});
    groups = std::exchange(read.groups, {});
    lamps = std::exchange(read.lamps, {});
    // Left in place, the read scene's undo steps and current region would still reference regions
    // now owned here.
    read.ClearUndo();
    read.CurrentRegion.reset();
    std::vector<RegionPtr> regions = std::exchange(read.regions_, {});
    std::vector<QString> texts = std::exchange(read.listTexts_, {});
    // Each entry is announced, so the windows' lists follow as for any insert.
    for (size_t i = 0; i < regions.size(); ++i) AppendRegion(std::move(regions[i]), texts[i]);
    background = std::exchange(read.background, QImage());
}

}  // namespace tav

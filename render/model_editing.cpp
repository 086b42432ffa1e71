/*
 * Model commands of the authoring window, acting on list entries of the scene. Entries are checked
 * with ValidEntry, and most commands act through ModelTarget, so an edit of a part moves or
 * mirrors its whole composite parent. ModelDrag keeps one flag between mouse moves so that a drag
 * pushes a single kUndoModelMoved step; End returns a target only after a Move has started a drag.
 * Offsets change through ClampedSum rather than plain addition.
 */
#include "render/model_editing.h"

#include "platform/numbers.h"
#include "render/picture_limits.h"
#include "render/region_transforms.h"
#include "render/renderer.h"
#include "scene/bitmap_ops.h"
#include "scene/geometry.h"
#include "scene/lamp_kinds.h"
#include "scene/region_ops.h"
#include "scene/scene.h"

#include <algorithm>

namespace tav {

namespace {

// Pixels a copy is shifted right and down.
constexpr int kCopyOffset = 15;
// Tested against the wall's name when placing an inserted model.
const QString kWallWord = QStringLiteral("墙面");

bool ValidEntry(const Scene &scene, int entry) { return entry >= 0 && entry < scene.RegionCount(); }

}  // namespace

bool HasChildRegions(const Scene &scene, const TavPolygon &region)
{
    // Compares addresses through the weak parent link; an expired parent matches nothing. Each
    // call scans the whole list.
    return std::any_of(scene.Regions().begin(), scene.Regions().end(),
                       [&region](const RegionPtr &r) { return r->parent.lock().get() == &region; });
}

bool IsGroupMember(const Scene &scene, const TavPolygon &region)
{
    // Members are weak references; an expired member matches nothing.
    for (const auto &group : scene.groups)
        for (const RegionRef &member : group->members)
            if (member.lock().get() == &region) return true;
    return false;
}

RegionPtr ModelTarget(const Scene &scene, int entry)
{
    if (!ValidEntry(scene, entry)) return nullptr;
    RegionPtr region = scene.RegionAt(entry);
    // Resolves only one level: a part gives its parent.
    if (RegionPtr parent = region->Parent()) return parent;
    return region;
}

RegionPtr PlaceInsertedModel(Scene &scene, int added, const RegionPtr &wall)
{
    // InsertModelFile appends at the end, so the model is the first of them: with 10 regions and 3
    // added (parent and two parts) the model is entry 7.
    const int at = scene.RegionCount() - added;
    // No regions added, or more added than the list holds, gives none.
    if (added < 1 || at < 0) return nullptr;
    RegionPtr model = scene.RegionAt(at);
    const int wallIndex = wall ? scene.FindRegionIndex(wall) : -1;
    // The wall must be found, stand before the model in the list and have the wall word in its
    // name; a missing wall gives index -1.
    if (wallIndex >= 0 && wallIndex < at && wall->name.contains(kWallWord)) {
        model->quad = wall->quad;
        const QPoint corner = RegionMinCorner(*wall);
        model->offsetX = corner.x();
        model->offsetY = corner.y();
        // Since the wall stands before the model, taking the model out leaves the wall's index
        // unchanged. Only the model itself moves; its parts stay at the list's end.
        scene.TakeRegionAt(at);
        scene.InsertRegion(wallIndex + 1, model, model->name);
    } else {
        const QPoint corner = RegionMinCorner(*model);
        // The min corner is subtracted from the offset: a corner of (40, 25) with offset 0 becomes
        // offset (-40, -25).
        model->offsetX = ClampedSum(model->offsetX, -int64_t(corner.x()));
        model->offsetY = ClampedSum(model->offsetY, -int64_t(corner.y()));
    }
    return model;
}

RegionPtr ModelDrag::Move(Scene &scene, int entry, int x, int y, float zoom)
{
    // Plain regions are never dragged; a zoom of zero, below zero or NaN also fails the test.
    if (!ValidEntry(scene, entry) || scene.RegionAt(entry)->kind == kPlainRegion || !(zoom > 0.0f)) return nullptr;
    RegionPtr target = ModelTarget(scene, entry);
    // Each call adds its own x and y, so the caller passes the change since the last move; x 7 at
    // zoom 2.0 moves the target by 3.
    const int32_t dx = Trunc(static_cast<float>(x) / zoom);
    const int32_t dy = Trunc(static_cast<float>(y) / zoom);
    // Only the first move of a drag records a step, and the saved region carries only the offsets
    // from before.
    if (!moving_) {
        auto step = std::make_unique<UndoObject>();
        step->targetRegion = target;
        step->saved = NewRegion();
        step->saved->offsetX = target->offsetX;
        step->saved->offsetY = target->offsetY;
        step->kind = kUndoModelMoved;
        scene.undoStack.push_back(std::move(step));
    }
    target->offsetX = ClampedSum(target->offsetX, dx);
    target->offsetY = ClampedSum(target->offsetY, dy);
    moving_ = true;
    return target;
}

RegionPtr ModelDrag::End(const Scene &scene, int entry)
{
    // An End without a Move returns none, so nothing is rendered again.
    if (!moving_) return nullptr;
    moving_ = false;
    return ModelTarget(scene, entry);
}

void RenderMovedModel(RegionRenderer &renderer, const RegionPtr &target)
{
    if (!target) return;
    // A plain region is not rendered here.
    if (target->kind == kModelRegion)
        renderer.RepaintAllRegions();
    else if (target->kind == kShadowRegion || target->kind == kPictureModel)
        renderer.RerenderRegion(target);
}

RegionPtr CopyModel(Scene &scene, const RegionPtr &current)
{
    if (!current || (current->kind != kModelRegion && current->kind != kPictureModel)) return nullptr;
    RegionPtr copy;
    // A part or a composite parent copies the whole composite, parent first and its parts after
    // it.
    if (current->HasParent() || HasChildRegions(scene, *current)) {
        const RegionPtr source = current->HasParent() ? current->Parent() : current;
        std::vector<RegionPtr> parts;
        CollectChildren(scene, source.get(), parts);
        copy = CloneRegion(*source);
        scene.AppendRegion(copy, copy->name);
        for (const RegionPtr &part : parts) {
            RegionPtr partCopy = CloneRegion(*part);
            // Part copies hang from the new parent and are named "[parent]part", as
            // InsertModelFile names parts.
            partCopy->parent = copy;
            scene.AppendRegion(partCopy, QStringLiteral("[") + copy->name + QStringLiteral("]") + part->name);
        }
    } else {
        copy = CloneRegion(*current);
        scene.AppendRegion(copy, copy->name);
    }
    // Only the copied model or parent is shifted; part copies keep their own offsets.
    copy->offsetX = ClampedSum(copy->offsetX, kCopyOffset);
    copy->offsetY = ClampedSum(copy->offsetY, kCopyOffset);
    return copy;
}

RegionPtr MirrorModel(Scene &scene, int entry, bool horizontally, MirrorTarget which)
{
    // ModelTarget gives none for an entry outside the list, which ends the command.
    RegionPtr target = which == MirrorTarget::EntryItself ? scene.RegionAt(entry) : ModelTarget(scene, entry);
    if (!target) return nullptr;
    if (horizontally)
        MirrorRegionHorizontally(*target);
    else
        MirrorRegionVertically(*target);
    return target;
}

LayerChange MoveModelLayer(Scene &scene, int entry, bool up, const std::vector<int> &selectedEntries)
{
    if (!ValidEntry(scene, entry)) return LayerChange::NoEntry;
    if (scene.RegionAt(entry)->kind != kModelRegion) return LayerChange::NotModel;
    // Any selected entry in a group refuses the move for all.
    for (int selected : selectedEntries)
        if (ValidEntry(scene, selected) && IsGroupMember(scene, *scene.RegionAt(selected)))
            return LayerChange::GroupMember;
    // Up is one entry later in the list; past either end nothing moves.
    const int other = up ? entry + 1 : entry - 1;
    if (!ValidEntry(scene, other)) return LayerChange::Unchanged;
    scene.MoveRegion(entry, other);
    return LayerChange::Moved;
}

bool TurnIntoModel(Scene &scene, const RegionPtr &region)
{
    if (!region || region->kind != kPlainRegion) return false;
    // A model has no mesh; its flag byte becomes its shadow switch as it is.
    const int mesh = scene.FindMeshIndex(region.get());
    // The region's mesh is removed, since a model has none.
    if (mesh >= 0) scene.meshes.erase(scene.meshes.begin() + mesh);
    region->kind = kModelRegion;
    // A light map already present is kept; a box past the limits leaves it null.
    if (region->lightMap.isNull()) {
        const QPoint corner = RegionMinCorner(*region);
        const QPoint size = RegionPixelSize(*region);
        if (FitsPictureLimits(size.x(), size.y()))
            region->lightMap = CropBitmap(scene.background, corner.x(), corner.y(), size.x(), size.y());
    }
    return true;
}

ModelMenuState PopupMenu2State(const Scene &scene, int entry, bool entrySelected, bool clearBackmapEnabled)
{
    ModelMenuState s;
    // An invalid or unselected entry leaves every item off.
    if (!ValidEntry(scene, entry) || !entrySelected) return s;
    const RegionPtr region = scene.RegionAt(entry);
    if (region->kind == kModelRegion) {
        s.saveModel = s.upLayer = s.downLayer = s.copyModel = s.deleteModel = s.clearBackmap = s.setShadow =
            s.mirrorX = s.mirrorY = true;
        // Entry 0 is tested first: the first entry cannot go down, the last cannot go up.
        if (entry == 0)
            s.downLayer = false;
        else if (entry == scene.RegionCount() - 1)
            s.upLayer = false;
        return s;
    }
    // The other kinds always allow saving and keep the previous state of the clear item.
    s.saveModel = true;
    s.clearBackmap = clearBackmapEnabled;
    if (region->kind == kPictureModel) {
        s.copyModel = s.deleteModel = s.addFrame = s.delFrame = s.frameNext = s.setShadow = true;
        s.lightSetVisible = IsLampModel(*region);
    } else if (region->kind == kPlainRegion) {
        s.transMesh = true;
        // Deleting a mesh is offered only when the region has one.
        s.delMesh = scene.FindMeshIndex(region.get()) >= 0;
    }
    return s;
}

void FitPictureModelToQuad(TavPolygon &model)
{
    // q and Q are the quad's smallest and largest corners.
    const QPoint q = MinCornerOfPoints(model.quad.data(), 4), Q = MaxCornerOfPoints(model.quad.data(), 4);
    model.offsetX += q.x();
    model.offsetY += q.y();
    // The quad becomes relative to q, which the offset has taken over.
    for (QPoint &corner : model.quad) corner -= q;
    if (model.texture.width() > 0 && model.texture.height() > 0) {
        // Percent scales with both ends of the box counted: quad x from 10 to 209 is 200 pixels,
        // so a texture 400 wide gives scale 50. A texture without pixels skips this and so avoids
        // a division by zero.
        model.scaleX = Trunc((Q.x() - q.x() + 1) * 100.0 / model.texture.width());
        model.scaleY = Trunc((Q.y() - q.y() + 1) * 100.0 / model.texture.height());
    }
}

}  // namespace tav

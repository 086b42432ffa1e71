/*
 * Carries out the region list's commands on a scene's regions, groups, meshes and undo stack, and
 * gives back what the list box should show. Undo steps keep clones of regions. DeleteRegions
 * pushes a step holding clones and mesh copies and re-points older steps from the doomed regions
 * to those clones. UndoLastStep pops the newest step, restores from its clone and then repaints
 * every region from its cache. MergeRegions drops the steps that name merged regions, because
 * those regions are destroyed. After any change of parent or group, entry texts are rebuilt
 * through RegionEntryText.
 */
#include "render/region_list_commands.h"

#include "platform/gbk.h"
#include "render/renderer.h"
#include "scene/region_hits.h"
#include "scene/region_meshes.h"
#include "scene/region_ops.h"
#include "scene/scene.h"
#include "render/region_transforms.h"

#include <algorithm>

namespace tav {

namespace {

// A group name whose GbkLength exceeds this is refused by LinkGroup.
constexpr int kGroupNameLimit = 49;

bool TargetsRegion(const UndoObject &step, const TavPolygon *region)
{
    // An expired target locks to null, so it matches only a null region.
    if (step.targetRegion.lock().get() == region) return true;
    // A texture step also acts on the parent of its saved copy, since undo writes that parent's
    // texture.
    return step.kind == kUndoTexture && step.saved && step.saved->Parent().get() == region;
}

// Older steps that act on a deleted region act on its copy instead.
void RepointSteps(Scene &scene, size_t olderThan, const RegionPtr &gone, const RegionPtr &copy)
{
    // The stack is oldest first; bounding by olderThan leaves the deletion step just pushed, and
    // any newer step, untouched.
    for (size_t i = 0; i < olderThan && i < scene.undoStack.size(); ++i) {
        UndoObject &step = *scene.undoStack[i];
        const bool regionStep =
            step.kind == kUndoTexture || step.kind == kUndoModelMoved || step.kind == kUndoModelScaled;
        // Only texture, move and scale steps are re-pointed; deletion steps hold clones of their
        // own.
        if (regionStep && step.targetRegion.lock() == gone) step.targetRegion = copy;
        // Undo of a texture step writes to the saved copy's parent, so that link must lead to the
        // copy as well.
        if (step.kind == kUndoTexture && step.saved && step.saved->Parent() == gone) step.saved->parent = copy;
    }
}

}  // namespace

QString RegionEntryText(const Scene &scene, const TavPolygon &region)
{
    // A part of a composite shows its parent's name, even when it is also a group member.
    if (const RegionPtr parent = region.Parent())
        return QStringLiteral("[") + parent->name + QStringLiteral("]") + region.name;
    const int index = scene.FindRegionIndex(&region);
    // A region that is not in the list gets no group prefix.
    const int group = index >= 0 ? FindGroupOfRegion(scene, index) : -1;
    if (group >= 0) return QStringLiteral("[") + scene.groups[size_t(group)]->name + QStringLiteral("]") + region.name;
    return region.name;
}

UndoOutcome UndoLastStep(RegionRenderer &renderer)
{
    Scene &scene = renderer.scene();
    UndoOutcome outcome;
    // With an empty stack the outcome stays unreverted with kind 0, and nothing is repainted.
    if (scene.undoStack.empty()) return outcome;
    // The step leaves the stack before any revert, so a step whose target has expired is simply
    // discarded.
    std::unique_ptr<UndoObject> step = std::move(scene.undoStack.back());
    scene.undoStack.pop_back();
    outcome.kind = step->kind;
    const RegionPtr T = step->targetRegion.lock();
    const RegionPtr &S = step->saved;
    switch (step->kind) {
    case kUndoTexture:
        if (T && S) {
            T->texture = S->texture;
            T->cached = S->cached;
            T->rendering = S->rendering;
            // For a region with parts, the saved copy's lightMap slot gives the texture back to
            // the region that the copy names as its parent.
            if (HasChildRegions(scene, T.get())) {
                if (const RegionPtr part = S->Parent()) part->texture = S->lightMap;
            }
            outcome.reverted = true;
        }
        break;
    case kUndoModelMoved:
        if (T && S) {
            T->offsetX = S->offsetX;
            T->offsetY = S->offsetY;
            outcome.reverted = true;
            outcome.target = T;
        }
        break;
    case kUndoModelScaled:
        if (T && S) {
            T->scaleX = S->scaleX;
            T->scaleY = S->scaleY;
            // A scale change alters the rendered picture, so the cache and rendering are restored
            // together with the scale.
            T->cached = S->cached;
            T->rendering = S->rendering;
            outcome.reverted = true;
            outcome.target = T;
        }
        break;
    case kUndoRegionDeleted:
        if (S) {
            // The upper bound allows insertion at the end: a step recorded at index 7 in a list
            // now of 5 puts the region back at 5.
            const int p = std::clamp(step->targetIndex, 0, scene.RegionCount());
            scene.InsertRegion(p, S, RegionEntryText(scene, *S));
            outcome.inserted = {p};
            outcome.focus = p;
            outcome.reverted = true;
        }
        break;
    case kUndoRegionsDeleted: {
        // Each region goes back to its own former place, lowest first, so
        // the drawing order is as it was.
        std::vector<std::pair<int, RegionPtr>> back;
        // Without one index per region, consecutive places are assumed: targetIndex 3 with three
        // regions gives 3, 4, 5.
        const bool ownIndices = step->removedIndices.size() == step->removed.size();
        for (size_t k = 0; k < step->removed.size(); ++k)
            back.emplace_back(ownIndices ? step->removedIndices[k] : step->targetIndex + int(k), step->removed[k]);
        // Inserting lowest first lets each index mean a final position: for 2 and 5, the insert at
        // 2 moves the old 3 and 4 back to where they stood before 5.
        std::stable_sort(back.begin(), back.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[index, region] : back) {
            const int p = std::clamp(index, 0, scene.RegionCount());
            scene.InsertRegion(p, region, RegionEntryText(scene, *region));
            outcome.inserted.push_back(p);
        }
        // The regions are owned by the scene now, so the step lets go of them before it is
        // destroyed.
        step->removed.clear();
        // max(0, …) keeps the clamp range valid when the list is empty.
        outcome.focus = std::clamp(step->targetIndex, 0, std::max(0, scene.RegionCount() - 1));
        outcome.reverted = !back.empty();
        break;
    }
    default:
        break;
    }
    if (outcome.reverted)
        for (auto &mesh : step->meshes) scene.meshes.push_back(std::move(mesh));
    step.reset();
    renderer.RepaintAllRegions();
    return outcome;
}

void ClearUndoStack(Scene &scene) { scene.undoStack.clear(); }

void DropUndoStepsOf(Scene &scene, const TavPolygon *region)
{
    auto &stack = scene.undoStack;
    stack.erase(std::remove_if(stack.begin(), stack.end(),
                               [&](const std::unique_ptr<UndoObject> &step) { return TargetsRegion(*step, region); }),
                stack.end());
}

std::vector<int> WithTheirComposites(const Scene &scene, const std::vector<int> &selected)
{
    // Flags indexed by list position yield each region once, in ascending list order, however the
    // selection overlaps.
    std::vector<bool> take(size_t(scene.RegionCount()), false);
    for (const int index : selected) {
        const RegionPtr r = scene.RegionAt(index);
        if (!r) continue;
        take[size_t(index)] = true;
        RegionPtr parent = r->Parent();
        // A selected parent counts as its own parent, so all its parts are taken with it.
        if (!parent && HasChildRegions(scene, r.get())) parent = r;
        if (!parent) continue;
        const int at = scene.FindRegionIndex(parent);
        if (at >= 0) take[size_t(at)] = true;
        std::vector<RegionPtr> parts;
        CollectChildren(scene, parent.get(), parts);
        for (const RegionPtr &part : parts) take[size_t(scene.FindRegionIndex(part))] = true;
    }
    std::vector<int> all;
    for (int i = 0; i < scene.RegionCount(); ++i)
        if (take[size_t(i)]) all.push_back(i);
    return all;
}

bool DeleteRegions(Scene &scene, const std::vector<int> &selectedEntries, int itemIndex)
{
    const std::vector<int> selected = WithTheirComposites(scene, selectedEntries);
    // The group check runs on the expanded set before anything changes, so a group member inside a
    // composite also refuses the deletion.
    for (const int index : selected)
        if (FindGroupOfRegion(scene, index) >= 0) return false;
    // An empty selection succeeds without pushing a step.
    if (selected.empty()) return true;
    std::vector<RegionPtr> doomed;
    for (const int index : selected) doomed.push_back(scene.RegionAt(index));

    auto step = std::make_unique<UndoObject>();
    std::vector<RegionPtr> copies;
    if (doomed.size() == 1) {
        step->kind = kUndoRegionDeleted;
        step->targetIndex = selected.front();
        step->saved = CloneRegion(*doomed.front());
        copies = {step->saved};
    } else {
        step->kind = kUndoRegionsDeleted;
        step->targetIndex = 0;
        for (size_t k = 0; k < doomed.size(); ++k) {
            copies.push_back(CloneRegion(*doomed[k]));
            step->removedIndices.push_back(selected[k]);
        }
        // For several regions, the focus index is the first selected region without a parent, or 0
        // when every one has a parent.
        for (size_t k = 0; k < doomed.size(); ++k)
            if (!doomed[k]->HasParent()) {
                step->targetIndex = selected[k];
                break;
            }
        // A copy's parent is the copy of its parent.
        for (size_t k = 0; k < doomed.size(); ++k) {
            const RegionPtr parent = doomed[k]->Parent();
            const auto at = std::find(doomed.begin(), doomed.end(), parent);
            // Links among the deleted regions are rebuilt between their copies, so a composite
            // restored by undo holds together.
            copies[k]->parent = parent && at != doomed.end() ? copies[size_t(at - doomed.begin())] : RegionRef();
        }
        step->removed = copies;
    }
    (void)itemIndex;
    // A region put back by undo has its mesh again.
    for (size_t k = 0; k < doomed.size(); ++k)
        if (const TavPolygonMesh *mesh = scene.MeshOf(doomed[k].get())) step->meshes.push_back(CopyMesh(*mesh, copies[k]));
    scene.undoStack.push_back(std::move(step));
    // This is the index of the new step; only the steps below it are re-pointed.
    const size_t older = scene.undoStack.size() - 1;
    // doomed holds shared pointers, so the older steps' weak references still lock and compare
    // equal until re-pointing is done.
    for (size_t k = 0; k < doomed.size(); ++k) RepointSteps(scene, older, doomed[k], copies[k]);
    for (const RegionPtr &region : doomed) scene.RemoveRegion(region);
    return true;
}

void RenameRegion(Scene &scene, int index, const QString &name)
{
    const RegionPtr r = scene.RegionAt(index);
    if (!r) return;
    // The name is cut to one byte less than kRegionNameBytes, counted by CutToGbkBytes.
    r->name = CutToGbkBytes(name, kRegionNameBytes - 1);
    scene.SetListText(index, RegionEntryText(scene, *r));
    // A composite's parts carry its name in their entries.
    std::vector<RegionPtr> parts;
    CollectChildren(scene, r.get(), parts);
    for (const RegionPtr &part : parts)
        if (const int at = scene.FindRegionIndex(part); at >= 0) scene.SetListText(at, RegionEntryText(scene, *part));
}

int MergeRegions(Scene &scene, const std::vector<int> &selected, int itemIndex)
{
    // Unlike deletion, the selection is not widened to whole composites before this check.
    for (const int index : selected)
        if (FindGroupOfRegion(scene, index) >= 0) return -1;
    const RegionPtr first = scene.RegionAt(itemIndex);
    if (!first) return -1;
    // Uniting a clone leaves the first region unchanged while the union grows in selection order.
    RegionPtr result = CloneRegion(*first);
    for (const int index : selected) {
        if (index == itemIndex) continue;
        const RegionPtr other = scene.RegionAt(index);
        if (!other) continue;
        RegionPtr united = UniteRegions(*result, *other);
        result = united;
    }
    // The new region takes only the union's outline and quad; its other properties come from the
    // first region, and blur is reset to 0.
    RegionPtr merged = NewRegion();
    merged->points = result->points;
    merged->pointCount = result->pointCount;
    merged->contourEnds = result->contourEnds;
    merged->contourCount = result->contourCount;
    merged->quad = result->quad;
    merged->name = first->name;
    merged->realWidth = first->realWidth;
    merged->realHeight = first->realHeight;
    merged->kind = first->kind;
    merged->brightness = first->brightness;
    merged->reflection = first->reflection;
    merged->blur = 0;
    std::vector<RegionPtr> gone;
    // The regions are collected first because each removal shifts the indices of the ones after
    // it.
    for (const int index : selected)
        if (const RegionPtr r = scene.RegionAt(index)) gone.push_back(r);
    for (const RegionPtr &r : gone) {
        // Merged regions are gone for good: no step may act on them.
        DropUndoStepsOf(scene, r.get());
        scene.RemoveRegion(r);
    }
    scene.AppendRegion(merged, merged->name);
    return scene.RegionCount() - 1;
}

QString LinkGroup(Scene &scene, const std::vector<int> &selected, const QString &name)
{
    // Refused before anything is created, so an over-long name leaves the scene as it was.
    if (GbkLength(name) > kGroupNameLimit) return kGroupNameTooLong;
    auto group = std::make_unique<TavGroupPL>();
    group->name = name;
    for (const int index : selected)
        if (const RegionPtr r = scene.RegionAt(index)) group->members.push_back(r);
    scene.groups.push_back(std::move(group));
    // Entries are rebuilt only after the group is in the scene, so RegionEntryText finds it and
    // adds the prefix.
    for (const int index : selected)
        if (const RegionPtr r = scene.RegionAt(index)) scene.SetListText(index, RegionEntryText(scene, *r));
    return QString();
}

QString Ungroup(Scene &scene, int index)
{
    const int g = FindGroupOfRegion(scene, index);
    if (g < 0) return QString();
    std::unique_ptr<TavGroupPL> group = std::move(scene.groups[size_t(g)]);
    // The group is taken out before its members are re-texted, so their entries lose the group
    // prefix; expired members are skipped.
    scene.groups.erase(scene.groups.begin() + g);
    for (const RegionRef &member : group->members)
        if (const RegionPtr r = member.lock()) {
            const int at = scene.FindRegionIndex(r);
            if (at >= 0) scene.SetListText(at, RegionEntryText(scene, *r));
        }
    return group->name;
}

bool MoveRegionEntry(Scene &scene, int from, int to)
{
    const RegionPtr r = scene.RegionAt(from);
    // A part of a composite moves only together with its parent, so it is refused here.
    if (!r || r->HasParent() || to < 0 || to >= scene.RegionCount() || to == from) return false;
    scene.MoveRegion(from, to);
    return true;
}

}  // namespace tav

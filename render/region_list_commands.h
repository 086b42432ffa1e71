#pragma once
// The region list's commands on a scene, without the window's widgets (the
// design program carries the same commands): undo, delete, rename, merge,
// groups and drawing order. The callers keep their list box's selection and
// show the texts these return.
#include "scene/region.h"

#include <QString>
#include <vector>

namespace tav {

class RegionRenderer;
class Scene;

inline const QString kGroupMemberInSelection = QStringLiteral("选择集中有区域是组成员,请解组后再操作。");
inline const QString kGroupNameTooLong = QStringLiteral("组名称字数不能超过50");

// The entry text of a region: "[parent]name" for a part of a composite,
// "[group]name" for a group member, else the name.
QString RegionEntryText(const Scene &scene, const TavPolygon &region);

// --- undo ---------------------------------------------------------------------

struct UndoOutcome {
    bool reverted = false;
    uint8_t kind = 0;
    // Kinds 1 and 4: the entries put back (to select) and the one to focus.
    std::vector<int> inserted;
    int focus = -1;
    // Kinds 2 and 3: the region whose offset or scale went back.
    RegionPtr target;
};

// Reverts the newest step, removes it and repaints the scene from the
// caches. A step whose region was destroyed meanwhile is dropped unreverted.
UndoOutcome UndoLastStep(RegionRenderer &renderer);
void ClearUndoStack(Scene &scene);

// Drops every step that would act on the region once it is destroyed (merge,
// model replacement): steps targeting it and texture steps naming it as the
// part they restore.
void DropUndoStepsOf(Scene &scene, const TavPolygon *region);

// --- list commands ------------------------------------------------------------

// The regions a command acts on for the selected entries: a composite's
// parent and parts always together, in list order.
std::vector<int> WithTheirComposites(const Scene &scene, const std::vector<int> &selected);

// Deletes the selected entries (composites whole) with an undo step: kind 1
// for one region, kind 4 for several, older steps re-pointed to the copies.
// False, with nothing changed, when a selected region is a group member.
bool DeleteRegions(Scene &scene, const std::vector<int> &selected, int itemIndex);

// Renames the region and its entry (keeping a group's prefix); the name is
// cut to its field.
void RenameRegion(Scene &scene, int index, const QString &name);

// Merges the selected regions into one new region at the end of the list,
// taking the name, size, kind, brightness and reflection of the entry at
// `itemIndex`; the merged regions and the steps that name them go. Returns the
// new region's index, -1 (nothing changed) when a selected region is a group
// member.
int MergeRegions(Scene &scene, const std::vector<int> &selected, int itemIndex);

// Links the regions into a new named group and prefixes their entries.
// Returns the refusal text, empty when linked.
QString LinkGroup(Scene &scene, const std::vector<int> &selected, const QString &name);
// Dissolves the group of the region at the index; the group's name, or empty
// when the region is in none.
QString Ungroup(Scene &scene, int index);

// Moves the entry in drawing order. A part of a composite, or a move onto
// itself or beyond the list, does nothing (false).
bool MoveRegionEntry(Scene &scene, int from, int to);

}  // namespace tav

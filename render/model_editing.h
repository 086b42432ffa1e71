#pragma once
// The model commands of the authoring window over the scene: placing an
// inserted model, dragging a model by its move handle (one undo step per
// drag), copying, mirroring, the drawing order, turning a plain region into a
// model, and which items of the scene's context menu are enabled. The window
// passes its list box's current entry and selection and redraws its overlays.
#include "scene/region.h"

#include <vector>

namespace tav {

class RegionRenderer;
class Scene;

// True when some region of the scene names this one as its parent.
bool HasChildRegions(const Scene &scene, const TavPolygon &region);
// True when the region is a member of a named group.
bool IsGroupMember(const Scene &scene, const TavPolygon &region);

// The region of a list entry, or its composite parent; none for no entry.
RegionPtr ModelTarget(const Scene &scene, int entry);

// After InsertModelFile appended `added` regions: the model it made (the first
// region added). With a wall whose name holds "墙面" the model takes the
// wall's quad, is moved to the wall's outline corner and goes into the list
// just after the wall; otherwise its outline corner is moved to the origin.
RegionPtr PlaceInsertedModel(Scene &scene, int added, const RegionPtr &wall);

// A drag of the move handle. Each mouse move with the button down moves the
// target of the current entry by the mouse position over the zoom (truncated);
// the first move of a drag records one undo step with the offset from before.
class ModelDrag {
public:
    // The moved target, or none when the entry does not qualify.
    RegionPtr Move(Scene &scene, int entry, int x, int y, float zoom);
    // The target when a drag ends here (the caller redraws it by its kind).
    RegionPtr End(const Scene &scene, int entry);

private:
    bool moving_ = false;
};

// The renders that end a drag, by the target's kind: a model repaints the
// scene, a shadow region or picture model is rendered again.
void RenderMovedModel(RegionRenderer &renderer, const RegionPtr &target);

// NCopyModelClick: a copy of the current model (a composite with its parts)
// appended to the list, 15 pixels right and down. None when the current
// region is not a model or picture model.
RegionPtr CopyModel(Scene &scene, const RegionPtr &current);

// NMirrorXClick / NMirrorYClick: the entry's region or its composite parent
// mirrored (tavforge), or the entry's own region (tavdesk); none without an
// entry.
enum class MirrorTarget { CompositeParent, EntryItself };
RegionPtr MirrorModel(Scene &scene, int entry, bool horizontally,
                      MirrorTarget which = MirrorTarget::CompositeParent);

// The release of a picture model's perspective handle: the offset moves to
// the quad's smallest corner, the quad starts at (0, 0) and the scales follow
// the quad's box over the current picture's size (a picture without pixels
// keeps its scale).
void FitPictureModelToQuad(TavPolygon &model);

enum class LayerChange { NoEntry, NotModel, GroupMember, Unchanged, Moved };
// NUpLayerClick / NDownLayerClick: the model of the entry swaps places with
// the next (previous) region; refused while a selected entry is in a group.
LayerChange MoveModelLayer(Scene &scene, int entry, bool up, const std::vector<int> &selectedEntries);

// NTobeModelClick: a plain region becomes a model whose light map, when it
// has none, is the photo under its outline box. False for any other region.
bool TurnIntoModel(Scene &scene, const RegionPtr &region);

// The enabled (and shown) state of PopupMenu2's items when it pops up.
struct ModelMenuState {
    bool saveModel = false, upLayer = false, downLayer = false, copyModel = false, deleteModel = false,
         clearBackmap = false, setShadow = false, mirrorX = false, mirrorY = false;
    bool addFrame = false, delFrame = false, frameNext = false, delMesh = false, transMesh = false;
    bool lightSetVisible = false;
};
// `clearBackmapEnabled` is the item's state before: some selections keep it.
ModelMenuState PopupMenu2State(const Scene &scene, int entry, bool entrySelected, bool clearBackmapEnabled);

}  // namespace tav

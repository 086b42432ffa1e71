// The scene view's region list and selection: the item index, what a click
// on the picture chooses, what a selection takes along in the list, the
// list's focus, and the drawing order changed by a drag in the list.
#include "view/scene_view.h"

#include "render/outline_overlay.h"
#include "render/region_list_commands.h"
#include "render/warps.h"
#include "scene/region_hits.h"
#include "scene/region_ops.h"
#include "scene/scene.h"

#include <QItemSelectionModel>
#include <QListWidget>

namespace tav {

// --- the region list ----------------------------------------------------------------------------

int SceneView::ItemIndex() const { return ListBoxPoly->currentRow(); }

void SceneView::SetItemIndex(int index)
{
    // The focus moves; which entries are selected does not change.
    const QModelIndex at = index >= 0 ? ListBoxPoly->model()->index(index, 0) : QModelIndex();
    ListBoxPoly->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
}

std::vector<int> SceneView::SelectedEntries() const
{
    std::vector<int> selected;
    for (int i = 0; i < ListBoxPoly->count(); ++i)
        if (ListBoxPoly->item(i)->isSelected()) selected.push_back(i);
    return selected;
}

void SceneView::FocusRegionList(bool listShown)
{
    const int chosen = ItemIndex();
    QWidget *focused = ListBoxPoly->window()->focusWidget();
    // Taking the focus from the list only to give it back would repaint the
    // whole list twice on every click.
    if (focused && !(listShown && focused == ListBoxPoly)) focused->clearFocus();
    if (!listShown) return;
    // A list without a current entry makes its first one current and
    // selected when it takes the focus; the click, not the focus, says what
    // is chosen.
    QItemSelectionModel *selection = ListBoxPoly->selectionModel();
    const QItemSelection selected = selection->selection();
    ListBoxPoly->setFocus();
    if (ItemIndex() != chosen || selection->selection() != selected) {
        selection->select(selected, QItemSelectionModel::ClearAndSelect);
        SetItemIndex(chosen);
    }
}

void SceneView::SelectEntry(const RegionPtr &region)
{
    const int at = scene_.FindRegionIndex(region);
    if (at >= 0) ListBoxPoly->item(at)->setSelected(true);
}

void SceneView::SelectRelatives(int groupOf, int clicked)
{
    const RegionPtr c = scene_.RegionAt(clicked);
    if (!c) return;
    const int group = FindGroupOfRegion(scene_, groupOf);
    if (group >= 0)
        for (const RegionRef &member : scene_.groups[size_t(group)]->members)
            if (const RegionPtr m = member.lock()) SelectEntry(m);
    std::vector<RegionPtr> parts;
    if (const RegionPtr parent = c->Parent()) {
        SelectEntry(parent);
        CollectChildren(scene_, parent.get(), parts);
    } else if (HasChildRegions(scene_, c.get())) {
        CollectChildren(scene_, c.get(), parts);
    }
    for (const RegionPtr &part : parts) SelectEntry(part);
    SelectEntry(c);
    SetItemIndex(clicked);
}

int SceneView::FindRegionAt(int x, int y, int &contour)
{
    return tav::FindRegionAt(scene_, x, y, contour, [](const TavPolygon &r) { return MapOutlineToQuad(r, r.quad); });
}

int SceneView::ChooseRegionAt(QPoint view, Qt::KeyboardModifiers shift)
{
    const QPoint p = ViewToPicture(view, zoom);
    int contour = -1;
    int hit = FindRegionAt(p.x(), p.y(), contour);
    if (const RegionPtr found = scene_.RegionAt(hit); found && HasChildRegions(scene_, found.get())) {
        const int part = ChildOfContourIndex(scene_, found.get(), contour);
        if (part >= 0) hit = part;
    }
    if (ItemIndex() >= 0 && !(shift & Qt::ControlModifier)) ListBoxPoly->clearSelection();
    SetItemIndex(hit);
    if (const RegionPtr region = scene_.RegionAt(hit)) {
        ListBoxPoly->item(hit)->setSelected(true);
        scene_.CurrentRegion = region;
    } else {
        scene_.CurrentRegion.reset();
    }
    return hit;
}

void SceneView::ListBoxPolyDragDrop(int target)
{
    const int from = ItemIndex();
    if (from < 0 || !MoveRegionEntry(scene_, from, target)) return;
    ListBoxPoly->clearSelection();
    SetItemIndex(target);
    ListBoxPoly->item(target)->setSelected(true);
    RepaintAllRegions();
}

}  // namespace tav

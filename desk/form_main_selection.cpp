// The selection: a click on the picture or the region list makes a region
// current and shows it (outline, handles, side-panel values, hint, buttons
// and the picture's pop-up menu).
#include "desk/form_main.h"

#include "platform/numbers.h"
#include "platform/user_change.h"
#include "render/picture_image.h"
#include "render/warps.h"
#include "scene/geometry.h"
#include "scene/quad_handles.h"
#include "scene/region_hits.h"
#include "scene/region_ops.h"

#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>

namespace tav::desk {

// Forgets the current region and removes both overlays and every handle. The list's row selection
// and item index stay; ClearListSelection clears those too.
void TFormMain::ClearSelection()
{
    scene_.CurrentRegion.reset();
    view_.ClearOverlay(outlineOverlay, Image1);
    view_.ClearOverlay(quadOverlay, Image3);
    for (QFrame *handle : handles) handle->hide();
}

void TFormMain::ClearListSelection()
{
    ClearSelection();
    ListBoxPoly->clearSelection();
    // -1 makes ItemIndex() report no row, which ListBoxPolyClick treats as no selection.
    SetItemIndex(-1);
}

void TFormMain::DrawSelectionOverlay(TavPolygon r)
{
    PrepareOverlay(outlineOverlay, Image1);
    DrawRegionOutline(outlineOverlay, r, zoom, kOverlayPenColour, true);
    ShowOverlay(outlineOverlay, Image1);
    if (r.kind != kShadowRegion || r.points.empty()) return;
    // A shadow region is moved by the handle at the centre of its box.
    const QPoint m = RegionMinCorner(r), M = RegionMaxCorner(r);
    // The sums are taken in 64 bits so large corners cannot overflow int. Example: box
    // (100,40)-(300,140), offset (10,0), a 16x16 handle and zoom 0.5 give centre (210,90), corner
    // (202,82) and view point (101,41), which is then mapped from Image1 into PanelBack.
    const int64_t cx = (int64_t(m.x()) + M.x()) / 2 + r.offsetX;
    const int64_t cy = (int64_t(m.y()) + M.y()) / 2 + r.offsetY;
    const QPoint view(Trunc(double(cx - NodeMove->width() / 2) * zoom),
                      Trunc(double(cy - NodeMove->height() / 2) * zoom));
    NodeMove->move(Image1->mapTo(PanelBack, view));
    NodeMove->show();
    NodeMove->raise();
}

void TFormMain::DrawModelOverlay(const TavPolygon &member)
{
    PrepareOverlay(outlineOverlay, Image1);
    DrawPartOutline(outlineOverlay, scene_, member, zoom, kOverlayPenColour, true);
    ShowOverlay(outlineOverlay, Image1);
}

// Rebuilds the selection from ItemIndex(). Apply and effect are enabled only when a row is chosen,
// and the region's reflection and brightness go into the bars without counting as user changes.
// Picture models get handles and a hint only. A region with a parent is outlined by
// DrawModelOverlay, any other by its own outline. Model regions also show a scroll bar when a
// handle lies outside the panel or the picture is larger than it.
void TFormMain::ListBoxPolyClick()
{
    LabelPro->setText(QStringLiteral("处理进度"));
    ClearSelection();
    view_.FocusRegionList(true);
    const bool hasItem = ItemIndex() >= 0;
    BitBtnApply->setEnabled(hasItem);
    SpeedButtonEffect->setEnabled(hasItem);
    scene_.CurrentRegion.reset();
    if (scene_.RegionCount() == 0 || ItemIndex() < 0) return;

    const int clicked = ItemIndex();
    const RegionPtr C = scene_.RegionAt(clicked);
    if (!C) return;
    scene_.CurrentRegion = C;
    UserChangeGate::SetByCode(TrackBarReflect, C->reflection);
    UserChangeGate::SetByCode(TrackBarLight, C->brightness);
    if (C->kind == kPictureModel) {
        PlaceModelHandles();
        LabelHelp->setText(kHintPictureModel);
        return;
    }
    const RegionPtr parent = C->Parent();
    if (parent)
        DrawModelOverlay(*C);
    else
        DrawSelectionOverlay(*C);
    if (C->kind == kModelRegion) {
        PlaceModelHandles();
        ScrollBarX->setVisible(HandlesOutsideHorizontally() || PanelImage->width() > PanelBack->width());
        ScrollBarY->setVisible(HandlesOutsideVertically() || PanelImage->height() > PanelBack->height());
    }
    LabelReflect->setText(C->kind == kModelRegion ? QStringLiteral("透明") : QStringLiteral("反射"));
    view_.SelectRelatives(clicked, clicked);
    update();
    LabelHelp->setText(C->kind == kModelRegion ? kHintModelSelected : kHintRegionSelected);
}

// A right click only hides the outline. On a left click, view_.ChooseRegionAt picks the index
// under the point, and the modifiers are passed to it. ListBoxPolyClick shows the selection, and
// the next pop-up is chosen: the model menu for models and picture models, PopupMenu2 otherwise. A
// plain current region starts a band with start and end both at the pressed picture point.
void TFormMain::Image1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (button == Qt::RightButton) {
        // Only the outline goes; the menu the last left click chose opens next.
        view_.ClearOverlay(outlineOverlay, Image1);
        return;
    }
    const QPoint p = ViewToPicture(QPoint(x, y), zoom);
    const RegionPtr region = scene_.RegionAt(view_.ChooseRegionAt(QPoint(x, y), shift));
    ListBoxPolyClick();
    Image1Popup = region && (region->kind == kModelRegion || region->kind == kPictureModel) ? PopupMenuModel
                                                                                            : PopupMenu2;
    const RegionPtr current = scene_.CurrentRegion.lock();
    if (current && current->kind == kPlainRegion) {
        bandActive = true;
        bandStart = bandEnd = p;
    }
}

}  // namespace tav::desk

// Models in the design program: inserting a model file, the angle pictures,
// the move handle's drag and the model menu's commands. None of these edits
// records an undo step but the move handle's drag.
#include "desk/form_main.h"

#include "platform/errors.h"
#include "platform/guarded_connect.h"
#include "platform/numbers.h"
#include "platform/prompts.h"
#include "render/form_light.h"
#include "render/form_shadow.h"
#include "render/lamp_light.h"
#include "render/model_insertion.h"
#include "render/picture_image.h"
#include "render/picture_models.h"
#include "render/renderer.h"
#include "scene/geometry.h"
#include "scene/lamp_kinds.h"
#include "scene/quad_handles.h"
#include "scene/region_hits.h"

#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

namespace tav::desk {

void TFormMain::BuildModelCommands()
{
    ConnectGuarded(NMirrorX, &QAction::triggered, this, &TFormMain::NMirrorXClick);
    ConnectGuarded(NMirrorY, &QAction::triggered, this, &TFormMain::NMirrorYClick);
    ConnectGuarded(NResetModel, &QAction::triggered, this, &TFormMain::NResetModelClick);
    ConnectGuarded(NCopyModel, &QAction::triggered, this, &TFormMain::NCopyModelClick);
    ConnectGuarded(NFrameNext, &QAction::triggered, this, &TFormMain::node8Click);
    ConnectGuarded(NSetShadow, &QAction::triggered, this, &TFormMain::NSetShadowClick);
    ConnectGuarded(NLightSet, &QAction::triggered, this, &TFormMain::NLightSetClick);
    ConnectGuarded(PopupMenuModel, &QMenu::aboutToShow, this, &TFormMain::PopupMenuModelPopup);
}

// Returns 0 without touching the scene when the path is not an existing file. Otherwise the
// selection is cleared first, so no outline, handle or current region is left over from before the
// insertion. The result of tav::InsertModelFile is passed back unchanged.
int TFormMain::InsertModelFile(const QString &path)
{
    if (!QFileInfo(path).isFile()) return 0;
    ClearSelection();
    return tav::InsertModelFile(scene_, path, CompositeSize::LargestPart);
}

// Steps the current region's angle picture with false as StepAnglePicture's third argument, where
// node8Click passes true. Only when the step succeeds are the region re-rendered and the model
// handles placed again; otherwise the picture and handles stay as they were.
void TFormMain::node7Click()
{
    const RegionPtr region = scene_.CurrentRegion.lock();
    if (!StepAnglePicture(scene_, region, false)) return;
    RerenderRegion(region);
    PlaceModelHandles();
}

void TFormMain::node8Click()
{
    const RegionPtr region = scene_.CurrentRegion.lock();
    if (!StepAnglePicture(scene_, region, true)) return;
    RerenderRegion(region);
    PlaceModelHandles();
}

// Acts only while the left button is held. modelDrag.Move gets the selected list index, the offset
// and the zoom, and returns the dragged region or null; on null the handle stays put. The handle
// is shifted by the same x and y, and only model and shadow regions have their outline redrawn.
void TFormMain::NodeMoveMouseMove(Qt::MouseButtons buttons, int x, int y)
{
    if (!(buttons & Qt::LeftButton)) return;
    const RegionPtr target = modelDrag.Move(scene_, ItemIndex(), x, y, zoom);
    if (!target) return;
    NodeMove->move(NodeMove->pos() + QPoint(x, y));
    if (target->kind == kModelRegion || target->kind == kShadowRegion) DrawSelectionOverlay(*target);
}

// modelDrag.End returns the moved region, or null when no drag was running. The moved model is
// rendered before the scene picture is shown, so the picture already holds it. Shadow regions get
// their handle back through DrawSelectionOverlay; models and picture models get theirs through
// PlaceModelHandles.
void TFormMain::NodeMoveMouseUp()
{
    const RegionPtr target = modelDrag.End(scene_, ItemIndex());
    if (!target) return;
    RenderMovedModel(Renderer(), target);
    ShowScenePicture();
    if (target->kind == kModelRegion || target->kind == kShadowRegion) DrawSelectionOverlay(*target);
    if (target->kind == kModelRegion || target->kind == kPictureModel) PlaceModelHandles();
}

// Mirrors only a kModelRegion at the list index; no region, or any other kind, does nothing. The
// region MirrorModel returns is re-rendered, and ListBoxPolyClick then rebuilds the outline and
// handles for the mirrored shape. NMirrorYClick differs only in passing false.
void TFormMain::NMirrorXClick()
{
    const RegionPtr r = scene_.RegionAt(ItemIndex());
    if (!r || r->kind != kModelRegion) return;
    RerenderRegion(MirrorModel(scene_, ItemIndex(), true, MirrorTarget::EntryItself));
    ListBoxPolyClick();
}

void TFormMain::NMirrorYClick()
{
    const RegionPtr r = scene_.RegionAt(ItemIndex());
    if (!r || r->kind != kModelRegion) return;
    RerenderRegion(MirrorModel(scene_, ItemIndex(), false, MirrorTarget::EntryItself));
    ListBoxPolyClick();
}

// When CopyModel gives no copy, nothing changes. Otherwise the list selection is cleared before
// the copy is rendered. The copy then becomes both the current region and the selected row found
// by FindRegionIndex, and ListBoxPolyClick shows it as a click on that row would.
void TFormMain::NCopyModelClick()
{
    const RegionPtr copy = CopyModel(scene_, scene_.CurrentRegion.lock());
    if (!copy) return;
    ClearListSelection();
    RerenderRegion(copy);
    const int index = scene_.FindRegionIndex(copy);
    scene_.CurrentRegion = copy;
    SetItemIndex(index);
    ListBoxPoly->item(index)->setSelected(true);
    ListBoxPolyClick();
}

// Runs each time the menu opens. With no current region the actions keep whatever state they last
// had. Picture models can step frames but not mirror or reset, other kinds the reverse, and copy,
// delete and shadow are enabled for every kind.
void TFormMain::PopupMenuModelPopup()
{
    const RegionPtr current = scene_.CurrentRegion.lock();
    if (!current) return;
    // Hidden first, so the light item shows only for a picture model that IsLampModel accepts and
    // never stays visible after a previous lamp.
    NLightSet->setVisible(false);
    const bool picture = current->kind == kPictureModel;
    for (QAction *item : {NMirrorX, NMirrorY, NResetModel}) item->setEnabled(!picture);
    NFrameNext->setEnabled(picture);
    if (picture && IsLampModel(*current)) NLightSet->setVisible(true);
    for (QAction *item : {NCopyModel, NDeleteModel, NSetShadow}) item->setEnabled(true);
}

// Runs only when the shadow form exists and the current region is a model or picture model. The
// form's Region is set for the modal session and reset afterwards, so the closed form holds no
// reference to the region.
void TFormMain::NSetShadowClick()
{
    const RegionPtr region = scene_.CurrentRegion.lock();
    if (!FormShadow || !region || (region->kind != kModelRegion && region->kind != kPictureModel)) return;
    FormShadow->Region = region;
    prompts().ShowModal(*FormShadow);
    FormShadow->Region.reset();
}

// Edits the light of view_.ItemRegion() rather than CurrentRegion, and does nothing without a
// light form. ShowLampLight checks for a lamp before calling here.
void TFormMain::NLightSetClick()
{
    if (FormLight) FormLight->EditLightOf(scene_, view_.ItemRegion());
}

}  // namespace tav::desk

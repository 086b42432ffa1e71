// The selection: the region list's click, which makes a region current and
// shows it (side panel values, outline, handles), and the hit test of the
// picture area.
#include "forge/form_main.h"

#include "render/picture_image.h"
#include "platform/numbers.h"
#include "platform/user_change.h"
#include "render/warps.h"
#include "scene/region_hits.h"
#include "scene/region_ops.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>

namespace tav {

namespace {

// Shown in the help label when the clicked region is a model; any other kind gets
// kHintRegionSelected, except a picture model, which stops earlier and gets kHintPictureModel.
const QString kHintModelSelected = QStringLiteral(
    "你可以拖动物体中心按钮，对模型移动！拖拽四个角点或中点可以改变物体透视，shift按下时保持水平或垂直。");
const QString kHintRegionSelected = QStringLiteral("请点击选择产品！或者点击开始铺贴！");
const QString kHintPictureModel = QStringLiteral("旋转模型角度请按快捷键R,或点击左右按钮");

// True when every quad corner is (0,0), since QPoint::isNull needs both coordinates zero; such a
// quad counts as never placed and is reset rather than given handles.
bool QuadUnset(const TavPolygon &r)
{
    for (const QPoint p : r.quad)
        if (!p.isNull()) return false;
    return true;
}

}  // namespace

// The overlay is prepared before drawing and shown after it; NodeMove appears only when the
// drawing call reports true, and it is not hidden here otherwise.
void TFormMain::DrawRegionOutline(const TavPolygon &region)
{
    PrepareOverlay(outlineOverlay, Image1);
    if (tav::DrawRegionOutline(outlineOverlay, region, zoom, OutlineColor, edit.VertexHandleIdle)) NodeMove->show();
    ShowOverlay(outlineOverlay, Image1);
}

// Same steps as DrawRegionOutline, but the drawing call also gets the scene along with the part.
void TFormMain::DrawPartOutline(const TavPolygon &part)
{
    PrepareOverlay(outlineOverlay, Image1);
    if (tav::DrawPartOutline(outlineOverlay, scene_, part, zoom, OutlineColor, edit.VertexHandleIdle)) NodeMove->show();
    ShowOverlay(outlineOverlay, Image1);
}

void TFormMain::ShowPictureModelHandles()
{
    PlaceQuadHandles(true);
    LabelHelp->setText(kHintPictureModel);
}

// Makes the clicked row current and shows it; a vertex deletion calls it again to reload the edit
// points and the handle.
void TFormMain::ListBoxPolyClick()
{
    // While an outline is being drawn, a list click only closes the input and releases the start
    // button; nothing is selected.
    if (OutlineDrawing()) {
        // A click on the list only ends the drawing.
        edit.OutlineInputClosed = true;
        SpeedButtonStart->setChecked(false);
        return;
    }
    const int chosen = ItemIndex();
    // Apply and effect follow whether a row is chosen, even when the method returns at the next
    // check.
    BitBtnApply->setEnabled(chosen >= 0);
    SpeedButtonEffect->setEnabled(chosen >= 0);
    ResetEditState();
    view_.FocusRegionList(PageControlRight->currentWidget() == TabSheetPoly);
    // The edit state is already reset here, so an empty scene or no row leaves nothing selected.
    if (scene_.RegionCount() == 0 || ItemIndex() < 0) return;

    // Kept apart because the list row can move to the parent below.
    const int clicked = ItemIndex();
    const RegionPtr C = scene_.RegionAt(clicked);
    scene_.CurrentRegion = C;
    NTobeModel->setVisible(C->kind == kPlainRegion);
    NClearBackmap->setVisible(C->kind == kModelRegion);
    const RegionPtr parent = C->Parent();
    // A part hands the list row to its parent. So C is the clicked region, whose values fill the
    // panel, and S is the parent, whose points are edited; without a parent both are the same
    // region.
    if (parent && scene_.FindRegionIndex(parent) >= 0) SetItemIndex(scene_.FindRegionIndex(parent));
    const RegionPtr S = scene_.RegionAt(ItemIndex());

    EditPartW->setText(QString::number(C->realWidth));
    EditPartH->setText(QString::number(C->realHeight));
    EditEditName->setText(C->name);
    // Set by code, so the gate raises no change handler for these values.
    UserChangeGate::SetByCode(TrackBarLight, C->brightness);
    UserChangeGate::SetByCode(TrackBarReflect, C->reflection);
    UserChangeGate::SetByCode(TrackBarBlur, C->blur);
    // A picture model skips the outline, quad, scroll bars and vertex handle below.
    if (C->kind == kPictureModel) {
        ShowPictureModelHandles();
        return;
    }
    LabelReflect->setText(S->kind == kModelRegion ? QStringLiteral("透明") : QStringLiteral("反射"));
    edit.EditPoints = S->points;
    // Only the first contourCount ends are copied, with the count clamped to [0, size]. Example:
    // contourCount 5 with 3 stored ends copies 3, and a negative count copies none.
    edit.EditContourEnds.assign(S->contourEnds.begin(),
                                S->contourEnds.begin() + std::clamp<size_t>(size_t(std::max(S->contourCount, 0)), 0,
                                                                            S->contourEnds.size()));
    if (parent)
        DrawPartOutline(*C);
    else
        DrawRegionOutline(*S);

    // A region with no quad gets a fresh one; a shadow region with a quad gets no quad handles.
    if (QuadUnset(*S))
        ResetRegionQuad();
    else if (S->kind != kShadowRegion)
        PlaceQuadHandles(true);
    ScrollBarX->setVisible(HandlesOutsideHorizontally() || PanelImage->width() > PanelBack->width());
    ScrollBarY->setVisible(HandlesOutsideVertically() || PanelImage->height() > PanelBack->height());

    // The handle goes on the first vertex, shifted by the region offset and scaled by zoom.
    // Example: point (10,20), offset (5,0), zoom 2 gives (30,40), and an 8×8 handle moves to
    // (26,36).
    if (S->kind != kModelRegion && !edit.EditPoints.empty()) {
        edit.CurrentVertex = 0;
        const QPoint first = edit.EditPoints.front() + QPoint(S->offsetX, S->offsetY);
        const QPoint view(Trunc(first.x() * zoom), Trunc(first.y() * zoom));
        nodebutton->move(view - QPoint(nodebutton->width() / 2, nodebutton->height() / 2));
        nodebutton->show();
        nodebutton->raise();
    }

    // Gets the parent's index (or the clicked one's) together with the clicked row.
    view_.SelectRelatives(scene_.FindRegionIndex(S), clicked);
    LabelHelp->setText(C->kind == kModelRegion ? kHintModelSelected : kHintRegionSelected);
}

}  // namespace tav

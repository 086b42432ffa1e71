// The perspective handles of the selected region and the quad drawn through them.
#include "forge/form_main.h"

#include "render/picture_image.h"
#include "scene/quad_handles.h"
#include "platform/numbers.h"
#include "platform/prompts.h"
#include "render/renderer.h"
#include "scene/geometry.h"
#include "scene/region_ops.h"

#include <QFrame>
#include <QListWidget>
#include <QScrollBar>

namespace tav {

void TFormMain::PlaceQuadHandles(bool draw)
{
    const RegionPtr h = HandledRegion();
    if (scene_.RegionCount() == 0 || !h) return;
    nodebutton->hide();
    view_.PlaceHandles(*h, draw);
}

void TFormMain::ResetRegionQuad()
{
    const RegionPtr r = scene_.RegionAt(ItemIndex());
    if (scene_.RegionCount() == 0 || !r) return;
    const QPoint m = RegionMinCorner(*r), M = RegionMaxCorner(*r);
    r->quad = {m, QPoint(M.x(), m.y()), M, QPoint(m.x(), M.y())};
    r->scaleX = r->scaleY = 100;
    if (r->kind != kPlainRegion && !r->texture.isNull()) {
        RerenderRegion(r);
        DrawRegionOutline(*r);
    }
    if (r->kind != kShadowRegion) PlaceQuadHandles(true);
}

void TFormMain::node1MouseUp(int k, Qt::MouseButton button, bool inside)
{
    const bool dragging = view_.HandleDragging();
    // A picture model's side handles are its angle buttons: a release there is a click.
    const int turn = view_.HandleReleased(k, button, inside);
    if (turn < 0) node7Click();
    if (turn > 0) node8Click();
    if (dragging && scene_.RegionCount() > 0 && ItemIndex() >= 0) {
        view_.RenderAfterHandles(HandledRegion());
        PlaceQuadHandles(true);
    }
    // A model's outline has no vertex handle: one left from an earlier
    // selection would drag the model's vertex to where it stands.
    const RegionPtr shown = HandledRegion();
    if (edit.VertexHandleIdle && shown && shown->kind != kModelRegion && !edit.EditPoints.empty()) nodebutton->show();
}

void TFormMain::NAutoTransClick() { NAutoTrans->setChecked(!NAutoTrans->isChecked()); }

}  // namespace tav

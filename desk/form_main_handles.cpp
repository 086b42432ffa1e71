// The nine handles of a selected model: where they stand, the release that
// renders the model again (a picture model's side handles turn it on a
// click), and the reset of its quad. Their drag is the scene view's.
#include "desk/form_main.h"

#include "render/model_editing.h"
#include "scene/geometry.h"

#include <QFrame>

namespace tav::desk {

void TFormMain::PlaceModelHandles(bool drawQuad)
{
    if (scene_.RegionCount() == 0 || ItemIndex() < 0) return;
    if (const RegionPtr m = HandledModel()) view_.PlaceHandles(*m, drawQuad);
}

void TFormMain::node1MouseUp(int k, Qt::MouseButton button, bool inside)
{
    const int turn = view_.HandleReleased(k, button, inside);
    if (turn < 0) node7Click();
    if (turn > 0) node8Click();
    if (button != Qt::LeftButton || scene_.RegionCount() == 0 || ItemIndex() < 0) return;
    const RegionPtr m = HandledModel();
    if (!m) return;
    view_.RenderAfterHandles(m);
    PlaceModelHandles();
}

void TFormMain::ResetModelQuad()
{
    const RegionPtr r = scene_.RegionAt(ItemIndex());
    if (!r) return;
    const QPoint mn = RegionMinCorner(*r), mx = RegionMaxCorner(*r);
    r->quad = {mn, QPoint(mx.x(), mn.y()), mx, QPoint(mn.x(), mx.y())};
    r->scaleX = r->scaleY = 100;
    if (r->kind == kModelRegion) {
        RerenderRegion(r);
        DrawSelectionOverlay(*r);
    }
    PlaceModelHandles();
}

}  // namespace tav::desk

// The nine handles of a selected model: where they stand, their drag with
// the picture following one dragged out of view, the release that renders
// the model again, and the reset of its quad.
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

void TFormMain::node1MouseMove(int k, Qt::MouseButtons held, Qt::KeyboardModifiers shift, QPoint pointer)
{
    if (!(held & Qt::LeftButton)) return;
    view_.DragHandle(k, shift, pointer, HandledModel());
    handleDragged_ = true;
}

void TFormMain::node1MouseUp(int, Qt::MouseButton button)
{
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

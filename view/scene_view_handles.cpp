// The scene view's overlays and handles: where the nine handles stand over
// the handled region's quad, their drag, the picture following them, and
// the quad drawn through them.
#include "view/scene_view.h"

#include "render/model_editing.h"
#include "render/picture_image.h"
#include "scene/quad_handles.h"
#include "scene/scene.h"

#include <QFrame>
#include <QListWidget>
#include <QScrollBar>

namespace tav {

// --- overlays ---------------------------------------------------------------------------------

void SceneView::PrepareOverlay(OutlineOverlay &overlay, TImage *image)
{
    // The overlay is sized before anything else so that the clear below and any later drawing work
    // on a buffer as large as the image that shows it; ShowBuffer at the end makes the image
    // display this overlay's buffer.
    overlay.SetSize(image->size());
    // A picture set meanwhile (a new document's blank overlay) replaced what was drawn.
    if (!image->ShowsBuffer(&overlay.Image())) overlay.Clear();
    image->ShowBuffer(&overlay.Image());
}

void SceneView::ShowOverlay(OutlineOverlay &overlay, TImage *image)
{
    // The area changed since the last show is taken here. If the image already displays this
    // buffer, only that area is reported. Otherwise the whole buffer is put up again.
    const QRegion changed = overlay.TakeChanged();
    if (image->ShowsBuffer(&overlay.Image()))
        image->BufferChanged(changed);
    else
        image->ShowBuffer(&overlay.Image());
}

void SceneView::ClearOverlay(OutlineOverlay &overlay, TImage *image)
{
    // Preparing first makes the overlay the image's buffer at the image's size, so the clear
    // empties exactly what the image displays before ShowOverlay puts it up.
    PrepareOverlay(overlay, image);
    overlay.Clear();
    ShowOverlay(overlay, image);
}

// --- handles ----------------------------------------------------------------------------------

RegionPtr SceneView::ItemRegion() const { return scene_.RegionAt(ItemIndex()); }

// A region with a parent is handled through that parent, and a region without one is handled
// itself. With no current list entry there is no region, and the handles have nothing to stand on.
RegionPtr SceneView::HandledRegion() const
{
    const RegionPtr region = ItemRegion();
    if (!region) return nullptr;
    if (const RegionPtr parent = region->Parent()) return parent;
    return region;
}

QPoint SceneView::ImageToPanelPoint(QPoint view) const { return Image1->mapTo(PanelBack, view); }

// Handle positions are kept in PanelBack's coordinates; mapping them into Image1 turns a handle's
// top-left corner into a point on the shown picture.
QPoint SceneView::HandleToImagePoint(int handle) const
{
    return Image1->mapFrom(PanelBack, handles[size_t(handle)]->pos());
}

// The geometry of every handle is checked against the panel's width. The vertical check below does
// the same against its height.
bool SceneView::HandlesOutsideHorizontally() const
{
    std::vector<QRect> rects;
    for (QFrame *h : handles) rects.push_back(h->geometry());
    return HandlesOutside(rects, PanelBack->width(), true);
}

bool SceneView::HandlesOutsideVertically() const
{
    std::vector<QRect> rects;
    for (QFrame *h : handles) rects.push_back(h->geometry());
    return HandlesOutside(rects, PanelBack->height(), false);
}

// For a picture model, node7 and node8 act as turn buttons, with a pointing cursor and an "r" tip;
// for other regions they resize sideways. Positions come from the quad, the region's offset, the
// zoom and the image's origin inside the panel.
void SceneView::PlaceHandles(const TavPolygon &region, bool draw)
{
    const bool picture = region.kind == kPictureModel;
    for (QFrame *edge : {node7, node8}) edge->setCursor(picture ? Qt::PointingHandCursor : Qt::SizeHorCursor);
    node7->setToolTip(picture ? QStringLiteral("r") : QStringLiteral("7"));
    node8->setToolTip(picture ? QStringLiteral("r") : QStringLiteral("8"));
    const auto at =
        QuadHandlePositions(region.quad, QPoint(region.offsetX, region.offsetY), zoom, ImageToPanelPoint(QPoint()));
    // The first eight handles are placed and raised above the picture panel; the move handle is
    // placed from node5 and node6 after them.
    for (int i = 0; i < 8; ++i) {
        handles[size_t(i)]->move(at[size_t(i)]);
        handles[size_t(i)]->show();
        handles[size_t(i)]->raise();
    }
    NodeMove->move(MoveHandlePosition(node5->pos(), node6->pos(), NodeMove->size()));
    // The move handle is shown only for model regions and picture models.
    NodeMove->setVisible(region.kind == kModelRegion || region.kind == kPictureModel);
    NodeMove->raise();
    if (draw) DrawQuadOutline();
}

// A hidden node1 means no handles are up, so there is nothing to move.
void SceneView::HandlesFollowPicture(bool draw)
{
    // A handle drag reads the quad back from where the handles stand: left
    // where the old view put them, the first step of a drag would move the
    // quad by the picture's shift.
    if (!node1 || node1->isHidden()) return;
    if (const RegionPtr region = HandledRegion()) PlaceHandles(*region, draw);
}

// The outline runs through handles 0 to 3 mapped back onto the picture, so it shows where the
// handles stand, which can differ from the stored quad.
void SceneView::DrawQuadOutline()
{
    PrepareOverlay(quadOverlay, Image3);
    tav::DrawQuadOutline(quadOverlay, {HandleToImagePoint(0), HandleToImagePoint(1), HandleToImagePoint(2),
                                       HandleToImagePoint(3)});
    ShowOverlay(quadOverlay, Image3);
}

void SceneView::DragHandle(int k, Qt::KeyboardModifiers shift, QPoint pointer, const RegionPtr &region)
{
    ScrollBarX->show();
    ScrollBarY->show();
    const bool picture = region && region->kind == kPictureModel;
    std::array<QPoint, 8> at;
    for (int i = 0; i < 8; ++i) at[size_t(i)] = handles[size_t(i)]->pos();
    // Shift, or any picture model, is passed as the constraint flag of the drag.
    at = DragQuadHandle(at, k, pointer, (shift & Qt::ShiftModifier) || picture, picture);
    for (int i = 0; i < 8; ++i) handles[size_t(i)]->move(at[size_t(i)]);
    if (ListBoxPoly->count() > 0 && region) {
        const QPoint offset(region->offsetX, region->offsetY);
        // The quad's four corners are rebuilt from handles 0 to 3, through the region's offset and
        // the zoom.
        for (int i = 0; i < 4; ++i) region->quad[size_t(i)] = HandleToQuadCorner(HandleToImagePoint(i), offset, zoom);
    }
    // Dragged out of view, the picture follows one pixel per move.
    QFrame *moved = handles[size_t(k)];
    // Example: the dragged handle at x = -3 gives scroll (1, 0). The picture panel and every
    // handle move one pixel right together, so the quad written above is unchanged relative to the
    // picture.
    QPoint scroll;
    if (moved->x() < 0) scroll.rx() = 1;
    if (moved->y() < 0) scroll.ry() = 1;
    if (moved->x() > PanelBack->width()) scroll.rx() = -1;
    if (moved->y() > PanelBack->height()) scroll.ry() = -1;
    if (!scroll.isNull()) {
        PanelImage->move(PanelImage->pos() + scroll);
        for (QFrame *handle : handles) handle->move(handle->pos() + scroll);
    }
    DrawQuadOutline();
}

void SceneView::HandlePressed(int k)
{
    const RegionPtr current = scene_.CurrentRegion.lock();
    // Handles 6 and 7 of a picture model act as angle buttons under that setting. Pressing one
    // turns dragging off, so the press can only end as a click. dragged_ is cleared so that the
    // release can tell a click from a drag.
    const bool angleButton = (k == 6 || k == 7) && current && current->kind == kPictureModel;
    dragging_ = !(angleButton && settings_.pictureSideHandles == PictureSideHandles::AngleButtons);
    dragged_ = false;
}

void SceneView::HandleMoved(int k, Qt::MouseButtons held, Qt::KeyboardModifiers shift, QPoint pointer)
{
    // Moves count only while the left button is held and the press allowed dragging. Setting
    // dragged_ stops the release from counting as a click.
    if (!(held & Qt::LeftButton) || !dragging_) return;
    DragHandle(k, shift, pointer, HandledRegion());
    dragged_ = true;
}

// Returns -1 for a left click released inside handle 6 of a picture model, 1 for one on handle 7,
// and 0 for every other release. It also resets the drag state from the settings.
int SceneView::HandleReleased(int k, Qt::MouseButton button, bool inside)
{
    const RegionPtr current = scene_.CurrentRegion.lock();
    const bool side = (k == 6 || k == 7) && current && current->kind == kPictureModel;
    const bool click = button == Qt::LeftButton && inside && !dragged_;
    dragging_ = settings_.pictureSideHandles == PictureSideHandles::DragOrTurn;
    dragged_ = false;
    if (!side || !click) return 0;
    return k == 6 ? -1 : 1;
}

// Model regions are re-rendered and then outlined through the hook. Picture models are first
// fitted to their quad, then re-rendered. Other kinds are left as they are.
void SceneView::RenderAfterHandles(const RegionPtr &region)
{
    if (region->kind == kModelRegion) {
        RerenderRegion(region);
        if (hooks.outlineRegion) hooks.outlineRegion(*region);
    } else if (region->kind == kPictureModel) {
        FitPictureModelToQuad(*region);
        RerenderRegion(region);
    }
}

}  // namespace tav

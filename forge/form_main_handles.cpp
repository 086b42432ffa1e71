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

RegionPtr TFormMain::ItemRegion() const { return scene_.RegionAt(ItemIndex()); }

RegionPtr TFormMain::HandledRegion() const
{
    const RegionPtr region = scene_.RegionAt(ItemIndex());
    if (!region) return nullptr;
    if (const RegionPtr parent = region->Parent()) return parent;
    return region;
}

QPoint TFormMain::ImageToPanelPoint(QPoint view) const { return Image1->mapTo(PanelBack, view); }

QPoint TFormMain::HandleToImagePoint(int handle) const
{
    return Image1->mapFrom(PanelBack, handles[size_t(handle)]->pos());
}

bool TFormMain::HandlesOutsideHorizontally() const
{
    std::vector<QRect> rects;
    for (QFrame *h : handles) rects.push_back(h->geometry());
    return HandlesOutside(rects, PanelBack->width(), true);
}

bool TFormMain::HandlesOutsideVertically() const
{
    std::vector<QRect> rects;
    for (QFrame *h : handles) rects.push_back(h->geometry());
    return HandlesOutside(rects, PanelBack->height(), false);
}

void TFormMain::PlaceQuadHandles(bool draw)
{
    const RegionPtr h = HandledRegion();
    if (scene_.RegionCount() == 0 || !h) return;
    const bool picture = h->kind == kPictureModel;
    for (QFrame *edge : {node7, node8}) edge->setCursor(picture ? Qt::PointingHandCursor : Qt::SizeHorCursor);
    node7->setToolTip(picture ? QStringLiteral("r") : QStringLiteral("7"));
    node8->setToolTip(picture ? QStringLiteral("r") : QStringLiteral("8"));
    const auto at = QuadHandlePositions(h->quad, QPoint(h->offsetX, h->offsetY), zoom, ImageToPanelPoint(QPoint(0, 0)));
    for (int i = 0; i < 8; ++i) {
        handles[size_t(i)]->move(at[size_t(i)]);
        handles[size_t(i)]->show();
        handles[size_t(i)]->raise();
    }
    nodebutton->hide();
    NodeMove->move(MoveHandlePosition(node5->pos(), node6->pos(), NodeMove->size()));
    NodeMove->setVisible(h->kind == kModelRegion || h->kind == kPictureModel);
    NodeMove->raise();
    if (draw) DrawQuadOutline();
}

void TFormMain::DrawQuadOutline()
{
    PrepareOverlay(quadOverlay, Image3);
    tav::DrawQuadOutline(quadOverlay, {HandleToImagePoint(0), HandleToImagePoint(1), HandleToImagePoint(2),
                                       HandleToImagePoint(3)});
    ShowOverlay(quadOverlay, Image3);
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

void TFormMain::node1MouseDown(int k)
{
    const RegionPtr current = scene_.CurrentRegion.lock();
    // A picture model's side handles are its angle buttons.
    handleDragging = !((k == 6 || k == 7) && current && current->kind == kPictureModel);
}

void TFormMain::node1MouseMove(int k, Qt::MouseButtons held, Qt::KeyboardModifiers shift, QPoint pointer)
{
    if (!(held & Qt::LeftButton) || !handleDragging) return;
    ScrollBarX->show();
    ScrollBarY->show();
    const RegionPtr h = HandledRegion();
    const bool picture = h && h->kind == kPictureModel;
    std::array<QPoint, 8> at;
    for (int i = 0; i < 8; ++i) at[size_t(i)] = handles[size_t(i)]->pos();
    at = DragQuadHandle(at, k, pointer, (shift & Qt::ShiftModifier) || picture, picture);
    for (int i = 0; i < 8; ++i) handles[size_t(i)]->move(at[size_t(i)]);
    if (ListBoxPoly->count() > 0 && h) {
        for (int i = 0; i < 4; ++i)
            h->quad[size_t(i)] = HandleToQuadCorner(HandleToImagePoint(i), QPoint(h->offsetX, h->offsetY), zoom);
    }
    // Dragged out of view, the picture follows one pixel per move.
    QFrame *moved = handles[size_t(k)];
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

void TFormMain::node1MouseUp(int k)
{
    // A picture model's side handles are its angle buttons: a release there is a click.
    if (!handleDragging && k == 6) node7Click();
    if (!handleDragging && k == 7) node8Click();
    if (handleDragging && scene_.RegionCount() > 0 && ItemIndex() >= 0) {
        const RegionPtr c = ItemRegion();
        const RegionPtr h = HandledRegion();
        if (c->kind == kModelRegion) {
            RerenderRegion(h);
            DrawRegionOutline(*h);
        } else if (c->kind == kPictureModel) {
            FitPictureModelToQuad(*h);
            RerenderRegion(h);
        }
        PlaceQuadHandles(true);
    }
    handleDragging = false;
    // A model's outline has no vertex handle: one left from an earlier
    // selection would drag the model's vertex to where it stands.
    const RegionPtr shown = HandledRegion();
    if (edit.VertexHandleIdle && shown && shown->kind != kModelRegion && !edit.EditPoints.empty()) nodebutton->show();
}

void TFormMain::NAutoTransClick() { NAutoTrans->setChecked(!NAutoTrans->isChecked()); }

}  // namespace tav

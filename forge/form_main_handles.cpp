// The perspective handles of the selected region and the quad drawn through them.
#include "forge/form_main.h"

#include "forge/picture_image.h"
#include "forge/quad_handles.h"
#include "render/renderer.h"
#include "scene/geometry.h"

#include <QFrame>
#include <QListWidget>

namespace tav {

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
        Renderer().RerenderRegion(r);
        ShowScenePicture();
        DrawRegionOutline(*r);
    }
    if (r->kind != kShadowRegion) PlaceQuadHandles(true);
}

}  // namespace tav

namespace tav {

// Vertex editing joins with the handle drags.
void TFormMain::InsertVertexAt(QPoint) {}
void TFormMain::VertexHover(QPoint) {}

}  // namespace tav

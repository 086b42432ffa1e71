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

int TFormMain::ItemIndex() const { return ListBoxPoly->currentRow(); }

void TFormMain::SetItemIndex(int index)
{
    QItemSelectionModel *selection = ListBoxPoly->selectionModel();
    const QModelIndex at = index >= 0 ? ListBoxPoly->model()->index(index, 0) : QModelIndex();
    selection->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
}

std::vector<int> TFormMain::SelectedEntries() const
{
    std::vector<int> selected;
    for (int i = 0; i < ListBoxPoly->count(); ++i)
        if (ListBoxPoly->item(i)->isSelected()) selected.push_back(i);
    return selected;
}

int TFormMain::FindRegionAt(int x, int y, int &contour)
{
    return tav::FindRegionAt(scene_, x, y, contour,
                             [](const TavPolygon &r) { return MapOutlineToQuad(r, r.quad); });
}

void TFormMain::PrepareOverlay(OutlineOverlay &overlay, TImage *image)
{
    overlay.SetSize(image->size());
    // A picture set meanwhile (a new document's blank overlay) replaced what was drawn.
    if (!image->ShowsBuffer(&overlay.Image())) overlay.Clear();
    image->ShowBuffer(&overlay.Image());
}

void TFormMain::ShowOverlay(OutlineOverlay &overlay, TImage *image)
{
    const QRegion changed = overlay.TakeChanged();
    if (image->ShowsBuffer(&overlay.Image()))
        image->BufferChanged(changed);
    else
        image->ShowBuffer(&overlay.Image());
}

void TFormMain::ClearSelection()
{
    scene_.CurrentRegion.reset();
    PrepareOverlay(outlineOverlay, Image1);
    outlineOverlay.Clear();
    ShowOverlay(outlineOverlay, Image1);
    PrepareOverlay(quadOverlay, Image3);
    quadOverlay.Clear();
    ShowOverlay(quadOverlay, Image3);
    for (QFrame *handle : handles) handle->hide();
}

void TFormMain::ClearListSelection()
{
    ClearSelection();
    ListBoxPoly->clearSelection();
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

void TFormMain::DrawQuadOutline()
{
    PrepareOverlay(quadOverlay, Image3);
    std::array<QPoint, 4> corners;
    for (int i = 0; i < 4; ++i) corners[size_t(i)] = HandleToImagePoint(i);
    tav::DrawQuadOutline(quadOverlay, corners);
    ShowOverlay(quadOverlay, Image3);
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

void TFormMain::ListBoxPolyClick()
{
    LabelPro->setText(QStringLiteral("处理进度"));
    ClearSelection();
    if (QWidget *focused = focusWidget()) focused->clearFocus();
    ListBoxPoly->setFocus();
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

    const auto select = [this](const RegionPtr &r) {
        const int at = scene_.FindRegionIndex(r);
        if (at >= 0) ListBoxPoly->item(at)->setSelected(true);
    };
    const int group = FindGroupOfRegion(scene_, clicked);
    if (group >= 0) {
        for (const RegionRef &member : scene_.groups[size_t(group)]->members)
            if (const RegionPtr m = member.lock()) select(m);
        SetItemIndex(clicked);
    }
    std::vector<RegionPtr> parts;
    if (parent) {
        select(parent);
        CollectChildren(scene_, parent.get(), parts);
    } else if (HasChildRegions(scene_, C.get())) {
        CollectChildren(scene_, C.get(), parts);
    }
    for (const RegionPtr &part : parts) select(part);
    select(C);
    SetItemIndex(clicked);
    update();
    LabelHelp->setText(C->kind == kModelRegion ? kHintModelSelected : kHintRegionSelected);
}

void TFormMain::Image1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (button == Qt::RightButton) {
        // Only the outline goes; the menu the last left click chose opens next.
        PrepareOverlay(outlineOverlay, Image1);
        outlineOverlay.Clear();
        ShowOverlay(outlineOverlay, Image1);
        return;
    }
    const QPoint p = ViewToPicture(QPoint(x, y), zoom);
    int contour = -1;
    int hit = FindRegionAt(p.x(), p.y(), contour);
    if (const RegionPtr found = scene_.RegionAt(hit); found && HasChildRegions(scene_, found.get())) {
        const int member = ChildOfContourIndex(scene_, found.get(), contour);
        if (member >= 0) hit = member;
    }
    if (ItemIndex() >= 0 && !(shift & Qt::ControlModifier)) ListBoxPoly->clearSelection();
    SetItemIndex(hit);
    const RegionPtr region = scene_.RegionAt(hit);
    if (region) {
        ListBoxPoly->item(hit)->setSelected(true);
        scene_.CurrentRegion = region;
    } else {
        scene_.CurrentRegion.reset();
    }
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

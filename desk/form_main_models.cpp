// Models in the design program: inserting a model file, the nine handles of
// a selected model and their drags, and the model menu's commands. None of
// these edits records an undo step but the move handle's drag.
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
    int caption = 1;
    for (QFrame *handle : {node1, node2, node3, node4, node5, node6, node7, node8})
        handle->setToolTip(QString::number(caption++));
    for (QFrame *corner : {node1, node3}) corner->setCursor(Qt::SizeFDiagCursor);
    for (QFrame *corner : {node2, node4}) corner->setCursor(Qt::SizeBDiagCursor);
    for (QFrame *edge : {node5, node6}) edge->setCursor(Qt::SizeVerCursor);
    for (QFrame *edge : {node7, node8}) edge->setCursor(Qt::SizeHorCursor);
    NodeMove->setCursor(Qt::SizeAllCursor);
}

int TFormMain::InsertModelFile(const QString &path)
{
    if (!QFileInfo(path).isFile()) return 0;
    ClearSelection();
    return tav::InsertModelFile(scene_, path, CompositeSize::LargestPart);
}

RegionPtr TFormMain::HandledModel() const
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

void TFormMain::PlaceModelHandles(bool drawQuad)
{
    if (scene_.RegionCount() == 0 || ItemIndex() < 0) return;
    const RegionPtr m = HandledModel();
    if (!m) return;
    const bool picture = m->kind == kPictureModel;
    for (QFrame *edge : {node7, node8}) edge->setCursor(picture ? Qt::PointingHandCursor : Qt::SizeHorCursor);
    node7->setToolTip(picture ? QStringLiteral("r") : QStringLiteral("7"));
    node8->setToolTip(picture ? QStringLiteral("r") : QStringLiteral("8"));
    const auto at = QuadHandlePositions(m->quad, QPoint(m->offsetX, m->offsetY), zoom, ImageToPanelPoint(QPoint()));
    for (int i = 0; i < 8; ++i) {
        handles[size_t(i)]->move(at[size_t(i)]);
        handles[size_t(i)]->show();
        handles[size_t(i)]->raise();
    }
    NodeMove->move(MoveHandlePosition(node5->pos(), node6->pos(), NodeMove->size()));
    NodeMove->show();
    NodeMove->raise();
    if (drawQuad) DrawQuadOutline();
}

void TFormMain::node1MouseMove(int k, Qt::MouseButtons held, Qt::KeyboardModifiers shift, QPoint pointer)
{
    if (!(held & Qt::LeftButton)) return;
    ScrollBarX->show();
    ScrollBarY->show();
    const RegionPtr m = HandledModel();
    const bool picture = m && m->kind == kPictureModel;
    std::array<QPoint, 8> at;
    for (int i = 0; i < 8; ++i) at[size_t(i)] = handles[size_t(i)]->pos();
    at = DragQuadHandle(at, k, pointer, (shift & Qt::ShiftModifier) || picture, picture);
    for (int i = 0; i < 8; ++i) handles[size_t(i)]->move(at[size_t(i)]);
    if (ListBoxPoly->count() > 0 && m) {
        for (int i = 0; i < 4; ++i)
            m->quad[size_t(i)] = HandleToQuadCorner(HandleToImagePoint(i), QPoint(m->offsetX, m->offsetY), zoom);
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

void TFormMain::node1MouseUp(int, Qt::MouseButton button)
{
    if (button != Qt::LeftButton || scene_.RegionCount() == 0 || ItemIndex() < 0) return;
    const RegionPtr m = HandledModel();
    if (!m) return;
    if (m->kind == kModelRegion) {
        RerenderRegion(m);
        DrawSelectionOverlay(*m);
    } else if (m->kind == kPictureModel) {
        FitPictureModelToQuad(*m);
        RerenderRegion(m);
    }
    PlaceModelHandles();
}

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

void TFormMain::NodeMoveMouseMove(Qt::MouseButtons buttons, int x, int y)
{
    if (!(buttons & Qt::LeftButton)) return;
    const RegionPtr target = modelDrag.Move(scene_, ItemIndex(), x, y, zoom);
    if (!target) return;
    NodeMove->move(NodeMove->pos() + QPoint(x, y));
    if (target->kind == kModelRegion || target->kind == kShadowRegion) DrawSelectionOverlay(*target);
}

void TFormMain::NodeMoveMouseUp()
{
    const RegionPtr target = modelDrag.End(scene_, ItemIndex());
    if (!target) return;
    RenderMovedModel(Renderer(), target);
    ShowScenePicture();
    if (target->kind == kModelRegion || target->kind == kShadowRegion) DrawSelectionOverlay(*target);
    if (target->kind == kModelRegion || target->kind == kPictureModel) PlaceModelHandles();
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

void TFormMain::PopupMenuModelPopup()
{
    const RegionPtr current = scene_.CurrentRegion.lock();
    if (!current) return;
    NLightSet->setVisible(false);
    const bool picture = current->kind == kPictureModel;
    for (QAction *item : {NMirrorX, NMirrorY, NResetModel}) item->setEnabled(!picture);
    NFrameNext->setEnabled(picture);
    if (picture && IsLampModel(*current)) NLightSet->setVisible(true);
    for (QAction *item : {NCopyModel, NDeleteModel, NSetShadow}) item->setEnabled(true);
}

void TFormMain::NSetShadowClick()
{
    const RegionPtr region = scene_.CurrentRegion.lock();
    if (!FormShadow || !region || (region->kind != kModelRegion && region->kind != kPictureModel)) return;
    FormShadow->Region = region;
    prompts().ShowModal(*FormShadow);
    FormShadow->Region.reset();
}

void TFormMain::NLightSetClick()
{
    const RegionPtr region = scene_.RegionAt(ItemIndex());
    if (!FormLight || !region) return;
    const int found = scene_.FindLightOfRegion(region.get());
    if (found < 0) return;
    FormLight->Light = scene_.lamps[size_t(found)].get();
    FormLight->Updating = true;
    FormLight->ShowRadius(FormLight->Light->radius);
    prompts().ShowModal(*FormLight);
    // The light dies with its lamp; the dialog keeps none between showings.
    FormLight->Light = nullptr;
}

bool TFormMain::HandleEvent(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto *m = static_cast<QMouseEvent *>(event);
    const QPoint at = m->position().toPoint();
    if (watched == NodeMove) {
        RunGuarded([&] {
            if (type == QEvent::MouseMove)
                NodeMoveMouseMove(m->buttons(), at.x(), at.y());
            else if (type == QEvent::MouseButtonRelease)
                NodeMoveMouseUp();
        });
        return true;
    }
    for (int k = 0; k < 8 && k < static_cast<int>(handles.size()); ++k) {
        if (watched != handles[size_t(k)]) continue;
        RunGuarded([&] {
            if (type == QEvent::MouseMove) {
                node1MouseMove(k, m->buttons(), m->modifiers(), at);
            } else if (type == QEvent::MouseButtonRelease) {
                // A release over the side handles of a picture model is its click.
                const bool click = m->button() == Qt::LeftButton && handles[size_t(k)]->rect().contains(at);
                if (click && k == 6) node7Click();
                if (click && k == 7) node8Click();
                node1MouseUp(k, m->button());
            }
        });
        return true;
    }
    return false;
}

}  // namespace tav::desk

// Vertex editing on the photo: the handle over the vertex under the pointer,
// Alt-click deletion, dragging, and the Ctrl-click insert on the outline.
#include "forge/form_main.h"

#include "render/picture_image.h"
#include "forge/vertex_editing.h"
#include "platform/numbers.h"
#include "platform/prompts.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>

namespace tav {

namespace {

// Asked on an Alt-click while the handle is shown.
const QString kDeleteVertexQuestion =
    QStringLiteral("选择'是'，将删除该点，选择'否'，不删除该点，删除后将不能恢复!");
const QString kHintVertex = QStringLiteral("按住Alt键点击鼠标删除顶点,按住Ctrl键点击鼠标增加顶点。");

}  // namespace

// When no vertex of the current region lies under the pointer, nothing moves. Otherwise the handle
// centres on the pointer, not on the vertex, and that vertex becomes current.
void TFormMain::VertexHover(QPoint view)
{
    const RegionPtr r = ItemRegion();
    if (!r) return;
    const int j = VertexUnderPoint(edit.EditPoints, QPoint(r->offsetX, r->offsetY), view, zoom);
    if (j < 0) return;
    nodebutton->move(view - QPoint(nodebutton->width() / 2, nodebutton->height() / 2));
    edit.CurrentVertex = j;
    nodebutton->show();
    nodebutton->raise();
    Image1->setCursor(Qt::PointingHandCursor);
}

void TFormMain::InsertVertexAt(QPoint picture)
{
    const RegionPtr r = ItemRegion();
    if (!r) return;
    // A refused insert only shows the message.
    if (tav::InsertVertexAt(*r, edit, picture) == VertexEdit::Refused) ShowMessage(kInsertElsewhere);
}

void TFormMain::nodeMouseDown(Qt::KeyboardModifiers shift)
{
    // Without Alt, without the handle, or after a No, the press arms a drag below.
    if (nodebutton->isVisible() && (shift & Qt::AltModifier)) {
        if (prompts().Ask(kDeleteVertexQuestion, kPromptCaption, Buttons::YesNo, Icon::Question) == Answer::Yes) {
            // The handle's centre picks the vertex to delete.
            const QPoint centre = nodebutton->pos() + QPoint(nodebutton->width() / 2, nodebutton->height() / 2);
            if (const RegionPtr r = ItemRegion()) {
                const VertexEdit done = DeleteVertexAt(*r, edit, centre, zoom);
                if (done == VertexEdit::Refused) {
                    ShowMessage(kKeepThisVertex);
                } else if (done == VertexEdit::Done) {
                    // After a deletion the outline is redrawn and the selection reloaded, then the
                    // first vertex becomes current.
                    DrawRegionOutline(*r);
                    ListBoxPolyClick();
                    edit.CurrentVertex = 0;
                }
            }
            nodebutton->hide();
            edit.VertexHandleIdle = true;
            return;
        }
    }
    edit.VertexHandleIdle = false;
}

// The pointer is relative to the handle. The method does nothing while the handle is idle, which
// mouseDown clears and mouseUp sets.
void TFormMain::Shape1MouseMove(Qt::MouseButtons held, QPoint pointer)
{
    if (ItemIndex() < 0) return;
    edit.OutlineInputClosed = true;
    if (edit.VertexHandleIdle) {
        LabelHelp->setText(kHintVertex);
        return;
    }
    const RegionPtr r = ItemRegion();
    if (!r) return;
    QPoint at = nodebutton->pos() + pointer;
    const QSize photo = scene_.background.size();
    at.setX(std::max(at.x(), 0));
    at.setY(std::max(at.y(), 0));
    // Clamped inside the zoomed photo. Example: width 100 at zoom 1.5 makes x 150 or more into
    // 149.
    if (at.y() >= photo.height() * zoom) at.setY(Trunc(photo.height() * zoom - 1));
    if (at.x() >= photo.width() * zoom) at.setX(Trunc(photo.width() * zoom - 1));
    // With the left button held and the box on, the move snaps horizontally or vertically to the
    // vertex before the current one.
    const int previous = edit.CurrentVertex - 1;
    if ((held & Qt::LeftButton) && CheckBoxOrth->isChecked() && previous >= 0 &&
        previous < static_cast<int>(edit.EditPoints.size()))
        at = OrthogonalPoint(at, edit.EditPoints[size_t(previous)], zoom);
    // The handle stays centred on its vertex, as hover and selection place
    // it, so the arrow keys go on from where the drag left it.
    nodebutton->move(at - QPoint(nodebutton->width() / 2, nodebutton->height() / 2));
    // Only the overlay follows the drag; the region renders on release where it must.
    if (MoveCurrentVertex(*r, edit, at, zoom)) DrawRegionOutline(*r);
}

void TFormMain::nodebuttonMouseUp()
{
    if (!edit.VertexHandleIdle && scene_.RegionCount() > 0 && ItemIndex() >= 0) {
        const RegionPtr r = ItemRegion();
        // A shadow region gets a fresh quad after its vertex is dragged.
        if (r && r->kind == kShadowRegion) ResetRegionQuad();
    }
    edit.VertexHandleIdle = true;
}

}  // namespace tav

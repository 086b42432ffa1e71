// Undo and the region list's commands: delete, rename, merge and groups, and
// the window's keys.
#include "forge/form_main.h"
#include "platform/guarded_connect.h"

#include "render/picture_image.h"
#include "forge/vertex_editing.h"
#include "platform/errors.h"
#include "platform/input_state.h"
#include "platform/numbers.h"
#include "platform/prompts.h"
#include "render/form_input.h"
#include "render/region_list_commands.h"
#include "render/renderer.h"
#include "scene/region_hits.h"

#include <QAction>
#include <QAbstractSlider>
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tav {

namespace {

const QString kDeleteQuestion = QStringLiteral("确实要删除选中内容?");
const QString kNameEmpty = QStringLiteral("名称不能为空。");
const QString kMergeNeedsTwo = QStringLiteral("请按住Ctrl键在列表框中点选多个区域。");
const QString kMergeQuestion = QStringLiteral("合并区域后不能恢复,是否合并?");
const QString kHintMerged = QStringLiteral("提示：请重新设置合并区域的透视和贴图");
const QString kGroupNeedsTwo = QStringLiteral("选择集中应有两个以上区域。");
const QString kAlreadyGrouped = QStringLiteral("选择集中有区域已是组成员,请先解组再操作。");

}  // namespace

// Each command lives once, on an Edit menu action. The tool buttons and popup items only trigger
// those actions, so each handler runs through that action's one guarded connection.
void TFormMain::BuildListCommands()
{
    MenuEdit = menuBar()->addMenu(QStringLiteral("编辑"));
    NUndoStep = MenuEdit->addAction(QStringLiteral("撤销"));
    MenuEdit->addSeparator();
    NDelete = MenuEdit->addAction(QStringLiteral("删除区域"));
    NMerge = MenuEdit->addAction(QStringLiteral("合并区域"));
    NLinkGroup = MenuEdit->addAction(QStringLiteral("连结成组"));
    NUngroup = MenuEdit->addAction(QStringLiteral("解散组"));
    ConnectGuarded(NUndoStep, &QAction::triggered, this, &TFormMain::UndoLastStep);
    ConnectGuarded(NDelete, &QAction::triggered, this, &TFormMain::NDeleteClick);
    // The model delete item is optional and shares the region delete.
    if (NDeleteModel) ConnectGuarded(NDeleteModel, &QAction::triggered, this, &TFormMain::NDeleteClick);
    ConnectGuarded(NMerge, &QAction::triggered, this, &TFormMain::NMergeClick);
    ConnectGuarded(NLinkGroup, &QAction::triggered, this, &TFormMain::NLinkGroupClick);
    ConnectGuarded(NUngroup, &QAction::triggered, this, &TFormMain::NUngroupClick);

    auto *row = new QHBoxLayout;
    ToolButtonUndo = new QToolButton(TabSheetPoly);
    ToolButtonUndo->setText(QStringLiteral("撤销"));
    ToolButtonDelPoly = new QToolButton(TabSheetPoly);
    ToolButtonDelPoly->setText(QStringLiteral("删除"));
    ToolButtonMerge = new QToolButton(TabSheetPoly);
    ToolButtonMerge->setText(QStringLiteral("合并"));
    for (auto [button, action] : {std::pair{ToolButtonUndo, NUndoStep}, std::pair{ToolButtonDelPoly, NDelete},
                                  std::pair{ToolButtonMerge, NMerge}}) {
        row->addWidget(button);
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
    }
    row->addStretch(1);
    auto *poly = static_cast<QVBoxLayout *>(TabSheetPoly->layout());
    // The button row sits directly above the region list.
    poly->insertLayout(poly->indexOf(ListBoxPoly), row);
    N8 = PopupMenuList->addAction(QStringLiteral("删除"));
    N12 = PopupMenuList->addAction(QStringLiteral("合并"));
    Nmgroup = PopupMenuList->addAction(QStringLiteral("连结成组"));
    Nmungroup = PopupMenuList->addAction(QStringLiteral("解散组"));
    for (auto [item, action] : {std::pair{N8, NDelete}, std::pair{N12, NMerge}, std::pair{Nmgroup, NLinkGroup},
                                std::pair{Nmungroup, NUngroup}})
        connect(item, &QAction::triggered, action, &QAction::trigger);

    // The window's one filter: the events of all its controls pass it once,
    // before the controls' own handling.
    qApp->installEventFilter(this);
}

bool TFormMain::ListEvent(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) return false;
    // The window sees its keys before the focused control does, the name
    // box's included: Ctrl+Z undoes and Esc takes back a point from there too.
    auto *widget = qobject_cast<QWidget *>(watched);
    // Only key presses of widgets in this window pass; dialogs and other windows keep their keys.
    if (!widget || widget->window() != this) return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Sliders and text boxes keep their arrow keys: a focused side-panel
    // value steps by one.
    const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right || key->key() == Qt::Key_Up ||
                       key->key() == Qt::Key_Down;
    // Arrows from other controls go on to the editing keys below.
    if (arrow && (qobject_cast<QAbstractSlider *>(widget) || qobject_cast<QLineEdit *>(widget))) return false;
    bool consumed = false;
    RunGuarded([&] { consumed = FormShortCut(key->key(), key->modifiers()); });
    // Keys FormShortCut consumes stop here; the rest reach the focused control.
    if (consumed) return true;
    // Enter in the name box renames the focused region and is eaten, so the box never sees it.
    if (watched == EditEditName && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        RunGuarded([this] { N2Click(); });
        return true;
    }
    return false;
}

// --- undo -----------------------------------------------------------------------

void TFormMain::UndoLastStep()
{
    const UndoOutcome outcome = tav::UndoLastStep(Renderer());
    // The picture is redrawn even when nothing was reverted.
    ShowScenePicture();
    if (!outcome.reverted) return;
    // An undo that put entries back selects all of them, focuses the reported one and refreshes as
    // a list click would.
    if (!outcome.inserted.empty()) {
        for (const int row : outcome.inserted) ListBoxPoly->item(row)->setSelected(true);
        SetItemIndex(outcome.focus);
        ListBoxPolyClick();
        return;
    }
    const RegionPtr current = scene_.CurrentRegion.lock();
    // Otherwise the outline and handles are redrawn only when the undone region is the current one
    // or its parent. A part is outlined as a part.
    if (outcome.target && current && (current == outcome.target || current->Parent() == outcome.target)) {
        if (current->HasParent())
            DrawPartOutline(*current);
        else
            DrawRegionOutline(*current);
        PlaceQuadHandles(true);
    }
}

void TFormMain::ClearUndoStack() { tav::ClearUndoStack(scene_); }

// --- list commands ----------------------------------------------------------------

void TFormMain::NDeleteClick()
{
    if (ItemIndex() < 0) {
        ShowMessage(kSelectRegionFirst);
        return;
    }
    if (prompts().Ask(kDeleteQuestion, kPromptCaption, Buttons::YesNo, Icon::Question) != Answer::Yes) return;
    // False from DeleteRegions means a group member is in the selection, and only the message
    // follows.
    if (!DeleteRegions(scene_, SelectedEntries(), ItemIndex())) {
        ShowMessage(kGroupMemberInSelection);
        return;
    }
    // After a delete, the outline, picture, edit state and move handle are all reset, since the
    // focused region may be among those removed.
    edit.ClearOutline();
    RepaintAllRegions();
    ResetEditState();
    NodeMove->hide();
}

void TFormMain::N2Click()
{
    if (scene_.RegionCount() == 0 || ItemIndex() < 0) return;
    if (EditEditName->text().isEmpty()) {
        ShowMessage(kNameEmpty);
        return;
    }
    // The name goes to the focused entry only while that entry is also selected.
    if (ListBoxPoly->item(ItemIndex())->isSelected()) RenameRegion(scene_, ItemIndex(), EditEditName->text());
}

void TFormMain::NMergeClick()
{
    const std::vector<int> selected = SelectedEntries();
    if (selected.size() < 2) {
        ShowMessage(kMergeNeedsTwo);
        return;
    }
    if (prompts().Ask(kMergeQuestion, kPromptCaption, Buttons::YesNo, Icon::Question) != Answer::Yes) return;
    // The focused entry leads only when it is merged itself: a Ctrl-click
    // that deselected it leaves the focus there.
    const bool focusSelected = std::find(selected.begin(), selected.end(), ItemIndex()) != selected.end();
    const int item = focusSelected ? ItemIndex() : selected.front();
    // A negative result means a group member was selected. Otherwise it is the merged region's
    // row, which alone is then selected and rendered.
    const int merged = MergeRegions(scene_, selected, item);
    if (merged < 0) {
        ShowMessage(kGroupMemberInSelection);
        return;
    }
    ListBoxPoly->clearSelection();
    SetItemIndex(merged);
    ListBoxPoly->item(merged)->setSelected(true);
    RerenderRegion(scene_.RegionAt(merged));
    ListBoxPolyClick();
    LabelHelp->setText(kHintMerged);
}

void TFormMain::NLinkGroupClick()
{
    const std::vector<int> selected = SelectedEntries();
    if (selected.size() < 2) {
        ShowMessage(kGroupNeedsTwo);
        return;
    }
    // Any selected region already in a group stops the whole link.
    for (const int index : selected)
        if (FindGroupOfRegion(scene_, index) >= 0) {
            ShowMessage(kAlreadyGrouped);
            return;
        }
    TFormInput &input = FormInput();
    if (prompts().ShowModal(input) != QDialog::Accepted) return;
    // LinkGroup answers with a refusal message, empty when the group was made.
    const QString refused = LinkGroup(scene_, selected, input.EditInput->text());
    if (!refused.isEmpty()) ShowMessage(refused);
}

void TFormMain::NUngroupClick()
{
    if (ItemIndex() < 0) return;
    const QString name = Ungroup(scene_, ItemIndex());
    // A null name means there was no group to dissolve; an empty but non-null name still shows the
    // message.
    if (!name.isNull()) ShowMessage(QStringLiteral("组：") + name + QStringLiteral(" 已被解除。"));
}

// --- keys -------------------------------------------------------------------------

bool TFormMain::FormShortCut(int key, Qt::KeyboardModifiers)
{
    // Returns false even after undoing, so the key still reaches the focused control.
    // ControlPressedSinceLastAsked allows one undo per Control press: holding Control and tapping
    // Z twice undoes once.
    if (key == Qt::Key_Z && inputState().ControlDown()) {
        // One undo per press of Control.
        if (inputState().ControlPressedSinceLastAsked()) UndoLastStep();
        return false;
    }
    // R is left to the name box when it has focus, and it needs a current region. It runs the same
    // command as a picture model's angle button with a positive turn.
    if (key == Qt::Key_R && !inputState().HasFocus(EditEditName) && !scene_.CurrentRegion.expired()) {
        node8Click();
        return true;
    }
    return HandleEditKeys(key);
}

bool TFormMain::HandleEditKeys(int key)
{
    // Escape is always consumed, whether or not a point was removed.
    if (key == Qt::Key_Escape) {
        edit.RemoveLastPoint();
        return true;
    }
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down) return false;
    RegionPtr current = scene_.CurrentRegion.lock();
    if (scene_.RegionCount() == 0 || ItemIndex() < 0 || !current) return false;
    // Arrows act on the whole region when the current one is a part.
    const RegionPtr n = current->Parent() ? current->Parent() : current;
    // Left gives (-1,0) and Down gives (0,1).
    const QPoint step(key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0,
                      key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0);
    // A model moves by one picture pixel through its offset; its vertices are untouched.
    if (n->kind == kModelRegion) {
        n->offsetX += step.x();
        n->offsetY += step.y();
        RepaintAllRegions();
        DrawRegionOutline(*n);
        PlaceQuadHandles(true);
        return true;
    }
    // Any arrow on a non-model closes outline input and is consumed, even when no vertex handle is
    // active.
    edit.OutlineInputClosed = true;
    const int v = edit.CurrentVertex;
    if (edit.VertexHandleIdle && v >= 0 && v < static_cast<int>(edit.EditPoints.size()) &&
        v < static_cast<int>(n->points.size())) {
        // The handle stands centred on its vertex (hover and selection put it
        // there): the vertex is read from its centre, kept inside the photo.
        const QPoint half(nodebutton->width() / 2, nodebutton->height() / 2);
        // For example, a 10×10 handle at (95,45) centres on (100,50), and Right moves that centre
        // to (101,50).
        QPoint at = nodebutton->pos() + half + step;
        const QSize photo = scene_.background.size();
        at.setX(std::max(at.x(), 0));
        at.setY(std::max(at.y(), 0));
        // Clamped to the zoomed photo: an 800-wide photo at zoom 1.5 allows x up to Trunc(1199) =
        // 1199.
        if (at.x() >= photo.width() * zoom) at.setX(Trunc(photo.width() * zoom - 1));
        if (at.y() >= photo.height() * zoom) at.setY(Trunc(photo.height() * zoom - 1));
        nodebutton->move(at - half);
        // The outline is redrawn only when MoveCurrentVertex reports a move.
        if (MoveCurrentVertex(*n, edit, at, zoom)) DrawRegionOutline(*n);
    }
    return true;
}

}  // namespace tav

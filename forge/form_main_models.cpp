// The model commands of the authoring window: opening and saving model files,
// inserting models from a local file or the web product picker, dragging a
// model with the move handle, and the scene picture's context menu.
#include "forge/form_main.h"
#include "platform/guarded_connect.h"

#include "catalog/form_load_type.h"
#include "catalog/form_product_ie.h"
#include "catalog/product_pick.h"
#include "catalog/web_service.h"
#include "platform/document_folder.h"
#include "forge/document_links.h"
#include "render/picture_image.h"
#include "placement/product_download.h"
#include "platform/errors.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "render/model_commands.h"
#include "render/model_insertion.h"
#include "render/renderer.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace tav {

namespace {

// Shown by MoveLayer when the layer change finds no entry to act on.
const QString kChooseModel = QStringLiteral("请选择模型");

// The scene picture's context menu, handed to the window's handler.
class ModelEventFilter : public QObject {
public:
    // The filter is a child of the window, so it is deleted with it. It installs itself on the
    // picture as soon as it is built, so creating it is the only step needed.
    ModelEventFilter(TFormMain &window, QObject *picture) : QObject(&window), window_(window), picture_(picture)
    {
        picture_->installEventFilter(this);
    }

protected:
    // The event type is looked at first: the controls send events of other
    // kinds while the window is being destroyed.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // All other events, and context menus of other objects, pass through untouched.
        if (event->type() != QEvent::ContextMenu || watched != picture_) return false;
        // The items' enabled states are recomputed from the current selection just before the menu
        // appears.
        RunGuarded([&] { window_.PopupMenu2Popup(); });
        window_.PopupMenu2->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        // Returning true keeps the picture from handling the context-menu event any further.
        return true;
    }

private:
    // A reference is safe to hold because the window owns this filter and so outlives it.
    TFormMain &window_;
    QObject *picture_;
};

}  // namespace

void TFormMain::BuildModelCommands()
{
    // File menu: after the document commands, before the separator above "退出".
    const QList<QAction *> fileItems = MenuFile->actions();
    // The anchor is the item just before N9. For [打开, 保存, separator, N9], indexOf gives 3 and the
    // anchor is the separator, so the new items go above it. If N9 is first or absent, the index
    // falls out of range and N9 itself is the anchor.
    QAction *before = fileItems.value(fileItems.indexOf(N9) - 1, N9);
    NOpenModelFile = new QAction(QStringLiteral("打开模型文件"), MenuFile);
    NInserModel = new QAction(QStringLiteral("插入模型"), MenuFile);
    MenuFile->insertActions(before, {NOpenModelFile, NInserModel});
    ConnectGuarded(NOpenModelFile, &QAction::triggered, this, &TFormMain::NOpenModelFileClick);
    ConnectGuarded(NInserModel, &QAction::triggered, this, &TFormMain::NInserModelClick);

    if (auto *bar = findChild<QToolBar *>(QStringLiteral("ToolBar1"))) {
        // The material editor button's recorded toolbar action is passed as the anchor for both
        // new buttons.
        auto *mateditAction = qobject_cast<QAction *>(ToolButtonMatedit->property("toolAction").value<QObject *>());
        ToolButtonInsertc2d = AddToolButton(bar, QStringLiteral("调入模型"), QStyle::SP_FileDialogNewFolder, mateditAction);
        ToolButtonSavec2d = AddToolButton(bar, QStringLiteral("保存模型"), QStyle::SP_DriveFDIcon, mateditAction);
        connect(ToolButtonInsertc2d, &QToolButton::clicked, this,
                [this] { RunGuarded([this] { ToolButtonInsertc2dClick(); }); });
        connect(ToolButtonSavec2d, &QToolButton::clicked, this,
                [this] { RunGuarded([this] { ToolButtonSavec2dClick(); }); });
    }

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // Each call appends to PopupMenu2 in order, so the menu's order follows the lines below.
    auto item = [this](const QString &text) { return PopupMenu2->addAction(text); };
    NSaveModelFile = item(QStringLiteral("保存模型"));
    NCopyModel = item(QStringLiteral("复制模型"));
    NDeleteModel = item(QStringLiteral("删除模型"));
    NTobeModel = item(QStringLiteral("转为模型"));
    PopupMenu2->addSeparator();
    NUpLayer = item(QStringLiteral("上一层"));
    NDownLayer = item(QStringLiteral("下一层"));
    NMirrorX = item(QStringLiteral("横向镜像"));
    NMirrorY = item(QStringLiteral("竖向镜像"));
    NClearBackmap = item(QStringLiteral("清空模型底图"));
    PopupMenu2->addSeparator();
    NSetShadow = item(QStringLiteral("阴影设置"));
    NAddFrame = item(QStringLiteral("增加角度"));
    NDelFrame = item(QStringLiteral("删除角度"));
    NFrameNext = item(QStringLiteral("旋转角度"));
    NTransMesh = item(QStringLiteral("透视网格"));
    NDelMesh = item(QStringLiteral("删除透视网格"));
    NLightSet = item(QStringLiteral("灯光设置"));
    // These two start hidden. PopupMenu2Popup sets NLightSet's visibility on each popup, and
    // Image1MouseDown hides NTobeModel again on every press.
    NTobeModel->setVisible(false);
    NLightSet->setVisible(false);
    ConnectGuarded(NSaveModelFile, &QAction::triggered, this, &TFormMain::NSaveModelFileClick);
    ConnectGuarded(NCopyModel, &QAction::triggered, this, &TFormMain::NCopyModelClick);
    ConnectGuarded(NTobeModel, &QAction::triggered, this, &TFormMain::NTobeModelClick);
    ConnectGuarded(NUpLayer, &QAction::triggered, this, &TFormMain::NUpLayerClick);
    ConnectGuarded(NDownLayer, &QAction::triggered, this, &TFormMain::NDownLayerClick);
    ConnectGuarded(NMirrorX, &QAction::triggered, this, &TFormMain::NMirrorXClick);
    ConnectGuarded(NMirrorY, &QAction::triggered, this, &TFormMain::NMirrorYClick);
    ConnectGuarded(NClearBackmap, &QAction::triggered, this, &TFormMain::NClearBackmapClick);

    // The filter is owned by the window through its parent and is not kept in a variable.
    new ModelEventFilter(*this, Image1);
    BuildPictureCommands();
}

// --- the list box's selection ------------------------------------------------------

int TFormMain::CurrentEntry() const { return ListBoxPoly->currentRow(); }

// With no current row the row is -1 and item() yields null, so the answer is false. A current row
// can also exist without being selected, which this rejects.
bool TFormMain::CurrentEntrySelected() const
{
    const QListWidgetItem *item = ListBoxPoly->item(CurrentEntry());
    return item && item->isSelected();
}

// --- model files ----------------------------------------------------------------------

void TFormMain::NOpenModelFileClick()
{
    FileDialogRequest request;
    request.initialPath = DocumentFolder();
    request.filter = QStringLiteral("打开家居雅筑2D模型文件(*.c2d)");
    // The zoom is reset to 100 % before the dialog opens, so it is reset even when the dialog is
    // cancelled.
    TrackBarScale->setValue(100);
    zoom = 1.0f;
    const QString path = prompts().ChooseFile(request);
    // An empty path means the dialog was cancelled. A path that is not an existing file is
    // ignored.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    // A refused file changes nothing, the hint included.
    if (neighbours_->OpenModelAsDocument(*this, path)) LabelHelp->setText(kHintNewDocument);
}

void TFormMain::NSaveModelFileClick()
{
    // With no regions there is nothing to save, so no dialog is shown.
    if (scene_.RegionCount() == 0) {
        ShowMessage(QStringLiteral("当前没有区域数据。"));
        return;
    }
    const QString path = SaveDialogPath(QStringLiteral("家居雅筑2D模型文件 (*.c2d)"), QStringLiteral("c2d"));
    // An empty path from the save dialog means cancel.
    if (!path.isEmpty()) neighbours_->SaveSelectionAsModel(*this, path);
}

void TFormMain::ToolButtonSavec2dClick()
{
    // The toolbar path also needs a current list row, which the menu command itself does not
    // check.
    if (CurrentEntry() < 0) {
        ShowMessage(QStringLiteral("请先选中要保存的区域。"));
        return;
    }
    NSaveModelFileClick();
}

// --- inserting models --------------------------------------------------------------

namespace {

// After an insertion: the selection cleared, then the model alone selected
// and shown in the side panel.
void SelectNewModel(TFormMain &window, const RegionPtr &model)
{
    // The order matters: the current region is set and redrawn first, then the list row is moved
    // to its index, and ListBoxPolyClick reads that row to fill the side panel.
    window.scene().CurrentRegion = model;
    window.RerenderRegion(model);
    const int index = window.scene().FindRegionIndex(model);
    window.ListBoxPoly->setCurrentRow(index);
    if (QListWidgetItem *item = window.ListBoxPoly->item(index)) item->setSelected(true);
    window.neighbours().ListBoxPolyClick(window);
}

// Outline drawing ends too: while it is on, a list click would only end it,
// and the new model's outline and handles would not show.
void ClearSelection(TFormMain &window) { window.BitBtnClearClick(); }

}  // namespace

// The choice dialog decides between a local file and the web picker. Each branch ends by selecting
// the first model it added.
void TFormMain::NInserModelClick()
{
    if (!FormLoadType) {
        ShowMessage(QStringLiteral("此功能尚未提供。"));
        return;
    }
    FormLoadType->setWindowTitle(QStringLiteral("模型调用方式"));
    // Any result other than 1 means the dialog was cancelled.
    if (prompts().ShowModal(*FormLoadType) != 1) return;

    if (!FormLoadType->RadioButtonWeb->isChecked()) {
        FileDialogRequest request;
        request.initialPath = DocumentFolder();
        request.filter = QStringLiteral("打开家居雅筑2D模型文件(*.c2d);;png模型文件 (*.png)");
        const QString path = prompts().ChooseFile(request);
        if (path.isEmpty() || !QFileInfo(path).isFile()) return;
        // The suffix is lower-cased, so "x.PNG" also takes the picture-model path.
        if (QFileInfo(path).suffix().toLower().contains(QLatin1String("png"))) {
            InsertPngModel(path);
            return;
        }
        RegionPtr wall;
        // A selected list entry becomes the wall the model is placed against. Otherwise wall stays
        // null.
        if (CurrentEntry() >= 0 && CurrentEntrySelected()) wall = scene_.RegionAt(CurrentEntry());
        scene_.CurrentRegion = wall;
        neighbours_->ResetEditState(*this);
        const int added = InsertModelFile(scene_, path);
        // A count below one means the file added nothing, and the selection is left alone.
        if (added < 1) return;
        ClearSelection(*this);
        if (RegionPtr model = PlaceInsertedModel(scene_, added, wall)) SelectNewModel(*this, model);
        return;
    }

    if (!FormProductIE) {
        ShowMessage(QStringLiteral("此功能尚未提供。"));
        return;
    }
    FormProductIE->StartUrl = WebServicePage(QLatin1String(kModelPagePath));
    const int result = prompts().ShowModal(*FormProductIE);
    const QString local = result == kPickOk ? WebModelLocalPath(FormProductIE->PicUrl) : QString();
    // An abort, or an OK whose picture has no local path, both report the failure. Any other
    // non-OK result returns silently below.
    if (result == kPickAbort || (result == kPickOk && local.isEmpty())) {
        ShowMessage(QStringLiteral("未获得正确产品信息，请咨询客服。"));
        return;
    }
    if (result != kPickOk) return;
    FormMainRenderView view(*this);
    // The file is downloaded only if it is missing. The callback shows the progress hint and
    // repaints at once, and ReadableModelFile checks the result. A failure ends the insertion.
    if (!FetchMissingFile(view, FormProductIE->PicUrl, local, QStringLiteral("产品图片下载失败，请咨询在线客服。"), [this] {
            LabelHelp->setText(QStringLiteral("正在下载产品图片......"));
            repaint();
        }, ReadableModelFile))
        return;
    neighbours_->ResetEditState(*this);
    const int added = InsertModelFile(scene_, local);
    if (added < 1) return;
    ClearSelection(*this);
    // New models are appended. With 10 regions and 3 added, RegionCount is 13 and index 13 - 3 =
    // 10 is the first of the new ones.
    SelectNewModel(*this, scene_.RegionAt(scene_.RegionCount() - added));
}

void TFormMain::ToolButtonInsertc2dClick() { NInserModelClick(); }

// --- the move handle ------------------------------------------------------------------

void TFormMain::NodeMoveMouseMove(Qt::MouseButtons buttons, int x, int y)
{
    // Only a drag with the left button moves the model.
    if (!(buttons & Qt::LeftButton)) return;
    // Move returns null when there is nothing to drag, and then the handle stays where it is.
    const RegionPtr target = modelDrag.Move(scene_, CurrentEntry(), x, y, zoom);
    if (!target) return;
    // The handle is shifted by the same x and y that were passed on to the drag.
    NodeMove->move(NodeMove->pos() + QPoint(x, y));
    // A picture model shows no outline while it moves.
    if (target->kind == kModelRegion || target->kind == kShadowRegion || target->kind == kRenderedLikeModel)
        DrawRegionOutline(*target);
}

void TFormMain::NodeMoveMouseUp()
{
    // End finishes the drag and returns the moved region, or null, in which case nothing is
    // redrawn.
    const RegionPtr target = modelDrag.End(scene_, CurrentEntry());
    if (!target) return;
    FormMainRenderView view(*this);
    RegionRenderer renderer(scene_, view);
    RenderMovedModel(renderer, target);
    // The rendered scene picture is pushed to Image2 before the outline and handles are drawn over
    // the view.
    Image2->SetPicture(scenePicture);
    if (target->kind == kModelRegion || target->kind == kShadowRegion) DrawRegionOutline(*target);
    if (target->kind == kModelRegion) neighbours_->PlaceQuadHandles(*this);
    if (target->kind == kPictureModel) ShowPictureModelHandles();
}

// --- the context menu -----------------------------------------------------------------

void TFormMain::PopupMenu2Popup()
{
    // The current enabled state of NClearBackmap is passed in, so the state it returns can depend
    // on it.
    const ModelMenuState s =
        PopupMenu2State(scene_, CurrentEntry(), CurrentEntrySelected(), NClearBackmap->isEnabled());
    NSaveModelFile->setEnabled(s.saveModel);
    NUpLayer->setEnabled(s.upLayer);
    NDownLayer->setEnabled(s.downLayer);
    NCopyModel->setEnabled(s.copyModel);
    NDeleteModel->setEnabled(s.deleteModel);
    NClearBackmap->setEnabled(s.clearBackmap);
    NSetShadow->setEnabled(s.setShadow);
    NMirrorX->setEnabled(s.mirrorX);
    NMirrorY->setEnabled(s.mirrorY);
    NAddFrame->setEnabled(s.addFrame);
    NDelFrame->setEnabled(s.delFrame);
    NFrameNext->setEnabled(s.frameNext);
    NTransMesh->setEnabled(s.transMesh);
    NDelMesh->setEnabled(s.delMesh);
    // NLightSet is the only item shown or hidden here rather than enabled or disabled.
    NLightSet->setVisible(s.lightSetVisible);
}

namespace {

void MoveLayer(TFormMain &window, bool up)
{
    const int entry = window.CurrentEntry();
    switch (MoveModelLayer(window.scene(), entry, up, window.SelectedEntries())) {
    // The three early cases return without touching the list or re-rendering.
    case LayerChange::NoEntry:
        ShowMessage(kChooseModel);
        return;
    case LayerChange::GroupMember:
        ShowMessage(QStringLiteral("选择集中有区域是组成员,请解组后再操作。"));
        return;
    case LayerChange::NotModel:
        return;
    case LayerChange::Unchanged:
    case LayerChange::Moved:
        break;
    }
    // The list row is set back to the entry the command started from, even when the order did not
    // change, and then every region is rendered again.
    window.ListBoxPoly->setCurrentRow(entry);
    window.RenderAllRegions();
}

}  // namespace

void TFormMain::NUpLayerClick() { MoveLayer(*this, true); }

void TFormMain::NDownLayerClick() { MoveLayer(*this, false); }

void TFormMain::NCopyModelClick()
{
    // A null copy, for example when nothing is current, leaves the selection untouched.
    const RegionPtr copy = CopyModel(scene_, scene_.CurrentRegion.lock());
    if (!copy) return;
    ClearSelection(*this);
    SelectNewModel(*this, copy);
}

namespace {

void Mirror(TFormMain &window, bool horizontally)
{
    // Mirroring acts on the list's current row, not on CurrentRegion. A null result skips the
    // redraw.
    if (const RegionPtr target = MirrorModel(window.scene(), window.CurrentEntry(), horizontally)) {
        window.RerenderRegion(target);
        window.neighbours().ListBoxPolyClick(window);
    }
}

}  // namespace

void TFormMain::NMirrorXClick() { Mirror(*this, true); }

void TFormMain::NMirrorYClick() { Mirror(*this, false); }

void TFormMain::NTobeModelClick()
{
    // Every region is repainted only when the conversion reports success.
    if (TurnIntoModel(scene_, scene_.CurrentRegion.lock())) RepaintAllRegions();
}

void TFormMain::NClearBackmapClick()
{
    // The render view and renderer are local to this call. Only the scene picture they produce is
    // pushed to Image2.
    FormMainRenderView view(*this);
    RegionRenderer renderer(scene_, view);
    ClearModelLightMap(renderer, scene_.CurrentRegion.lock());
    Image2->SetPicture(scenePicture);
}

}  // namespace tav

#include "view/scene_view.h"
#include "view/scene_view_form.h"

#include "platform/errors.h"
#include "platform/input_state.h"
#include "platform/numbers.h"
#include "platform/prompts.h"
#include "platform/user_change.h"
#include "render/model_editing.h"
#include "render/model_rendering.h"
#include "render/picture_image.h"
#include "render/region_list_commands.h"
#include "render/warps.h"
#include "scene/quad_handles.h"
#include "scene/region_hits.h"
#include "scene/region_ops.h"
#include "scene/scene.h"

#include <QDropEvent>
#include <QFrame>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>

namespace tav {

namespace {

constexpr int kBiaoqianWidth = 14;
constexpr int kHandleSize = 10;

// The small arrow pictures of the right panel's tab.
QImage ArrowPicture(bool pointsRight)
{
    QImage picture(kBiaoqianWidth, 40, QImage::Format_RGB32);
    picture.fill(QColor(0xD8, 0xDE, 0xE6));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x40, 0x50, 0x60));
    const int l = 3, r = kBiaoqianWidth - 3;
    if (pointsRight)
        painter.drawPolygon(QPolygon{{l, 13}, {r, 20}, {l, 27}});
    else
        painter.drawPolygon(QPolygon{{r, 13}, {l, 20}, {r, 27}});
    return picture;
}

QFrame *NewHandle(QWidget *parent, const QString &name, const QString &caption, Qt::CursorShape cursor)
{
    auto *handle = new QFrame(parent);
    handle->setObjectName(name);
    handle->setFrameShape(QFrame::Box);
    handle->setStyleSheet(QStringLiteral("background:#FF00FF; border:1px solid black;"));
    handle->resize(kHandleSize, kHandleSize);
    handle->setToolTip(caption);
    handle->setCursor(cursor);
    handle->hide();
    return handle;
}

TImage *NewTab(QWidget *parent, const QString &name, bool pointsRight, const QString &hint)
{
    auto *tab = new TImage(parent);
    tab->setObjectName(name);
    tab->SetPicture(ArrowPicture(pointsRight));
    tab->setToolTip(hint);
    tab->setGeometry(0, 0, kBiaoqianWidth, 40);
    tab->setCursor(Qt::PointingHandCursor);
    return tab;
}

}  // namespace

QChar TypedChar(const QKeyEvent &key)
{
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) return QLatin1Char('\r');
    if (key.key() == Qt::Key_Backspace) return QChar(8);
    if (!key.text().isEmpty() && key.text().at(0).isPrint()) return key.text().at(0);
    return QChar();
}

// --- the renderer's view ---------------------------------------------------------

SceneRenderView::SceneRenderView(SceneViewForm &window) : view_(window.view()) {}

QImage &SceneRenderView::ScenePicture() { return view_.scenePicture; }

void SceneRenderView::SetProgressCaption(const QString &caption)
{
    view_.LabelPro->setText(caption);
    if (view_.Settings().progressCaptionRepaints) view_.LabelPro->repaint();
}

void SceneRenderView::SetProgressPosition(int position) { view_.ProgressBar1->setValue(position); }

int SceneRenderView::ReflectionBlur() const { return view_.hooks.reflectionBlur ? view_.hooks.reflectionBlur() : 0; }

// --- building ------------------------------------------------------------------------

SceneView::SceneView(Scene &scene, SceneViewSettings settings)
    : scene_(scene), settings_(settings), rightPanelWidth_(settings.layout.rightPanelWidth)
{
}

SceneView::~SceneView() = default;

void SceneView::BuildPictureArea(QWidget *workingArea)
{
    clientArea = workingArea;
    clientArea->installEventFilter(this);
    clientArea->window()->installEventFilter(this);
    PanelBack = new QFrame(clientArea);
    PanelBack->setObjectName(QStringLiteral("PanelBack"));
    PanelBack->setAutoFillBackground(true);
    QPalette back = PanelBack->palette();
    back.setColor(QPalette::Window, QColor(0x80, 0x88, 0x90));
    PanelBack->setPalette(back);

    PanelImage = new QWidget(PanelBack);
    PanelImage->setObjectName(QStringLiteral("PanelImage"));
    PanelImage->installEventFilter(this);
    Image2 = new TImage(PanelImage);
    Image2->setObjectName(QStringLiteral("Image2"));
    // The scene at the zoom from the panel's corner, pixel for pixel where
    // the outline overlay and the handles place it and clicks are read back.
    Image2->SetZoom(zoom);
    Image3 = new TImage(PanelImage, true);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image1 = new TImage(PanelImage, true);
    Image1->setObjectName(QStringLiteral("Image1"));

    ScrollBarX = new QScrollBar(Qt::Horizontal, PanelBack);
    ScrollBarX->setObjectName(QStringLiteral("ScrollBarX"));
    ScrollBarY = new QScrollBar(Qt::Vertical, PanelBack);
    ScrollBarY->setObjectName(QStringLiteral("ScrollBarY"));
    for (QScrollBar *bar : {ScrollBarX, ScrollBarY}) {
        bar->setRange(0, 100);
        bar->setPageStep(0);
        bar->hide();
    }
    connect(ScrollBarX, &QScrollBar::actionTriggered, this,
            [this] { RunGuarded([this] { ScrollBarXScroll(ScrollBarX->sliderPosition()); }); });
    connect(ScrollBarY, &QScrollBar::actionTriggered, this,
            [this] { RunGuarded([this] { ScrollBarYScroll(ScrollBarY->sliderPosition()); }); });

    node1 = NewHandle(PanelBack, QStringLiteral("node1"), QStringLiteral("1"), Qt::SizeFDiagCursor);
    node2 = NewHandle(PanelBack, QStringLiteral("node2"), QStringLiteral("2"), Qt::SizeBDiagCursor);
    node3 = NewHandle(PanelBack, QStringLiteral("node3"), QStringLiteral("3"), Qt::SizeFDiagCursor);
    node4 = NewHandle(PanelBack, QStringLiteral("node4"), QStringLiteral("4"), Qt::SizeBDiagCursor);
    node5 = NewHandle(PanelBack, QStringLiteral("node5"), QStringLiteral("5"), Qt::SizeVerCursor);
    node6 = NewHandle(PanelBack, QStringLiteral("node6"), QStringLiteral("6"), Qt::SizeVerCursor);
    node7 = NewHandle(PanelBack, QStringLiteral("node7"), QStringLiteral("7"), Qt::SizeHorCursor);
    node8 = NewHandle(PanelBack, QStringLiteral("node8"), QStringLiteral("8"), Qt::SizeHorCursor);
    NodeMove = NewHandle(PanelBack, QStringLiteral("NodeMove"), QStringLiteral("m"), Qt::SizeAllCursor);
    handles = {node1, node2, node3, node4, node5, node6, node7, node8, NodeMove};
    for (QFrame *handle : handles) handle->installEventFilter(this);

    PanelBiaoqian = new QWidget(clientArea);
    PanelBiaoqian->setObjectName(QStringLiteral("PanelBiaoqian"));
    PanelBiaoqian->resize(kBiaoqianWidth, 40);
    imgright = NewTab(PanelBiaoqian, QStringLiteral("imgright"), true, QStringLiteral("隐藏面板"));
    imgleft = NewTab(PanelBiaoqian, QStringLiteral("imgleft"), false, QStringLiteral("显示面板"));
    imgleft->hide();
    connect(imgright, &TImage::clicked, this, [this] { RunGuarded([this] { imgrightClick(); }); });
    connect(imgleft, &TImage::clicked, this, [this] { RunGuarded([this] { imgleftClick(); }); });
}

void SceneView::MakeRegionList(QWidget *parent)
{
    ListBoxPoly = new QListWidget(parent);
    ListBoxPoly->setObjectName(QStringLiteral("ListBoxPoly"));
    ListBoxPoly->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Entries are dragged within the list to change the drawing order; the
    // scene moves them, the list follows its signals.
    ListBoxPoly->setDragEnabled(true);
    ListBoxPoly->setAcceptDrops(true);
    ListBoxPoly->setDragDropMode(QAbstractItemView::DragDrop);
    ListBoxPoly->viewport()->installEventFilter(this);
    MirrorScene();
}

void SceneView::MakeLayingButtons(QWidget *parent)
{
    BitBtnApply = new QPushButton(QStringLiteral("开始铺贴"), parent);
    BitBtnApply->setObjectName(QStringLiteral("BitBtnApply"));
    SpeedButtonEffect = new QToolButton(parent);
    SpeedButtonEffect->setObjectName(QStringLiteral("SpeedButtonEffect"));
    SpeedButtonEffect->setText(QStringLiteral("特效"));
    BitBtnApply->setEnabled(false);
    SpeedButtonEffect->setEnabled(false);
}

void SceneView::MakeZoomControls(QWidget *parent)
{
    EditScaleZoom = new QLineEdit(QStringLiteral("100"), parent);
    EditScaleZoom->setObjectName(QStringLiteral("EditScaleZoom"));
    EditScaleZoom->installEventFilter(this);
    TrackBarScale = new QSlider(Qt::Horizontal, parent);
    TrackBarScale->setObjectName(QStringLiteral("TrackBarScale"));
    TrackBarScale->setRange(settings_.layout.zoomTrackMin, settings_.layout.zoomTrackMax);
    TrackBarScale->setValue(100);
    connect(TrackBarScale, &QSlider::valueChanged, this, [this] { RunGuarded([this] { TrackBarScaleChange(); }); });
}

void SceneView::MakeProgress(QWidget *parent)
{
    LabelPro = new QLabel(QStringLiteral("处理进度"), parent);
    LabelPro->setObjectName(QStringLiteral("LabelPro"));
    ProgressBar1 = new QProgressBar(parent);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
}

void SceneView::MakeBrightness(QWidget *parent)
{
    TrackBarLight = new QSlider(Qt::Horizontal, parent);
    TrackBarLight->setObjectName(QStringLiteral("TrackBarLight"));
    TrackBarLight->setRange(-100, 400);
    TrackBarLight->setTickInterval(20);
    TrackBarLight->setValue(0);
    EditLighten = new QLineEdit(QStringLiteral("0"), parent);
    EditLighten->setObjectName(QStringLiteral("EditLighten"));
    // Only the user's own changes of the brightness reach the region; the
    // box shows the bar.
    UserChangeGate::Attach(TrackBarLight, [this](int v) { RunGuarded([&] { TrackBarLightChange(v); }); });
    connect(TrackBarLight, &QSlider::valueChanged, EditLighten,
            [this](int v) { EditLighten->setText(QString::number(v)); });
    connect(EditLighten, &QLineEdit::textEdited, this, [this] { RunGuarded([this] { EditLightenChange(); }); });
}

void SceneView::MakeReflection(QWidget *parent)
{
    LabelReflect = new QLabel(QStringLiteral("反射"), parent);
    LabelReflect->setObjectName(QStringLiteral("LabelReflect"));
    TrackBarReflect = new QSlider(Qt::Horizontal, parent);
    TrackBarReflect->setObjectName(QStringLiteral("TrackBarReflect"));
    TrackBarReflect->setRange(0, 100);
    EditReflect = new QLineEdit(QStringLiteral("0"), parent);
    EditReflect->setObjectName(QStringLiteral("EditReflect"));
    connect(TrackBarReflect, &QSlider::valueChanged, EditReflect,
            [this](int v) { EditReflect->setText(QString::number(v)); });
}

void SceneView::MirrorScene()
{
    // The region list box mirrors the scene's list entry for entry.
    connect(&scene_, &Scene::regionInserted, this,
            [this](int index, const QString &text) { ListBoxPoly->insertItem(index, text); });
    connect(&scene_, &Scene::regionRemoved, this, [this](int index) { delete ListBoxPoly->takeItem(index); });
    connect(&scene_, &Scene::regionMoved, this, [this](int from, int to) {
        QListWidgetItem *item = ListBoxPoly->takeItem(from);
        ListBoxPoly->insertItem(to, item);
    });
    connect(&scene_, &Scene::listTextChanged, this, [this](int index, const QString &text) {
        if (QListWidgetItem *item = ListBoxPoly->item(index)) item->setText(text);
    });
    connect(&scene_, &Scene::listCleared, ListBoxPoly, &QListWidget::clear);
}

// --- the working area ------------------------------------------------------------------

void SceneView::SetRightPanel(QWidget *panel)
{
    rightPanel_ = panel;
    LayOutClientArea();
}

void SceneView::LayOutClientArea()
{
    if (!rightPanel_) return;
    const int w = clientArea->width(), h = clientArea->height();
    rightPanel_->setGeometry(w - rightPanelWidth_, 0, rightPanelWidth_, h);
    rightPanel_->setVisible(rightPanelWidth_ > 0);
    const int tabLeft = rightPanel_->x() - PanelBiaoqian->width();
    PanelBiaoqian->move(tabLeft, (h - PanelBiaoqian->height()) / 2);
    PanelBiaoqian->raise();
    PanelBack->setGeometry(0, 0, std::max(0, tabLeft), h);
    const int hx = ScrollBarX->sizeHint().height(), wy = ScrollBarY->sizeHint().width();
    ScrollBarX->setGeometry(0, PanelBack->height() - hx, PanelBack->width() - wy, hx);
    ScrollBarY->setGeometry(PanelBack->width() - wy, 0, wy, PanelBack->height() - hx);
    ScrollBarX->raise();
    ScrollBarY->raise();
}

void SceneView::CentrePanelImage()
{
    const int hx = ScrollBarX->height(), wy = ScrollBarY->width();
    PanelImage->move(CentredOffset(PanelBack->width(), wy, PanelImage->width()),
                     CentredOffset(PanelBack->height(), hx, PanelImage->height()));
    HandlesFollowPicture(false);
}

void SceneView::imgrightClick()
{
    rightPanelWidth_ = 0;
    imgright->hide();
    imgleft->show();
    LayOutClientArea();
    CentrePanelImage();
}

void SceneView::imgleftClick()
{
    imgright->show();
    imgleft->hide();
    rightPanelWidth_ = settings_.layout.rightPanelWidth;
    LayOutClientArea();
    CentrePanelImage();
}

// --- zoom and scrolling ------------------------------------------------------------------

void SceneView::SetPanelSizeForZoom()
{
    PanelImage->resize(PanelSizeForZoom(scene_.background.size(), zoom));
    Image2->SetZoom(zoom);
}

void SceneView::TrackBarScaleChange()
{
    const int position = TrackBarScale->value();
    EditScaleZoom->setText(QString::number(position));
    zoom = static_cast<float>(position * 0.01);
    if (settings_.zoomShowsScrollBars && zoom > 1) {
        ScrollBarX->show();
        ScrollBarY->show();
    }
    SetPanelSizeForZoom();
    CentrePanelImage();
    if (hooks.zoomChanged) hooks.zoomChanged();
    HandlesFollowPicture(true);
}

void SceneView::EditScaleZoomKeyPress(QChar &key)
{
    if (key == QLatin1Char('\r')) {
        const ZoomEntry entry = ParseZoomEntry(EditScaleZoom->text());
        if (entry.kind == ZoomEntry::Refused) {
            ShowMessage(kZoomRangeMessage);
        } else {
            zoom = static_cast<float>(entry.percent * 0.01);
            SetPanelSizeForZoom();
            CentrePanelImage();
            // The bar takes what its range allows; only a position it really
            // changes to runs its handler.
            TrackBarScale->setValue(entry.percent);
            if (hooks.zoomTyped) hooks.zoomTyped();
            HandlesFollowPicture(true);
        }
    }
    if (!ZoomBoxKeepsKey(key)) key = QChar();
}

void SceneView::ScrollBarYScroll(int position)
{
    const int Hb = PanelBack->height();
    const int extra = ScrollBarX->isVisible() ? ScrollBarX->height() + 2 : 0;
    const int range = ScrollRange(Hb, PanelImage->height(), ScrollBarX->height(), ScrollBarX->isVisible());
    const int maximum = ScrollBarY->maximum();
    if (node1->isHidden()) {
        PanelImage->move(PanelImage->x(), ScrolledOffset(position, maximum, range));
        return;
    }
    std::vector<int> tops;
    for (QFrame *handle : handles) tops.push_back(handle->y());
    PanelImage->move(PanelImage->x(), ScrolledOffsetWithHandles(position, ScrollBarY->minimum(), maximum,
                                                                PanelImage->y(), Hb, extra, tops, range));
    if (hooks.scrolled) hooks.scrolled();
}

void SceneView::ScrollBarXScroll(int position)
{
    const int Wb = PanelBack->width();
    const int extra = ScrollBarY->isVisible() ? ScrollBarY->width() + 2 : 0;
    const int range = ScrollRange(Wb, PanelImage->width(), ScrollBarY->width(), ScrollBarY->isVisible());
    const int maximum = ScrollBarX->maximum();
    if (node1->isHidden()) {
        PanelImage->move(ScrolledOffset(position, maximum, range), PanelImage->y());
        return;
    }
    std::vector<int> lefts;
    for (QFrame *handle : {node1, node2, node3, node4}) lefts.push_back(handle->x());
    PanelImage->move(ScrolledOffsetWithHandles(position, ScrollBarX->minimum(), maximum, PanelImage->x(), Wb, extra,
                                               lefts, range),
                     PanelImage->y());
    if (hooks.scrolled) hooks.scrolled();
}

// --- overlays ---------------------------------------------------------------------------------

void SceneView::PrepareOverlay(OutlineOverlay &overlay, TImage *image)
{
    overlay.SetSize(image->size());
    // A picture set meanwhile (a new document's blank overlay) replaced what was drawn.
    if (!image->ShowsBuffer(&overlay.Image())) overlay.Clear();
    image->ShowBuffer(&overlay.Image());
}

void SceneView::ShowOverlay(OutlineOverlay &overlay, TImage *image)
{
    const QRegion changed = overlay.TakeChanged();
    if (image->ShowsBuffer(&overlay.Image()))
        image->BufferChanged(changed);
    else
        image->ShowBuffer(&overlay.Image());
}

void SceneView::ClearOverlay(OutlineOverlay &overlay, TImage *image)
{
    PrepareOverlay(overlay, image);
    overlay.Clear();
    ShowOverlay(overlay, image);
}

// --- handles ----------------------------------------------------------------------------------

RegionPtr SceneView::ItemRegion() const { return scene_.RegionAt(ItemIndex()); }

RegionPtr SceneView::HandledRegion() const
{
    const RegionPtr region = ItemRegion();
    if (!region) return nullptr;
    if (const RegionPtr parent = region->Parent()) return parent;
    return region;
}

QPoint SceneView::ImageToPanelPoint(QPoint view) const { return Image1->mapTo(PanelBack, view); }

QPoint SceneView::HandleToImagePoint(int handle) const
{
    return Image1->mapFrom(PanelBack, handles[size_t(handle)]->pos());
}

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

void SceneView::PlaceHandles(const TavPolygon &region, bool draw)
{
    const bool picture = region.kind == kPictureModel;
    for (QFrame *edge : {node7, node8}) edge->setCursor(picture ? Qt::PointingHandCursor : Qt::SizeHorCursor);
    node7->setToolTip(picture ? QStringLiteral("r") : QStringLiteral("7"));
    node8->setToolTip(picture ? QStringLiteral("r") : QStringLiteral("8"));
    const auto at =
        QuadHandlePositions(region.quad, QPoint(region.offsetX, region.offsetY), zoom, ImageToPanelPoint(QPoint()));
    for (int i = 0; i < 8; ++i) {
        handles[size_t(i)]->move(at[size_t(i)]);
        handles[size_t(i)]->show();
        handles[size_t(i)]->raise();
    }
    NodeMove->move(MoveHandlePosition(node5->pos(), node6->pos(), NodeMove->size()));
    NodeMove->setVisible(region.kind == kModelRegion || region.kind == kPictureModel);
    NodeMove->raise();
    if (draw) DrawQuadOutline();
}

void SceneView::HandlesFollowPicture(bool draw)
{
    // A handle drag reads the quad back from where the handles stand: left
    // where the old view put them, the first step of a drag would move the
    // quad by the picture's shift.
    if (!node1 || node1->isHidden()) return;
    if (const RegionPtr region = HandledRegion()) PlaceHandles(*region, draw);
}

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
    at = DragQuadHandle(at, k, pointer, (shift & Qt::ShiftModifier) || picture, picture);
    for (int i = 0; i < 8; ++i) handles[size_t(i)]->move(at[size_t(i)]);
    if (ListBoxPoly->count() > 0 && region) {
        const QPoint offset(region->offsetX, region->offsetY);
        for (int i = 0; i < 4; ++i) region->quad[size_t(i)] = HandleToQuadCorner(HandleToImagePoint(i), offset, zoom);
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

// --- the region list ----------------------------------------------------------------------------

int SceneView::ItemIndex() const { return ListBoxPoly->currentRow(); }

void SceneView::SetItemIndex(int index)
{
    // The focus moves; which entries are selected does not change.
    const QModelIndex at = index >= 0 ? ListBoxPoly->model()->index(index, 0) : QModelIndex();
    ListBoxPoly->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
}

std::vector<int> SceneView::SelectedEntries() const
{
    std::vector<int> selected;
    for (int i = 0; i < ListBoxPoly->count(); ++i)
        if (ListBoxPoly->item(i)->isSelected()) selected.push_back(i);
    return selected;
}

void SceneView::FocusRegionList(bool listShown)
{
    const int chosen = ItemIndex();
    QWidget *focused = ListBoxPoly->window()->focusWidget();
    // Taking the focus from the list only to give it back would repaint the
    // whole list twice on every click.
    if (focused && !(listShown && focused == ListBoxPoly)) focused->clearFocus();
    if (!listShown) return;
    // A list without a current entry makes its first one current and
    // selected when it takes the focus; the click, not the focus, says what
    // is chosen.
    QItemSelectionModel *selection = ListBoxPoly->selectionModel();
    const QItemSelection selected = selection->selection();
    ListBoxPoly->setFocus();
    if (ItemIndex() != chosen || selection->selection() != selected) {
        selection->select(selected, QItemSelectionModel::ClearAndSelect);
        SetItemIndex(chosen);
    }
}

void SceneView::SelectEntry(const RegionPtr &region)
{
    const int at = scene_.FindRegionIndex(region);
    if (at >= 0) ListBoxPoly->item(at)->setSelected(true);
}

void SceneView::SelectRelatives(int groupOf, int clicked)
{
    const RegionPtr c = scene_.RegionAt(clicked);
    if (!c) return;
    const int group = FindGroupOfRegion(scene_, groupOf);
    if (group >= 0)
        for (const RegionRef &member : scene_.groups[size_t(group)]->members)
            if (const RegionPtr m = member.lock()) SelectEntry(m);
    std::vector<RegionPtr> parts;
    if (const RegionPtr parent = c->Parent()) {
        SelectEntry(parent);
        CollectChildren(scene_, parent.get(), parts);
    } else if (HasChildRegions(scene_, c.get())) {
        CollectChildren(scene_, c.get(), parts);
    }
    for (const RegionPtr &part : parts) SelectEntry(part);
    SelectEntry(c);
    SetItemIndex(clicked);
}

int SceneView::FindRegionAt(int x, int y, int &contour)
{
    return tav::FindRegionAt(scene_, x, y, contour, [](const TavPolygon &r) { return MapOutlineToQuad(r, r.quad); });
}

int SceneView::ChooseRegionAt(QPoint view, Qt::KeyboardModifiers shift)
{
    const QPoint p = ViewToPicture(view, zoom);
    int contour = -1;
    int hit = FindRegionAt(p.x(), p.y(), contour);
    if (const RegionPtr found = scene_.RegionAt(hit); found && HasChildRegions(scene_, found.get())) {
        const int part = ChildOfContourIndex(scene_, found.get(), contour);
        if (part >= 0) hit = part;
    }
    if (ItemIndex() >= 0 && !(shift & Qt::ControlModifier)) ListBoxPoly->clearSelection();
    SetItemIndex(hit);
    if (const RegionPtr region = scene_.RegionAt(hit)) {
        ListBoxPoly->item(hit)->setSelected(true);
        scene_.CurrentRegion = region;
    } else {
        scene_.CurrentRegion.reset();
    }
    return hit;
}

void SceneView::ListBoxPolyDragDrop(int target)
{
    const int from = ItemIndex();
    if (from < 0 || !MoveRegionEntry(scene_, from, target)) return;
    ListBoxPoly->clearSelection();
    SetItemIndex(target);
    ListBoxPoly->item(target)->setSelected(true);
    RepaintAllRegions();
}

// --- rendering -------------------------------------------------------------------------------

// Through the window's one renderer, which keeps its last frame's record so
// that an edit repaints only the area it changes.
RegionRenderer &SceneView::Renderer()
{
    if (!renderView_) renderView_ = std::make_unique<SceneRenderView>(*this);
    if (!renderer_) renderer_ = std::make_unique<RegionRenderer>(scene_, *renderView_, settings_.rendering);
    return *renderer_;
}

void SceneView::ShowScenePicture() { Image2->SetPicture(scenePicture); }

void SceneView::RerenderRegion(const RegionPtr &region)
{
    Renderer().RerenderRegion(region);
    ShowScenePicture();
}

void SceneView::RepaintAllRegions()
{
    Renderer().RepaintAllRegions();
    ShowScenePicture();
}

void SceneView::RenderAllRegions()
{
    Renderer().RenderAllRegions();
    ShowScenePicture();
}

// --- the user's values -------------------------------------------------------------------------

void SceneView::TrackBarLightChange(int position)
{
    const RegionPtr r = scene_.RegionAt(ItemIndex());
    if (ListBoxPoly->count() == 0 || !r || position == r->brightness) return;
    r->brightness = position;
    if (!HasChildRegions(scene_, r.get())) r->mixFlag = 1;
    if (const RegionPtr parent = r->Parent()) {
        ComposeCompositeModel(scene_, *parent);
        RerenderRegion(parent);
    } else {
        RerenderRegion(r);
    }
}

void SceneView::TrackBarReflectChange(int position)
{
    const RegionPtr r = scene_.RegionAt(ItemIndex());
    if (ListBoxPoly->count() == 0 || !r || position == r->reflection) return;
    r->reflection = position;
    if (const RegionPtr parent = r->Parent()) parent->reflection = position;
    if (r->kind == kModelRegion)
        RepaintAllRegions();
    else if (r->kind != kShadowRegion)
        RerenderRegion(r);
}

void SceneView::EditLightenChange()
{
    if (!inputState().HasFocus(EditLighten)) return;
    UserChangeGate::SetByCode(TrackBarLight, StrToIntDef(EditLighten->text(), 0));
    TrackBarLightChange(TrackBarLight->value());
}

// --- events ------------------------------------------------------------------------------------

bool SceneView::eventFilter(QObject *watched, QEvent *event)
{
    if (ListEvent(watched, event) || HandleEvent(watched, event)) return true;
    if (event->type() == QEvent::Show && clientArea && watched == clientArea->window() && !shown_) {
        shown_ = true;
        if (hooks.firstShown) RunGuarded([this] { hooks.firstShown(); });
    } else if (watched == clientArea && event->type() == QEvent::Resize) {
        LayOutClientArea();
        if (hooks.resized) RunGuarded([this] { hooks.resized(); });
    } else if (watched == PanelImage && event->type() == QEvent::Resize) {
        const int b = settings_.pictureBevel;
        for (TImage *image : {Image2, Image3, Image1}) image->setGeometry(PanelImage->rect().adjusted(b, b, -b, -b));
    } else if (watched == EditScaleZoom && event->type() == QEvent::KeyPress) {
        QChar c = TypedChar(*static_cast<QKeyEvent *>(event));
        if (c.isNull()) return false;  // keys without a character (arrows, Delete) are the box's own
        RunGuarded([&] { EditScaleZoomKeyPress(c); });
        return c.isNull();
    }
    return QObject::eventFilter(watched, event);
}

bool SceneView::ListEvent(QObject *watched, QEvent *event)
{
    if (!ListBoxPoly || watched != ListBoxPoly->viewport()) return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::DragEnter || type == QEvent::DragMove) {
        auto *drag = static_cast<QDropEvent *>(event);
        drag->setDropAction(Qt::MoveAction);
        drag->accept();
        return true;
    }
    if (type != QEvent::Drop) return false;
    auto *drop = static_cast<QDropEvent *>(event);
    const bool ours = drop->source() == ListBoxPoly;
    const QModelIndex at = ListBoxPoly->indexAt(drop->position().toPoint());
    // The list moves nothing itself.
    drop->setDropAction(Qt::IgnoreAction);
    drop->accept();
    if (ours) RunGuarded([&] { ListBoxPolyDragDrop(at.isValid() ? at.row() : -1); });
    return true;
}

bool SceneView::HandleEvent(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto found = std::find(handles.begin(), handles.end(), watched);
    if (found == handles.end()) return false;
    const int k = static_cast<int>(found - handles.begin());
    auto *m = static_cast<QMouseEvent *>(event);
    const QPoint at = m->position().toPoint();
    RunGuarded([&] {
        if (watched == NodeMove) {
            if (type == QEvent::MouseMove && hooks.moveHandleMoved)
                hooks.moveHandleMoved(m->buttons(), at.x(), at.y());
            else if (type == QEvent::MouseButtonRelease && hooks.moveHandleReleased)
                hooks.moveHandleReleased();
        } else if (type == QEvent::MouseButtonPress) {
            if (hooks.handlePressed) hooks.handlePressed(k);
        } else if (type == QEvent::MouseMove) {
            if (hooks.handleMoved) hooks.handleMoved(k, m->buttons(), m->modifiers(), at);
        } else if (hooks.handleReleased) {
            hooks.handleReleased(k, m->button(), at);
        }
    });
    return true;
}

}  // namespace tav

/*
 * Builds and runs the scene window's picture area: the scene picture with its two overlay images,
 * the scroll bars, the nine handles, the panel tab, and the controls for regions, zoom, progress,
 * brightness and reflection. SceneView filters the events of these widgets and of its window, and
 * sends handle drags, list drops, zoom keystrokes, resizes and the window's first show and paint
 * to its handlers and to the callbacks in hooks. The region list box follows the scene through the
 * scene's signals. Brightness and reflection edits change the selected region and repaint it
 * through one renderer, made on first use; its SceneRenderView writes the picture and the progress
 * back into this view.
 */
#include "view/scene_view.h"
#include "view/scene_view_form.h"

#include "platform/errors.h"
#include "platform/input_state.h"
#include "platform/numbers.h"
#include "platform/prompts.h"
#include "platform/user_change.h"
#include "platform/wheel_focus.h"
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
#include <QTimer>
#include <QToolButton>

namespace tav {

namespace {

// The tab's width, shared by the tab panel, its two pictures and their geometry, all of which are
// 40 pixels high.
constexpr int kBiaoqianWidth = 14;
// Each handle is a square of 10 by 10 pixels.
constexpr int kHandleSize = 10;

// The small arrow pictures of the right panel's tab.
QImage ArrowPicture(bool pointsRight)
{
    // An opaque RGB32 picture filled first, so the arrow is drawn on a solid background.
    QImage picture(kBiaoqianWidth, 40, QImage::Format_RGB32);
    picture.fill(QColor(0xD8, 0xDE, 0xE6));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x40, 0x50, 0x60));
    // The margin is 3 pixels on each side; the triangle spans heights 13 to 27 with its tip at 20,
    // the middle of the 40-pixel picture.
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
    // The tooltip carries the handle's number, 1 to 8, or "m" for the move handle.
    handle->setToolTip(caption);
    handle->setCursor(cursor);
    // Handles start hidden.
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

// Maps a key press to the character the zoom box's handler takes: Return and Enter give CR,
// Backspace gives 8, a printable first character of the key's text is passed on, and anything else
// gives the null QChar.
QChar TypedChar(const QKeyEvent &key)
{
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) return QLatin1Char('\r');
    if (key.key() == Qt::Key_Backspace) return QChar(8);
    // Only the first character of the text counts; a control character such as Tab gives null.
    if (!key.text().isEmpty() && key.text().at(0).isPrint()) return key.text().at(0);
    return QChar();
}

// --- the renderer's view ---------------------------------------------------------

SceneRenderView::SceneRenderView(SceneViewForm &window) : view_(window.view()) {}

QImage &SceneRenderView::ScenePicture() { return view_.scenePicture; }

void SceneRenderView::SetProgressCaption(const QString &caption)
{
    view_.LabelPro->setText(caption);
    // repaint() paints the caption at once instead of at the next pass of the event loop, and the
    // setting decides whether every caption pays for that.
    if (view_.Settings().progressCaptionRepaints) view_.LabelPro->repaint();
}

void SceneRenderView::SetProgressPosition(int position) { view_.ProgressBar1->setValue(position); }

// Without a blur hook the renderer gets 0.
int SceneRenderView::ReflectionBlur() const { return view_.hooks.reflectionBlur ? view_.hooks.reflectionBlur() : 0; }

// --- building ------------------------------------------------------------------------

SceneView::SceneView(Scene &scene, SceneViewSettings settings)
    : scene_(scene), settings_(settings),
      dragging_(settings.pictureSideHandles == PictureSideHandles::DragOrTurn),
      rightPanelWidth_(settings.layout.rightPanelWidth)
{
}

SceneView::~SceneView() = default;

void SceneView::BuildPictureArea(QWidget *workingArea)
{
    // The working area's filter serves its resizes; the filter on its top-level window serves the
    // first show, the first paint and the remaking of the window in eventFilter.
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
    // PanelImage is filtered so that each of its resizes keeps the three images inset by the
    // bevel.
    PanelImage->installEventFilter(this);
    Image2 = new TImage(PanelImage);
    Image2->setObjectName(QStringLiteral("Image2"));
    // The scene at the zoom from the panel's corner, pixel for pixel where
    // the outline overlay and the handles place it and clicks are read back.
    Image2->SetZoom(zoom);
    // Image3 and then Image1 are made after Image2, so as later siblings they stack above it; both
    // take true as the second constructor argument.
    Image3 = new TImage(PanelImage, true);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image1 = new TImage(PanelImage, true);
    Image1->setObjectName(QStringLiteral("Image1"));

    ScrollBarX = new QScrollBar(Qt::Horizontal, PanelBack);
    ScrollBarX->setObjectName(QStringLiteral("ScrollBarX"));
    ScrollBarY = new QScrollBar(Qt::Vertical, PanelBack);
    ScrollBarY->setObjectName(QStringLiteral("ScrollBarY"));
    // A page step of 0 makes a click in the trough move nothing, and both bars start hidden.
    for (QScrollBar *bar : {ScrollBarX, ScrollBarY}) {
        bar->setRange(0, 100);
        bar->setPageStep(0);
        bar->hide();
    }
    // actionTriggered is emitted before the action's value is applied, while sliderPosition
    // already holds the new place, so the handler sees where the bar is going; values set by code
    // do not emit it.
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
    // This order fixes each handle's index in HandleEvent: node1 to node8 are 0 to 7 and NodeMove
    // is 8.
    handles = {node1, node2, node3, node4, node5, node6, node7, node8, NodeMove};
    // Each handle is filtered so that HandleEvent receives its mouse presses, moves and releases.
    for (QFrame *handle : handles) handle->installEventFilter(this);

    // The tab panel is a child of the working area, not of the back panel.
    PanelBiaoqian = new QWidget(clientArea);
    PanelBiaoqian->setObjectName(QStringLiteral("PanelBiaoqian"));
    PanelBiaoqian->resize(kBiaoqianWidth, 40);
    imgright = NewTab(PanelBiaoqian, QStringLiteral("imgright"), true, QStringLiteral("隐藏面板"));
    imgleft = NewTab(PanelBiaoqian, QStringLiteral("imgleft"), false, QStringLiteral("显示面板"));
    // Both tabs sit at the panel's origin; with imgleft hidden, only imgright shows at first.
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
    // Together with the viewport filter in ListEvent: the filter accepts drags as moves and takes
    // the drop itself, so the widget never reorders its own items.
    ListBoxPoly->setDragDropMode(QAbstractItemView::DragDrop);
    ListBoxPoly->installEventFilter(this);
    ListBoxPoly->viewport()->installEventFilter(this);
    // MirrorScene only connects signals; it inserts nothing for regions the scene already holds.
    MirrorScene();
}

void SceneView::MakeLayingButtons(QWidget *parent)
{
    BitBtnApply = new QPushButton(QStringLiteral("开始铺贴"), parent);
    BitBtnApply->setObjectName(QStringLiteral("BitBtnApply"));
    SpeedButtonEffect = new QToolButton(parent);
    SpeedButtonEffect->setObjectName(QStringLiteral("SpeedButtonEffect"));
    SpeedButtonEffect->setText(QStringLiteral("特效"));
    // Both laying buttons start disabled.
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
    // The slider's range comes from the layout settings, and it starts at 100 like the edit's
    // text.
    TrackBarScale->setRange(settings_.layout.zoomTrackMin, settings_.layout.zoomTrackMax);
    TrackBarScale->setValue(100);
    WheelOnlyWithFocus(TrackBarScale);
    // valueChanged is emitted for changes made by code too, unlike the scroll bars'
    // actionTriggered.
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
    // Brightness runs from -100 to 400 with a tick every 20, starting at 0 like the edit's "0".
    TrackBarLight->setRange(-100, 400);
    TrackBarLight->setTickInterval(20);
    TrackBarLight->setValue(0);
    EditLighten = new QLineEdit(QStringLiteral("0"), parent);
    EditLighten->setObjectName(QStringLiteral("EditLighten"));
    // Only the user's own changes of the brightness reach the region; the
    // box shows the bar.
    UserChangeGate::Attach(TrackBarLight, [this](int v) { RunGuarded([&] { TrackBarLightChange(v); }); });
    // The edit is the context object, so the connection ends with it; setText does not emit
    // textEdited, so this echo never reaches EditLightenChange.
    connect(TrackBarLight, &QSlider::valueChanged, EditLighten,
            [this](int v) { EditLighten->setText(QString::number(v)); });
    // textEdited is emitted only for the user's typing.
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
    // The edit echoes every value of the reflection bar.
    connect(TrackBarReflect, &QSlider::valueChanged, EditReflect,
            [this](int v) { EditReflect->setText(QString::number(v)); });
}

void SceneView::MirrorScene()
{
    // The region list box mirrors the scene's list entry for entry.
    connect(&scene_, &Scene::regionInserted, this,
            [this](int index, const QString &text) { ListBoxPoly->insertItem(index, text); });
    // takeItem hands the item over, so it is deleted here.
    connect(&scene_, &Scene::regionRemoved, this, [this](int index) { delete ListBoxPoly->takeItem(index); });
    connect(&scene_, &Scene::regionMoved, this, [this](int from, int to) {
        // The item is taken out and put back, so `to` counts places in the list without it: moving
        // from 0 to 2 in A,B,C,D gives B,C,A,D.
        QListWidgetItem *item = ListBoxPoly->takeItem(from);
        ListBoxPoly->insertItem(to, item);
    });
    connect(&scene_, &Scene::listTextChanged, this, [this](int index, const QString &text) {
        // An index with no entry is ignored.
        if (QListWidgetItem *item = ListBoxPoly->item(index)) item->setText(text);
    });
    // The scene's clearing goes straight to the list box's clear slot.
    connect(&scene_, &Scene::listCleared, ListBoxPoly, &QListWidget::clear);
}

// --- rendering -------------------------------------------------------------------------------

// Through the window's one renderer, which keeps its last frame's record so
// that an edit repaints only the area it changes.
RegionRenderer &SceneView::Renderer()
{
    // The adapter is made before the renderer, which is built on it; both are made on first use,
    // so settings_.rendering is read only then.
    if (!renderView_) renderView_ = std::make_unique<SceneRenderView>(*this);
    if (!renderer_) renderer_ = std::make_unique<RegionRenderer>(scene_, *renderView_, settings_.rendering);
    return *renderer_;
}

void SceneView::ShowScenePicture() { Image2->SetPicture(scenePicture); }

void SceneView::RerenderRegion(const RegionPtr &region)
{
    Renderer().RerenderRegion(region);
    // The renderer draws into scenePicture through the adapter, and the finished picture is then
    // handed to Image2.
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
    // The selected entry's region; an empty list, a missing region or an unchanged value does
    // nothing, so a repeated position costs no render.
    const RegionPtr r = scene_.RegionAt(ItemIndex());
    if (ListBoxPoly->count() == 0 || !r || position == r->brightness) return;
    r->brightness = position;
    if (!HasChildRegions(scene_, r.get())) r->mixFlag = 1;
    // A child's change shows through its parent: the parent's composite model is composed again,
    // and the parent, not the child, is rerendered.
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
    // The parent takes the same reflection value.
    if (const RegionPtr parent = r->Parent()) parent->reflection = position;
    // A model region repaints every region, a shadow region triggers no render, and any other kind
    // rerenders only itself.
    if (r->kind == kModelRegion)
        RepaintAllRegions();
    else if (r->kind != kShadowRegion)
        RerenderRegion(r);
}

void SceneView::EditLightenChange()
{
    // Runs only while the edit has the input focus, by inputState's account.
    if (!inputState().HasFocus(EditLighten)) return;
    UserChangeGate::SetByCode(TrackBarLight, StrToIntDef(EditLighten->text(), 0));
    // The region gets the bar's own value, not the typed number, so whatever the bar took is what
    // the region shows.
    TrackBarLightChange(TrackBarLight->value());
}

// --- events ------------------------------------------------------------------------------------

bool SceneView::eventFilter(QObject *watched, QEvent *event)
{
    // List and handle events are tried first; whatever they take never reaches the window checks
    // or the base filter.
    if (ListEvent(watched, event) || HandleEvent(watched, event)) return true;
    // The first Show of the window runs firstShown once; shown_ also guards the remaking branch
    // below.
    if (event->type() == QEvent::Show && clientArea && watched == clientArea->window() && !shown_) {
        shown_ = true;
        if (hooks.firstShown) RunGuarded([this] { hooks.firstShown(); });
    } else if (event->type() == QEvent::WinIdChange && clientArea && watched == clientArea->window() && shown_) {
        // The toolkit makes the window again when the browser's first page
        // draws into it after it was shown, and the new one is not
        // maximised: a maximised window is maximised again.
        QWidget *window = clientArea->window();
        // The maximise is queued with a zero timer, so it runs after the current event, and only
        // if the window is still not maximised then.
        if (window->windowHandle() && window->isMaximized()) {
            QTimer::singleShot(0, window, [window] {
                if (!window->isMaximized()) window->showMaximized();
            });
        }
    } else if (event->type() == QEvent::Paint && clientArea && watched == clientArea->window() && !painted_) {
        painted_ = true;
        // firstPainted runs after the first paint event has finished, through a zero timer;
        // painted_ makes it happen once.
        QTimer::singleShot(0, this, [this] {
            if (hooks.firstPainted) hooks.firstPainted();
        });
    } else if (watched == clientArea && event->type() == QEvent::Resize) {
        // The working area's resize lays out its children before the resized hook runs.
        LayOutClientArea();
        if (hooks.resized) RunGuarded([this] { hooks.resized(); });
    } else if (watched == PanelImage && event->type() == QEvent::Resize) {
        const int b = settings_.pictureBevel;
        // All three images take the panel's rectangle inset by the bevel: a 500×400 panel with
        // bevel 2 gives 496×396 at (2,2).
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
    // Before MakeRegionList there is no list to filter.
    if (!ListBoxPoly) return false;
    const QEvent::Type type = event->type();
    if (watched == ListBoxPoly && type == QEvent::KeyPress) {
        // The list moves its entry itself, after its filters; a key the
        // window took never gets here.
        QMetaObject::invokeMethod(
            this,
            [this, before = ItemIndex()] {
                // The index from before the key is captured now and compared in the queued call,
                // so the hook runs only when the key moved the selection.
                if (ItemIndex() != before && hooks.entryKeyed) RunGuarded([this] { hooks.entryKeyed(); });
            },
            Qt::QueuedConnection);
        // false lets the list handle the key itself.
        return false;
    }
    if (watched != ListBoxPoly->viewport()) return false;
    // Drags over the viewport are accepted as moves whatever their source; only the drop checks
    // where it came from.
    if (type == QEvent::DragEnter || type == QEvent::DragMove) {
        auto *drag = static_cast<QDropEvent *>(event);
        drag->setDropAction(Qt::MoveAction);
        drag->accept();
        return true;
    }
    if (type != QEvent::Drop) return false;
    auto *drop = static_cast<QDropEvent *>(event);
    // Only a drag started in this list moves regions; a drop from anywhere else is accepted and
    // changes nothing.
    const bool ours = drop->source() == ListBoxPoly;
    // A drop below the last entry hits no index and reaches ListBoxPolyDragDrop as row -1.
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
    // Only mouse presses, moves and releases are considered; every other event passes on.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto found = std::find(handles.begin(), handles.end(), watched);
    if (found == handles.end()) return false;
    // The watched handle's index is what HandlePressed, HandleMoved and handleReleased receive.
    const int k = static_cast<int>(found - handles.begin());
    auto *m = static_cast<QMouseEvent *>(event);
    // The position is in the handle's own coordinates, since the event is the handle's.
    const QPoint at = m->position().toPoint();
    RunGuarded([&] {
        // NodeMove ignores presses and goes only to the move hooks; the eight corner and side
        // handles take a press, a move and a release.
        if (watched == NodeMove) {
            if (type == QEvent::MouseMove && hooks.moveHandleMoved)
                hooks.moveHandleMoved(m->buttons(), at.x(), at.y());
            else if (type == QEvent::MouseButtonRelease && hooks.moveHandleReleased)
                hooks.moveHandleReleased();
        } else if (type == QEvent::MouseButtonPress) {
            HandlePressed(k);
        } else if (type == QEvent::MouseMove) {
            HandleMoved(k, m->buttons(), m->modifiers(), at);
        } else if (hooks.handleReleased) {
            // The last argument tells whether the release happened inside the handle's own square.
            hooks.handleReleased(k, m->button(), handles[size_t(k)]->rect().contains(at));
        }
    });
    // Every mouse event on a handle is consumed, even when no hook is set.
    return true;
}

}  // namespace tav

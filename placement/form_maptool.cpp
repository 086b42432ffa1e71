/*
 * A dialog for editing one picture before it goes into a scene: loading a JPG or BMP, cropping to
 * a dragged selection, resizing, rotating, mirror and tile copies, lighting equalisation, edge
 * stroking, perspective correction, saving as JPEG or as a model file, and accepting with result
 * 1. The picture lives in picture_ and is drawn stretched by ImageMat, whose geometry comes from
 * view_; the transparent ImageDraw on top takes the mouse and paints the selection frame or skew
 * quad from overlay_. Each picture-changing command pushes a snapshot first so Undo can step back.
 * While perspective mode runs (skewRunning_), the commands are disabled, backup_ holds the prior
 * picture, and closing is refused until Enter applies or Esc cancels.
 */
#include "placement/form_maptool.h"
#include "platform/guarded_connect.h"

#include "platform/gbk.h"
#include "platform/bitmap.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/prompts.h"
#include "platform/wheel_focus.h"
#include "render/form_image_size.h"
#include "render/model_insertion.h"
#include "scene/bitmap_ops.h"
#include "scene/pattern_file.h"
#include "scene/text_helpers.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace tav {

// Single shared instance pointer; the destructor clears it only when it still points at the
// instance being destroyed.
TFormMaptool *FormMaptool = nullptr;

namespace {

// The view area sits at the top left; the side column gets the remaining 177 pixels of width and
// the status bar the remaining 25 of height.
constexpr int kViewWidth = 815;
constexpr int kViewHeight = 641;
constexpr int kClientWidth = 992;
constexpr int kClientHeight = 666;

const QString kHintSelect = QStringLiteral("操作提示：请在图像区域按住鼠标左键选取矩形区域");
const QString kHintCut = QStringLiteral("提示：点击裁剪按钮可将选区以外的图像裁减掉");
const QString kHintSkew =
    QStringLiteral("操作提示：请拖拽四个角点预览操作效果，按Enter确定，Esc取消,Shift正交移动边中间点");

// A widget that paints itself through a function of its owner.
class PaintedWidget : public QWidget {
public:
    // Each repaint calls the owner's function with a painter on this widget and the widget's own
    // rectangle.
    PaintedWidget(QWidget *parent, std::function<void(QPainter &, const QRect &)> paint)
        : QWidget(parent), paint_(std::move(paint))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paint_(painter, rect());
    }

private:
    std::function<void(QPainter &, const QRect &)> paint_;
};

// Reads a packed 0x00BBGGRR value: the low byte is red, the next green, the next blue, so 0x0000FF
// gives pure red.
QColor FromColorRef(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Normalises a drag given in either direction: (10,20) to (5,8) yields the rectangle from (5,8) to
// (10,20).
QRect DrawnRect(int left, int top, int right, int bottom)
{
    // The edges as spanned, whichever way round they were given.
    return QRect(QPoint(std::min(left, right), std::min(top, bottom)), QPoint(std::max(left, right), std::max(top, bottom)));
}

}  // namespace

// The widgets must exist before FormCreate, which lists the buttons and installs filters on every
// child already built.
TFormMaptool::TFormMaptool(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormMaptool"));
    setWindowTitle(kMaptoolCaption);
    BuildForm();
    RunGuarded([this] { FormCreate(); });
}

TFormMaptool::~TFormMaptool()
{
    if (FormMaptool == this) FormMaptool = nullptr;
}

// --- building -----------------------------------------------------------------

void TFormMaptool::BuildForm()
{
    // Fixed size keeps the absolute geometries set below valid.
    setFixedSize(kClientWidth, kClientHeight);

    PanelImage = new QFrame(this);
    PanelImage->setObjectName(QStringLiteral("PanelImage"));
    PanelImage->setGeometry(0, 0, kViewWidth, kViewHeight);
    PanelImage->setAutoFillBackground(true);
    PanelImage->setToolTip(QStringLiteral("图像区域"));
    // ImageMat paints the picture stretched to its own rectangle; RefreshMaptoolView sizes it to
    // the view's picture rectangle, so this stretch is the display zoom.
    ImageMat = new PaintedWidget(PanelImage, [this](QPainter &p, const QRect &r) {
        if (!picture_.isNull()) p.drawImage(r, OpaqueForDisplay(picture_));
    });
    ImageMat->setObjectName(QStringLiteral("ImageMat"));
    // Created after ImageMat, so it stacks above it; covers the whole view area and paints
    // overlay_ unscaled.
    ImageDraw = new PaintedWidget(PanelImage, [this](QPainter &p, const QRect &) { p.drawImage(0, 0, overlay_); });
    ImageDraw->setObjectName(QStringLiteral("ImageDraw"));
    ImageDraw->setGeometry(0, 0, kViewWidth, kViewHeight);
    // Tracking delivers moves with no button down too; ImageDrawMouseMove ignores those.
    ImageDraw->setMouseTracking(true);
    ImageDraw->installEventFilter(this);
    // Same size as ImageDraw, so a pointer position on ImageDraw is directly an overlay pixel
    // position.
    overlay_ = QImage(kViewWidth, kViewHeight, QImage::Format_ARGB32);
    overlay_.fill(Qt::transparent);

    // Handles 0 to 3 are corners with diagonal cursors, 4 and 5 move vertically, 6 and 7
    // horizontally, matching the axis locks in node1MouseMove.
    const char *cursors[kHandleCount] = {"diag", "anti", "diag", "anti", "vert", "vert", "horz", "horz"};
    for (int i = 0; i < kHandleCount; ++i) {
        auto *node = new QFrame(PanelImage);
        node->setObjectName(QStringLiteral("node%1").arg(i + 1));
        node->setFrameShape(QFrame::Box);
        node->setStyleSheet(QStringLiteral("background:#D4D0C8; border:1px solid black; font-size:7px;"));
        node->resize(kHandleSize, kHandleSize);
        const QString kind = QString::fromLatin1(cursors[i]);
        node->setCursor(kind == "diag"   ? Qt::SizeFDiagCursor
                        : kind == "anti" ? Qt::SizeBDiagCursor
                        : kind == "vert" ? Qt::SizeVerCursor
                                         : Qt::SizeHorCursor);
        // The form's filter receives presses and moves on each handle to drag it.
        node->installEventFilter(this);
        node->hide();
        nodes[i] = node;
    }
    // Named aliases for the same eight frames held in nodes.
    node1 = nodes[0], node2 = nodes[1], node3 = nodes[2], node4 = nodes[3];
    node5 = nodes[4], node6 = nodes[5], node7 = nodes[6], node8 = nodes[7];

    auto *status = new QWidget(this);
    status->setObjectName(QStringLiteral("StatusBarImg"));
    status->setGeometry(0, kViewHeight, kClientWidth, kClientHeight - kViewHeight);
    auto *statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(2, 0, 2, 0);
    const int widths[3] = {150, 150, 250};
    const QString texts[3] = {QStringLiteral("缩放倍数"), QStringLiteral("图像大小"), QStringLiteral("操作提示:请选择操作命令")};
    for (int i = 0; i < 3; ++i) {
        StatusBarImg[i] = new QLabel(texts[i], status);
        StatusBarImg[i]->setFrameShape(QFrame::StyledPanel);
        // The first two labels have fixed widths; the hint label takes the remaining space through
        // stretch factor 1.
        if (i < 2) StatusBarImg[i]->setFixedWidth(widths[i]);
        statusRow->addWidget(StatusBarImg[i], i == 2 ? 1 : 0);
    }

    auto *side = new QWidget(this);
    side->setGeometry(kViewWidth, 0, kClientWidth - kViewWidth, kViewHeight);
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(6, 6, 6, 6);
    auto button = [](QWidget *parent, const QString &name, const QString &text) {
        auto *b = new QToolButton(parent);
        b->setObjectName(name);
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return b;
    };
    SButtonImageFile = button(side, QStringLiteral("SButtonImageFile"), QStringLiteral("选择图像"));
    column->addWidget(SButtonImageFile);

    GroupBox2 = new QGroupBox(QStringLiteral("图像操作"), side);
    auto *ops = new QGridLayout(GroupBox2);
    SButtonSize = button(GroupBox2, QStringLiteral("SButtonSize"), QStringLiteral("图像大小"));
    SButtonRot = button(GroupBox2, QStringLiteral("SButtonRot"), QStringLiteral("旋转"));
    SButtonSelRect = button(GroupBox2, QStringLiteral("SButtonSelRect"), QStringLiteral("选择区域"));
    SButtonCut = button(GroupBox2, QStringLiteral("SButtonCut"), QStringLiteral("裁剪"));
    SButtonSkew = button(GroupBox2, QStringLiteral("SButtonSkew"), QStringLiteral("透视校正"));
    SpeedButtonLight = button(GroupBox2, QStringLiteral("SpeedButtonLight"), QStringLiteral("明暗校正"));
    SButtonEdge = button(GroupBox2, QStringLiteral("SButtonEdge"), QStringLiteral("描边"));
    // Down while pressed and excluding each other, though both may be up: set by hand.
    SButtonSelRect->setCheckable(true);
    SButtonSkew->setCheckable(true);
    QToolButton *opOrder[] = {SButtonSize, SButtonRot, SButtonSelRect, SButtonCut, SButtonSkew, SpeedButtonLight,
                              SButtonEdge};
    // Two columns: button i goes to row i / 2, column i % 2, so the seven buttons fill rows 0 to
    // 3, with 描边 alone in row 3, and the width row takes row 4.
    for (int i = 0; i < 7; ++i) ops->addWidget(opOrder[i], i / 2, i % 2);
    auto *thick = new QHBoxLayout;
    thick->addWidget(new QLabel(QStringLiteral("边宽"), GroupBox2));
    TrackBarThick = new QSlider(Qt::Horizontal, GroupBox2);
    TrackBarThick->setObjectName(QStringLiteral("TrackBarThick"));
    // Width 1 to 10, read by SButtonEdgeClick when stroking.
    TrackBarThick->setRange(1, 10);
    TrackBarThick->setValue(1);
    // 描边 reads the width later, and the bar shows no number.
    WheelOnlyWithFocus(TrackBarThick);
    thick->addWidget(TrackBarThick);
    ops->addLayout(thick, 4, 0, 1, 2);
    column->addWidget(GroupBox2);

    GroupBox1 = new QGroupBox(QStringLiteral("复制拼贴操作"), side);
    auto *tiles = new QGridLayout(GroupBox1);
    SButtonLeft = button(GroupBox1, QStringLiteral("SButtonLeft"), QStringLiteral("左镜像"));
    SButtonRight = button(GroupBox1, QStringLiteral("SButtonRight"), QStringLiteral("右镜像"));
    SButtonUp = button(GroupBox1, QStringLiteral("SButtonUp"), QStringLiteral("上镜像"));
    SButtonUnder = button(GroupBox1, QStringLiteral("SButtonUnder"), QStringLiteral("下镜像"));
    SButtonRcopy = button(GroupBox1, QStringLiteral("SButtonRcopy"), QStringLiteral("右复制"));
    SButtonDcopy = button(GroupBox1, QStringLiteral("SButtonDcopy"), QStringLiteral("下复制"));
    SButtonMRcopy = button(GroupBox1, QStringLiteral("SButtonMRcopy"), QStringLiteral("镜右复制"));
    SButtonMDcopy = button(GroupBox1, QStringLiteral("SButtonMDcopy"), QStringLiteral("镜下复制"));
    QToolButton *tileOrder[] = {SButtonLeft,  SButtonRight, SButtonUp,     SButtonUnder,
                                SButtonRcopy, SButtonDcopy, SButtonMRcopy, SButtonMDcopy};
    // Eight buttons in four rows of two.
    for (int i = 0; i < 8; ++i) tiles->addWidget(tileOrder[i], i / 2, i % 2);
    column->addWidget(GroupBox1);

    SButtonUndo = button(side, QStringLiteral("SButtonUndo"), QStringLiteral("回      退"));
    SButtonSave = button(side, QStringLiteral("SButtonSave"), QStringLiteral("保存图像"));
    BitBtnOk = new QPushButton(QStringLiteral("确定"), side);
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    BitBtnEsc = new QPushButton(QStringLiteral("取消"), side);
    BitBtnEsc->setObjectName(QStringLiteral("BitBtnEsc"));
    for (QPushButton *b : {BitBtnOk, BitBtnEsc}) {
        // Enter goes to FormKeyPress, never to a default button.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->hide();
    }
    // Undo shares a cell with OK, and Save with Esc; ShowCorrectionButtons shows one of each pair
    // at a time.
    auto *undoRow = new QGridLayout;
    undoRow->addWidget(SButtonUndo, 0, 0);
    undoRow->addWidget(BitBtnOk, 0, 0);
    undoRow->addWidget(SButtonSave, 0, 1);
    undoRow->addWidget(BitBtnEsc, 0, 1);
    column->addLayout(undoRow);
    SpeedButtonModel = button(side, QStringLiteral("SpeedButtonModel"), QStringLiteral("存为模型"));
    SpeedButtonOK = button(side, QStringLiteral("SpeedButtonOK"), QStringLiteral("选入场景"));
    column->addWidget(SpeedButtonModel);
    column->addWidget(SpeedButtonOK);
    auto *progress = new QHBoxLayout;
    progress->addWidget(new QLabel(QStringLiteral("处理进度"), side));
    ProgressBar1 = new QProgressBar(side);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    progress->addWidget(ProgressBar1);
    column->addLayout(progress);
    column->addStretch(1);

    // Stays disabled until PushMaptoolSnapshot stores a first snapshot.
    SButtonUndo->setEnabled(false);

    // One size dialog is reused for every resize; SButtonSizeClick fills it before each showing.
    FormImageSize = new TFormImageSize(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Half-second ticks make the selection frame blink.
    Timer1->setInterval(500);
    ConnectGuarded(Timer1, &QTimer::timeout, this, &TFormMaptool::Timer1Timer);

    ConnectGuarded(SButtonImageFile, &QAbstractButton::clicked, this, &TFormMaptool::SButtonImageFileClick);
    ConnectGuarded(SButtonSave, &QAbstractButton::clicked, this, &TFormMaptool::SButtonSaveClick);
    ConnectGuarded(SpeedButtonModel, &QAbstractButton::clicked, this, &TFormMaptool::SpeedButtonModelClick);
    ConnectGuarded(SpeedButtonOK, &QAbstractButton::clicked, this, &TFormMaptool::SpeedButtonOKClick);
    ConnectGuarded(SButtonUndo, &QAbstractButton::clicked, this, &TFormMaptool::SButtonUndoClick);
    ConnectGuarded(SButtonSelRect, &QAbstractButton::clicked, this, &TFormMaptool::SButtonSelRectClick);
    ConnectGuarded(SButtonSkew, &QAbstractButton::clicked, this, &TFormMaptool::SButtonSkewClick);
    ConnectGuarded(BitBtnOk, &QAbstractButton::clicked, this, &TFormMaptool::BitBtnOkClick);
    ConnectGuarded(BitBtnEsc, &QAbstractButton::clicked, this, &TFormMaptool::BitBtnEscClick);
    ConnectGuarded(SButtonCut, &QAbstractButton::clicked, this, &TFormMaptool::SButtonCutClick);
    ConnectGuarded(SButtonSize, &QAbstractButton::clicked, this, &TFormMaptool::SButtonSizeClick);
    ConnectGuarded(SButtonRot, &QAbstractButton::clicked, this, &TFormMaptool::SButtonRotClick);
    ConnectGuarded(SButtonLeft, &QAbstractButton::clicked, this, &TFormMaptool::SButtonLeftClick);
    ConnectGuarded(SButtonRight, &QAbstractButton::clicked, this, &TFormMaptool::SButtonRightClick);
    ConnectGuarded(SButtonUp, &QAbstractButton::clicked, this, &TFormMaptool::SButtonUpClick);
    ConnectGuarded(SButtonUnder, &QAbstractButton::clicked, this, &TFormMaptool::SButtonUnderClick);
    ConnectGuarded(SButtonRcopy, &QAbstractButton::clicked, this, &TFormMaptool::SButtonRcopyClick);
    ConnectGuarded(SButtonDcopy, &QAbstractButton::clicked, this, &TFormMaptool::SButtonDcopyClick);
    ConnectGuarded(SButtonMRcopy, &QAbstractButton::clicked, this, &TFormMaptool::SButtonMRcopyClick);
    ConnectGuarded(SButtonMDcopy, &QAbstractButton::clicked, this, &TFormMaptool::SButtonMDcopyClick);
    ConnectGuarded(SpeedButtonLight, &QAbstractButton::clicked, this, &TFormMaptool::SpeedButtonLightClick);
    ConnectGuarded(SButtonEdge, &QAbstractButton::clicked, this, &TFormMaptool::SButtonEdgeClick);
}

void TFormMaptool::FormCreate()
{
    // Buttons re-enabled by RefreshMaptoolView and disabled during perspective mode; Skew, OK and
    // Esc stay outside the list so the mode can still be ended.
    commandList = {SButtonImageFile, SButtonLeft,  SButtonRight,   SButtonUp,     SButtonUnder,
                   SpeedButtonOK,    SButtonSave,  SButtonRcopy,   SButtonDcopy,  SButtonUndo,
                   SButtonMRcopy,    SButtonMDcopy, SButtonSelRect, SButtonCut,   SButtonSize,
                   SButtonRot,       SpeedButtonModel, SpeedButtonLight, SButtonEdge};
    // Enter and Esc reach FormKeyPress before any control of the form.
    installEventFilter(this);
    // Only children existing at this point get the filter.
    for (QWidget *child : findChildren<QWidget *>()) child->installEventFilter(this);
}

// --- events -------------------------------------------------------------------

bool TFormMaptool::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            // Enter maps to 13 and Esc to 27; returning true consumes the key, so no control and
            // no default dialog handling of Esc sees it.
            RunGuarded([&] { FormKeyPress(key == Qt::Key_Escape ? 27 : 13); });
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Position is relative to the watched widget: overlay coordinates for ImageDraw, a point
        // inside the frame for a handle.
        const QPoint at = mouse->position().toPoint();
        if (watched == ImageDraw) {
            if (event->type() == QEvent::MouseButtonPress)
                RunGuarded([&] { ImageDrawMouseDown(mouse->button(), at); });
            else if (event->type() == QEvent::MouseMove)
                RunGuarded([&] { ImageDrawMouseMove(mouse->buttons(), at); });
            else
                RunGuarded([&] { ImageDrawMouseUp(mouse->button(), at); });
            return true;
        }
        auto *node = qobject_cast<QFrame *>(watched);
        if (node && std::find(nodes.begin(), nodes.end(), node) != nodes.end()) {
            // The press offset inside the handle is kept so each move can shift the handle by how
            // far the pointer has moved from it.
            if (event->type() == QEvent::MouseButtonPress) grab_ = at;
            if (event->type() == QEvent::MouseMove)
                RunGuarded([&] { node1MouseMove(node, mouse->buttons(), mouse->modifiers(), at, grab_); });
            return true;
        }
        break;
    }
    default:
        break;
    }
    // Everything not consumed above keeps its normal handling.
    return QDialog::eventFilter(watched, event);
}

void TFormMaptool::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TFormMaptool::closeEvent(QCloseEvent *event)
{
    // Closing goes through done(2); when FormCloseQuery refuses, the dialog is still visible and
    // the close is ignored.
    done(2);
    if (isVisible())
        event->ignore();
    else
        event->accept();
}

void TFormMaptool::done(int result)
{
    // Every way out, accept with 1 or close with 2, must pass FormCloseQuery; FormClose runs only
    // when it passes.
    bool allow = false;
    RunGuarded([&] { allow = FormCloseQuery(); });
    if (!allow) return;
    RunGuarded([this] { FormClose(); });
    QDialog::done(result);
}

void TFormMaptool::FormShow()
{
    // A picture set before showing is laid out and its status texts filled on show.
    if (!picture_.isNull()) ResetMaptoolView();
}

void TFormMaptool::FormKeyPress(int key)
{
    // Enter acts only in perspective mode; Esc cancels that mode, or otherwise resets the view,
    // dropping any selection and hiding the handles.
    if (key == 13) {
        if (skewRunning_) ApplyCorrection();
    } else if (key == 27) {
        if (skewRunning_)
            CancelCorrection();
        else
            ResetMaptoolView();
    }
}

bool TFormMaptool::FormCloseQuery()
{
    // Closing is refused only while perspective correction runs.
    if (!skewRunning_) return true;
    ShowMessage(kMaptoolCloseRefused);
    return false;
}

// Stops the selection blink when the dialog closes.
void TFormMaptool::FormClose() { Timer1->stop(); }

// --- the view -------------------------------------------------------------------

QSize TFormMaptool::ViewSize() const { return PanelImage->size(); }

void TFormMaptool::ClearOverlay()
{
    overlay_.fill(Qt::transparent);
    ImageDraw->update();
}

void TFormMaptool::RefreshMaptoolView()
{
    // Drops overlay drawing, selection mode, selection and blink, and re-enables every command
    // before the layout is recomputed.
    ClearOverlay();
    ImageDraw->unsetCursor();
    SButtonSelRect->setChecked(false);
    selectionPresent_ = false;
    Timer1->stop();
    for (QToolButton *b : commandList) b->setEnabled(true);

    view_ = ComputeMaptoolView(picture_.size(), ViewSize());
    const EdgeRect &r = view_.picture;
    // EdgeRect holds edges, so width is right minus left and height bottom minus top.
    ImageMat->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    ImageMat->update();
    StatusBarImg[0]->setText(QStringLiteral("视图缩放:%1%").arg(view_.zoom));
    StatusBarImg[1]->setText(QStringLiteral("宽度:%1  高度:%2").arg(picture_.width()).arg(picture_.height()));
}

// Beyond a refresh, ends any checked skew state and hides all eight handles; skewRunning_ itself
// is cleared only by EndCorrection.
void TFormMaptool::ResetMaptoolView()
{
    RefreshMaptoolView();
    SButtonSkew->setChecked(false);
    for (QFrame *node : nodes) node->hide();
    SetMaptoolHint(kMaptoolHintStart);
}

void TFormMaptool::SetMaptoolHint(const QString &text) { StatusBarImg[2]->setText(text); }

// A new size changes the view rectangle and needs a full reset; for the same size a repaint keeps
// the selection and handles.
void TFormMaptool::ReplacePicture(const QImage &picture, bool resized)
{
    picture_ = picture;
    if (resized)
        ResetMaptoolView();
    else
        ImageMat->update();
}

// Starts a fresh undo history; the view is laid out later, for example by FormShow when the dialog
// is shown.
void TFormMaptool::TakeNewPicture(const QImage &picture)
{
    picture_ = ToScenePicture(picture);
    snapshots_.Clear();
}

// Each place is a handle frame's top left in PanelImage coordinates.
HandlePlaces TFormMaptool::CurrentHandlePlaces() const
{
    HandlePlaces places;
    for (int i = 0; i < kHandleCount; ++i) places[i] = nodes[i]->pos();
    return places;
}

// Raising keeps every handle above ImageDraw so it receives the pointer.
void TFormMaptool::PlaceHandles(const HandlePlaces &places)
{
    for (int i = 0; i < kHandleCount; ++i) {
        nodes[i]->move(places[i]);
        nodes[i]->show();
        nodes[i]->raise();
    }
}

// --- selection ------------------------------------------------------------------

void TFormMaptool::SButtonSelRectClick()
{
    // Checking select mode ends skew checking and shows a crosshair; unchecking only restores the
    // cursor.
    if (SButtonSelRect->isChecked()) {
        SButtonSkew->setChecked(false);
        ImageDraw->setCursor(Qt::CrossCursor);
        SetMaptoolHint(kHintSelect);
    } else {
        ImageDraw->unsetCursor();
    }
}

void TFormMaptool::ImageDrawMouseDown(Qt::MouseButton, QPoint point)
{
    // Every press on the overlay starts over: drawing cleared, selection dropped, handles hidden.
    ClearOverlay();
    pressPoint_ = point;
    selectionPresent_ = false;
    for (QFrame *node : nodes) node->hide();
}

void TFormMaptool::ImageDrawMouseMove(Qt::MouseButtons buttons, QPoint point)
{
    // The rubber band is drawn only with the left button held in select mode.
    if (!(buttons & Qt::LeftButton) || !SButtonSelRect->isChecked()) return;
    overlay_.fill(Qt::transparent);
    QPainter painter(&overlay_);
    painter.setPen(QPen(FromColorRef(outlineColor), 1, Qt::DashLine));
    painter.drawRect(DrawnRect(pressPoint_.x(), pressPoint_.y(), point.x(), point.y()));
    painter.end();
    ImageDraw->update();
}

void TFormMaptool::ImageDrawMouseUp(Qt::MouseButton button, QPoint point)
{
    if (button != Qt::LeftButton || !SButtonSelRect->isChecked()) return;
    // When the drag yields no selection, the press has already dropped the old one, so none
    // remains.
    const std::optional<EdgeRect> selection = SelectionFromDrag(view_, pressPoint_, point);
    if (!selection) return;
    selection_ = *selection;
    selectionPresent_ = true;
    DrawSelectionFrame();
    // The frame starts blinking, and the handles now stand on the selection.
    Timer1->start();
    SetMaptoolHint(kHintCut);
}

void TFormMaptool::DrawSelectionFrame()
{
    overlay_.fill(Qt::transparent);
    QPainter painter(&overlay_);
    // Alternates between the button colour and black with each tick.
    painter.setPen(QPen(blinkPhase_ ? palette().color(QPalette::Button) : QColor(Qt::black), 1, Qt::DotLine));
    painter.drawRect(DrawnRect(selection_.left, selection_.top, selection_.right, selection_.bottom));
    painter.end();
    ImageDraw->update();
    // The handles are repositioned on every redraw, so they follow edits and drags of the
    // selection.
    PlaceHandles(SelectionHandles(selection_));
}

void TFormMaptool::Timer1Timer()
{
    // Ticks do nothing while no selection exists.
    if (!selectionPresent_) return;
    blinkPhase_ = !blinkPhase_;
    DrawSelectionFrame();
}

void TFormMaptool::node1MouseMove(QFrame *sender, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                                  QPoint inside, QPoint grab)
{
    if (!(buttons & Qt::LeftButton)) return;
    // A sender not among the handles gives index kHandleCount and is ignored.
    const int handle = int(std::find(nodes.begin(), nodes.end(), sender) - nodes.begin());
    if (handle >= kHandleCount) return;
    // Keeps the grabbed point under the pointer: grabbed at (3,3), pointer now at (8,5) inside the
    // frame, the handle moves by (5,2).
    QPoint place = sender->pos() + (inside - grab);
    if (selectionPresent_) {
        // Edge midpoints move along one axis only: 4 and 5 keep their x, 6 and 7 their y.
        if (handle == 4 || handle == 5) place.setX(sender->x());
        if (handle == 6 || handle == 7) place.setY(sender->y());
        // A selection takes precedence over skew; the handle's centre sets the new edge or corner.
        selection_ = DragSelectionHandle(selection_, handle, HandleCentre(place));
        DrawSelectionFrame();
        return;
    }
    // Without a selection, drags do anything only in perspective mode; Shift is passed to
    // DragSkewHandle.
    if (!skewRunning_) return;
    HandlePlaces places = CurrentHandlePlaces();
    DragSkewHandle(places, handle, place, modifiers & Qt::ShiftModifier);
    PlaceHandles(places);
    DrawSkewPreview();
    update();
}

// --- undo ---------------------------------------------------------------------------

void TFormMaptool::PushMaptoolSnapshot()
{
    // With no picture there is nothing to store, and Undo stays as it is.
    if (picture_.isNull()) return;
    if (!snapshots_.Push(picture_)) return;
    // Undo is enabled only when Push reports that the snapshot was stored.
    SButtonUndo->setEnabled(true);
}

void TFormMaptool::SButtonUndoClick()
{
    // The restored picture may differ in size, so the whole view is reset; Undo is disabled once
    // the history is empty.
    if (!snapshots_.Empty()) {
        std::optional<QImage> previous = snapshots_.Pop();
        if (!previous) return;
        picture_ = *previous;
        ResetMaptoolView();
    }
    if (snapshots_.Empty()) SButtonUndo->setEnabled(false);
}

// --- files ------------------------------------------------------------------------------

void TFormMaptool::SButtonImageFileClick()
{
    FileDialogRequest request;
    // Only .jpg and .bmp files are offered.
    request.filter = QStringLiteral("选择文件 (*.jpg);;选择文件 (*.bmp)");
    const QString path = prompts().ChooseFile(request);
    if (path.isEmpty()) return;
    const QString extension = QFileInfo(path).suffix().toLower();
    QImage picture;
    // Any other suffix leaves the picture null and ends in the error message.
    if (extension == QLatin1String("bmp"))
        picture = ToScenePicture(LoadPicture(path, "BMP"));
    else if (extension == QLatin1String("jpg"))
        picture = ToScenePicture(LoadPicture(path, "JPG"));
    if (picture.isNull()) {
        ShowMessage(QStringLiteral("图片文件打不开：%1").arg(path));
        return;
    }
    picture_ = picture;
    ResetMaptoolView();
    // Loading a file starts a fresh undo history.
    snapshots_.Clear();
}

void TFormMaptool::SButtonSaveClick()
{
    if (picture_.isNull()) return;
    FileDialogRequest request;
    request.save = true;
    request.filter = QStringLiteral("选择文件 (*.jpg)");
    request.defaultSuffix = QStringLiteral("jpg");
    // The JPEG save asks nothing before overwriting, unlike the model save below.
    request.confirmOverwrite = false;
    const QString path = prompts().ChooseFile(request);
    if (path.isEmpty()) return;
    if (!SaveJpeg(picture_, path)) ShowMessage(QStringLiteral("写文件失败。"));
}

void TFormMaptool::SpeedButtonModelClick()
{
    if (picture_.isNull()) return;
    FileDialogRequest request;
    request.save = true;
    request.filter = QStringLiteral("家居雅筑2D模型文件 (*.c2d)");
    request.defaultSuffix = QStringLiteral("c2d");
    const QString path = ChooseFileAskingToReplace(request);
    if (!path.isEmpty()) SaveMaptoolModel(path);
}

bool TFormMaptool::SaveMaptoolModel(const QString &path)
{
    // The model name is the file's base name cut to one byte fewer than kRegionNameBytes in GBK;
    // copy() gives the region its own pixel data.
    RegionPtr region = MakePictureRegion(picture_.copy(), CutToGbkBytes(FileBaseName(path), kRegionNameBytes - 1));
    return WriteRegionAsModel(*region, path);
}

// Accepts with result 1 through done, so it obeys FormCloseQuery like a close.
void TFormMaptool::SpeedButtonOKClick() { done(1); }

// --- picture commands ----------------------------------------------------------------

void TFormMaptool::SButtonCutClick()
{
    if (picture_.isNull()) return;
    // Crops only when a selection exists; either way the view is reset, clearing the selection.
    const std::optional<PixelRect> crop = selectionPresent_ ? CropRectOfSelection(view_, selection_) : std::nullopt;
    if (!crop) {
        ShowMessage(kMaptoolNoSelection);
    } else {
        PushMaptoolSnapshot();
        picture_ = CropBitmap(picture_, crop->x, crop->y, crop->width, crop->height);
    }
    ResetMaptoolView();
}

void TFormMaptool::SButtonSizeClick()
{
    if (picture_.isNull()) return;
    // The size dialog gets the current ratio for proportional edits; a non-null picture has a
    // nonzero height.
    FormImageSize->AspectRatio = static_cast<float>(picture_.width()) / static_cast<float>(picture_.height());
    FormImageSize->EditWidth->setText(QString::number(picture_.width()));
    FormImageSize->EditHeight->setText(QString::number(picture_.height()));
    // Only a result of 1 goes on to resize.
    if (prompts().ShowModal(*FormImageSize) != 1) return;
    const int32_t width = StrToInt(FormImageSize->EditWidth->text());
    const int32_t height = StrToInt(FormImageSize->EditHeight->text());
    // A size rejected as too small or too large leaves no undo entry, since the snapshot is pushed
    // only after the result succeeds.
    const PictureResult result = ResizeMaptoolPicture(picture_, width, height);
    if (result.outcome == PictureOutcome::TooSmall) {
        ShowMessage(kMaptoolSizeTooSmall);
        return;
    }
    if (result.outcome == PictureOutcome::TooLarge) {
        ShowMessage(kMaptoolTooLarge);
        return;
    }
    PushMaptoolSnapshot();
    ReplacePicture(result.picture, true);
}

void TFormMaptool::SButtonRotClick()
{
    if (picture_.isNull()) return;
    PushMaptoolSnapshot();
    // A quarter turn swaps width and height, so the view is reset.
    ReplacePicture(RotateBitmap90(picture_), true);
}

void TFormMaptool::TileCommand(TileCopy kind)
{
    if (picture_.isNull()) return;
    PushMaptoolSnapshot();
    // Tile and mirror copies change the picture size, so the view is reset.
    ReplacePicture(TileCopyPicture(picture_, kind), true);
}

void TFormMaptool::SButtonLeftClick() { TileCommand(TileCopy::MirrorLeft); }
void TFormMaptool::SButtonRightClick() { TileCommand(TileCopy::MirrorRight); }
void TFormMaptool::SButtonUpClick() { TileCommand(TileCopy::MirrorUp); }
void TFormMaptool::SButtonUnderClick() { TileCommand(TileCopy::MirrorDown); }
void TFormMaptool::SButtonRcopyClick() { TileCommand(TileCopy::CopyRight); }
void TFormMaptool::SButtonDcopyClick() { TileCommand(TileCopy::CopyDown); }
void TFormMaptool::SButtonMRcopyClick() { TileCommand(TileCopy::MirrorCopyRight); }
void TFormMaptool::SButtonMDcopyClick() { TileCommand(TileCopy::MirrorCopyDown); }

void TFormMaptool::SpeedButtonLightClick()
{
    if (picture_.isNull()) return;
    PushMaptoolSnapshot();
    // Lighting keeps the size, so selection and handles stay.
    ReplacePicture(EqualizeLighting(picture_), false);
}

void TFormMaptool::SButtonEdgeClick()
{
    if (picture_.isNull()) return;
    const QColor colour = prompts().ChooseColor(Qt::black);
    // An invalid colour means the choice was cancelled; the picture is untouched and no snapshot
    // is taken.
    if (!colour.isValid()) return;
    PushMaptoolSnapshot();
    // The stroke width is the slider value, 1 to 10.
    ReplacePicture(StrokePictureEdge(picture_, colour, TrackBarThick->value()), false);
}

// --- perspective correction ----------------------------------------------------------

void TFormMaptool::ShowCorrectionButtons(bool shown)
{
    // OK and Esc replace Undo and Save in their shared cells while perspective mode runs.
    BitBtnOk->setVisible(shown);
    BitBtnEsc->setVisible(shown);
    SButtonUndo->setVisible(!shown);
    SButtonSave->setVisible(!shown);
}

void TFormMaptool::SButtonSkewClick()
{
    // Unchecking the Skew button cancels, restoring the picture from backup_.
    if (!SButtonSkew->isChecked()) {
        CancelCorrection();
        return;
    }
    if (picture_.isNull()) {
        SButtonSkew->setChecked(false);
        return;
    }
    // Clears any selection and unchecks select mode before handles are placed for skewing.
    RefreshMaptoolView();
    setFocus();
    // The snapshot lets Undo revert an applied correction; backup_ restores the picture on cancel.
    PushMaptoolSnapshot();
    backup_ = picture_;
    skewRunning_ = true;
    PlaceHandles(SkewHandlesForPicture(view_.picture));
    DrawSkewPreview();
    // Commands stay disabled until EndCorrection's reset re-enables them.
    for (QToolButton *b : commandList) b->setEnabled(false);
    ShowCorrectionButtons(true);
    SetMaptoolHint(kHintSkew);
}

void TFormMaptool::DrawSkewPreview()
{
    overlay_.fill(Qt::transparent);
    QPainter painter(&overlay_);
    painter.setPen(QPen(QColor(255, 0, 255), 1, Qt::SolidLine));
    const HandlePlaces places = CurrentHandlePlaces();
    // Joins the centres of the four corner handles in order 0-1, 1-2, 2-3, 3-0, closing the quad.
    for (int i = 0; i < 4; ++i) painter.drawLine(HandleCentre(places[i]), HandleCentre(places[(i + 1) % 4]));
    painter.end();
    ImageDraw->update();
}

int TFormMaptool::ShowMaptoolProgress(double fraction)
{
    // Fraction 0.457 truncates to 45 on the 0 to 100 bar.
    ProgressBar1->setValue(Trunc(fraction * 100));
    return 0;
}

void TFormMaptool::EndCorrection()
{
    // Cleared before the reset and before any message, so FormCloseQuery allows closing again.
    skewRunning_ = false;
    ResetMaptoolView();
    ShowCorrectionButtons(false);
}

void TFormMaptool::ApplyCorrection()
{
    if (!skewRunning_) return;
    // The handle places in view coordinates are turned into a quad in picture coordinates using
    // view_.
    const std::array<QPoint, 4> quad = SkewQuadInPicture(view_, CurrentHandlePlaces());
    const PictureResult result =
        CorrectPerspective(picture_, quad, [this](double fraction) { return ShowMaptoolProgress(fraction); });
    // On any other outcome the picture stays as it was before the correction.
    if (result.outcome == PictureOutcome::Done) picture_ = result.picture;
    // The mode ends before any message, so the window can close again.
    EndCorrection();
    if (result.outcome == PictureOutcome::TooLarge)
        ShowMessage(kMaptoolTooLarge);
    else if (result.outcome == PictureOutcome::CopyFailed)
        ShowMessage(QStringLiteral("这四个角点围不成可校正的区域，图像没有改变。"));
}

void TFormMaptool::CancelCorrection()
{
    if (!skewRunning_) return;
    // The snapshot pushed on entering the mode remains in the undo history after a cancel.
    picture_ = backup_;
    EndCorrection();
}

void TFormMaptool::BitBtnOkClick() { ApplyCorrection(); }
void TFormMaptool::BitBtnEscClick() { CancelCorrection(); }

}  // namespace tav

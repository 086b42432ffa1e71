/*
 * Lets the user build a perspective mesh over a picture in a maximised dialog that has two modes,
 * chosen by two toggle buttons. In divide mode, a press on the panel's frame outside the overlay
 * area starts a drag that drops a row or column line into grid; these lines are drawn dotted on
 * ImageGrid. In edit mode, numbered handles stand at grid.EditedGrid's points, and dragging one
 * writes its new place back while ImageDraw joins neighbouring nodes. Lines and points are kept in
 * picture pixels and converted through ImageMat's shown size, so zooming only redraws. Either lay
 * button closes with Accepted once grid is ready, and FastLaying records which one was pressed.
 */
#include "render/form_mesh.h"
#include "platform/guarded_connect.h"

#include "platform/dialog_buttons.h"
#include "platform/errors.h"
#include "platform/prompts.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tav {

namespace {

const QColor kQuadColour(0xFF, 0x00, 0xFF);

}  // namespace

// A transparent picture over the working area, on which lines are drawn in
// the quad colour; cleared means wholly transparent.
class MeshOverlay : public QWidget {
public:
    // No system background is painted, so the transparent parts of the picture show the widgets
    // beneath.
    explicit MeshOverlay(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_NoSystemBackground); }
    void Clear()
    {
        // At least 1×1, so the painter in Line always has an image even before the overlay has a
        // size; the old drawing is discarded at the new size.
        picture = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        update();
    }
    void Line(QPoint a, QPoint b, Qt::PenStyle style)
    {
        // Lines accumulate in the picture until the next Clear; update only schedules a repaint.
        QPainter painter(&picture);
        painter.setPen(QPen(kQuadColour, 1, style));
        painter.drawLine(a, b);
        update();
    }
    QImage picture;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, picture);
    }
};

TFormMesh::TFormMesh(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormMesh"));
    setWindowTitle(QStringLiteral("透视网格设置"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowState(Qt::WindowMaximized);
    resize(800, 600);

    auto *frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(5);
    frame->setAutoFillBackground(true);
    frame->setBackgroundRole(QPalette::Dark);
    // Tracking lets moves without a pressed button reach the filter, which sets the split cursors
    // over the frame.
    frame->setMouseTracking(true);
    PanelImage = frame;
    PanelImage->setObjectName(QStringLiteral("PanelImage"));
    ImageMat = new QLabel(PanelImage);
    ImageMat->setObjectName(QStringLiteral("ImageMat"));
    ImageMat->setScaledContents(true);
    // Picture and divider overlay let the mouse through, so presses over them land on ImageDraw,
    // which was created later and lies above them, or on the panel.
    ImageMat->setAttribute(Qt::WA_TransparentForMouseEvents);
    ImageGrid = new MeshOverlay(PanelImage);
    ImageGrid->setObjectName(QStringLiteral("ImageGrid"));
    ImageGrid->setAttribute(Qt::WA_TransparentForMouseEvents);
    ImageDraw = new MeshOverlay(PanelImage);
    ImageDraw->setObjectName(QStringLiteral("ImageDraw"));

    PopupMenu1 = new QMenu(this);
    NDelNode = PopupMenu1->addAction(QStringLiteral("删除节点"));
    NDelLineX = PopupMenu1->addAction(QStringLiteral("删除行"));
    NDelLineY = PopupMenu1->addAction(QStringLiteral("删除列"));
    ConnectGuarded(NDelNode, &QAction::triggered, this, &TFormMesh::NDelNodeClick);
    ConnectGuarded(NDelLineX, &QAction::triggered, this, &TFormMesh::NDelLineXClick);
    ConnectGuarded(NDelLineY, &QAction::triggered, this, &TFormMesh::NDelLineYClick);

    QFont small = font();
    small.setPixelSize(7);
    NodeHandles.reserve(kNodeCount);
    // All kNodeCount handles are made up front and hidden; a mesh shows at most that many nodes,
    // labelled from 1.
    for (int i = 0; i < kNodeCount; ++i) {
        auto *node = new QLabel(QString::number(i + 1), PanelImage);
        node->setFixedSize(kNodeSize, kNodeSize);
        node->setFrameStyle(QFrame::Box | QFrame::Plain);
        node->setAlignment(Qt::AlignCenter);
        node->setFont(small);
        node->setAutoFillBackground(true);
        node->setCursor(Qt::SizeAllCursor);
        node->hide();
        node->installEventFilter(this);
        NodeHandles.push_back(node);
    }

    PanelBar = new QFrame(PanelImage);
    PanelBar->setObjectName(QStringLiteral("PanelBar"));
    static_cast<QFrame *>(PanelBar)->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PanelBar->setAutoFillBackground(true);
    auto *bar = new QHBoxLayout(PanelBar);
    bar->setContentsMargins(8, 4, 4, 4);
    SButtonDevide = new QToolButton(PanelBar);
    SButtonDevide->setText(QStringLiteral("网格细分"));
    SButtonDevide->setCheckable(true);
    SButtonDevide->setChecked(true);
    SButtonEdit = new QToolButton(PanelBar);
    SButtonEdit->setText(QStringLiteral("透视编辑"));
    SButtonEdit->setCheckable(true);
    BitBtnZoomOut = new QPushButton(QStringLiteral("缩小"), PanelBar);
    BitBtnZoomIn = new QPushButton(QStringLiteral("放大"), PanelBar);
    BitBtnZoom = new QPushButton(QStringLiteral("原始"), PanelBar);
    BitBtnOk = new QPushButton(QStringLiteral("精细铺"), PanelBar);
    BitBtnFast = new QPushButton(QStringLiteral("快速铺"), PanelBar);
    for (QWidget *w : std::initializer_list<QWidget *>{SButtonDevide, SButtonEdit, BitBtnZoomOut, BitBtnZoomIn,
                                                       BitBtnZoom, BitBtnOk, BitBtnFast})
        bar->addWidget(w);
    SetDialogDefaultButton(*this, nullptr);
    PanelBar->adjustSize();
    PanelBar->move(20, 20);
    PanelBar->installEventFilter(this);

    StatusBarImg = new QStatusBar(this);
    StatusBarImg->setSizeGripEnabled(false);
    const QString texts[3] = {QStringLiteral("缩放倍数"), QStringLiteral("图像大小"),
                              QStringLiteral("操作提示:请选择操作命令")};
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(texts[i], StatusBarImg);
        StatusBarImg->addWidget(StatusPanels[i], i == 2 ? 1 : 0);
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(PanelImage, 1);
    column->addWidget(StatusBarImg);

    PanelImage->installEventFilter(this);
    ImageDraw->installEventFilter(this);
    // The two mode buttons: at most one is down, both may be up.
    connect(SButtonDevide, &QToolButton::clicked, this, [this] {
        if (SButtonDevide->isChecked()) SButtonEdit->setChecked(false);
        RunGuarded([this] { SButtonDevideClick(); });
    });
    connect(SButtonEdit, &QToolButton::clicked, this, [this] {
        if (SButtonEdit->isChecked()) SButtonDevide->setChecked(false);
        RunGuarded([this] { SButtonEditClick(); });
    });
    ConnectGuarded(BitBtnZoomOut, &QPushButton::clicked, this, &TFormMesh::BitBtnZoomOutClick);
    ConnectGuarded(BitBtnZoomIn, &QPushButton::clicked, this, &TFormMesh::BitBtnZoomInClick);
    ConnectGuarded(BitBtnZoom, &QPushButton::clicked, this, &TFormMesh::BitBtnZoomClick);
    // Both lay buttons share one handler, which tells them apart by the button passed in.
    for (QPushButton *b : {BitBtnOk, BitBtnFast})
        connect(b, &QPushButton::clicked, this, [this, b] { RunGuarded([&] { BitBtnOkClick(b); }); });
}

TFormMesh::~TFormMesh() = default;

void TFormMesh::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

bool TFormMesh::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    const bool mouse =
        type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
    // The overlays follow the panel's contents and are reallocated at the new size, which wipes
    // their drawing. Dividers are therefore drawn again, and in edit mode so are the mesh lines,
    // while the handles keep their places.
    if (watched == PanelImage && type == QEvent::Resize) {
        for (MeshOverlay *overlay : {ImageGrid, ImageDraw}) {
            overlay->setGeometry(PanelImage->contentsRect());
            overlay->Clear();
        }
        RunGuarded([this] {
            if (!MeshPicture.isNull() && !grid.RowLines.empty()) DrawDividerLines();
            if (SButtonEdit->isChecked()) PlaceMeshNodes(false);
        });
        return false;
    }
    if (!mouse) return QDialog::eventFilter(watched, event);
    const auto *m = static_cast<QMouseEvent *>(event);
    const QPoint at = m->position().toPoint();
    if (watched == PanelImage) {
        RunGuarded([&] {
            if (type == QEvent::MouseButtonPress)
                PanelImageMouseDown(m->button(), at);
            else if (type == QEvent::MouseMove)
                PanelImageMouseMove(m->buttons(), at);
            else
                PanelImageMouseUp(at);
        });
        return true;
    }
    if (watched == ImageDraw) {
        if (type == QEvent::MouseButtonRelease) RunGuarded([this] { ImageDrawMouseUp(); });
        // Press and release stop at the overlay while moves go on through it; a release here ends
        // a drag without dropping a line.
        return type != QEvent::MouseMove;
    }
    if (watched == PanelBar) {
        if (type == QEvent::MouseMove) RunGuarded([&] { PanelBarMouseMove(m->buttons(), at); });
        return false;
    }
    if (IndexOfNode(watched) >= 0) {
        auto *node = static_cast<QWidget *>(watched);
        RunGuarded([&] {
            if (type == QEvent::MouseButtonPress) {
                // A right press records the node for the menu before the menu pops up at the
                // cursor.
                node1MouseDown(node, m->button());
                if (m->button() == Qt::RightButton) PopupMenu1->popup(m->globalPosition().toPoint());
            } else if (type == QEvent::MouseMove) {
                node1MouseMove(node, m->buttons(), at);
            } else {
                node1MouseUp();
            }
        });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// --- picture and overlays ------------------------------------------------------------

QSize TFormMesh::ShownSize() const { return ImageMat->size(); }

// Display points are relative to ImageMat's top-left and scale with its shown size against the
// picture's size.
QPoint TFormMesh::DisplayToPicturePoint(QPoint p) const
{
    return tav::DisplayToPicturePoint(p, ShownSize(), MeshPicture.size());
}

QPoint TFormMesh::PictureToDisplayPoint(QPoint p) const
{
    return tav::PictureToDisplayPoint(p, ShownSize(), MeshPicture.size());
}

void TFormMesh::CentreImageMat()
{
    const QRect client = PanelImage->contentsRect();
    // Centred in the panel's contents, so a larger picture gets negative offsets; for example,
    // contents starting at 5 and 800 wide with a shown width of 600 put the left edge at 5 + 100 =
    // 105.
    ImageMat->move(client.left() + (client.width() - ImageMat->width()) / 2,
                   client.top() + (client.height() - ImageMat->height()) / 2);
}

void TFormMesh::ShowPictureAt(QSize size)
{
    // The picture is handed over anew at every opening.
    const qint64 key = MeshPicture.cacheKey();
    // The pixmap is rebuilt only when MeshPicture's cache key differs from the key stored on
    // ImageMat, so zooming the same picture reuses it, and the scaled contents stretch it to the
    // new size.
    if (ImageMat->property("pictureKey").toLongLong() != key) {
        ImageMat->setPixmap(QPixmap::fromImage(MeshPicture));
        ImageMat->setProperty("pictureKey", key);
    }
    ImageMat->resize(size);
    CentreImageMat();
    ImageMat->show();
}

void TFormMesh::ShowMeshHint(const QString &text) { StatusPanels[2]->setText(text); }

void TFormMesh::DrawDividerLines()
{
    ImageGrid->Clear();
    if (MeshPicture.isNull() || ImageMat->width() <= 0) return;
    // One scale, taken from the widths, serves both directions: a 2000-pixel-wide picture shown
    // 1000 wide gives 0.5, so a row line at 300 is drawn at 150.
    const double k = double(ImageMat->width()) / MeshPicture.width();
    // Lines are drawn in ImageGrid's coordinates, hence the offset from ImageMat's place.
    const QPoint shift = ImageMat->pos() - ImageGrid->pos();
    const int w = ImageMat->width(), h = ImageMat->height();
    for (const int y : grid.RowLines) {
        const int at = int(y * k);
        ImageGrid->Line(QPoint(0, at) + shift, QPoint(w, at) + shift, Qt::DotLine);
    }
    for (const int x : grid.ColumnLines) {
        const int at = int(x * k);
        ImageGrid->Line(QPoint(at, 0) + shift, QPoint(at, h) + shift, Qt::DotLine);
    }
}

QPoint TFormMesh::NodeCentre(int node) const
{
    const QWidget *n = NodeHandles[size_t(node)];
    return QPoint(n->x() + n->width() / 2, n->y() + n->height() / 2);
}

void TFormMesh::PlaceMeshNodes(bool place)
{
    // Points beyond the handle count get no handle and no mesh lines.
    const int count = std::min<int>(int(grid.EditedGrid.size()), kNodeCount);
    // With place set, the handles move to the stored points; without it they stay put and only the
    // lines between them are redrawn.
    if (place) {
        for (QLabel *node : NodeHandles) node->hide();
        for (int i = 0; i < count; ++i) {
            const QPoint p = PictureToDisplayPoint(grid.EditedGrid[size_t(i)]) + ImageMat->pos();
            QLabel *node = NodeHandles[size_t(i)];
            node->move(p.x() - node->width() / 2, p.y() - node->height() / 2);
            node->show();
            node->raise();
        }
        // Raised after the handles so the bar stays on top.
        PanelBar->raise();
    }
    ImageDraw->Clear();
    const int columns = grid.Columns(), rows = grid.Rows();
    // Handle centres are panel coordinates; the shift maps them into ImageDraw.
    const QPoint shift = -ImageDraw->pos();
    const auto join = [&](int a, int b) {
        if (a < count && b < count) ImageDraw->Line(NodeCentre(a) + shift, NodeCentre(b) + shift, Qt::SolidLine);
    };
    // Nodes are indexed row by row: with 3 columns, index 4 (label 5) is row 1, column 1, joined
    // to 3 and 5 across and to 1 and 7 down.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c) join(r * columns + c, r * columns + c + 1);
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r + 1 < rows; ++r) join(r * columns + c, (r + 1) * columns + c);
}

void TFormMesh::ResetMeshGrid()
{
    for (QLabel *node : NodeHandles) node->hide();
    // The grid is emptied before the picture check, so with no picture no earlier lines or points
    // survive; with one, it is reset again to the picture's size.
    grid.Reset(QSize());
    ImageDraw->Clear();
    ImageGrid->Clear();
    if (MeshPicture.isNull()) {
        ImageMat->hide();
        return;
    }
    ShowPictureAt(MeshPicture.size());
    grid.Reset(MeshPicture.size());
    DrawDividerLines();
}

int TFormMesh::IndexOfNode(const QObject *control) const
{
    // A linear search; any other object, a null one included, gives -1.
    for (size_t i = 0; i < NodeHandles.size(); ++i)
        if (NodeHandles[i] == control) return int(i);
    return -1;
}

// --- showing and the modes --------------------------------------------------------------

void TFormMesh::FormShow()
{
    for (MeshOverlay *overlay : {ImageGrid, ImageDraw}) overlay->setGeometry(PanelImage->contentsRect());
    // With MeshLoaded at 0 the dialog starts in divide mode on a fresh grid; otherwise it opens in
    // edit mode on the existing grid, with the picture at its own size.
    if (MeshLoaded == 0) {
        ResetMeshGrid();
        SButtonDevide->setChecked(true);
        SButtonEdit->setChecked(false);
        ShowMeshHint(kMeshHintDivide);
        return;
    }
    SButtonDevide->setChecked(false);
    SButtonEdit->setChecked(true);
    ImageGrid->Clear();
    // Without a picture of this region, none of an earlier one stays shown.
    if (MeshPicture.isNull())
        ImageMat->hide();
    else
        ShowPictureAt(MeshPicture.size());
    DrawDividerLines();
    SButtonEditClick();
}

void TFormMesh::SButtonDevideClick()
{
    // Runs on every click of the button, unchecking included; only a Yes clears the grid, but
    // handles and mesh lines are hidden either way.
    if (prompts().Ask(kMeshClearQuestion, kPromptCaption, Buttons::YesNo, Icon::Question) == Answer::Yes)
        ResetMeshGrid();
    for (QLabel *node : NodeHandles) node->hide();
    ImageDraw->Clear();
    if (SButtonDevide->isChecked()) ShowMeshHint(kMeshHintDivide);
}

void TFormMesh::SButtonEditClick()
{
    // Runs on each click of the edit button, release included, and places the handles from the
    // grid's points anew.
    grid.BeginPerspectiveEdit();
    PlaceMeshNodes(true);
    PanelImage->update();
    ShowMeshHint(kMeshHintEdit);
}

// --- dividers ---------------------------------------------------------------------------------

void TFormMesh::PanelImageMouseDown(Qt::MouseButton button, QPoint at)
{
    // Where the press falls against ImageDraw's rectangle picks the line: beside it gives a column
    // line, above or below gives a row line. In a corner both flags are set and the release drops
    // a row line; a press inside the rectangle sets neither.
    if (button != Qt::LeftButton || !SButtonDevide->isChecked()) return;
    const QRect draw = ImageDraw->geometry();
    DraggingColumnLine = at.x() < draw.left() || at.x() > draw.right();
    DraggingRowLine = at.y() < draw.top() || at.y() > draw.bottom();
}

void TFormMesh::PanelImageMouseMove(Qt::MouseButtons held, QPoint at)
{
    if (!SButtonDevide->isChecked()) {
        PanelImage->setCursor(Qt::ArrowCursor);
        return;
    }
    const QRect draw = ImageDraw->geometry();
    if (at.x() < draw.left() || at.x() > draw.right())
        PanelImage->setCursor(Qt::SplitHCursor);
    else if (at.y() < draw.top() || at.y() > draw.bottom())
        PanelImage->setCursor(Qt::SplitVCursor);
    if (!(held & Qt::LeftButton)) return;
    const QPoint p = at - ImageDraw->pos();
    if (DraggingRowLine) {
        ImageDraw->Clear();
        ImageDraw->Line(QPoint(0, p.y()), QPoint(ImageDraw->width(), p.y()), Qt::DotLine);
    } else if (DraggingColumnLine) {
        ImageDraw->Clear();
        ImageDraw->Line(QPoint(p.x(), 0), QPoint(p.x(), ImageDraw->height()), Qt::DotLine);
    }
}

void TFormMesh::DropLine(bool row, QPoint at)
{
    ImageDraw->Clear();
    const std::vector<int> &lines = row ? grid.RowLines : grid.ColumnLines;
    // At the limit nothing is added, and the message ends with the limit's number.
    if (int(lines.size()) >= kMaxMeshLines) {
        ShowMessage((row ? kTooManyRowLines : kTooManyColumnLines) + QString::number(kMaxMeshLines));
        return;
    }
    const QPoint onPicture = at - ImageMat->pos();
    // Only the line's own axis is converted; the other coordinate is set to 0.
    const QPoint p = DisplayToPicturePoint(row ? QPoint(0, onPicture.y()) : QPoint(onPicture.x(), 0));
    const LineDrop drop = row ? grid.AddRowLine(p.y(), MeshPicture.size()) : grid.AddColumnLine(p.x(), MeshPicture.size());
    // Dividers are redrawn only when the grid reports Added; otherwise only the preview is gone.
    if (drop == LineDrop::Added) DrawDividerLines();
}

void TFormMesh::PanelImageMouseUp(QPoint at)
{
    if (!SButtonDevide->isChecked()) return;
    if (DraggingRowLine)
        DropLine(true, at);
    else if (DraggingColumnLine)
        DropLine(false, at);
    else
        return;
    // Flags are cleared only after a drop; a release with neither set returns before this.
    DraggingRowLine = DraggingColumnLine = false;
}

void TFormMesh::ImageDrawMouseUp() { DraggingRowLine = DraggingColumnLine = false; }

void TFormMesh::PanelBarMouseMove(Qt::MouseButtons held, QPoint at)
{
    // at is the cursor within the bar, so each move puts the bar's top-left under the cursor: a
    // bar at (20,20) with the cursor at (30,10) inside it moves to (50,30).
    if (held & Qt::LeftButton) PanelBar->move(PanelBar->pos() + at);
}

// --- nodes --------------------------------------------------------------------------------------

void TFormMesh::node1MouseDown(QWidget *node, Qt::MouseButton button)
{
    // A right press only records the node for the menu; a left press starts a drag.
    if (button == Qt::RightButton) MenuNode = qobject_cast<QLabel *>(node);
    if (button == Qt::LeftButton) DraggingNode = true;
}

void TFormMesh::node1MouseMove(QWidget *node, Qt::MouseButtons held, QPoint at)
{
    if (!(held & Qt::LeftButton)) return;
    const int i = IndexOfNode(node);
    if (i < 0) return;
    // As with the bar, the handle's top-left jumps to the cursor; its centre, not the cursor,
    // becomes the node's stored point, in picture pixels.
    node->move(node->pos() + at);
    const QPoint onPicture = NodeCentre(i) - ImageMat->pos();
    if (size_t(i) < grid.EditedGrid.size()) grid.EditedGrid[size_t(i)] = DisplayToPicturePoint(onPicture);
    PlaceMeshNodes(false);
}

void TFormMesh::node1MouseUp()
{
    if (DraggingNode) PlaceMeshNodes(false);
    DraggingNode = false;
}

void TFormMesh::RemoveLines(bool row, bool column)
{
    // MenuNode is the handle last right-pressed; with none, nothing is removed.
    const int i = IndexOfNode(MenuNode);
    if (i < 0) return;
    // The menu entries differ only in these flags: NDelNode passes both, while the row and column
    // entries pass one each.
    grid.RemoveNodeLines(i, row, column);
    DrawDividerLines();
    PlaceMeshNodes(true);
}

void TFormMesh::NDelNodeClick() { RemoveLines(true, true); }
void TFormMesh::NDelLineXClick() { RemoveLines(true, false); }
void TFormMesh::NDelLineYClick() { RemoveLines(false, true); }

// --- zoom and accepting ----------------------------------------------------------------------------

void TFormMesh::Zoomed(QSize size)
{
    // Without a picture the zoom buttons do nothing.
    if (MeshPicture.isNull()) return;
    ShowPictureAt(size);
    DrawDividerLines();
    // Shown positions change with the zoom, so handles are placed again from their stored points.
    if (SButtonEdit->isChecked()) PlaceMeshNodes(true);
}

void TFormMesh::BitBtnZoomOutClick() { Zoomed(ZoomedPictureSize(ShownSize(), MeshPicture.size(), 0.9)); }
void TFormMesh::BitBtnZoomInClick() { Zoomed(ZoomedPictureSize(ShownSize(), MeshPicture.size(), 1.1)); }
void TFormMesh::BitBtnZoomClick() { Zoomed(MeshPicture.size()); }

void TFormMesh::BitBtnOkClick(QObject *sender)
{
    if (!SButtonEdit->isChecked()) {
        ShowMessage(kMeshEditFirst);
        return;
    }
    // Set before the readiness check, so a refused press still leaves it naming the last button
    // pressed.
    FastLaying = sender == BitBtnFast;
    // Accepted closes the dialog; a grid that is not ready leaves it open with a message.
    if (grid.ReadyToAccept())
        done(QDialog::Accepted);
    else
        ShowMessage(kMeshDataWrong);
}

}  // namespace tav

// Outline drawing on the picture area: the outlining switch, the clicks that
// add points and close contours, the region-settings dialog that turns the
// outline into a region, the selection click, the laying band and panning.
#include "forge/form_main.h"
#include "platform/guarded_connect.h"

#include "forge/document_links.h"
#include "forge/form_main_product.h"
#include "forge/form_trans.h"
#include "forge/outline_region.h"
#include "render/picture_image.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/prompts.h"
#include "platform/user_change.h"
#include "platform/gbk.h"
#include "platform/program_folder.h"
#include "placement/product_drops.h"
#include "render/material_laying.h"
#include "render/model_insertion.h"
#include "render/renderer.h"
#include "render/warps.h"
#include "scene/bitmap_ops.h"
#include "scene/region_hits.h"
#include "scene/region_ops.h"
#include "scene/text_helpers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace tav {

namespace {

const QString kHintOutlining = QStringLiteral("提示：点击鼠标左键在图中绘制区域边线");
const QString kHintAdjustQuad = QStringLiteral("提示：拖动区域四个角点，调整透视");
const QString kOutsidePicture = QStringLiteral("请在图上勾勒！");
const QString kContinueQuestion = QStringLiteral("选择'是'继续描边，选择'否'结束生成区域。");

// The boxes show the pointer's view point over the zoom to 15 significant
// digits (Image1MouseMove). The longest such text is a fraction of a pixel
// before the picture's left or top edge, met while a drag runs past it and
// the zoom is above 100 %: "-0." and 15 digits.
int CoordinateBoxWidth(const QLineEdit &box)
{
    const QFontMetrics metrics = box.fontMetrics();
    // The widest digit in the box's own font is found, so 15 copies of it fit any 15 digits the
    // box can show.
    QChar widest = QLatin1Char('0');
    for (char c = '1'; c <= '9'; ++c)
        if (metrics.horizontalAdvance(QLatin1Char(c)) > metrics.horizontalAdvance(widest)) widest = QLatin1Char(c);
    const int text = metrics.horizontalAdvance(QStringLiteral("-0.") + QString(15, widest));
    // As the box lays its text out: two pixels a side, its text margins, and
    // the cursor after the last digit with a pixel before it.
    const QMargins margins = box.textMargins();
    // Example: a text 120 px wide with zero text margins and a 1 px cursor gives 120 + 4 + 0 + 1 +
    // 1 = 126 px inside the frame.
    const int inner = text + 2 * 2 + margins.left() + margins.right() + 1 +
                      box.style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, &box);
    QStyleOptionFrame option;
    option.initFrom(&box);
    // A frameless box gets a frame width of 0. The style then adds its own frame and padding to
    // the inner size.
    option.lineWidth = box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
    option.state |= QStyle::State_Sunken;
    return box.style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, metrics.height()), &box).width();
}

}  // namespace

// False until BuildOutlineTools has created the button.
bool TFormMain::OutlineDrawing() const { return SpeedButtonStart && SpeedButtonStart->isChecked(); }

void TFormMain::BuildOutlineTools()
{
    // The hint stands above the picture.
    if (auto *bottom = PanelHelp->parentWidget(); bottom && bottom->layout()) bottom->layout()->removeWidget(PanelHelp);
    // Index 0 puts the hint first in the central widget's layout.
    static_cast<QVBoxLayout *>(centralWidget()->layout())->insertWidget(0, PanelHelp);
    if (auto *bottom = LabelPro->parentWidget(); bottom && bottom->layout()) {
        auto *row = static_cast<QHBoxLayout *>(bottom->layout());
        Edit1 = new QLineEdit(bottom);
        Edit2 = new QLineEdit(bottom);
        // The boxes go right after CheckBoxHelp, and at advances after each insert. With
        // CheckBoxHelp at 2, the order becomes "X: " at 3, Edit1 at 4, "Y: " at 5 and Edit2 at 6.
        int at = row->indexOf(CheckBoxHelp) + 1;
        for (auto [label, edit] : {std::pair{QStringLiteral("X: "), Edit1}, std::pair{QStringLiteral("Y: "), Edit2}}) {
            edit->setReadOnly(true);
            // The width is fixed before insertion, so the row never grows or shrinks as
            // coordinates change length.
            edit->setFixedWidth(CoordinateBoxWidth(*edit));
            row->insertWidget(at++, new QLabel(label, bottom));
            row->insertWidget(at++, edit);
        }
    }

    // Region tab: outlining tools above the list, the region's values below.
    auto *poly = static_cast<QVBoxLayout *>(TabSheetPoly->layout());
    auto *tools = new QHBoxLayout;
    SpeedButtonStart = new QToolButton(TabSheetPoly);
    SpeedButtonStart->setObjectName(QStringLiteral("SpeedButtonStart"));
    SpeedButtonStart->setText(QStringLiteral("开启勾边"));
    SpeedButtonStart->setCheckable(true);
    BitBtnClear = new QPushButton(QStringLiteral("清除选择"), TabSheetPoly);
    BitBtnClear->setObjectName(QStringLiteral("BitBtnClear"));
    SpeedButtonClear = new QToolButton(TabSheetPoly);
    SpeedButtonClear->setObjectName(QStringLiteral("SpeedButtonClear"));
    SpeedButtonClear->setText(QStringLiteral("取消选择"));
    tools->addWidget(SpeedButtonStart);
    tools->addWidget(BitBtnClear);
    tools->addWidget(SpeedButtonClear);
    // The tool row is inserted at 0 and the check row at 1, so both stand above the list already
    // in the tab.
    poly->insertLayout(0, tools);
    auto *checks = new QHBoxLayout;
    CheckBoxOrth = new QCheckBox(QStringLiteral("正交"), TabSheetPoly);
    CheckBoxSnap = new QCheckBox(QStringLiteral("捕捉"), TabSheetPoly);
    checks->addWidget(CheckBoxOrth);
    checks->addWidget(CheckBoxSnap);
    checks->addStretch(1);
    poly->insertLayout(1, checks);

    auto *values = new QFormLayout;
    EditEditName = new QLineEdit(TabSheetPoly);
    EditEditName->setObjectName(QStringLiteral("EditEditName"));
    EditPartW = new QLineEdit(TabSheetPoly);
    EditPartW->setObjectName(QStringLiteral("EditPartW"));
    EditPartH = new QLineEdit(TabSheetPoly);
    EditPartH->setObjectName(QStringLiteral("EditPartH"));
    // TrackBarLight and EditLighten, used just below, are taken to exist once this call returns.
    view_.MakeBrightness(TabSheetPoly);
    EditLighten->setFixedWidth(40);
    TrackBarBlur = new QSlider(Qt::Horizontal, TabSheetPoly);
    TrackBarBlur->setObjectName(QStringLiteral("TrackBarBlur"));
    // Blur runs from 0 to 50 with a tick every 10. The box beside it starts at "0" to match.
    TrackBarBlur->setRange(0, 50);
    TrackBarBlur->setTickInterval(10);
    EditBlur = new QLineEdit(QStringLiteral("0"), TabSheetPoly);
    EditBlur->setObjectName(QStringLiteral("EditBlur"));
    EditBlur->setFixedWidth(40);
    LabelBlur = new QLabel(QStringLiteral("模糊"), TabSheetPoly);
    LabelBlur->setObjectName(QStringLiteral("LabelBlur"));
    auto *light = new QHBoxLayout;
    light->addWidget(TrackBarLight);
    light->addWidget(EditLighten);
    auto *blur = new QHBoxLayout;
    blur->addWidget(TrackBarBlur);
    blur->addWidget(EditBlur);
    values->addRow(QStringLiteral("名称"), EditEditName);
    values->addRow(QStringLiteral("宽(mm)"), EditPartW);
    values->addRow(QStringLiteral("高(mm)"), EditPartH);
    values->addRow(QStringLiteral("亮度"), light);
    values->addRow(LabelBlur, blur);
    poly->addLayout(values);

    ConnectGuarded(ListBoxPoly, &QListWidget::clicked, this, &TFormMain::ListBoxPolyClick);
    ConnectGuarded(SpeedButtonStart, &QToolButton::clicked, this, &TFormMain::SpeedButtonStartClick);
    ConnectGuarded(BitBtnClear, &QPushButton::clicked, this, &TFormMain::BitBtnClearClick);
    // Both clear buttons run the same handler.
    ConnectGuarded(SpeedButtonClear, &QToolButton::clicked, this, &TFormMain::BitBtnClearClick);

    // Product panel: reflection, laying buttons and the foreground colour.
    auto *form = static_cast<QFormLayout *>(GroupBoxProduct->layout());
    // "前景色" stands beside "环境色", in the last row so far.
    QLayoutItem *ambientRow = form->rowCount() > 0 ? form->itemAt(form->rowCount() - 1, QFormLayout::SpanningRole) : nullptr;
    // itemAt with SpanningRole gives null when the last row has no spanning item. In that case, or
    // when that item is not a horizontal layout, the radio button gets a row of its own.
    auto *ambient = ambientRow ? qobject_cast<QHBoxLayout *>(ambientRow->layout()) : nullptr;
    RadioButtonFront = new QRadioButton(QStringLiteral("前景色"), GroupBoxProduct);
    RadioButtonFront->setObjectName(QStringLiteral("RadioButtonFront"));
    if (ambient)
        ambient->insertWidget(0, RadioButtonFront);
    else
        form->addRow(RadioButtonFront);
    view_.MakeReflection(GroupBoxProduct);
    EditReflect->setFixedWidth(40);
    auto *reflect = new QHBoxLayout;
    reflect->addWidget(TrackBarReflect);
    reflect->addWidget(EditReflect);
    form->addRow(LabelReflect, reflect);
    // BitBtnApply and SpeedButtonEffect are placed right after this call, so it must create them.
    view_.MakeLayingButtons(GroupBoxProduct);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnApply);
    buttons->addWidget(SpeedButtonEffect);
    form->addRow(buttons);

    // Tracking sends moves with no button held, which keeps the coordinate boxes and cursor shape
    // updated while hovering.
    Image1->setMouseTracking(true);
    // The events of the picture, the vertex handle, the swatch and the boxes
    // reach OutlineEvent through the window's filter of the application's
    // events (BuildListCommands), which sees every event of every control
    // first. A filter of a control's own would hand each of its events to the
    // handlers a second time: an orthogonal click would add its straightened
    // point and then the pointer's own.
    // The vertex handle lies in view pixels over the picture.
    nodebutton->setParent(PanelImage);
    nodebutton->setStyleSheet(QStringLiteral("background:transparent; border:1px solid red;"));
    nodebutton->setCursor(Qt::SizeAllCursor);
    nodebutton->setMouseTracking(true);
    nodebutton->hide();
    BuildSidePanel();
    BuildListCommands();
    // One dialog is created here and reused for every closed outline.
    TransForm = new TTransForm(this);
    productPanel_ = std::make_unique<FormMainProductPanel>(*this);
}

// Mouse events of the picture area, the vertex handle and the colour swatch;
// true when consumed.
bool TFormMain::OutlineEvent(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Focus on any of the six value controls runs TrackBarLightEnter. Returning false lets the
    // control still take the focus.
    if (type == QEvent::FocusIn &&
        (watched == TrackBarLight || watched == EditLighten || watched == TrackBarReflect || watched == EditReflect ||
         watched == TrackBarBlur || watched == EditBlur)) {
        RunGuarded([this] { TrackBarLightEnter(); });
        return false;
    }
    if (type == QEvent::KeyPress &&
        (watched == EditPartW || watched == EditPartH || watched == EditLighten || watched == EditBlur)) {
        auto *press = static_cast<QKeyEvent *>(event);
        QChar key;
        // Keys are turned into characters: Enter becomes '\r' and Backspace becomes 8. Other keys
        // with no printable text, such as arrows, pass untouched.
        if (press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter)
            key = QLatin1Char('\r');
        else if (press->key() == Qt::Key_Backspace)
            key = QChar(8);
        else if (!press->text().isEmpty() && press->text().at(0).isPrint())
            key = press->text().at(0);
        else
            return false;
        if (watched == EditPartW || watched == EditPartH) {
            // For the size boxes, the handler's effect on key decides below whether the press is
            // swallowed.
            RunGuarded([&] { EditPartWKeyPress(static_cast<QLineEdit *>(watched), key); });
        } else {
            // Digits and backspace; the brightness also takes a minus sign.
            const bool digit = (key >= QLatin1Char('0') && key <= QLatin1Char('9')) || key == QChar(8);
            // Example: '-' in EditBlur or Enter in EditLighten becomes null and is swallowed,
            // while '-' in EditLighten passes through.
            if (!digit && !(watched == EditLighten && key == QLatin1Char('-'))) key = QChar();
        }
        // True, so the control never sees the key, when the key was turned to null.
        return key.isNull();
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto *m = static_cast<QMouseEvent *>(event);
    // The position is in the coordinates of the watched control.
    const QPoint at = m->position().toPoint();
    if (watched == Image1) {
        RunGuarded([&] {
            if (type == QEvent::MouseButtonPress)
                Image1MouseDown(m->button(), m->buttons(), m->modifiers(), at, m->globalPosition().toPoint());
            else if (type == QEvent::MouseMove)
                Image1MouseMove(m->buttons(), m->modifiers(), at, m->globalPosition().toPoint());
            else
                Image1MouseUp(m->button(), m->modifiers(), at);
        });
        return false;  // other watchers of the picture (its context menu) see it too
    }
    if (watched == nodebutton) {
        RunGuarded([&] {
            if (type == QEvent::MouseButtonPress)
                nodeMouseDown(m->modifiers());
            else if (type == QEvent::MouseMove)
                Shape1MouseMove(m->buttons(), at);
            else
                nodebuttonMouseUp();
        });
        // Events of the vertex handle stop here, so the handle itself does nothing with them.
        return true;
    }
    if (watched == ShapeColor && type == QEvent::MouseButtonPress) {
        RunGuarded([this] { ShapeColorMouseDown(); });
        return true;
    }
    return false;
}

// --- the edit state -----------------------------------------------------------

void TFormMain::SpeedButtonStartClick()
{
    if (!SpeedButtonStart->isChecked()) {
        // Unchecking only closes input. The points drawn so far and the overlay stay.
        edit.OutlineInputClosed = true;
        return;
    }
    Image1->setCursor(Qt::CrossCursor);
    edit.OutlineInputClosed = false;
    // Starting a new outline drops the previous outline, the current region, both overlays and
    // every handle.
    ResetEditState();
    LabelHelp->setText(kHintOutlining);
}

// Always reports true.
bool TFormMain::ResetEditState()
{
    edit.ClearOutline();
    scene_.CurrentRegion.reset();
    view_.ClearOverlay(outlineOverlay, Image1);
    view_.ClearOverlay(quadOverlay, Image3);
    for (QFrame *handle : handles) handle->hide();
    nodebutton->hide();
    NodeMove->hide();
    scene_.ValueAdjusting = false;
    return true;
}

void TFormMain::BitBtnClearClick()
{
    // setChecked sends no clicked signal, so SpeedButtonStartClick does not run, and input is
    // closed by hand here.
    SpeedButtonStart->setChecked(false);
    edit.OutlineInputClosed = true;
    ResetEditState();
    ListBoxPoly->clearSelection();
    // With the index at -1, Image1MouseMove stops before any vertex hover.
    SetItemIndex(-1);
}

// --- mouse --------------------------------------------------------------------

void TFormMain::Image1MouseDown(Qt::MouseButton button, Qt::MouseButtons held, Qt::KeyboardModifiers shift,
                                QPoint view, QPoint screen)
{
    // Only presses with the left button held do anything. Shift with the left button starts a pan
    // and records the screen point.
    if (!(held & Qt::LeftButton)) return;
    if (shift & Qt::ShiftModifier) {
        Image1->setCursor(Qt::SizeAllCursor);
        panPosition = screen;
        update();
        return;
    }
    NTobeModel->setVisible(false);
    NClearBackmap->setVisible(false);
    if (OutlineDrawing()) {
        // A second outline closes input, so clicks are ignored until outlining is switched on
        // again.
        if (button != Qt::LeftButton || edit.OutlineInputClosed) return;
        // The test includes width and height themselves, which is why the point is clamped to the
        // photo below.
        if (view.x() < 0 || view.y() < 0 || view.x() > Image1->width() || view.y() > Image1->height()) {
            ShowMessage(kOutsidePicture);
            return;
        }
        QPoint v = view;
        // Orthogonal mode straightens the new point against the last one placed. The first point
        // is taken as clicked.
        if (CheckBoxOrth->isChecked() && !edit.EditPoints.empty()) v = OrthogonalPoint(v, edit.EditPoints.back(), zoom);
        // A click on the view's right or bottom edge lies one pixel past the photo.
        v = ClampToPhoto(v, scene_.background.size(), zoom);
        edit.AddOutlineClick(v, zoom);
        return;
    }

    // Outside outline drawing, any press closes outline input.
    edit.OutlineInputClosed = true;
    const bool control = shift & Qt::ControlModifier;
    // The search covers the point and its diagonal neighbours up to 3 pixels away: 13 distinct
    // points. A hit on the drawn outline ends the press, adding a vertex only with Ctrl, so a
    // click on the outline never selects another region.
    for (int i = 0; i <= 3; ++i) {
        for (const QPoint p : {view + QPoint(-i, -i), view + QPoint(i, -i), view + QPoint(-i, i), view + QPoint(i, i)}) {
            if (outlineOverlay.IsDrawnAt(p.x(), p.y(), OutlineColor)) {
                if (control) InsertVertexAt(ViewToPicture(view, zoom));
                return;
            }
        }
    }
    const QPoint p = ViewToPicture(view, zoom);
    // Picking a region only changes the cursor here. ListBoxPolyClick then syncs the rest from the
    // list.
    if (view_.ChooseRegionAt(view, shift) >= 0) Image1->setCursor(Qt::SizeAllCursor);
    ListBoxPolyClick();
    const RegionPtr current = scene_.CurrentRegion.lock();
    if (current && current->kind == kPlainRegion) {
        edit.BandArmed = true;
        // Start and end begin equal, so a press and release without a move gives an empty band.
        edit.BandStart = edit.BandEnd = p;
    }
}

void TFormMain::Image1MouseMove(Qt::MouseButtons held, Qt::KeyboardModifiers shift, QPoint view, QPoint screen)
{
    if (shift & Qt::ShiftModifier) {
        Image1->setCursor(Qt::SizeAllCursor);
        if (held & Qt::LeftButton) {
            // Screen points are used because the panel moves under the pointer, which would skew
            // its view coordinates. Only the change since the last move is applied.
            PanelImage->move(PanelImage->pos() + (screen - panPosition));
            view_.HandlesFollowPicture(false);
            panPosition = screen;
        }
        return;
    }
    const RegionPtr current = scene_.CurrentRegion.lock();
    // A left drag over a plain region that armed the band stretches it, and nothing else is
    // updated.
    if (!OutlineDrawing() && (held & Qt::LeftButton) && edit.BandArmed && current && current->kind == kPlainRegion) {
        MoveBand(view);
        return;
    }
    // The division is made in Extended; the boxes show the number from its start.
    for (const auto &[box, v] : {std::pair{Edit1, view.x()}, std::pair{Edit2, view.y()}}) {
        // Example: view x 150 at zoom 1.5 shows 100.
        box->setText(QString::number(double(Extended(v) / Extended(zoom)), 'g', 15));
        box->setCursorPosition(0);
    }
    nodebutton->hide();
    Image1->setCursor(edit.NearCurrentContourStart(view, zoom) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Ctrl over the drawn outline shows a pointing hand, the cue that a Ctrl click adds a vertex.
    if ((shift & Qt::ControlModifier) && outlineOverlay.IsDrawnAt(view.x(), view.y(), OutlineColor))
        Image1->setCursor(Qt::PointingHandCursor);
    QPoint v = ClampToPhoto(view, scene_.background.size(), zoom);
    // While input is open, the line from the last point follows the clamped and, in orthogonal
    // mode, straightened pointer.
    if (!edit.OutlineInputClosed) {
        if (CheckBoxOrth->isChecked() && !edit.EditPoints.empty()) v = OrthogonalPoint(v, edit.EditPoints.back(), zoom);
        DrawPendingOutline(v);
    }
    // With no selected item, nothing beyond the pointer feedback runs.
    if (ItemIndex() < 0) return;
    nodebutton->hide();
    // Vertex hover applies only to a region without a parent, and only when outlining is off.
    if (!OutlineDrawing() && current && !current->HasParent()) VertexHover(v);
}

void TFormMain::Image1MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPoint view)
{
    const RegionPtr current = scene_.CurrentRegion.lock();
    // The band is released before the contour logic, and it is disarmed in every case.
    if (!OutlineDrawing() && edit.BandArmed && current && current->kind == kPlainRegion) ReleaseBand();
    edit.BandArmed = false;

    // Only a release that closes a contour goes on. Every other release ends here.
    if (!edit.CloseContourAt(view, zoom)) return;
    DrawPendingOutline(view);
    // Answering Yes keeps the outline open for another contour. No goes on to make the region.
    if (prompts().Ask(kContinueQuestion, kPromptCaption, Buttons::YesNo, Icon::Question) == Answer::Yes) return;
    const int item = ItemIndex();
    // Copying is offered only when a selected list item exists to copy from.
    TransForm->CheckBoxTcopy->setEnabled(scene_.RegionCount() > 0 && item >= 0 && ListBoxPoly->item(item) &&
                                         ListBoxPoly->item(item)->isSelected());
    TransForm->scene = &scene_;
    TransForm->outline = &edit.EditPoints;
    const int before = scene_.RegionCount();
    const int result = prompts().ShowModal(*TransForm);
    // The dialog must have added exactly one region: with 4 before, there must be 5 after.
    if (result != QDialog::Accepted || scene_.RegionCount() != before + 1) return;
    CreateOutlinedRegion();
}

void TFormMain::CreateOutlinedRegion()
{
    // The region the dialog added is the last one.
    const RegionPtr region = scene_.RegionAt(scene_.RegionCount() - 1);
    OutlinedRegionSettings settings;
    settings.contourEnds = edit.EditContourEnds;
    settings.brightness = TrackBarLight->value();
    settings.reflection = TrackBarReflect->value();
    const int item = ItemIndex();
    // The source is read before BitBtnClearClick below sets the item index to -1, after which it
    // could no longer be found.
    if (scene_.RegionCount() > 0 && item >= 0 && TransForm->CheckBoxTcopy->isEnabled() &&
        TransForm->CheckBoxTcopy->isChecked())
        settings.inheritQuadFrom = scene_.RegionAt(item);
    BitBtnClearClick();
    const int last = scene_.RegionCount() - 1;
    ListBoxPoly->clearSelection();
    SetItemIndex(last);
    // item(last) exists because the dialog has just added a region.
    ListBoxPoly->item(last)->setSelected(true);
    FinishOutlinedRegion(Renderer(), region, settings);
    ShowScenePicture();

    BitBtnApply->setEnabled(true);
    SpeedButtonEffect->setEnabled(true);
    SpeedButtonStart->setChecked(false);
    EditPartW->setText(TransForm->EditWidth->text());
    EditPartH->setText(TransForm->EditHeight->text());
    EditEditName->setText(region->name);
    UserChangeGate::SetByCode(TrackBarBlur, 0);
    EditBlur->setText(QStringLiteral("0"));
    // The list is synced only after the side fields have been filled from the dialog.
    ListBoxPolyClick();
    edit.OutlineInputClosed = true;
    Image1->setCursor(Qt::ArrowCursor);
    LabelHelp->setText(kHintAdjustQuad);
}

void TFormMain::DrawPendingOutline(QPoint view)
{
    // Nothing is drawn once input is closed.
    if (edit.OutlineInputClosed) return;
    PrepareOverlay(outlineOverlay, Image1);
    tav::DrawPendingOutline(outlineOverlay, edit.EditPoints, edit.EditContourEnds, view, zoom, OutlineColor);
    ShowOverlay(outlineOverlay, Image1);
}

// --- the laying band ------------------------------------------------------------

void TFormMain::MoveBand(QPoint view)
{
    const QPoint q = ViewToPicture(view, zoom);
    // A move that lands back on the start point leaves BandEnd and the overlay unchanged.
    if (q == edit.BandStart) return;
    edit.BandEnd = q;
    const RegionPtr surface = scene_.CurrentRegion.lock();
    // The corners depend on the loaded product as well as on the two points and the surface.
    const QuadPoints corners = BandCorners(productKind, productInfo, edit.BandStart, edit.BandEnd, *surface);
    PrepareOverlay(outlineOverlay, Image1);
    DrawBandOutline(outlineOverlay, corners, zoom);
    ShowOverlay(outlineOverlay, Image1);
}

void TFormMain::ReleaseBand()
{
    const RegionPtr surface = scene_.CurrentRegion.lock();
    const QPoint a = edit.BandStart, b = edit.BandEnd;
    // Disarming comes first, so a failed laying still leaves no armed band.
    edit.BandArmed = false;
    // Only a laying that reports success shows the scene picture and clears the band outline. The
    // callback clears the selection when it is called.
    if (!tav::ReleaseBand(Renderer(), *productPanel_, productKind, productInfo, surface, a, b,
                          [this] { BitBtnClearClick(); }))
        return;
    ShowScenePicture();
    view_.ClearOverlay(outlineOverlay, Image1);
}

}  // namespace tav

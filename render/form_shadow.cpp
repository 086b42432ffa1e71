/*
 * Builds and drives the drop-shadow dialog, whose controls write straight into the region held in
 * Region. Typed keys pass through the event filter. Leaving a box, clicking its up-down control,
 * or closing the dialog all end in EditXposExit, which clamps the value, sets the paired control
 * with its signals blocked, stores the field and calls Apply. Apply redraws a parent composite's
 * picture before rendering when the region has a parent, and renders nothing until RerenderRegion
 * is set. FormShow reloads every control from the region each time the dialog is shown.
 */
#include "render/form_shadow.h"

#include "platform/errors.h"
#include "platform/input_state.h"
#include "platform/key_press.h"
#include "platform/numbers.h"
#include "platform/prompts.h"
#include "render/colour_swatch.h"
#include "render/model_rendering.h"
#include "render/up_down.h"
#include "scene/scene.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace tav {

namespace {

// Makes an up-down control that spans the full shadow range and is tied to its box and matched to
// its height; the start value of 10 agrees with the boxes' initial text.
TUpDown *UpDown(QWidget *parent, QLineEdit *box, const QString &name)
{
    auto *upDown = new TUpDown(parent);
    upDown->setObjectName(name);
    // The blur's control shares this symmetric range; its lower bound of 0 is enforced only in
    // EditXposExit.
    upDown->setRange(-kShadowValueLimit, kShadowValueLimit);
    upDown->setValue(10);
    upDown->SetBuddy(box);
    upDown->setFixedHeight(box->sizeHint().height());
    return upDown;
}

}  // namespace

TFormShadow::TFormShadow(Scene &scene, QWidget *parent) : QDialog(parent), scene_(scene)
{
    setObjectName(QStringLiteral("FormShadow"));
    setWindowTitle(QStringLiteral("阴影设置"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    CheckBoxCastShadow = new QCheckBox(QStringLiteral("投射阴影"), this);
    GroupBoxShadow = new QGroupBox(QStringLiteral("阴影参数"), this);
    EditXpos = new QLineEdit(QStringLiteral("10"), GroupBoxShadow);
    EditYpos = new QLineEdit(QStringLiteral("10"), GroupBoxShadow);
    EditRadius = new QLineEdit(QStringLiteral("10"), GroupBoxShadow);
    EditXpos->setObjectName(QStringLiteral("EditXpos"));
    EditYpos->setObjectName(QStringLiteral("EditYpos"));
    EditRadius->setObjectName(QStringLiteral("EditRadius"));
    UpDownXpos = UpDown(GroupBoxShadow, EditXpos, QStringLiteral("UpDownXpos"));
    UpDownYpos = UpDown(GroupBoxShadow, EditYpos, QStringLiteral("UpDownYpos"));
    UpDownRadius = UpDown(GroupBoxShadow, EditRadius, QStringLiteral("UpDownRadius"));
    ShadowColor = new QFrame(GroupBoxShadow);
    ShadowColor->setObjectName(QStringLiteral("ShadowColor"));
    ShadowColor->setToolTip(QStringLiteral("点击选择颜色"));
    ShadowColor->setFixedSize(40, 20);
    PaintSwatch(ShadowColor, ColourOfValue(kDefaultShadowColor));
    BitBtnOk = new QPushButton(QStringLiteral("关闭(&O)"), this);
    BitBtnOk->setDefault(true);

    auto *grid = new QGridLayout(GroupBoxShadow);
    // Returns the row's caption and unit labels so that the caller can hide the blur row.
    const auto row = [&](int at, const QString &caption, QLineEdit *box, TUpDown *upDown) {
        auto *label = new QLabel(caption, GroupBoxShadow);
        auto *unit = new QLabel(QStringLiteral("像素"), GroupBoxShadow);
        auto *pair = new QHBoxLayout;
        pair->setSpacing(0);
        pair->addWidget(box);
        pair->addWidget(upDown);
        grid->addWidget(label, at, 0);
        grid->addLayout(pair, at, 1);
        grid->addWidget(unit, at, 2);
        return std::pair{label, unit};
    };
    row(0, QStringLiteral("横向偏移："), EditXpos, UpDownXpos);
    row(1, QStringLiteral("纵向偏移："), EditYpos, UpDownYpos);
    const auto [radiusLabel, radiusUnit] = row(2, QStringLiteral("阴影大小："), EditRadius, UpDownRadius);
    // Only hidden: FormShow still loads the blur box, and its handlers stay connected.
    for (QWidget *hidden : std::initializer_list<QWidget *>{radiusLabel, radiusUnit, EditRadius, UpDownRadius})
        hidden->hide();
    grid->addWidget(new QLabel(QStringLiteral("阴影颜色："), GroupBoxShadow), 3, 0);
    grid->addWidget(ShadowColor, 3, 1, Qt::AlignLeft);

    auto *column = new QVBoxLayout(this);
    column->addWidget(CheckBoxCastShadow);
    column->addWidget(GroupBoxShadow);
    column->addWidget(BitBtnOk, 0, Qt::AlignRight);
    column->setSizeConstraint(QLayout::SetFixedSize);

    // The boxes are filtered so that typed characters can be screened; the swatch is filtered so
    // that a mouse press on it can be caught, since a QFrame has no click signal.
    for (QWidget *w : std::initializer_list<QWidget *>{EditXpos, EditYpos, EditRadius, ShadowColor})
        w->installEventFilter(this);
    connect(CheckBoxCastShadow, &QCheckBox::clicked, this,
            [this] { RunGuarded([this] { CheckBoxCastShadowClick(); }); });
    for (QLineEdit *box : {EditXpos, EditYpos, EditRadius})
        connect(box, &QLineEdit::editingFinished, this, [this, box] { RunGuarded([&] { EditXposExit(box); }); });
    // Values are set by code with the signals blocked, so a change is a click.
    for (TUpDown *upDown : {UpDownXpos, UpDownYpos, UpDownRadius})
        connect(upDown, &TUpDown::valueChanged, this,
                [this, upDown] { RunGuarded([&] { UpDownXposClick(upDown); }); });
    // Close only accepts the dialog, because every change has already been applied to the region.
    connect(BitBtnOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormShadow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs after the base class's handler, so the controls are refreshed on every showing of this
    // reused dialog.
    RunGuarded([this] { FormShow(); });
}

bool TFormShadow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditXpos || watched == EditYpos)
        return FilterKeyPressCharacter(event, [this](QChar &c) { EditXposKeyPress(c); });
    if (watched == EditRadius) return FilterKeyPressCharacter(event, [this](QChar &c) { EditRadiusKeyPress(c); });
    if (watched == ShadowColor && event->type() == QEvent::MouseButtonPress) {
        RunGuarded([this] { ShadowColorMouseDown(); });
        // Returning true consumes the press, so the swatch frame itself never receives it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormShadow::done(int result)
{
    // A value typed into the box that has the focus counts when the dialog
    // closes, as when the box is left.
    for (QLineEdit *box : {EditXpos, EditYpos, EditRadius})
        if (inputState().HasFocus(box)) RunGuarded([&] { EditXposExit(box); });
    QDialog::done(result);
}

void TFormShadow::FormShow()
{
    const RegionPtr c = Region.lock();
    // If the region has expired, the controls keep whatever they showed last.
    if (!c) return;
    CheckBoxCastShadow->setChecked(c->meshFlag != 0);
    GroupBoxShadow->setEnabled(c->meshFlag != 0);
    const std::pair<QLineEdit *, int32_t> values[] = {
        {EditXpos, c->shadowOffsetX}, {EditYpos, c->shadowOffsetY}, {EditRadius, c->shadowBlur}};
    for (const auto &[box, value] : values) {
        box->setText(QString::number(value));
        TUpDown *upDown = box == EditXpos ? UpDownXpos : box == EditYpos ? UpDownYpos : UpDownRadius;
        // Blocked so that loading the value does not fire UpDownXposClick and write back into the
        // region.
        const QSignalBlocker quiet(upDown);
        // Only the control is clamped, because the box shows the raw field: an offset of 40000
        // shows "40000" in the box while the control sits at 32767.
        upDown->setValue(std::clamp(value, -kShadowValueLimit, kShadowValueLimit));
    }
    PaintSwatch(ShadowColor, ColourOfValue(c->shadowColor));
}

void TFormShadow::Apply(const RegionPtr &region)
{
    // Without a callback the region's fields are still changed, but nothing is rendered.
    if (!RerenderRegion) return;
    // For a part of a composite, the parent's model is recomposed first and then the parent is
    // rendered in place of the part.
    if (const RegionPtr parent = region->Parent()) {
        ComposeCompositeModel(scene_, *parent);
        RerenderRegion(parent);
    } else {
        RerenderRegion(region);
    }
}

void TFormShadow::CheckBoxCastShadowClick()
{
    // Enabling or disabling the group follows the box even when there is no region to write to.
    GroupBoxShadow->setEnabled(CheckBoxCastShadow->isChecked());
    const RegionPtr c = Region.lock();
    if (!c) return;
    // meshFlag serves as the shadow switch and is stored as 1 or 0.
    c->meshFlag = CheckBoxCastShadow->isChecked() ? 1 : 0;
    Apply(c);
}

QLineEdit *TFormShadow::BoxOf(TUpDown *upDown) const
{
    if (upDown == UpDownXpos) return EditXpos;
    if (upDown == UpDownYpos) return EditYpos;
    if (upDown == UpDownRadius) return EditRadius;
    // Any other control gives null, and the caller then does nothing.
    return nullptr;
}

void TFormShadow::UpDownXposClick(TUpDown *upDown)
{
    QLineEdit *box = BoxOf(upDown);
    if (!box) return;
    // Sends the control's value through the same path as leaving the box: the blur control stepped
    // down from 0 gives -1, which EditXposExit clamps back to 0 in both the box and the control.
    box->setText(QString::number(upDown->value()));
    EditXposExit(box);
}

void TFormShadow::EditXposExit(QLineEdit *box)
{
    const RegionPtr c = Region.lock();
    if (!c) return;
    // A text that is no number raises the conversion error; the field stays.
    const int32_t typed = StrToInt(box->text());
    // Typing 50000 gives 32767, and typing -5 into the blur box gives 0; in each case the box is
    // rewritten to show the clamped value.
    const int32_t value = std::clamp(typed, box == EditRadius ? 0 : -kShadowValueLimit, kShadowValueLimit);
    if (value != typed) box->setText(QString::number(value));
    for (TUpDown *upDown : {UpDownXpos, UpDownYpos, UpDownRadius})
        if (BoxOf(upDown) == box) {
            // Blocked so that setting the paired control does not re-enter UpDownXposClick.
            const QSignalBlocker quiet(upDown);
            upDown->setValue(value);
        }
    int32_t &field = box == EditXpos ? c->shadowOffsetX : box == EditYpos ? c->shadowOffsetY : c->shadowBlur;
    // Returns early when the value is unchanged, so leaving a box without an edit renders nothing.
    if (value == field) return;
    field = value;
    Apply(c);
}

void TFormShadow::EditXposKeyPress(QChar &key)
{
    // Setting the character to a null QChar drops the keystroke.
    if ((key < QLatin1Char('0') || key > QLatin1Char('9')) && key != QLatin1Char('-')) key = QChar();
}

void TFormShadow::EditRadiusKeyPress(QChar &key)
{
    if (key < QLatin1Char('0') || key > QLatin1Char('9')) key = QChar();
}

void TFormShadow::ShadowColorMouseDown()
{
    const QColor chosen = prompts().ChooseColor(SwatchColour(ShadowColor));
    // An invalid colour leaves both the swatch and the region as they were.
    if (!chosen.isValid()) return;
    PaintSwatch(ShadowColor, chosen);
    // The swatch is painted before the region is checked, so it shows the chosen colour even when
    // no region is held.
    update();
    const RegionPtr c = Region.lock();
    if (!c) return;
    c->shadowColor = ValueOfColour(chosen);
    Apply(c);
}

}  // namespace tav

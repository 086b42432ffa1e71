/*
 * Edits one lamp's light: a check box switches it on or off, a text box with up-down arrows sets
 * its radius, and a clickable swatch picks its colour. EditLightOf finds the light of a region's
 * lamp and shows the dialog modally; the show event fills the controls from that light. After
 * that, every change writes straight into the light, rebuilds its glow sprite where radius or
 * colour changed, and asks RerenderRegion to render the lamp's region again. Updating marks the
 * text the dialog writes itself, so only typing and the arrows reach the light.
 */
#include "render/form_light.h"
#include "platform/guarded_connect.h"

#include "platform/errors.h"
#include "render/colour_swatch.h"
#include "platform/key_press.h"
#include "platform/numbers.h"
#include "platform/prompts.h"
#include "render/lamp_light.h"
#include "render/sprites.h"
#include "render/up_down.h"
#include "scene/scene.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <utility>

namespace tav {

namespace {

constexpr int kUpDownLimit = 32767;

}  // namespace

TFormLight::TFormLight(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLight"));
    setWindowTitle(QStringLiteral("灯光设置"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    GroupBox1 = new QGroupBox(QStringLiteral("灯光参数"), this);
    CheckBoxOn = new QCheckBox(QStringLiteral("开灯"), GroupBox1);
    CheckBoxOn->setObjectName(QStringLiteral("CheckBoxOn"));
    EditRadius = new QLineEdit(QStringLiteral("1000"), GroupBox1);
    EditRadius->setObjectName(QStringLiteral("EditRadius"));
    UpDownXpos = new TUpDown(GroupBox1);
    UpDownXpos->setObjectName(QStringLiteral("UpDownXpos"));
    UpDownXpos->setRange(-kUpDownLimit, kUpDownLimit);
    UpDownXpos->setValue(1000);
    // The arrows write their number into the box (connected below), so they reach the light
    // through the same text-change path as typing.
    UpDownXpos->SetBuddy(EditRadius);
    UpDownXpos->setFixedHeight(EditRadius->sizeHint().height());
    LightColor = new QFrame(GroupBox1);
    LightColor->setObjectName(QStringLiteral("LightColor"));
    LightColor->setToolTip(QStringLiteral("点击选择颜色"));
    LightColor->setFixedSize(40, 20);
    PaintSwatch(LightColor, ColourOfValue(TLightObject{}.color));

    auto *grid = new QGridLayout(GroupBox1);
    grid->addWidget(CheckBoxOn, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("照射半径："), GroupBox1), 1, 0);
    auto *radius = new QHBoxLayout;
    radius->setSpacing(0);
    radius->addWidget(EditRadius);
    radius->addWidget(UpDownXpos);
    grid->addLayout(radius, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("毫米"), GroupBox1), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("灯光颜色："), GroupBox1), 2, 0);
    grid->addWidget(LightColor, 2, 1, Qt::AlignLeft);
    auto *column = new QVBoxLayout(this);
    column->addWidget(GroupBox1);
    column->setSizeConstraint(QLayout::SetFixedSize);

    EditRadius->installEventFilter(this);
    LightColor->installEventFilter(this);
    ConnectGuarded(CheckBoxOn, &QCheckBox::clicked, this, &TFormLight::CheckBoxOnClick);
    ConnectGuarded(EditRadius, &QLineEdit::textChanged, this, &TFormLight::EditRadiusChange);
    connect(UpDownXpos, &TUpDown::valueChanged, this, [this](int value) {
        RunGuarded([&] { EditRadius->setText(QString::number(value)); });
    });
}

void TFormLight::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

bool TFormLight::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditRadius) return FilterKeyPressCharacter(event, [this](QChar &c) { EditRadiusKeyPress(c); });
    if (watched == LightColor && event->type() == QEvent::MouseButtonPress) {
        RunGuarded([this] { LightColorMouseDown(); });
        // The press is consumed, so the frame itself never sees it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormLight::ShowRadius(double radius)
{
    // The flag is saved and restored rather than cleared, so a call made while a caller already
    // holds it set, as FormShow does, leaves it set for that caller.
    const bool updating = std::exchange(Updating, true);
    EditRadius->setText(QString::number(radius, 'g', QLocale::FloatingPointShortest));
    {
        // Blocked so the arrows do not write their own number back into the box over the decimal
        // text just shown.
        const QSignalBlocker quiet(UpDownXpos);
        UpDownXpos->setValue(Trunc(radius));
    }
    Updating = updating;
}

void TFormLight::EditLightOf(Scene &scene, const RegionPtr &region)
{
    if (!region) return;
    const int found = scene.FindLightOfRegion(region.get());
    // A region whose lamp has no light shows no dialog.
    if (found < 0) return;
    Light = scene.lamps[size_t(found)].get();
    Updating = true;
    ShowRadius(Light->radius);
    prompts().ShowModal(*this);
    // The light dies with its lamp.
    Light = nullptr;
}

void TFormLight::FormShow()
{
    if (!Light) return;
    Updating = true;
    CheckBoxOn->setChecked(Light->on);
    ShowRadius(Light->radius);
    PaintSwatch(LightColor, ColourOfValue(Light->color));
    Updating = false;
}

void TFormLight::LightChanged()
{
    // The region passed is the light's owner, locked from the light's reference to it; with no
    // RerenderRegion set, nothing is rendered.
    if (RerenderRegion) RerenderRegion(Light->owner.lock());
}

void TFormLight::CheckBoxOnClick()
{
    if (!Light) return;
    Light->on = CheckBoxOn->isChecked();
    LightChanged();
}

void TFormLight::EditRadiusChange()
{
    if (Updating || !Light) return;
    // A text that is no number raises the conversion error; the light stays.
    const int32_t typed = StrToInt(EditRadius->text());
    if (typed < kMinLightRadius) {
        ShowMessage(kLightRadiusTooSmall);
        // The box goes back to the light's current radius; ShowRadius raises Updating, so this
        // rewrite does not come back here.
        ShowRadius(Light->radius);
        return;
    }
    Light->radius = ClampLightRadius(typed);
    // Only a clamped value is written back, so ordinary typing is not rewritten under the user.
    if (Light->radius != typed) ShowRadius(Light->radius);
    {
        const QSignalBlocker quiet(UpDownXpos);
        UpDownXpos->setValue(Trunc(Light->radius));
    }
    // The glow follows at a fifth of the radius: a radius of 500 gives a glow of 100.
    Light->glowRadius = Light->radius * 0.2;
    BuildGlowSprite(*Light);
    LightChanged();
}

void TFormLight::EditRadiusKeyPress(QChar &key)
{
    // A '-' passes here; whether the number stands is then up to the radius check in
    // EditRadiusChange.
    if ((key < QLatin1Char('0') || key > QLatin1Char('9')) && key != QLatin1Char('-')) key = QChar();
}

void TFormLight::LightColorMouseDown()
{
    const QColor chosen = prompts().ChooseColor(SwatchColour(LightColor));
    // An invalid colour leaves swatch and light untouched, and with no light the swatch is not
    // repainted either.
    if (!chosen.isValid() || !Light) return;
    PaintSwatch(LightColor, chosen);
    Light->color = ValueOfColour(chosen);
    BuildGlowSprite(*Light);
    LightChanged();
}

}  // namespace tav

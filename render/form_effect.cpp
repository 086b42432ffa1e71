/*
 * Builds the effect dialog from group boxes at fixed places and wires each control either to the
 * region or to the caller's callbacks. The offset and blur bars mirror their value into their box
 * on any change, but a bar's handler runs only on the author's change. Typing in a box sets the
 * bar by code and then calls the handler itself when the value moved. Each handler fetches the
 * current plain region anew, writes relief or highlight into it (offsets and blur stay in the
 * bars), and calls LayAgain or RerenderRegion, always inside RunGuarded.
 */
#include "render/form_effect.h"
#include "platform/guarded_connect.h"

#include "platform/errors.h"
#include "platform/input_state.h"
#include "platform/key_press.h"
#include "platform/numbers.h"
#include "platform/prompts.h"
#include "platform/user_change.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

namespace tav {

namespace {

// The dialog is 300 wide. At 185 high it ends above the blur group, which starts at 190; at 250
// high it shows that group whole (190 + 54 = 244).
constexpr int kWidth = 300;
constexpr int kHeightWithoutBlur = 185;
constexpr int kHeightWithBlur = 250;

QSlider *TrackBar(QWidget *parent, int lowest, int highest)
{
    auto *bar = new QSlider(Qt::Horizontal, parent);
    bar->setRange(lowest, highest);
    bar->setFocusPolicy(Qt::StrongFocus);
    return bar;
}

// The groups have fixed heights; the style's default margins would leave too
// little room for their rows under a CJK caption.
void TightGroupMargins(QBoxLayout *layout)
{
    layout->setContentsMargins(6, 0, 6, 2);
    layout->setSpacing(2);
}

}  // namespace

TFormEffect::TFormEffect(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormEffect"));
    setWindowTitle(QStringLiteral("材质特效"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // Fixed places: the reflection group lies below 185 pixels, out of
    // sight while the dialog is that high.
    RadioGroupBump = new QGroupBox(QStringLiteral("凹凸效果"), this);
    RadioGroupBump->setGeometry(8, 2, kWidth - 16, 52);
    BumpButtons = new QButtonGroup(this);
    auto *bumps = new QHBoxLayout(RadioGroupBump);
    TightGroupMargins(bumps);
    // Button ids 0, 1 and 2 are the values written to region.bump on a click and looked up from it
    // in ShowRegionEffects.
    const QString names[3] = {QStringLiteral("无"), QStringLiteral("凸起"), QStringLiteral("凹陷")};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QRadioButton(names[i], RadioGroupBump);
        BumpButtons->addButton(button, i);
        bumps->addWidget(button);
    }
    BumpButtons->button(0)->setChecked(true);

    auto *offsets = new QGroupBox(QStringLiteral("偏移"), this);
    offsets->setGeometry(8, 56, kWidth - 16, 78);
    auto *offsetRows = new QVBoxLayout(offsets);
    TightGroupMargins(offsetRows);
    // The bar and box are taken by reference, so each call fills the member pointers it names.
    const auto offsetRow = [&](const QString &caption, QSlider *&bar, QLineEdit *&box) {
        auto *line = new QHBoxLayout;
        line->addWidget(new QLabel(caption, offsets));
        bar = TrackBar(offsets, -100, 100);
        box = new QLineEdit(QStringLiteral("0"), offsets);
        box->setFixedWidth(44);
        line->addWidget(bar, 1);
        line->addWidget(box);
        offsetRows->addLayout(line);
    };
    offsetRow(QStringLiteral("横向:"), TrackBarOffsetX, EditOffsetX);
    offsetRow(QStringLiteral("纵向:"), TrackBarOffsetY, EditOffsetY);

    auto *specular = new QGroupBox(QStringLiteral("高光效果"), this);
    specular->setGeometry(8, 136, kWidth - 16, 46);
    auto *specularRow = new QHBoxLayout(specular);
    TightGroupMargins(specularRow);
    specularRow->addWidget(new QLabel(QStringLiteral("高光范围"), specular));
    TrackBarSpecular = TrackBar(specular, 0, 500);
    specularRow->addWidget(TrackBarSpecular, 1);

    GroupBoxBlur = new QGroupBox(QStringLiteral("反射模糊"), this);
    GroupBoxBlur->setGeometry(8, 190, kWidth - 16, 54);
    auto *blurRow = new QHBoxLayout(GroupBoxBlur);
    TightGroupMargins(blurRow);
    blurRow->addWidget(new QLabel(QStringLiteral("模糊程度"), GroupBoxBlur));
    TrackBarBlur = TrackBar(GroupBoxBlur, 0, 50);
    EditBlur = new QLineEdit(QStringLiteral("0"), GroupBoxBlur);
    EditBlur->setFixedWidth(44);
    blurRow->addWidget(TrackBarBlur, 1);
    blurRow->addWidget(EditBlur);
    // Built at full height; FormShow shrinks it when the region has no reflection.
    setFixedSize(kWidth, kHeightWithBlur);

    // Each track bar writes its box first; it acts only on the author's change.
    const std::pair<QSlider *, QLineEdit *> pairs[] = {
        {TrackBarOffsetX, EditOffsetX}, {TrackBarOffsetY, EditOffsetY}, {TrackBarBlur, EditBlur}};
    // The mirror follows every value change, by code or by hand; the specular bar has no box and
    // is left out.
    for (const auto &[bar, box] : pairs)
        connect(bar, &QSlider::valueChanged, box, [box](int v) { box->setText(QString::number(v)); });
    UserChangeGate::Attach(TrackBarOffsetX, [this](int) { RunGuarded([this] { TrackBarOffsetChange(); }); });
    UserChangeGate::Attach(TrackBarOffsetY, [this](int) { RunGuarded([this] { TrackBarOffsetChange(); }); });
    UserChangeGate::Attach(TrackBarBlur, [this](int) { RunGuarded([this] { TrackBarBlurChange(); }); });
    UserChangeGate::Attach(TrackBarSpecular, [this](int v) { RunGuarded([&] { TrackBarSpecularChange(v); }); });
    for (QLineEdit *box : {EditOffsetX, EditOffsetY})
        connect(box, &QLineEdit::textEdited, this, [this, box] { RunGuarded([&] { EditOffsetChange(box); }); });
    ConnectGuarded(EditBlur, &QLineEdit::textEdited, this, &TFormEffect::EditBlurChange);
    // idClicked fires on clicks only, so the setChecked in ShowRegionEffects changes no region.
    connect(BumpButtons, &QButtonGroup::idClicked, this, [this](int id) { RunGuarded([&] { RadioGroupBumpClick(id); }); });
    // Only the offset boxes are filtered to digits; the blur box takes any key.
    EditOffsetX->installEventFilter(this);
    EditOffsetY->installEventFilter(this);
}

void TFormEffect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TFormEffect::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    RunGuarded([this] { FormHide(); });
}

bool TFormEffect::eventFilter(QObject *watched, QEvent *event)
{
    // Both offset boxes share the X box's key handler. Since it keeps only digits, a minus sign is
    // dropped, so negative offsets can be set only with the bars.
    if (watched == EditOffsetX || watched == EditOffsetY)
        return FilterKeyPressCharacter(event, [this](QChar &c) { EditOffsetXKeyPress(c); });
    return QDialog::eventFilter(watched, event);
}

QPoint TFormEffect::Offsets() const
{
    // While hidden, the bars keep their positions but report nothing, so laying and rendering see
    // no offset.
    return isVisible() ? QPoint(TrackBarOffsetX->value(), TrackBarOffsetY->value()) : QPoint();
}

// Unlike the offsets, FormShow leaves the blur bar alone, so its value carries over to the next
// showing.
int TFormEffect::ReflectionBlur() const { return isVisible() ? TrackBarBlur->value() : 0; }

void TFormEffect::OpenForRegion(const RegionPtr &region)
{
    if (!region) {
        ShowMessage(kSelectRegionFirstEffect);
        return;
    }
    if (region->kind != kPlainRegion) {
        ShowMessage(kSelectPlainRegionFirst);
        return;
    }
    // The controls are filled by code before the modal show, so opening changes no region and
    // renders nothing.
    ShowRegionEffects(*region);
    prompts().ShowModal(*this);
}

void TFormEffect::ShowRegionEffects(const TavPolygon &region)
{
    UserChangeGate::SetByCode(TrackBarSpecular, region.highlightRadius);
    // A bump outside 0..2 finds no button and leaves the previous choice checked.
    if (QAbstractButton *button = BumpButtons->button(region.bump)) button->setChecked(true);
}

RegionPtr TFormEffect::PlainRegion() const
{
    const RegionPtr r = CurrentRegion ? CurrentRegion() : nullptr;
    return r && r->kind == kPlainRegion ? r : nullptr;
}

void TFormEffect::FormShow()
{
    UserChangeGate::SetByCode(TrackBarOffsetX, 0);
    UserChangeGate::SetByCode(TrackBarOffsetY, 0);
    // The texts are reset as well: if a bar was already at 0, no value change fires, and a box may
    // still hold text typed earlier.
    EditOffsetX->setText(QStringLiteral("0"));
    EditOffsetY->setText(QStringLiteral("0"));
    const RegionPtr r = PlainRegion();
    // The blur group follows the list's current region at the moment of showing, not the region
    // OpenForRegion was given.
    const bool reflects = r && r->reflection >= 1;
    GroupBoxBlur->setEnabled(reflects);
    setFixedSize(kWidth, reflects ? kHeightWithBlur : kHeightWithoutBlur);
}

void TFormEffect::FormHide() { EditOffsetX->setFocus(); }

void TFormEffect::RadioGroupBumpClick(int index)
{
    const RegionPtr r = PlainRegion();
    if (!r) return;
    r->bump = index;
    if (RerenderRegion) RerenderRegion(r);
}

void TFormEffect::TrackBarOffsetChange()
{
    const RegionPtr r = PlainRegion();
    if (r && LayAgain) LayAgain(r);
}

void TFormEffect::TrackBarBlurChange()
{
    const RegionPtr r = PlainRegion();
    if (r && r->reflection > 0 && RerenderRegion) RerenderRegion(r);
}

void TFormEffect::TrackBarSpecularChange(int position)
{
    const RegionPtr r = PlainRegion();
    if (!r) return;
    r->highlightRadius = position;
    if (RerenderRegion) RerenderRegion(r);
}

void TFormEffect::EditOffsetChange(QLineEdit *box)
{
    // Acts only while the box has focus; an empty or non-numeric text counts as 0.
    if (!inputState().HasFocus(box)) return;
    QSlider *bar = box == EditOffsetX ? TrackBarOffsetX : TrackBarOffsetY;
    const int before = bar->value();
    UserChangeGate::SetByCode(bar, StrToIntDef(box->text(), 0));
    // SetByCode does not act, so the change is relayed here, and only when the bar's value moved:
    // typing 07 over 7 lays nothing again.
    if (bar->value() != before) TrackBarOffsetChange();
}

void TFormEffect::EditBlurChange()
{
    if (!inputState().HasFocus(EditBlur)) return;
    const int before = TrackBarBlur->value();
    // The box has no key filter: a text that is no number raises the conversion error.
    UserChangeGate::SetByCode(TrackBarBlur, StrToInt(EditBlur->text()));
    // Same relay as for the offsets: only a value that moved renders again.
    if (TrackBarBlur->value() != before) TrackBarBlurChange();
}

void TFormEffect::EditOffsetXKeyPress(QChar &key)
{
    // Anything but 0 to 9 becomes a null character; unlike the size dialog's filter, character 8
    // is not let through.
    if (key < QLatin1Char('0') || key > QLatin1Char('9')) key = QChar();
}

}  // namespace tav

// The region side panel: the selected region's brightness, reflection (a
// model's transparency), blur and real size as the author changes them, and
// the commands on its appearance and on the view: clear the photo's light,
// refresh and restore, reset the perspective, outline and ambient colours,
// the blur switch and the colour swatch.
#include "forge/form_main.h"
#include "platform/guarded_connect.h"

#include "forge/form_main_product.h"
#include "render/picture_image.h"
#include "platform/errors.h"
#include "platform/input_state.h"
#include "platform/numbers.h"
#include "platform/prompts.h"
#include "platform/user_change.h"
#include "render/model_commands.h"
#include "render/model_rendering.h"
#include "render/region_transforms.h"
#include "render/renderer.h"
#include "scene/region_hits.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace tav {

namespace {

// Asked before ToolButtonIniTransClick discards the current perspective.
const QString kResetQuadQuestion = QStringLiteral("重置后不能恢复当前透视,是否重置?");
const QString kHintRestoreEffect = QStringLiteral("提示：要恢复最终效果请按刷新按钮");

// Colours keep red in the low byte, green in the next and blue in bits 16–23, and they are written
// as zero-padded #RRGGBB. Example: 0x0000FF gives "#ff0000".
QString ColourStyle(uint32_t colour)
{
    return QStringLiteral("background:#%1%2%3; border:1px solid #606060;")
        .arg(colour & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((colour >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((colour >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

// FromQColor and ToQColor are inverses on that layout: alpha is dropped, and ToQColor ignores bits
// 24–31.
uint32_t FromQColor(const QColor &c) { return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16; }
QColor ToQColor(uint32_t v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }

}  // namespace

// The same width and height that TTransForm starts with.
void TFormMain::ShowNoRegionValues()
{
    EditEditName->clear();
    EditPartW->setText(QStringLiteral("6000"));
    EditPartH->setText(QStringLiteral("3000"));
}

// The function casts TabSheetPoly's layout to QVBoxLayout, so the tab's widgets and layout must
// exist before this runs.
void TFormMain::BuildSidePanel()
{
    ShowNoRegionValues();
    // The box stays hidden; its state still reaches RecolourSelectedRegions, and N44Click clears
    // it.
    CheckBoxMix = new QCheckBox(QStringLiteral("叠加底图"), TabSheetPoly);
    CheckBoxMix->setChecked(true);
    CheckBoxMix->hide();
    auto *refresh = new QHBoxLayout;
    ToolButtonRenderAll = new QToolButton(TabSheetPoly);
    ToolButtonRenderAll->setText(QStringLiteral("刷新"));
    ToolButtonBackImage = new QToolButton(TabSheetPoly);
    ToolButtonBackImage->setText(QStringLiteral("还原"));
    refresh->addWidget(ToolButtonRenderAll);
    refresh->addWidget(ToolButtonBackImage);
    refresh->addStretch(1);
    static_cast<QVBoxLayout *>(TabSheetPoly->layout())->addLayout(refresh);

    // Each value acts once per change the author makes; values set by code act
    // never. The brightness is the view's.
    UserChangeGate::Attach(TrackBarReflect, [this](int v) { RunGuarded([&] { TrackBarReflectChange(v); }); });
    UserChangeGate::Attach(TrackBarBlur, [this](int v) { RunGuarded([&] { TrackBarBlurChange(v); }); });
    // A plain connection, so the box follows every blur value, including values set by code.
    connect(TrackBarBlur, &QSlider::valueChanged, EditBlur, [this](int v) { EditBlur->setText(QString::number(v)); });
    // textEdited fires only on typing, not on setText.
    ConnectGuarded(EditReflect, &QLineEdit::textEdited, this, &TFormMain::EditReflectChange);
    ConnectGuarded(EditBlur, &QLineEdit::textEdited, this, &TFormMain::EditBlurChange);
    ConnectGuarded(TrackBarLight, &QSlider::sliderPressed, this, &TFormMain::TrackBarLightEnter);

    MenuRegion = menuBar()->addMenu(QStringLiteral("区域"));
    N13 = MenuRegion->addAction(QStringLiteral("初始化透视"));
    N3 = MenuRegion->addAction(QStringLiteral("重置透视"));
    NAutoTrans = MenuRegion->addAction(QStringLiteral("自适应透视"));
    NAutoTrans->setCheckable(true);
    MenuRegion->addSeparator();
    NEdgeColor = MenuRegion->addAction(QStringLiteral("边线颜色"));
    N46 = MenuRegion->addAction(QStringLiteral("环境色"));
    NBlurOnOff = MenuRegion->addAction(QStringLiteral("开启模糊"));
    NBlurOnOff->setObjectName(QStringLiteral("NBlurOnOff"));
    NBlurOnOff->setCheckable(true);
    NBlurOnOff->setChecked(true);
    MenuRegion->addSeparator();
    N4 = MenuRegion->addAction(QStringLiteral("刷新所有区域"));
    N15 = MenuRegion->addAction(QStringLiteral("最终效果"));
    NBackImage = MenuRegion->addAction(QStringLiteral("还原底图"));
    ConnectGuarded(N13, &QAction::triggered, this, &TFormMain::ToolButtonIniTransClick);
    ConnectGuarded(N3, &QAction::triggered, this, &TFormMain::ToolButtonIniTransClick);
    ConnectGuarded(NEdgeColor, &QAction::triggered, this, &TFormMain::NEdgeColorClick);
    ConnectGuarded(N46, &QAction::triggered, this, &TFormMain::N46Click);
    // The handlers set the marks themselves, as the menu items did.
    connect(NAutoTrans, &QAction::triggered, this, [this] {
        NAutoTrans->setChecked(!NAutoTrans->isChecked());
        RunGuarded([this] { NAutoTransClick(); });
    });
    connect(NBlurOnOff, &QAction::triggered, this, [this] {
        NBlurOnOff->setChecked(!NBlurOnOff->isChecked());
        RunGuarded([this] { NBlurOnOffClick(); });
    });
    // The three menu items and the two buttons share one handler, which tells them apart by
    // sender.
    for (QObject *sender : std::initializer_list<QObject *>{N4, N15, NBackImage})
        connect(static_cast<QAction *>(sender), &QAction::triggered, this,
                [this, sender] { RunGuarded([&] { ToolButtonRenderAllClick(sender); }); });
    for (QToolButton *button : {ToolButtonRenderAll, ToolButtonBackImage})
        connect(button, &QToolButton::clicked, this,
                [this, button] { RunGuarded([&] { ToolButtonRenderAllClick(button); }); });

    PopupMenuList = new QMenu(this);
    N44 = PopupMenuList->addAction(QStringLiteral("清除背景"));
    ConnectGuarded(N44, &QAction::triggered, this, &TFormMain::N44Click);
    ListBoxPoly->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListBoxPoly, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenuList->popup(ListBoxPoly->mapToGlobal(at)); });
}

// Pressing the brightness slider marks the scene as being adjusted.
void TFormMain::TrackBarLightEnter() { scene_.ValueAdjusting = true; }

// Nothing happens with an empty list, no region, a model, or an unchanged value. A shadow region
// stores the blur and mix flag but is not rerendered.
void TFormMain::TrackBarBlurChange(int position)
{
    const RegionPtr r = ItemRegion();
    if (ListBoxPoly->count() == 0 || !r || r->kind == kModelRegion || position == r->blur) return;
    r->blur = position;
    r->mixFlag = 1;
    if (r->kind != kShadowRegion) {
        RerenderRegion(r);
    }
}

// Typing in a number box moves its track bar and acts as the author's change.
void TFormMain::EditReflectChange()
{
    // The method acts only while the box has input focus.
    if (!inputState().HasFocus(EditReflect)) return;
    const int value = StrToInt(EditReflect->text());
    // The slider's value, not the typed one, is passed on, so the handler sees what the slider
    // took.
    UserChangeGate::SetByCode(TrackBarReflect, value);
    TrackBarReflectChange(TrackBarReflect->value());
}

void TFormMain::EditBlurChange()
{
    if (!inputState().HasFocus(EditBlur)) return;
    const int value = StrToInt(EditBlur->text());
    UserChangeGate::SetByCode(TrackBarBlur, value);
    TrackBarBlurChange(TrackBarBlur->value());
}

// Enter stores the number in the region: any box other than EditPartW counts as height. Any other
// key that is not a digit or backspace (8) is blanked to a null QChar.
void TFormMain::EditPartWKeyPress(QLineEdit *box, QChar &key)
{
    if (key == QLatin1Char('\r')) {
        if (const RegionPtr r = ItemRegion()) {
            if (box == EditPartW)
                r->realWidth = StrToInt(EditPartW->text());
            else
                r->realHeight = StrToInt(EditPartH->text());
        }
        return;
    }
    if (!((key >= QLatin1Char('0') && key <= QLatin1Char('9')) || key == QChar(8))) key = QChar();
}

// Only plain regions take this. It turns off the mix with the photo for the region, unchecks the
// hidden box and rerenders.
void TFormMain::N44Click()
{
    const RegionPtr r = ItemRegion();
    if (scene_.RegionCount() == 0 || !r || r->kind != kPlainRegion) return;
    r->mixFlag = 0;
    CheckBoxMix->setChecked(false);
    RerenderRegion(r);
}

// Restoring puts a copy of the photo into the scene picture and leaves the regions alone; every
// other sender repaints all regions.
void TFormMain::ToolButtonRenderAllClick(QObject *sender)
{
    if (sender == ToolButtonBackImage || sender == NBackImage) {
        Image2->SetPicture(scene_.background.copy());
        LabelHelp->setText(kHintRestoreEffect);
        return;
    }
    RepaintAllRegions();
}

void TFormMain::ToolButtonIniTransClick()
{
    const RegionPtr r = ItemRegion();
    if (!r) {
        ShowMessage(kSelectRegionFirst);
        return;
    }
    // Anything but Yes leaves the quad and overlay as they were.
    if (prompts().Ask(kResetQuadQuestion, kPromptCaption, Buttons::YesNo, Icon::Question) != Answer::Yes) return;
    PrepareOverlay(quadOverlay, Image3);
    quadOverlay.Clear();
    ShowOverlay(quadOverlay, Image3);
    // A model keeps its look: its perspective, offset and scale go into its outline and pictures.
    if (r->kind == kModelRegion) FlattenRegionInScene(scene_, *r);
    ResetRegionQuad();
}

void TFormMain::NEdgeColorClick()
{
    const QColor chosen = prompts().ChooseColor(ToQColor(OutlineColor));
    // A cancelled chooser returns an invalid colour, and nothing changes.
    if (!chosen.isValid()) return;
    OutlineColorChanged = true;
    OutlineColor = FromQColor(chosen);
    const int item = ItemIndex();
    // The outline is redrawn in the new colour only when the current row is also selected.
    if (scene_.RegionCount() > 0 && item >= 0 && ListBoxPoly->item(item)->isSelected())
        DrawRegionOutline(*scene_.RegionAt(item));
}

void TFormMain::N46Click()
{
    const QColor chosen = prompts().ChooseColor(ToQColor(scene_.AmbientColor));
    if (!chosen.isValid()) return;
    scene_.AmbientColor = FromQColor(chosen);
    RepaintAllRegions();
}

// After the lambda undoes Qt's flip, this flip is the only net change; the blur slider, box and
// label then follow the mark.
void TFormMain::NBlurOnOffClick()
{
    NBlurOnOff->setChecked(!NBlurOnOff->isChecked());
    for (QWidget *control : std::initializer_list<QWidget *>{TrackBarBlur, EditBlur, LabelBlur})
        control->setEnabled(NBlurOnOff->isChecked());
}

// The swatch always takes the chosen colour; regions are recoloured only with the front radio on,
// a row chosen and a photo loaded.
void TFormMain::ShapeColorMouseDown()
{
    const uint32_t before = productPanel_->SwatchColour();
    const QColor chosen = prompts().ChooseColor(ToQColor(before));
    if (!chosen.isValid()) return;
    const uint32_t colour = FromQColor(chosen);
    ShapeColor->setProperty(kSwatchColourProperty, colour);
    ShapeColor->setStyleSheet(ColourStyle(colour));
    if (!RadioButtonFront->isChecked() || ItemIndex() < 0 || scene_.background.isNull()) return;
    std::vector<RegionPtr> selected;
    // List row i is region i, so every selected row is recoloured, with the current region passed
    // separately.
    for (int i = 0; i < ListBoxPoly->count(); ++i)
        if (ListBoxPoly->item(i)->isSelected()) selected.push_back(scene_.RegionAt(i));
    RecolourSelectedRegions(Renderer(), selected, ItemRegion(), colour, CheckBoxMix->isChecked());
    ShowScenePicture();
}

}  // namespace tav

// Paint colours: the swatch under the product panel and the colour cards.
// The chosen colour either repaints the selected surfaces at once ("前景色")
// or is only kept as the tint laying gives materials ("环境色").
#include "desk/form_main.h"

#include "catalog/form_color.h"
#include "platform/errors.h"
#include "platform/guarded_connect.h"
#include "platform/prompts.h"
#include "render/colour_swatch.h"
#include "render/model_commands.h"
#include "render/renderer.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QRadioButton>
#include <QToolButton>

namespace tav::desk {

namespace {

// The swatch is a plain frame: a press anywhere on it, with any button,
// opens the colour dialog.
class SwatchPress final : public QObject {
public:
    SwatchPress(QObject *parent, std::function<void()> pressed) : QObject(parent), pressed_(std::move(pressed)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            RunGuarded(pressed_);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> pressed_;
};

}  // namespace

void TFormMain::ConnectColoursOutputsAndWeb()
{
    PaintSwatch(ShapeColor, ColourOfValue(swatchColour_));
    ShapeColor->setCursor(Qt::PointingHandCursor);
    ShapeColor->installEventFilter(new SwatchPress(ShapeColor, [this] { ShapeColorMouseDown(); }));
    ConnectGuarded(SButtonColor, &QToolButton::clicked, this, &TFormMain::SButtonColorClick);
    ConnectGuarded(SpeedButtonSavePic, &QToolButton::clicked, this, &TFormMain::SpeedButtonSavePicClick);
    ConnectGuarded(SpeedButtonTotal, &QToolButton::clicked, this, &TFormMain::HtmlReport);
    ConnectGuarded(SaveTemple, &QAction::triggered, this, &TFormMain::SaveTempleClick);
    ConnectGuarded(SpeedButtonWebTemp, &QToolButton::clicked, this, &TFormMain::SpeedButtonWebTempClick);
}

std::vector<RegionPtr> TFormMain::SelectedRegionsInList() const
{
    std::vector<RegionPtr> regions;
    for (int index : SelectedEntries())
        if (RegionPtr r = scene_.RegionAt(index)) regions.push_back(std::move(r));
    return regions;
}

void TFormMain::ShapeColorMouseDown()
{
    const QColor chosen = prompts().ChooseColor(ColourOfValue(swatchColour_));
    if (!chosen.isValid()) return;
    swatchColour_ = ValueOfColour(chosen);
    PaintSwatch(ShapeColor, chosen);
    if (!RadioButtonFront->isChecked()) return;
    // "叠加底图" is hidden and always ticked in this program: the new paint
    // keeps the photo's shading.
    RecolourSelectedRegions(Renderer(), SelectedRegionsInList(), scene_.RegionAt(ItemIndex()), swatchColour_,
                            CheckBoxMix->isChecked());
    ShowScenePicture();
}

void TFormMain::SButtonColorClick()
{
    if (!FormColor) return;
    if (prompts().ShowModal(*FormColor) == 1) ApplySwatchColor(FormColor->ChosenColour());
}

void TFormMain::ApplySwatchColor(uint32_t colour)
{
    swatchColour_ = colour & 0xFFFFFF;
    PaintSwatch(ShapeColor, ColourOfValue(swatchColour_));
    if (!RadioButtonFront->isChecked()) return;
    RecolourRegionsFromCard(Renderer(), SelectedRegionsInList(), scene_.RegionAt(ItemIndex()), swatchColour_);
    ShowScenePicture();
}

}  // namespace tav::desk

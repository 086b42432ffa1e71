/*
 * Answers laying's product-panel questions by reading the window's controls each time it is asked,
 * so the panel holds only a reference to the window and reports what the controls show at that
 * moment. Most answers come straight from a widget; only the effect offsets and the swatch colour
 * need a fallback.
 */
#include "forge/form_main_product.h"

#include "forge/form_main.h"
#include "render/picture_image.h"
#include "render/form_effect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>

namespace tav {

QImage FormMainProductPanel::Picture() const { return window_.ImageParts->Picture(); }
QString FormMainProductPanel::WidthText() const { return window_.EditPartsWidth->text(); }
QString FormMainProductPanel::HeightText() const { return window_.EditPartsHeight->text(); }
QString FormMainProductPanel::RotationText() const { return window_.ComboBoxRot->currentText(); }
bool FormMainProductPanel::Mirror() const { return window_.CheckBoxMirror->isChecked(); }
bool FormMainProductPanel::WholeFit() const { return window_.CheckBoxFit->isChecked(); }
bool FormMainProductPanel::EnvironmentColour() const { return window_.RadioButtonBack->isChecked(); }

QPoint FormMainProductPanel::EffectOffsets() const
{
    // Until FormEffect exists the offsets are QPoint(), that is (0, 0).
    return window_.FormEffect ? window_.FormEffect->Offsets() : QPoint();
}

uint32_t FormMainProductPanel::SwatchColour() const
{
    const QVariant colour = window_.ShapeColor->property(kSwatchColourProperty);
    // A control never given the property yields an invalid QVariant, which is read as white.
    return colour.isValid() ? colour.toUInt() : 0xFFFFFFu;
}

}  // namespace tav

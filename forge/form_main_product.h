#pragma once
// The window's product panel as laying reads it.
#include "render/product_panel.h"

namespace tav {

class TFormMain;

// The colour ShapeColor shows is kept on the control under this property
// (0x00BBGGRR; white until a colour is chosen).
inline constexpr char kSwatchColourProperty[] = "tavSwatchColour";

class FormMainProductPanel : public ProductPanel {
public:
    explicit FormMainProductPanel(TFormMain &window) : window_(window) {}
    QImage Picture() const override;
    QString WidthText() const override;
    QString HeightText() const override;
    QString RotationText() const override;
    bool Mirror() const override;
    bool WholeFit() const override;
    bool EnvironmentColour() const override;
    uint32_t SwatchColour() const override;
    // The effect dialog's offsets while it is shown.
    QPoint EffectOffsets() const override;

private:
    TFormMain &window_;
};

}  // namespace tav

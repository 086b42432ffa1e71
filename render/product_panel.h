#pragma once
// What material laying reads of the main window's product panel and of the
// effect dialog: the current product picture, its size in millimetres, the
// mirror, whole-fit and rotation settings, the environment colour, and the
// dialog's offsets while the dialog is shown. The main window implements it
// over its controls; tests and benchmarks fill PlainProductPanel.
#include <QImage>
#include <QPoint>
#include <QString>
#include <cstdint>

namespace tav {

class ProductPanel {
public:
    virtual ~ProductPanel() = default;
    // ImageParts' picture; null when no product is chosen.
    virtual QImage Picture() const = 0;
    // EditPartsWidth, EditPartsHeight and ComboBoxRot as typed: laying
    // converts them with StrToInt, so a text that is no number raises
    // EConvertError.
    virtual QString WidthText() const = 0;
    virtual QString HeightText() const = 0;
    virtual QString RotationText() const = 0;
    // CheckBoxMirror ("镜像") and CheckBoxFit ("整铺").
    virtual bool Mirror() const = 0;
    virtual bool WholeFit() const = 0;
    // RadioButtonBack ("环境色") selected, and the colour of ShapeColor
    // (0x00BBGGRR).
    virtual bool EnvironmentColour() const = 0;
    virtual uint32_t SwatchColour() const = 0;
    // TrackBarOffsetX and TrackBarOffsetY (percent) while the effect dialog
    // is visible; (0, 0) while it is hidden.
    virtual QPoint EffectOffsets() const = 0;
};

// A product panel of plain values, as the main window starts.
struct PlainProductPanel : ProductPanel {
    QImage picture;
    QString width = QStringLiteral("600");
    QString height = QStringLiteral("600");
    QString rotation = QStringLiteral("0");
    bool mirror = false;
    bool wholeFit = false;
    bool environmentColour = false;
    uint32_t swatchColour = 0xFFFFFF;
    bool effectDialogVisible = false;
    QPoint offsets;

    QImage Picture() const override { return picture; }
    QString WidthText() const override { return width; }
    QString HeightText() const override { return height; }
    QString RotationText() const override { return rotation; }
    bool Mirror() const override { return mirror; }
    bool WholeFit() const override { return wholeFit; }
    bool EnvironmentColour() const override { return environmentColour; }
    uint32_t SwatchColour() const override { return swatchColour; }
    QPoint EffectOffsets() const override { return effectDialogVisible ? offsets : QPoint(); }
};

}  // namespace tav

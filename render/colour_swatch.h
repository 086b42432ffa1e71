#pragma once
// The colour swatches of the render dialogs: a frame painted in a colour
// stored as 0x00BBGGRR, which a click lets the author choose again.
#include <QColor>
#include <cstdint>

class QFrame;

namespace tav {

QColor ColourOfValue(uint32_t value);
uint32_t ValueOfColour(const QColor &colour);
// Paints the swatch and keeps the colour on it (SwatchColour reads it back).
void PaintSwatch(QFrame *swatch, const QColor &colour);
QColor SwatchColour(const QFrame *swatch);

}  // namespace tav

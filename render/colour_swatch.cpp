/*
 * Converts colours to and from the 0x00BBGGRR value, with red in the low byte. Paints a swatch
 * frame through a style sheet and keeps the QColor in a dynamic property to read back.
 */
#include "render/colour_swatch.h"

#include <QFrame>
#include <QVariant>

namespace tav {

// For example, 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
QColor ColourOfValue(uint32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

uint32_t ValueOfColour(const QColor &c)
{
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
}

void PaintSwatch(QFrame *swatch, const QColor &colour)
{
    swatch->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border: 1px solid black; }")
                              .arg(colour.name()));
    swatch->setProperty("colour", colour);
}

QColor SwatchColour(const QFrame *swatch) { return swatch->property("colour").value<QColor>(); }

}  // namespace tav

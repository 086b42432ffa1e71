#pragma once
// Light sprites: a blurred coloured disk on black that is added onto a
// picture, byte by byte and capped at 255. Lamps add their glow this way and
// plain regions their highlight spot.
#include "scene/side_records.h"

#include <QImage>
#include <cstdint>

namespace tav {

// Millimetres per sprite pixel.
constexpr double kLightScale = 10.0;

// (Re)builds the light's sprite: a square of trunc(2 x radius / 10) pixels
// holding a blurred disk in the light's colour (0x00BBGGRR). A glow disk is
// 300 mm across the 1500 mm canvas, blurred by 60; a spot disk 400 mm,
// blurred by 40. A light below 10 mm gets the smallest sprite, 2 x 2; one too
// large for a picture gets none.
void BuildGlowSprite(TLightObject &light);
void BuildSpotSprite(TLightObject &light);

// A 32-bit copy of a in which every pixel whose partner (x + c, y + r) lies
// inside b gets the capped sum of both in bytes 0 to 2, byte 3 = 0.
QImage AddBitmapSaturated(const QImage &a, const QImage &b, int x, int y);

// A 32-bit copy of the target with the sprite added at (x, y); sprite pixels
// beyond the target are dropped.
QImage AddBitmapSaturatedInto(const QImage &sprite, const QImage &target, int x, int y);

// The bitmap with a soft spot of diameter 2r in the colour centred at (cx, cy).
QImage MakeHighlightSpot(const QImage &bitmap, int cx, int cy, int r, uint32_t colour);

}  // namespace tav

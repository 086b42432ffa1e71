#pragma once
// The light rule with a light map kept one byte a pixel.
#include "scene/bitmap_ops.h"

#include <QImage>

namespace tav {

// ApplyLightMapReusing with a Format_Grayscale8 light map read as the RGB32
// picture whose three channels are its byte: the same bytes, without making
// that picture (each row of it is made where it is read).
QImage ApplyGreyLightMapReusing(QImage reuse, const QImage &base, const QImage &grey, int dx, int dy, float factor,
                                const RowsDone &rowsDone = {});

}  // namespace tav

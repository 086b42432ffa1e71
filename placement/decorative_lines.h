#pragma once
// Decorative lines (mouldings, waist lines, skirtings): the picture of a
// line's model file painted as a band across a plain wall region, at a height
// in millimetres of the wall's real height, following its perspective. The
// band becomes part of the wall's texture; one undo step takes it away. Both
// programs lay lines through LayDecorativeLine, each with its own reader of
// the model file's picture.
#include "scene/model_file.h"
#include "scene/region.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>

namespace tav {

class RegionRenderer;
class TFormInput;

inline const QString kLineHeightCaption = QStringLiteral("装饰线高度");

// The picture that stands for a line's model file; null when it has none.
using ModelPictureReader = std::function<QImage(const QString &modelFile)>;

// True when the picture point lies in the region's outline box or on the
// column and row just past its largest corner.
bool InLineDropBox(const TavPolygon &region, int x, int y);

// Lays the line of the model file across the region through the drop point,
// the band heightMm high, with one undo step, and renders the scene again.
// Nothing happens (and no step is recorded) for a point outside the box, a
// file that gives no picture, or a band that cannot be laid. True when laid.
bool LayDecorativeLine(RegionRenderer &renderer, const RegionPtr &region, int x, int y, const QString &modelFile,
                       int32_t heightMm, const ModelPictureReader &readPicture = [](const QString &file) {
                           return LoadModelPreview(file);
                       });

// A line of the decoration library: the height is asked first in the input
// box (captioned "装饰线高度"), proposed from the model file's height, else
// the last height typed there, else "100"; then laid as LayDecorativeLine.
// A height that is no whole number raises EConvertError before anything
// changes. True when laid.
bool LayLibraryLine(RegionRenderer &renderer, TFormInput &input, const RegionPtr &region, int x, int y,
                    const QString &modelFile);

}  // namespace tav

#pragma once
// The real size of an object in millimetres, asked in a size dialog of its
// own (caption "物体尺寸", both units "毫米 ", width and height independent):
// the drops of library and catalogue models and the library's new items.
#include "scene/text_helpers.h"

#include <QString>
#include <optional>

class QWidget;

namespace tav {

// Shows a new size dialog proposing the two texts; none unless it closes
// with OK (which it refuses while both values are below 100). The typed
// values convert with StrToInt.
std::optional<SizeMm> AskObjectSize(const QString &width, const QString &height, QWidget *parent = nullptr);

}  // namespace tav

/*
 * Decides whether a region is a lamp by looking up its PSTypeName product value in a fixed list of
 * five kind names, for picture models only.
 */
#include "scene/lamp_kinds.h"

#include "scene/text_helpers.h"

#include <QStringList>

namespace tav {

bool IsLampModel(const TavPolygon &region)
{
    if (region.kind != kPictureModel) return false;
    static const QStringList kinds = {QStringLiteral("吊灯"), QStringLiteral("吸顶灯"), QStringLiteral("台灯"),
                                      QStringLiteral("落地灯"), QStringLiteral("壁灯")};
    return kinds.contains(GetParamValue(QStringLiteral("PSTypeName"), region.partsInfo));
}

}  // namespace tav

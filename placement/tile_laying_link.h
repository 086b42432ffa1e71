#pragma once
// The link with the outside tile-laying designer: a plain region is handed
// to it as a request file describing the surface's real size and the product
// on it; the designer answers later with a short text naming the region and
// a JPEG picture of the laid surface, which is laid on that region at its
// whole real size. Both programs' main windows use this code; each lays the
// picture through its own laying operation (TileLayingWindow).
//
// Regions are named by their serial as a signed 32-bit decimal number, which
// the designer echoes: a region deleted in the meantime is not found.
#include "scene/region.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>

class QCheckBox;

namespace tav {

class Scene;
class TImage;

inline const QString kTileLayingRequestPath = QStringLiteral("\\temp\\outerboundary.xml");
inline const QString kTileLayingDesigner = QStringLiteral("finishlab");
inline const QString kTileLayingRequestMissing = QStringLiteral("数据文件没有找到。");

// The identity a request gives the region.
int32_t TileLayingNodeId(const TavPolygon &region);
// The listed region of that identity; null when none.
RegionPtr FindRegionByNodeId(const Scene &scene, int32_t nodeId);

// The request document for the region, in GBK bytes: the surface as a
// rectangle of its real size and the product its own product-info text names.
QByteArray TileLayingRequest(const TavPolygon &region);

// "铺贴设计": writes the request for the region at the list index and starts
// the designer with the reply socket's name and the request path. Nothing,
// silently, without a region at the index or for a region that is not plain.
void RequestTileLayout(const Scene &scene, int itemIndex, const QString &replySocketName);

// The reply's text: its bytes up to the first zero byte or the end, from GBK.
QString TileLayingReplyText(const QByteArray &data);

// What laying a reply needs of a main window.
class TileLayingWindow {
public:
    virtual ~TileLayingWindow() = default;
    // The picture becomes the current product picture and whole-fit is ticked.
    virtual void SetLaidPicture(const QImage &picture) = 0;
    // Lays the current product on the region with the window's settings,
    // recording one undo step.
    virtual void LayProduct(const RegionPtr &region) = 0;
};

// Lays the reply's picture on the region it names; the region's product-info
// text becomes "binfile=" and the reply's result file. A reply without
// nodeid or mapfile, naming no listed region or a missing file, is ignored.
// A nodeid that is no number raises EConvertError, a picture that does not
// decode TavError, before anything changes.
void ApplyTileLayout(const Scene &scene, const QString &reply, TileLayingWindow &window);
// The same for a main window: the picture goes to its product picture with
// its whole-fit box ticked, and `lay` lays the product on the region.
void ApplyTileLayout(const Scene &scene, const QString &reply, TImage &productPicture, QCheckBox &wholeFit,
                     const std::function<void(const RegionPtr &)> &lay);

}  // namespace tav

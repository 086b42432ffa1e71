/*
 * Builds the tile-laying designer's request for a plain region, writes it to a file and starts the
 * designer, then reads the designer's reply and lays its picture on the region the reply names.
 * The region's serial, as a 32-bit number, is the identity sent out and looked up again in the
 * scene's list. Replies are applied through TileLayingWindow, so each main window lays the picture
 * its own way. PanelTileLaying adapts a product picture, a whole-fit box and a laying callback to
 * that interface. A reply can only name a region whose identity went out in an earlier request.
 */
#include "placement/tile_laying_link.h"
#include "platform/bitmap.h"
#include "platform/file_writing.h"
#include "render/picture_image.h"

#include "catalog/product_files.h"
#include "platform/program_launch.h"
#include "platform/errors.h"
#include "platform/gbk.h"
#include "platform/numbers.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "scene/scene.h"
#include "scene/text_helpers.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QXmlStreamWriter>

namespace tav {

namespace {

const QString kXmlDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\" standalone=\"yes\"?>");

}  // namespace

// The conversion to int32_t keeps the serial's low 32 bits; the designer echoes this number back
// in its reply.
int32_t TileLayingNodeId(const TavPolygon &region) { return static_cast<int32_t>(region.serial.value); }

RegionPtr FindRegionByNodeId(const Scene &scene, int32_t nodeId)
{
    // This is a linear scan, and the first listed region with the identity wins.
    for (const RegionPtr &region : scene.Regions())
        if (TileLayingNodeId(*region) == nodeId) return region;
    return nullptr;
}

QByteArray TileLayingRequest(const TavPolygon &region)
{
    const QString width = QString::number(region.realWidth);
    const QString height = QString::number(region.realHeight);
    const QString binfile = GetParamValue(QStringLiteral("binfile"), region.partsInfo);
    const QString partsNumber = GetParamValue(QStringLiteral("PartsNumber"), region.partsInfo);
    QString mapfile;
    // Without a product number the map size is the surface's real size. With one, the size comes
    // from the PartsSpecs text even when no picture file is found, in which case mapfile stays
    // empty.
    QString mapWidth = width, mapHeight = height;
    if (!partsNumber.isEmpty()) {
        const QString picture = ProgramPath(QStringLiteral("\\product\\maps\\") + partsNumber + QStringLiteral(".jpg"));
        // The number goes into the path only when IsPlainFileName accepts it and the picture
        // exists.
        if (IsPlainFileName(partsNumber) && QFileInfo(picture).isFile()) mapfile = picture;
        const SizeMm size = ParseSizeText(GetParamValue(QStringLiteral("PartsSpecs"), region.partsInfo));
        mapWidth = QString::number(size.width);
        mapHeight = QString::number(size.height);
    }

    // The declaration is prepended by hand because writeStartDocument is not called; this lets it
    // name GBK, the encoding ToGbk gives the returned bytes.
    QString text = kXmlDeclaration;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.writeStartElement(QStringLiteral("outerboundary"));
    xml.writeAttribute(QStringLiteral("nodeid"), QString::number(TileLayingNodeId(region)));
    xml.writeAttribute(QStringLiteral("shapecount"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("width"), width);
    xml.writeAttribute(QStringLiteral("height"), height);
    xml.writeAttribute(QStringLiteral("mapfile"), mapfile);
    xml.writeAttribute(QStringLiteral("maptype"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("mapwidth"), mapWidth);
    xml.writeAttribute(QStringLiteral("mapheight"), mapHeight);
    xml.writeAttribute(QStringLiteral("mapangle"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("binfile"), binfile);
    xml.writeStartElement(QStringLiteral("shape"));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("vertcount"), QStringLiteral("4"));
    // With width 3000 and height 2400 the corners are "0,0,0", "3000,0,0", "3000,2400,0" and
    // "0,2400,0": a rectangle in the z = 0 plane, in that order.
    const QString corners[4] = {QStringLiteral("0,0,0"), width + QStringLiteral(",0,0"),
                                width + QLatin1Char(',') + height + QStringLiteral(",0"),
                                QStringLiteral("0,") + height + QStringLiteral(",0")};
    for (const QString &pos : corners) {
        xml.writeEmptyElement(QStringLiteral("vertex"));
        xml.writeAttribute(QStringLiteral("pos"), pos);
    }
    // The first end element closes shape and the second closes outerboundary.
    xml.writeEndElement();
    xml.writeEndElement();
    return ToGbk(text);
}

void RequestTileLayout(const Scene &scene, int itemIndex, const QString &replySocketName)
{
    const RegionPtr region = scene.RegionAt(itemIndex);
    if (!region || region->kind != kPlainRegion) return;
    const QByteArray request = TileLayingRequest(*region);

    const QString path = ProgramPath(kTileLayingRequestPath);
    // The request's folder is made first, so a program folder without it can still take the file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A request that could not be written must not leave an older one to be
    // taken for it.
    if (!WriteFileWhole(path, request) || !QFileInfo(path).isFile()) {
        ShowMessage(kTileLayingRequestMissing);
        return;
    }
    QDir::setCurrent(ProgramFolder());
    // The designer receives the reply socket's name first and the request path second.
    // StartProgramFromFolder reports a failed start itself, and nothing is returned to the caller.
    StartProgramFromFolder(kTileLayingDesigner, {replySocketName, path});
}

QString TileLayingReplyText(const QByteArray &data)
{
    // Bytes from the first zero byte on are dropped. For example, a 10-byte reply with a zero at
    // index 6 decodes only its first 6 bytes; with no zero byte, all the bytes are decoded.
    const qsizetype end = data.indexOf('\0');
    return FromGbk(end < 0 ? data : data.left(end));
}

void ApplyTileLayout(const Scene &scene, const QString &reply, TileLayingWindow &window)
{
    const QString mapfile = GetParamValue(QStringLiteral("mapfile"), reply);
    const QString nodeid = GetParamValue(QStringLiteral("nodeid"), reply);
    const QString binfile = GetParamValue(QStringLiteral("binfile"), reply);
    // The checks run in order: missing keys, the region lookup, the file, then decoding. Nothing
    // changes until decoding has succeeded, so a thrown error leaves the region and the window as
    // they were.
    if (nodeid.isEmpty() || mapfile.isEmpty()) return;
    const RegionPtr region = FindRegionByNodeId(scene, StrToInt(nodeid));
    if (!region || !QFileInfo(mapfile).isFile()) return;
    const QImage picture = LoadPicture(mapfile, "JPG");
    if (picture.isNull()) throw TavError(QStringLiteral("“%1”不是可读的JPEG图片。").arg(mapfile));

    // The picture must be the window's current product picture before LayProduct lays it.
    window.SetLaidPicture(picture);
    window.LayProduct(region);
    // The whole product-info text is replaced, so PartsNumber and the other keys are dropped. The
    // new text is cut to kPartsInfoBytes - 1 GBK bytes.
    region->partsInfo = CutToGbkBytes(QStringLiteral("binfile=") + binfile, kPartsInfoBytes - 1);
}

namespace {

// Holds references only, so it must not outlive the picture, the box or the callback; it lives
// only inside the ApplyTileLayout call below.
class PanelTileLaying : public TileLayingWindow {
public:
    PanelTileLaying(TImage &picture, QCheckBox &wholeFit, const std::function<void(const RegionPtr &)> &lay)
        : picture_(picture), wholeFit_(wholeFit), lay_(lay)
    {
    }
    void SetLaidPicture(const QImage &picture) override
    {
        picture_.SetPicture(picture);
        wholeFit_.setChecked(true);
    }
    void LayProduct(const RegionPtr &region) override { lay_(region); }

private:
    TImage &picture_;
    QCheckBox &wholeFit_;
    // This is a reference to the caller's std::function, not a copy of it.
    const std::function<void(const RegionPtr &)> &lay_;
};

}  // namespace

void ApplyTileLayout(const Scene &scene, const QString &reply, TImage &productPicture, QCheckBox &wholeFit,
                     const std::function<void(const RegionPtr &)> &lay)
{
    PanelTileLaying window(productPicture, wholeFit, lay);
    ApplyTileLayout(scene, reply, window);
}

}  // namespace tav

/*
 * Turns a pick in the catalogue dialog, the web product picker or the source dialog into a
 * ChosenProduct, and chooses which selected regions laying acts on. Local picks run TFormSelParts
 * through OpenSelParts, build the product-info text from its controls and stored results, and fill
 * the shared fields with FromPicker. A model pick also needs its .c2d file and takes its picture
 * from the JPEG thumbnail or the model's preview. Web picks read PicUrl and ProductText from the
 * picker, check both file names, and fetch the model and then its picture with FetchMissingFile.
 * PickModel chooses between the two by the source dialog's web radio button.
 */
#include "placement/product_choice.h"

#include "catalog/form_load_type.h"
#include "catalog/form_product_ie.h"
#include "catalog/form_sel_parts.h"
#include "catalog/product_files.h"
#include "catalog/product_pick.h"
#include "catalog/web_service.h"
#include "placement/product_download.h"
#include "platform/bitmap.h"
#include "platform/errors.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "render/model_editing.h"
#include "scene/model_file.h"
#include "scene/scene.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

namespace tav {

namespace {

// The modal result of a dialog ended with a pick; any other result is treated as cancelled.
constexpr int kModalOk = 1;

// The info text is moved in first because the size is parsed from it. Picture and reflection are
// left to the caller.
ChosenProduct FromPicker(const TFormSelParts &picker, QString info, int kind)
{
    ChosenProduct product;
    product.info = std::move(info);
    product.size = ProductSize(product.info);
    product.kind = kind;
    product.name = picker.EditPartsName->text();
    product.number = picker.EditPartsNumber->text();
    product.price = picker.EditPartsPrice->text();
    product.seller = picker.ComboBoxSales->currentText();
    return product;
}

// A JPEG product picture as a bitmap; one that cannot be read is an error,
// as the picture's loader raised it.
QImage ReadProductJpeg(const QString &path)
{
    // A null image becomes a TavError naming only the file, not its folder; a good one is
    // converted to 32 bits.
    const QImage picture = LoadPicture(path);
    if (picture.isNull()) throw TavError(QStringLiteral("%1 不是有效的 JPEG 图片。").arg(QFileInfo(path).fileName()));
    return As32Bit(picture);
}

}  // namespace

// Only looks up PartsSpecs; the parsing, including the fallback for a missing or bad value, is
// ParseSizeText's.
SizeMm ProductSize(const QString &productInfo)
{
    return ParseSizeText(GetParamValue(QStringLiteral("PartsSpecs"), productInfo));
}

// The reflection comes from PickedFanSheXiShu, which the picker stores; PickLocalMaterial reads
// FanSheXiShu back out of this same text.
QString LocalMaterialInfo(const TFormSelParts &picker)
{
    return QStringLiteral("PartsName=") + picker.EditPartsName->text() + QStringLiteral("&PartsNumber=") +
           picker.EditPartsNumber->text() + QStringLiteral("&SalesName=") + picker.ComboBoxSales->currentText() +
           QStringLiteral("&PartsSpecs=") + picker.EditPartsSpecs->text() + QStringLiteral("&FanSheXiShu=") +
           picker.PickedFanSheXiShu;
}

// The model text carries the type memo and type name, which are later read back as PSTypeMemo
// (FlatOnSurface) and PSTypeName (lamp placement in product_drops).
QString LocalModelInfo(const TFormSelParts &picker)
{
    return QStringLiteral("PartsName=") + picker.EditPartsName->text() + QStringLiteral("&PartsNumber=") +
           picker.EditPartsNumber->text() + QStringLiteral("&SalesName=") + picker.ComboBoxSales->currentText() +
           QStringLiteral("&PartsSpecs=") + picker.EditPartsSpecs->text() + QStringLiteral("&PSTypeMemo=") +
           picker.PickedPSTypeMemo + QStringLiteral("&PSTypeName=") + picker.CurTypeName;
}

std::optional<ChosenProduct> PickLocalMaterial(TFormSelParts &picker)
{
    // OpenSelParts is told the material kind; anything but kModalOk means no pick.
    if (OpenSelParts(picker, kProductMaterial) != kModalOk) return std::nullopt;
    ChosenProduct product = FromPicker(picker, LocalMaterialInfo(picker), kProductMaterial);
    product.picture = picker.ImagePartsPicture;
    bool number = false;
    // toInt fails on empty or non-numeric text, which sets reflection to 0 rather than leaving it
    // empty.
    const int reflection = GetParamValue(QStringLiteral("FanSheXiShu"), product.info).toInt(&number);
    product.reflection = number ? reflection : 0;
    return product;
}

std::optional<ChosenProduct> PickLocalModel(TFormSelParts &picker, const ModelPickOptions &options)
{
    if (OpenSelParts(picker, kProductModel) != kModalOk) return std::nullopt;
    const QString number = picker.EditPartsNumber->text();
    // A number that is no plain file name names no model file.
    const QString model = IsPlainFileName(number) ? ProductFile(kProductC2dFolder, number, QStringLiteral(".c2d"))
                                                  : QString();
    // An unusable number (empty path) and a path that is not an existing regular file end with the
    // same message.
    if (model.isEmpty() || !QFileInfo(model).isFile()) {
        ShowMessage(kModelMissing);
        return std::nullopt;
    }
    ChosenProduct product = FromPicker(picker, LocalModelInfo(picker), kProductModel);
    const QString thumbnail = ProductFile(kProductXjpgFolder, number, QStringLiteral(".jpg"));
    // The thumbnail wins; a thumbnail that exists but does not decode throws from ReadProductJpeg
    // instead of falling back to the preview.
    if (QFileInfo::exists(thumbnail))
        product.picture = ReadProductJpeg(thumbnail);
    else
        product.picture = options.readPreview ? options.readPreview(model) : LoadModelPreview(model);
    return product;
}

std::optional<ChosenProduct> PickWebModel(TFormProductIE &picker, RenderView &progress,
                                          const std::function<void()> &downloading, const ModelPickOptions &options)
{
    picker.StartUrl = WebServicePage(QLatin1String(kModelPagePath));
    const int result = prompts().ShowModal(picker);
    // kPickAbort is told to the user; other non-OK results end silently.
    if (result == kPickAbort) {
        ShowMessage(kNoWebProduct);
        return std::nullopt;
    }
    if (result != kPickOk) return std::nullopt;

    const QString picUrl = picker.PicUrl;
    const QString productText = picker.ProductText;
    const QString number = GetParamValue(QStringLiteral("PartsNumber"), productText);
    // Both names come from the web page: one that is no plain file name would
    // write outside the product folders, so nothing is fetched or written.
    const QString model = WebModelLocalPath(picUrl);
    // Empty means the URL's last segment names a folder or is not a plain file name; nothing has
    // been downloaded yet.
    if (model.isEmpty()) {
        ShowMessage(kModelDownloadFailed);
        return std::nullopt;
    }
    // The number names the picture file, hence the picture failure message.
    if (!IsPlainFileName(number)) {
        ShowMessage(kPictureDownloadFailed);
        return std::nullopt;
    }

    // The folder is created before each fetch since the download writes into it.
    QDir().mkpath(ProgramPath(QStringLiteral("\\product\\c2d")));
    // The model comes first and alone runs the downloading hint. A false return has already shown
    // its message, so this just stops.
    if (!FetchMissingFile(progress, picUrl, model, kModelDownloadFailed, downloading, ReadableModelFile,
                          options.downloadCaption))
        return std::nullopt;
    QDir().mkpath(ProgramPath(QStringLiteral("\\product\\xjpg")));
    const QString picture = ProductFile(kProductXjpgFolder, number, QStringLiteral(".jpg"));
    QString pictureUrl = picUrl;
    ReplaceAllText(pictureUrl, QStringLiteral("/c2d/") + UrlFileName(picUrl),
                   QStringLiteral("/xjpg/") + number + QStringLiteral(".jpg"));
    if (!FetchMissingFile(progress, pictureUrl, picture, kPictureDownloadFailed, {}, ReadablePicture, options.downloadCaption))
        return std::nullopt;

    // Filled from the page's text rather than picker controls, so price stays empty and no
    // reflection is set.
    ChosenProduct product;
    product.picture = ReadProductJpeg(picture);
    product.info = productText;
    product.size = ProductSize(productText);
    product.kind = kProductModel;
    product.name = GetParamValue(QStringLiteral("PartsName"), productText);
    product.number = number;
    product.seller = GetParamValue(QStringLiteral("SalesName"), productText);
    product.fromWeb = true;
    return product;
}

std::optional<ChosenProduct> PickModel(TFormLoadType &source, TFormSelParts &picker, TFormProductIE &webPicker,
                                       RenderView &progress, const std::function<void()> &downloading,
                                       const ModelPickOptions &options)
{
    source.setWindowTitle(QStringLiteral("产品调用方式"));
    if (prompts().ShowModal(source) != kModalOk) return std::nullopt;
    // Anything but the web button goes to the local catalogue.
    if (source.RadioButtonWeb->isChecked()) return PickWebModel(webPicker, progress, downloading, options);
    return PickLocalModel(picker, options);
}

std::vector<RegionPtr> RegionsToLay(const Scene &scene, const std::vector<int> &selectedEntries)
{
    std::vector<RegionPtr> regions;
    const RegionPtr current = scene.CurrentRegion.lock();
    for (const int entry : selectedEntries) {
        const RegionPtr region = scene.RegionAt(entry);
        if (!region) continue;
        // A region with a live parent is a part of a composite model.
        const bool part = region->parent.lock() != nullptr;
        // A plain region is always laid; a model only when it is top-level without child regions;
        // a part only when it is the current region and not a shadow.
        const bool lay = region->kind == kPlainRegion ||
                         (region->kind == kModelRegion && !part && !HasChildRegions(scene, *region)) ||
                         (part && region == current && region->kind != kShadowRegion);
        if (lay) regions.push_back(region);
    }
    return regions;
}

}  // namespace tav

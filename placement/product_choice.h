#pragma once
// How a product becomes the current product of a main window: a material or
// a 2D model picked in the local catalogue, or a model picked on the maker's
// web pages (its model file and picture fetched when missing). Both programs
// run these picks and put the result into their own product panel; nothing
// here touches a main window's controls. Also which selected regions laying
// the current material acts on.
#include "placement/product_download.h"
#include "scene/region.h"
#include "scene/text_helpers.h"

#include <QImage>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tav {

class RenderView;
class Scene;
class TFormLoadType;
class TFormProductIE;
class TFormSelParts;

inline constexpr int kProductModel = 1;
inline constexpr int kProductMaterial = 2;

inline const QString kHintProductChosen = QStringLiteral("你可以拖拽产品图片到场景了");
inline const QString kHintDownloading = QStringLiteral("正在下载产品图片......");
inline const QString kModelMissing = QStringLiteral("二维模型不存在。");
inline const QString kNoWebProduct = QStringLiteral("未获得正确产品信息，请咨询客服。");
inline const QString kModelDownloadFailed = QStringLiteral("产品模型下载失败，请咨询在线客服。");
inline const QString kPictureDownloadFailed = QStringLiteral("产品图片下载失败，请咨询在线客服。");

// A product as a pick leaves it for the product panel.
struct ChosenProduct {
    QImage picture;
    QString info;  // the product-info text
    SizeMm size;   // from its PartsSpecs, 600 for a missing or bad part
    int kind = kProductMaterial;
    // A material's reflection (its FanSheXiShu, 0 when empty or no number);
    // models leave the reflection as it is.
    std::optional<int> reflection;
    // The picker's texts, for a window that describes the product (a web
    // pick has no price).
    QString name, number, price, seller;
    bool fromWeb = false;
};

// The size of one tile of a product, from its product-info text's
// PartsSpecs (600 for a missing or bad part).
SizeMm ProductSize(const QString &productInfo);

// The product-info texts of local picks, joined from the picker's texts and
// results as they are (no escaping).
QString LocalMaterialInfo(const TFormSelParts &picker);
QString LocalModelInfo(const TFormSelParts &picker);

// Opens the catalogue dialog for a material; nothing when it is not ended
// with a pick.
std::optional<ChosenProduct> PickLocalMaterial(TFormSelParts &picker);

// How a window's model picks differ: the reader of a model file's preview
// (for a model without JPEG thumbnail; LoadModelPreview tells a bad file)
// and when downloads show their caption.
struct ModelPickOptions {
    std::function<QImage(const QString &modelFile)> readPreview;
    DownloadCaption downloadCaption = DownloadCaption::WithKnownTotal;
};

// Opens the catalogue dialog for a 2D model. A model whose file is missing
// (or whose number names no file) gives "二维模型不存在。" and nothing. The
// picture is the model's JPEG thumbnail, else its model file's preview.
std::optional<ChosenProduct> PickLocalModel(TFormSelParts &picker, const ModelPickOptions &options = {});

// Shows the web product picker on the model page and takes its result: the
// model file (named after the last segment of PicUrl) and the picture
// (named after PartsNumber) are fetched when missing, the picture from
// PicUrl with every "/c2d/" + that segment replaced by "/xjpg/" + number +
// ".jpg". `downloading` runs before the model is fetched (the window's hint).
// A name that is no plain file name is refused, before anything is written,
// with the failure message of the file it would have named.
std::optional<ChosenProduct> PickWebModel(TFormProductIE &picker, RenderView &progress,
                                          const std::function<void()> &downloading,
                                          const ModelPickOptions &options = {});

// "选择模型": asks for the source (caption "产品调用方式") and picks there.
std::optional<ChosenProduct> PickModel(TFormLoadType &source, TFormSelParts &picker, TFormProductIE &webPicker,
                                       RenderView &progress, const std::function<void()> &downloading,
                                       const ModelPickOptions &options = {});

// The regions of the selected list entries (in list order) that laying the
// current material acts on: plain regions, single models (neither a
// composite's parent nor a part), and a part of a composite model when it is
// the current region. Shadow regions and the other kinds never.
std::vector<RegionPtr> RegionsToLay(const Scene &scene, const std::vector<int> &selectedEntries);

}  // namespace tav

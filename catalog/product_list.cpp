/*
 * Reads catalogue products from the data module's shared QuerySelect, gives each row a thumbnail
 * cell, and fills list widgets with the rows. Each Fill builder calls a Read function. That
 * function sets the statement and opens the query, and ReadRows collects every row before it loads
 * any picture. The master-type reads go through ReadLimited, which refuses a result of more than
 * kMasterListLimit rows. The refusal comes back as an empty optional and then as a cleared list
 * with 0. Because every reader uses the same query object, one read must finish before the next
 * starts.
 */
#include "catalog/product_list.h"

#include "catalog/data_module.h"
#include "catalog/product_files.h"
#include "platform/bitmap.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "scene/bitmap_ops.h"
#include "scene/model_file.h"
#include "scene/pattern_file.h"

#include <QCollator>
#include <QFileInfo>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <algorithm>

namespace tav {
namespace {
// The xjpg thumbnail comes first; if it exists but cannot be loaded, the row gets no picture and
// there is no fallback. With no thumbnail, kind 2 reads the pattern file in thumbnail mode and
// kind 1 uses the model preview. An empty stem or any other kind gives nothing.
std::optional<QImage> RowPicture(const QString &stem, int kind, BadModelMessage badModels)
{
    if (stem.isEmpty()) return std::nullopt;
    const QString thumbnail = ProductFile(kProductXjpgFolder, stem, QStringLiteral(".jpg"));
    if (QFileInfo::exists(thumbnail)) {
        const QImage picture = LoadSmallPicture(thumbnail);
        if (picture.isNull()) return std::nullopt;
        return picture;
    }
    if (kind == 2) {
        int32_t tolerance = 0;
        return ReadPatternFile(ProductFile(kProductMapsFolder, stem, QStringLiteral(".h2d")), tolerance,
                               PatternUse::Thumbnail);
    }
    if (kind == 1) {
        // A missing file gives no picture; a bad one shows the reader's message where asked.
        const QImage preview =
            LoadModelPreview(ProductFile(kProductC2dFolder, stem, QStringLiteral(".c2d")), badModels);
        if (preview.isNull()) return std::nullopt;
        return preview;
    }
    return std::nullopt;
}

// The rows of the statement open on the query; kind < 0 takes each row's PartsSubType.
std::vector<ProductListRow> ReadRows(TQuery &q, int kind, QSize cell, BadModelMessage badModels)
{
    // All rows are read and the query is closed before any picture file is opened, so the shared
    // query is free again while the pictures load.
    struct Row {
        QString caption, id, stem;
        int kind;
    };
    std::vector<Row> rows;
    for (; !q.Eof(); q.Next()) {
        const QString number = q.FieldByName(QStringLiteral("PartsNumber")).AsString();
        const QString name = q.FieldByName(QStringLiteral("PartsName")).AsString();
        // The stem comes from the number, or from the name when the number is empty. The kind is
        // the one passed in, or each row's own PartsSubType when kind is negative.
        rows.push_back({name.trimmed(), q.FieldByName(QStringLiteral("PartsID")).AsString(),
                        ProductFileStem(number, name),
                        kind >= 0 ? kind : q.FieldByName(QStringLiteral("PartsSubType")).Value().toInt()});
    }
    q.Close();
    std::vector<ProductListRow> result;
    result.reserve(rows.size());
    for (const Row &row : rows) {
        const std::optional<QImage> picture = RowPicture(row.stem, row.kind, badModels);
        // A row with no picture still gets a blank cell of the full size, so every icon in the
        // list has the same size.
        result.push_back({row.caption, row.id, ThumbnailCell(picture.value_or(QImage()), cell)});
    }
    return result;
}

// The record count is checked before anything is read; over the limit, the query is closed and an
// empty optional is returned. This differs from an empty vector, which means the query found no
// rows.
std::optional<std::vector<ProductListRow>> ReadLimited(TQuery &q, int kind, QSize cell,
                                                       BadModelMessage badModels = BadModelMessage::Shown)
{
    q.Open();
    if (q.RecordCount() > kMasterListLimit) {
        q.Close();
        return std::nullopt;
    }
    return ReadRows(q, kind, cell, badModels);
}
}  // namespace

// Example: a 100×200 picture (a = 0.5) in an 80×60 cell (c ≈ 1.33) has a < c, so width = Trunc(60
// × 0.5) = 30, height stays 60, left = Trunc(50 × 0.5) = 25 and top = 0. Equal aspects skip both
// branches and fill the cell.
ThumbnailFit FitThumbnail(int pictureWidth, int pictureHeight, int cellWidth, int cellHeight)
{
    const float c = static_cast<float>(cellWidth) / static_cast<float>(cellHeight);
    const float a = static_cast<float>(pictureWidth) / static_cast<float>(pictureHeight);
    ThumbnailFit fit{cellWidth, cellHeight, 0, 0};
    // The aspects are single precision; the sides are worked out in extended
    // precision, so 80 / (4 / 3) truncates to 59, not to a float rounded up to 60.
    if (a > c) fit.height = TruncL(static_cast<long double>(cellWidth) / a);
    if (a < c) fit.width = TruncL(static_cast<long double>(cellHeight) * a);
    // The floor of 2 keeps very thin pictures visible: 1000×1 in an 80×80 cell gives a height of
    // Trunc(0.08) = 0, raised to 2, and top = Trunc(78 × 0.5) = 39.
    fit.width = std::max(fit.width, 2);
    fit.height = std::max(fit.height, 2);
    fit.left = Trunc((cellWidth - fit.width) * 0.5);
    fit.top = Trunc((cellHeight - fit.height) * 0.5);
    return fit;
}

QImage ThumbnailCell(const QImage &picture, QSize cell)
{
    QImage result = NewScenePicture(cell.width(), cell.height());
    // A null picture or a picture with no area returns the blank cell, so FitThumbnail never
    // divides by a zero picture height.
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return result;
    const ThumbnailFit fit = FitThumbnail(picture.width(), picture.height(), cell.width(), cell.height());
    const QImage fitted = ResampleBitmap(As32Bit(picture), fit.width, fit.height);
    QPainter painter(&result);
    painter.drawImage(fit.left, fit.top, OpaqueForDisplay(ToScenePicture(fitted)));
    return result;
}

std::vector<ProductListRow> ReadPartsList(TDataModule_Manager &module, const QString &subTypeId, QSize cell,
                                          BadModelMessage badModels)
{
    TQuery &q = module.QuerySelect;
    // The kind is looked up on the same query before SetSql replaces the statement, and that one
    // kind is used for every row of the sub type.
    const int kind = LookupText(q, QStringLiteral("select PartsSubType from TablePartsSubType where PSTypeID=?"),
                                {subTypeId}, QStringLiteral("PartsSubType"))
                         .toInt();
    q.SetSql(QStringLiteral("select * from TableParts  where  PSTypeID=? order by PartsID DESC"), {subTypeId});
    // Unlike the master-type reads, this read is not limited: a sub type lists all its products
    // however many there are.
    q.Open();
    return ReadRows(q, kind, cell, badModels);
}

std::optional<std::vector<ProductListRow>> ReadMasterPartsList(TDataModule_Manager &module, const QString &masterId,
                                                               int selMode, QSize cell, BadModelMessage badModels)
{
    // selMode 1 or 2 keeps only products of that PartsSubType; any other value adds no filter and
    // lists every kind.
    const QString filter = selMode == 1   ? QStringLiteral(" and PartsSubType=1")
                           : selMode == 2 ? QStringLiteral(" and PartsSubType=2")
                                          : QString();
    TQuery &q = module.QuerySelect;
    q.SetSql(QStringLiteral("select P.*,S.PartsSubType from TableParts P,TablePartsSubType S where "
                            "S.PSTypeID=P.PSTypeID and P.PSTypeID in (select PSTypeID from TablePartsSubType "
                            "where PMTypeID=?") +
                 filter + QStringLiteral(") order by PartsID DESC"),
             {masterId});
    // Kind -1 makes each row take its own PartsSubType from the joined sub-type table.
    return ReadLimited(q, -1, cell, badModels);
}

std::optional<std::vector<ProductListRow>> ReadPartsListByMasterType(TDataModule_Manager &module,
                                                                     const QString &masterId, int kind, QSize cell)
{
    TQuery &q = module.QuerySelect;
    q.SetSql(QStringLiteral("select * from TableParts where PSTypeID in (select PSTypeID from TablePartsSubType "
                            "where PMTypeID=? and PartsSubType=?) order by PartsID DESC"),
             {masterId, kind});
    // The kind both filters the sub types in SQL and serves as every row's picture kind; bad model
    // files use the default message mode.
    return ReadLimited(q, kind, cell);
}

void ShowProductRows(QListWidget *list, const std::vector<ProductListRow> &rows)
{
    // Signals are blocked while the list is cleared and refilled, so no current-item or selection
    // signal fires for half-built contents.
    const QSignalBlocker quiet(list);
    list->clear();
    for (const ProductListRow &row : rows) {
        // A selected item is marked by its caption, never by tinting its
        // picture: the customer judges a product's colour by it.
        const QPixmap picture = QPixmap::fromImage(OpaqueForDisplay(row.cell));
        QIcon icon(picture);
        icon.addPixmap(picture, QIcon::Selected);
        auto *item = new QListWidgetItem(icon, row.caption, list);
        // The PartsID is kept in Qt::UserRole, and ItemPartsId reads it back from there; the item
        // is owned by the list it was created in.
        item->setData(Qt::UserRole, row.partsId);
    }
}

void SortItemsByCaption(QListWidget *list)
{
    // The collator uses the Chinese locale for China, whatever the user's own locale is.
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    const QSignalBlocker quiet(list);
    std::vector<QListWidgetItem *> items;
    items.reserve(static_cast<size_t>(list->count()));
    while (list->count() > 0) items.push_back(list->takeItem(0));
    std::stable_sort(items.begin(), items.end(), [&collator](const QListWidgetItem *a, const QListWidgetItem *b) {
        return collator.compare(a->text(), b->text()) < 0;
    });
    for (QListWidgetItem *item : items) list->addItem(item);
}

// A null item gives an empty PartsID.
QString ItemPartsId(const QListWidgetItem *item) { return item ? item->data(Qt::UserRole).toString() : QString(); }

int FillPartsList(QListWidget *list, const QString &subTypeId, BadModelMessage badModels)
{
    ShowProductRows(list, ReadPartsList(DataModule(), subTypeId, list->iconSize(), badModels));
    // A sub-type list is never refused, so the result is always 1.
    return 1;
}

int FillMasterPartsList(QListWidget *list, const QString &masterId, int selMode, BadModelMessage badModels)
{
    const auto rows = ReadMasterPartsList(DataModule(), masterId, selMode, list->iconSize(), badModels);
    ShowProductRows(list, rows.value_or(std::vector<ProductListRow>()));
    // A refused master list (over the limit) leaves the widget empty and returns 0.
    return rows ? 1 : 0;
}

int FillPartsListByMasterType(QListWidget *list, const QString &masterId, int kind)
{
    const auto rows = ReadPartsListByMasterType(DataModule(), masterId, kind, list->iconSize());
    ShowProductRows(list, rows.value_or(std::vector<ProductListRow>()));
    return rows ? 1 : 0;
}

int MakeJpegThumbnail(const QString &source, const QString &target, int width)
{
    const QImage picture = LoadPicture(source);
    if (picture.isNull() || width <= 0)
        throw TavError(QStringLiteral("%1 不是有效的 JPEG 图片。").arg(QFileInfo(source).fileName()));
    // The height keeps the source's aspect: a 1200×900 source at width 300 gives 900 × 300 / 1200
    // = 225, and at least 1.
    const int height = Trunc(static_cast<double>(picture.height()) * width / picture.width());
    const QImage thumbnail = ResampleBitmap(As32Bit(picture), width, std::max(height, 1));
    return SaveJpeg(thumbnail, target) ? 1 : 0;
}

// The search order is: the jpg photo (plain number only), then by kind. For a material, the full
// pattern file found by stem (so a name works too) and then the maps JPEG by number. For a model,
// the xjpg thumbnail and then the .c2d preview. A file that exists but cannot be loaded yields a
// null image with no further fallback.
QImage ProductDetailPicture(const QString &number, const QString &name, const QString &kind,
                            BadModelMessage badModels)
{
    const bool plainNumber = IsPlainFileName(number);
    if (plainNumber) {
        const QString photo = ProductFile(kProductJpgFolder, number, QStringLiteral(".jpg"));
        if (QFileInfo::exists(photo)) return LoadPicture(photo);
    }
    if (kind == QLatin1String("2")) {
        const QString stem = ProductFileStem(number, name);
        const QString pattern = ProductFile(kProductMapsFolder, stem, QStringLiteral(".h2d"));
        if (!stem.isEmpty() && QFileInfo::exists(pattern)) {
            int32_t tolerance = 0;
            return ReadPatternFile(pattern, tolerance).value_or(QImage());
        }
        const QString maps = ProductFile(kProductMapsFolder, number, QStringLiteral(".jpg"));
        if (plainNumber && QFileInfo::exists(maps)) return LoadPicture(maps);
        return QImage();
    }
    if (kind == QLatin1String("1") && plainNumber) {
        const QString thumbnail = ProductFile(kProductXjpgFolder, number, QStringLiteral(".jpg"));
        if (QFileInfo::exists(thumbnail)) return LoadPicture(thumbnail);
        return LoadModelPreview(ProductFile(kProductC2dFolder, number, QStringLiteral(".c2d")), badModels);
    }
    return QImage();
}

}  // namespace tav

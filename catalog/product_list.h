#pragma once
// The product lists of the catalogue: the rows of one sub type or of a
// master type, each with a thumbnail fitted into a fixed cell, and the
// thumbnail writer of new products. Read apart from any widget, then shown
// in any list widget (the catalogue dialog's and the main window's panels).
#include "scene/model_file.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

class QListWidget;
class QListWidgetItem;

namespace tav {

class TDataModule_Manager;

// A master type with more products than this lists none.
inline constexpr int kMasterListLimit = 200;

struct ThumbnailFit {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
};
// The fitted size and offsets of a w by h picture in a cell: the aspects are
// single precision, sides truncated and at least 2, the picture centred.
ThumbnailFit FitThumbnail(int pictureWidth, int pictureHeight, int cellWidth, int cellHeight);
// The picture fitted and drawn onto a white cell; a blank white cell without a picture.
QImage ThumbnailCell(const QImage &picture, QSize cell);

struct ProductListRow {
    QString caption;  // PartsName without surrounding blanks
    QString partsId;
    QImage cell;
};

// Model products are shown by their model file's preview when they have no
// thumbnail; `badModels` says whether a model file that is no model file says
// so (tavforge) or only goes without a picture (tavdesk).

// The products of one sub type, newest first.
std::vector<ProductListRow> ReadPartsList(TDataModule_Manager &module, const QString &subTypeId, QSize cell,
                                          BadModelMessage badModels = BadModelMessage::Shown);
// The products of every sub type of a master type, of kind 1 or 2 for those
// picking modes, any kind otherwise; none when more than 200.
std::optional<std::vector<ProductListRow>> ReadMasterPartsList(TDataModule_Manager &module, const QString &masterId,
                                                               int selMode, QSize cell,
                                                               BadModelMessage badModels = BadModelMessage::Shown);
// The products of the sub types of kind k of a master type; none when more than 200.
std::optional<std::vector<ProductListRow>> ReadPartsListByMasterType(TDataModule_Manager &module,
                                                                     const QString &masterId, int kind, QSize cell);

// Replaces the list's items with the rows: caption, thumbnail icon, PartsID
// (Qt::UserRole). The icon size of the list is the cell; a selected item
// shows its thumbnail's own pixels.
void ShowProductRows(QListWidget *list, const std::vector<ProductListRow> &rows);
// Orders the items by caption as Chinese readers sort (pinyin), not by code
// point; each item keeps its icon and PartsID. Equal captions keep their order.
void SortItemsByCaption(QListWidget *list);
// The PartsID of a list item.
QString ItemPartsId(const QListWidgetItem *item);

// The three builders on a list widget, with the list's icon size as cell.
// FillPartsList returns 1; the master-type builders 1, or 0 when refused.
int FillPartsList(QListWidget *list, const QString &subTypeId, BadModelMessage badModels = BadModelMessage::Shown);
int FillMasterPartsList(QListWidget *list, const QString &masterId, int selMode,
                        BadModelMessage badModels = BadModelMessage::Shown);
int FillPartsListByMasterType(QListWidget *list, const QString &masterId, int kind);

// Writes a JPEG thumbnail of the given width; 1, or 0 when it cannot be
// saved. A source that cannot be read throws TavError.
int MakeJpegThumbnail(const QString &source, const QString &target, int width);

// The picture of the detail panel: the product photo, else for a material
// its pattern file or its maps JPEG, for a model its thumbnail or its model
// file's preview.
QImage ProductDetailPicture(const QString &number, const QString &name, const QString &kind,
                            BadModelMessage badModels = BadModelMessage::Shown);

}  // namespace tav

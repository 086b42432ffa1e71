#pragma once
// The local decoration library: model files kept in one folder per category
// below the program folder (curtains, decorative lines, carpets, doors, back
// walls, paintings), listed as thumbnails newest first. Curtains are made by
// the outside curtain designer; items of the other categories are made here
// from a picture and a size.
#include "scene/text_helpers.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

class QListWidget;
class QListWidgetItem;

namespace tav {

inline const QString kCurtainCategory = QStringLiteral("窗帘");
inline const QString kLineCategory = QStringLiteral("装饰线");
inline const QString kLibraryMask = QStringLiteral("*.c2d");

// The categories in the order the category box offers them.
QStringList LibraryCategories();
// The category's folder as a backslash-relative path ("\product\door");
// every text that is not a category is a curtain.
QString LibraryFolder(const QString &category);

struct LibraryItem {
    QString caption;  // the model file's base name
    QString path;     // the model file
    QImage cell;      // the thumbnail fitted into the cell
};

// One item per model file of the folder matching the mask, newest first,
// with the JPEG of the same base name beside it as its picture, else the
// model's own preview. A file whose picture cannot be read has no item.
std::vector<LibraryItem> ReadLibraryItems(const QString &folder, const QString &mask, QSize cell);

// Refills the list with the items of the folder (a real path), each with its
// thumbnail and its model file; the cell is the list's icon size. Nothing
// happens for a list without an icon size.
void FillLibraryListView(QListWidget *list, const QString &folder, const QString &mask);
// The model file of a list item; empty without one.
QString LibraryItemPath(const QListWidgetItem *item);

// Where a new item of the category goes: the category text followed by the
// number of items listed, or by the next number whose model file and
// picture are both free, so an item is never replaced.
QString NewLibraryItemPath(const QString &folder, const QString &category, int itemCount);

// Writes a one-region model of the picture (a ".bmp" name is read as a
// bitmap, any other as JPEG) with the real size in millimetres, creating the
// folder. Throws TavError when the picture cannot be read, before anything is
// written; false when the file could not be written.
bool WriteLibraryItem(const QString &picturePath, const QString &category, SizeMm size, const QString &path);

// Deletes the model file and the picture beside it (its final extension
// replaced by ".jpg"); failures are ignored.
void DeleteLibraryItem(const QString &path);

}  // namespace tav

/*
 * Reads and writes the local decoration library. Category texts map to folders, and a folder's
 * model files become list items with thumbnails. New items are written as one-region models under
 * a free name. Each list item keeps its model path in its user-role data, which LibraryItemPath
 * reads back.
 */
#include "placement/decoration_library.h"
#include "platform/bitmap.h"

#include "catalog/product_list.h"
#include "platform/errors.h"
#include "render/model_insertion.h"
#include "scene/file_helpers.h"
#include "scene/model_file.h"
#include "scene/pattern_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QListWidget>
#include <QPixmap>

namespace tav {

namespace {

struct Category {
    const char16_t *text;
    const char16_t *folder;
};

// The table's order is the order LibraryCategories offers, and its first entry is LibraryFolder's
// fallback.
constexpr Category kCategories[] = {
    {u"窗帘", u"\\product\\curtain"}, {u"装饰线", u"\\product\\yaoxian"}, {u"地毯", u"\\product\\ditan"},
    {u"门", u"\\product\\door"},      {u"背景墙", u"\\product\\backwall"}, {u"装饰画", u"\\product\\painting"},
};

QImage ItemPicture(const QString &modelPath)
{
    const QFileInfo info(modelPath);
    // The picture looked for sits in the model's folder, named by the model's base name with
    // ".jpg".
    const QString jpeg = info.dir().filePath(FileBaseName(modelPath) + QStringLiteral(".jpg"));
    // Shown only as a list cell: read within the thumbnail limit.
    if (QFileInfo(jpeg).isFile()) return LoadSmallPicture(jpeg, "JPG");
    // Without that JPEG, the preview stored in the model file is used.
    return LoadModelPreview(modelPath);
}

}  // namespace

QStringList LibraryCategories()
{
    QStringList texts;
    for (const Category &c : kCategories) texts << QString::fromUtf16(c.text);
    return texts;
}

QString LibraryFolder(const QString &category)
{
    for (const Category &c : kCategories)
        if (category == QString::fromUtf16(c.text)) return QString::fromUtf16(c.folder);
    // Any text that is not a category maps to the first folder.
    return QString::fromUtf16(kCategories[0].folder);
}

std::vector<LibraryItem> ReadLibraryItems(const QString &folder, const QString &mask, QSize cell)
{
    QStringList files;
    ListFilesNewestFirst(folder, mask, files);
    std::vector<LibraryItem> items;
    for (const QString &file : files) {
        // A file that cannot be shown is passed over; the others still list.
        try {
            // An entry matching the mask that is not a regular file, such as a folder, gets no
            // item.
            if (!QFileInfo(file).isFile()) continue;
            const QImage picture = ItemPicture(file);
            if (picture.isNull()) continue;
            // The caption is the base name, and the picture is fitted into the list's cell.
            items.push_back({FileBaseName(file), file, ThumbnailCell(picture, cell)});
        } catch (...) {
        }
    }
    return items;
}

void FillLibraryListView(QListWidget *list, const QString &folder, const QString &mask)
{
    const QSize cell = list->iconSize();
    // With an empty icon size, the list is left as it was, not even cleared.
    if (cell.isEmpty()) return;
    list->clear();
    for (const LibraryItem &entry : ReadLibraryItems(folder, mask, cell)) {
        auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(entry.cell)), entry.caption, list);
        // The model path rides along in Qt::UserRole for LibraryItemPath.
        item->setData(Qt::UserRole, entry.path);
    }
}

// A null item gives an empty path.
QString LibraryItemPath(const QListWidgetItem *item) { return item ? item->data(Qt::UserRole).toString() : QString(); }

QString NewLibraryItemPath(const QString &folder, const QString &category, int itemCount)
{
    const QDir dir(folder);
    // Counting starts at the item count, with a negative count treated as 0. For example, with 3
    // items and "门3" taken, the result is "门4".
    for (int n = std::max(itemCount, 0);; ++n) {
        const QString path = dir.filePath(category + QString::number(n) + QStringLiteral(".c2d"));
        // A name is taken only when both the model and its thumbnail are free, so an existing item
        // is never overwritten.
        if (!QFileInfo::exists(path) && !QFileInfo::exists(ModelThumbnailPath(path))) return path;
    }
}

bool WriteLibraryItem(const QString &picturePath, const QString &category, SizeMm size, const QString &path)
{
    // The test is case-sensitive, so "x.BMP" is read as JPEG.
    const bool bitmap = QFileInfo(picturePath).fileName().endsWith(QStringLiteral(".bmp"));
    const QImage picture = LoadPicture(picturePath, bitmap ? "BMP" : "JPG");
    // This throws before the folder is created or anything is written.
    if (picture.isNull()) throw TavError(QStringLiteral("图片文件打不开：%1").arg(picturePath));
    const RegionPtr region = MakePictureRegion(picture, category);
    region->realWidth = size.width;
    region->realHeight = size.height;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The return value reports only whether the model file was written.
    return WriteRegionAsModel(*region, path);
}

void DeleteLibraryItem(const QString &path)
{
    // The removal results are ignored, so a missing file or picture is no error.
    QFile::remove(path);
    QFile::remove(ModelThumbnailPath(path));
}

}  // namespace tav

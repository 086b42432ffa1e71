// Products dragged onto the photo: the product picture (a material or a
// model), an item of the decoration library, a model or a material of the
// catalogue lists. The drag itself is ProductDragFilter's; the photo takes
// every drag and hands the drop to Image1DragDrop after the drag has ended.
#include "forge/form_main.h"

#include "catalog/data_module.h"
#include "catalog/product_files.h"
#include "catalog/product_list.h"
#include "render/picture_image.h"
#include "placement/decoration_library.h"
#include "placement/decorative_lines.h"
#include "placement/object_size.h"
#include "placement/product_choice.h"
#include "placement/product_drops.h"
#include "platform/bitmap.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/prompts.h"
#include "render/form_input.h"
#include "render/model_insertion.h"
#include "render/outline_overlay.h"
#include "render/product_drag.h"
#include "scene/model_file.h"
#include "scene/scene.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace tav {

namespace {

// Returns the first selected item, or null when nothing is selected, which makes a drop from an
// unselected list do nothing.
QListWidgetItem *SelectedItem(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// The model file inserted and placed by the drop; it ends as the only
// selected entry.
void DropModelFile(TFormMain &w, const QString &file, const ModelDrop &drop)
{
    // Edit state is reset before inserting. A file that adds no regions stops here, before
    // anything is placed.
    w.ResetEditState();
    const int added = InsertModelFile(w.scene(), file);
    if (added <= 0) return;
    w.BitBtnClearClick();
    // The number of regions the insertion added is passed on to the placement. A null result
    // returns before any rendering or selection.
    const RegionPtr model = PlaceDroppedModel(w.scene(), added, drop);
    if (!model) return;
    w.RerenderRegion(model);
    const int index = w.scene().FindRegionIndex(model);
    // Focus goes first, then the selection mark, and ListBoxPolyClick then acts on that entry.
    w.SetItemIndex(index);
    if (QListWidgetItem *item = w.ListBoxPoly->item(index)) item->setSelected(true);
    w.ListBoxPolyClick();
}

// Fills the fields every drop kind shares; each caller adds its own size and stand fields.
ModelDrop DropAt(ModelDropSource source, const RegionPtr &hit, QPoint point, QPointF exact)
{
    ModelDrop drop;
    drop.source = source;
    drop.hit = hit;
    drop.point = point;
    drop.exact = exact;
    return drop;
}

// Null-safe: a drop outside every region is never plain.
bool IsPlain(const RegionPtr &region) { return region && region->kind == kPlainRegion; }

// The product's params come from productInfo, the "&"-joined key=value text built by
// DropCatalogueMaterial. A line-category product is laid as a decorative line on the plain region
// under the cursor, at the height typed in the panel, and a line dropped elsewhere does nothing.
// Any other product goes in as a model, asking for a plane only when its memo is non-empty.
void DropProductModel(TFormMain &w, const RegionPtr &hit, QPoint p, QPointF exact)
{
    const QString memo = GetParamValue(QStringLiteral("PSTypeMemo"), w.productInfo);
    const QString file = ProductModelFile(GetParamValue(QStringLiteral("PartsNumber"), w.productInfo));
    if (file.isEmpty()) return;
    if (memo == kLineCategory) {
        if (IsPlain(hit) &&
            LayDecorativeLine(w.Renderer(), hit, p.x(), p.y(), file, StrToInt(w.EditPartsHeight->text())))
            w.ShowScenePicture();
        return;
    }
    ModelDrop drop = DropAt(ModelDropSource::ProductPicture, hit, p, exact);
    drop.planeWanted = !memo.isEmpty();
    drop.realWidth = w.EditPartsWidth->text();
    drop.realHeight = w.EditPartsHeight->text();
    drop.standText = memo;
    drop.productInfo = w.productInfo;
    drop.productWidth = w.EditPartsWidth->text();
    DropModelFile(w, file, drop);
}

void DropLibraryItem(TFormMain &w, const QListWidgetItem *item, const RegionPtr &hit, QPoint p, QPointF exact)
{
    // The category comes from the library's combo box, not from the item.
    const QString category = w.ComboBoxPartsType->currentText();
    const QString file = LibraryItemPath(item);
    if (file.isEmpty()) return;
    if (category == kLineCategory) {
        if (IsPlain(hit) && LayLibraryLine(w.Renderer(), FormInput(), hit, p.x(), p.y(), file)) w.ShowScenePicture();
        return;
    }
    ModelDrop drop = DropAt(ModelDropSource::Library, hit, p, exact);
    drop.planeWanted = true;
    drop.standText = category;
    // A size is asked only when a non-curtain item lands on a plain drop target. The dialog starts
    // at the model file's own extent, and cancelling drops nothing. Curtains, and drops elsewhere,
    // leave the real size fields unset.
    if (category != kCurtainCategory && hit && IsPlainDropTarget(*hit)) {
        int32_t width = 0, height = 0;
        if (!GetModelExtent(file, width, height)) {
            ShowMessage(QStringLiteral("获取模型信息失败"));
            return;
        }
        const std::optional<SizeMm> size = AskObjectSize(QString::number(width), QString::number(height), &w);
        if (!size) return;
        drop.realWidth = QString::number(size->width);
        drop.realHeight = QString::number(size->height);
    }
    DropModelFile(w, file, drop);
}

void DropCatalogueModel(TFormMain &w, const QListWidgetItem *item, const RegionPtr &hit, QPoint p, QPointF exact)
{
    // Reads the product row by the item's parts id, and the millimetre size from its specs text.
    const DroppedProduct product = ReadDroppedModel(DataModule().QuerySelect, ItemPartsId(item));
    const SizeMm size = ParseSizeText(product.specs);
    const QString file = ProductModelFile(product.number);
    if (file.isEmpty()) return;
    if (product.memo == kLineCategory) {
        if (!IsPlain(hit)) return;
        TFormInput &input = FormInput();
        // The shared input dialog is retitled only when its caption differs.
        if (input.windowTitle() != kLineHeightCaption) input.setWindowTitle(kLineHeightCaption);
        input.EditInput->setText(QString::number(size.height));
        // The typed height, pre-filled from the specs, replaces the specs height. Any result but 1
        // cancels the line.
        if (prompts().ShowModal(input) != 1) return;
        if (LayDecorativeLine(w.Renderer(), hit, p.x(), p.y(), file, StrToInt(input.EditInput->text())))
            w.ShowScenePicture();
        return;
    }
    // Unlike a library item, a catalogue model always asks its size, pre-filled from the specs.
    const std::optional<SizeMm> objectSize = AskObjectSize(QString::number(size.width), QString::number(size.height), &w);
    if (!objectSize) return;
    ModelDrop drop = DropAt(ModelDropSource::Catalogue, hit, p, exact);
    drop.planeWanted = !product.memo.isEmpty();
    drop.realWidth = QString::number(objectSize->width);
    drop.realHeight = QString::number(objectSize->height);
    drop.standText = product.memo;
    DropModelFile(w, file, drop);
}

void DropCatalogueMaterial(TFormMain &w, const QListWidgetItem *item, int hit, int contour)
{
    // A negative hit is a drop outside every region and does nothing. So does a product number
    // that fails IsPlainFileName.
    if (hit < 0) return;
    const DroppedProduct product = ReadDroppedMaterial(DataModule().QuerySelect, ItemPartsId(item));
    if (!IsPlainFileName(product.number)) return;
    const SizeMm size = ParseSizeText(product.specs);
    const QString pattern = ProductFile(kProductMapsFolder, product.number, QStringLiteral(".h2d"));
    const QString jpeg = ProductFile(kProductMapsFolder, product.number, QStringLiteral(".jpg"));
    QImage picture;
    // A ".h2d" pattern is preferred over a ".jpg" of the same number. With neither file the drop
    // returns before the panel changes.
    if (QFileInfo(pattern).isFile()) {
        // Read into the window's colour tolerance; a failed read leaves it.
        picture = w.neighbours().ReadPatternFile(w, pattern, w.productTolerance).value_or(QImage());
    } else if (QFileInfo(jpeg).isFile()) {
        picture = ToScenePicture(LoadPicture(jpeg));
    } else {
        return;
    }
    // The panel takes the product whether or not it is laid.
    w.ImageParts->SetPicture(picture);
    // Built in the key=value form GetParamValue reads, so a later drag of the panel picture finds
    // PartsNumber again.
    w.productInfo = QStringLiteral("PartsName=") + product.name + QStringLiteral("&PartsNumber=") + product.number +
                    QStringLiteral("&PartsSpecs=") + product.specs;
    w.EditPartsWidth->setText(QString::number(size.width));
    w.EditPartsHeight->setText(QString::number(size.height));
    // Fit is unchecked, and the panel's sizes come from the specs before laying.
    w.CheckBoxFit->setChecked(false);
    if (DropMaterial(w.Renderer(), w.productPanel(), hit, contour, true, w.LayingSwitches())) w.ShowScenePicture();
}

}  // namespace

void TFormMain::BuildDrops()
{
    ProductDragFilter::Handlers handlers;
    handlers.dragOver = [this](QObject *source) { return Image1DragOver(source); };
    handlers.drop = [this](QObject *source, QPoint at) { Image1DragDrop(source, at.x(), at.y()); };
    handlers.startDrag = [this](QWidget *source) { StartProductDrag(source); };
    // Each pair maps the widget that receives the mouse to the source handed back. The lists'
    // viewports get the mouse, while Image1DragDrop compares the source against the list itself.
    new ProductDragFilter(this, Image1,
                          {{ImageParts, ImageParts},
                           {ListViewCurtain->viewport(), ListViewCurtain},
                           {ListViewModel->viewport(), ListViewModel},
                           {ListViewParts->viewport(), ListViewParts}},
                          std::move(handlers));
}

// The photo takes every drag; which source counts is decided on drop.
bool TFormMain::Image1DragOver(QObject *) { return true; }

void TFormMain::Image1DragDrop(QObject *source, int X, int Y)
{
    // p is the integer picture point used for hit testing, and exact keeps the fraction: X 301 at
    // zoom 2 gives 150.5.
    const QPoint p = ViewToPicture(QPoint(X, Y), zoom);
    const QPointF exact(static_cast<float>(X) / zoom, static_cast<float>(Y) / zoom);
    int contour = -1;
    // contour starts at -1 and is filled by FindRegionAt together with the hit index.
    const int hit = FindRegionAt(p.x(), p.y(), contour);
    const RegionPtr hitRegion = scene_.RegionAt(hit);
    // The panel is a source only while it holds a picture, and only for the material or model
    // kind. A panel of another kind ignores the drop.
    const bool picture = !ImageParts->Picture().isNull();
    if (source == ImageParts && picture && productKind == kProductMaterial) {
        if (DropMaterial(Renderer(), productPanel(), hit, contour, false, LayingSwitches())) ShowScenePicture();
    } else if (source == ImageParts && picture && productKind == kProductModel) {
        DropProductModel(*this, hitRegion, p, exact);
    } else if (const QListWidgetItem *item = source == ListViewCurtain ? SelectedItem(ListViewCurtain) : nullptr) {
        DropLibraryItem(*this, item, hitRegion, p, exact);
    } else if (const QListWidgetItem *item = source == ListViewModel ? SelectedItem(ListViewModel) : nullptr) {
        DropCatalogueModel(*this, item, hitRegion, p, exact);
    } else if (const QListWidgetItem *item = source == ListViewParts ? SelectedItem(ListViewParts) : nullptr) {
        DropCatalogueMaterial(*this, item, hit, contour);
    }
}

// The drag image is the panel picture or the selected item's icon at 96×72. With nothing selected
// the drag still starts, with an empty pixmap.
void TFormMain::StartProductDrag(QWidget *source)
{
    QPixmap pixmap;
    if (source == ImageParts) {
        pixmap = ProductDragPixmap(ImageParts->Picture());
    } else if (auto *list = qobject_cast<QListWidget *>(source)) {
        if (const QListWidgetItem *item = SelectedItem(list)) pixmap = item->icon().pixmap(96, 72);
    }
    ExecProductDrag(source, pixmap);
}

}  // namespace tav

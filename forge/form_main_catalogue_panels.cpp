// The catalogue tabs of the authoring window's right-hand panel: "材料" and
// "模型" each show the category tree of their kind above the product list of
// the chosen category. A tree is built once per run, at the first visit of
// its tab; the list is rebuilt at every choice of a category. The library
// tab "窗帘" refills its list each time it is shown (form_main_library.cpp).
#include "forge/form_main.h"

#include "catalog/category_tree.h"
#include "catalog/product_list.h"
#include "platform/errors.h"

#include <QLineEdit>
#include <algorithm>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tav {

namespace {

const QSize kProductCell(120, 90);

QTreeWidget *NewCategoryTree(QWidget *tab, const QString &name)
{
    auto *tree = new QTreeWidget(tab);
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setToolTip(QStringLiteral("选择家居产品"));
    // The chosen category stays marked while the list has the focus.
    QPalette palette = tree->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    tree->setPalette(palette);
    return tree;
}

QListWidget *NewProductList(QWidget *tab, const QString &name)
{
    auto *list = new QListWidget(tab);
    list->setObjectName(name);
    list->setViewMode(QListView::IconMode);
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setIconSize(kProductCell);
    // Two products side by side, each caption wrapped whole below its picture.
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setSpacing(0);
    // Lines of Chinese text are taller than the font's own line spacing.
    const int line = std::max(list->fontMetrics().lineSpacing(), list->fontMetrics().boundingRect(QStringLiteral("产品")).height());
    list->setGridSize(QSize(kProductCell.width() + 6, kProductCell.height() + 2 * line + 6));
    list->setToolTip(QStringLiteral("拖拽加入到图中"));
    return list;
}

QLineEdit *NewReadingNote(QWidget *tab, const QString &name)
{
    auto *edit = new QLineEdit(QStringLiteral("正在读取数据..."), tab);
    edit->setObjectName(name);
    edit->setFrame(false);
    edit->setReadOnly(true);
    return edit;
}

// Lists the products of the tree's chosen category: a sub type's own, or a
// master type's of the tab's kind (none past the master-type limit).
void ListCategory(QTreeWidget *tree, QListWidget *list, int kind)
{
    const QTreeWidgetItem *node = tree->currentItem();
    // Emptying the tree chooses no node: nothing to list.
    if (!node) return;
    list->clearSelection();
    ReadChosenCategory(tree, list, [&] {
        if (IsSubTypeNode(node))
            FillPartsList(list, NodeId(node));
        else
            FillPartsListByMasterType(list, NodeId(node), kind);
    });
    SortItemsByCaption(list);
}

// A tab's tree, its reading note and its list, one below the other.
void BuildCatalogueTab(QVBoxLayout *column, QTreeWidget *&tree, QLineEdit *&note, QListWidget *&list,
                       const QString &name, const QString &noteName)
{
    QWidget *tab = column->parentWidget();
    tree = NewCategoryTree(tab, QStringLiteral("TreeView") + name);
    note = NewReadingNote(tab, QStringLiteral("EditShow") + noteName);
    list = NewProductList(tab, QStringLiteral("ListView") + name);
    column->addWidget(tree, 2);
    column->addWidget(note);
    column->addWidget(list, 5);
}

}  // namespace

void TFormMain::BuildCataloguePanels()
{
    auto *mat = qobject_cast<QVBoxLayout *>(TabSheetMat->layout());
    // The product panel keeps its height; the list takes what is left.
    if (mat->count() > 0 && mat->itemAt(mat->count() - 1)->spacerItem()) delete mat->takeAt(mat->count() - 1);
    BuildCatalogueTab(mat, TreeViewParts, EditShowMat, ListViewParts, QStringLiteral("Parts"), QStringLiteral("Mat"));
    auto *model = new QVBoxLayout(TabSheetModel);
    model->setContentsMargins(2, 2, 2, 2);
    model->setSpacing(2);
    BuildCatalogueTab(model, TreeViewModel, EditShowModel, ListViewModel, QStringLiteral("Model"),
                      QStringLiteral("Model"));

    auto *curtain = new QVBoxLayout(TabSheetCurtain);
    curtain->setContentsMargins(4, 4, 4, 4);
    ListViewCurtain = NewProductList(TabSheetCurtain, QStringLiteral("ListViewCurtain"));
    curtain->addWidget(ListViewCurtain);

    connect(PageControlRight, &QTabWidget::currentChanged, this,
            [this] { RunGuarded([this] { PageControlRightChange(); }); });
    connect(TreeViewParts, &QTreeWidget::currentItemChanged, this,
            [this] { RunGuarded([this] { TreeViewPartsChange(); }); });
    connect(TreeViewModel, &QTreeWidget::currentItemChanged, this,
            [this] { RunGuarded([this] { TreeViewModelChange(); }); });
    for (QListWidget *list : {ListViewParts, ListViewModel})
        connect(list, &QListWidget::itemSelectionChanged, this,
                [this] { RunGuarded([this] { ListViewPartsSelectItem(); }); });
}

void TFormMain::PageControlRightChange()
{
    QWidget *tab = PageControlRight->currentWidget();
    if (tab == TabSheetMat && !MatTreeFilled) {
        FillCategoryTree(TreeViewParts, kTreeMaterials);
        MatTreeFilled = true;
        EditShowMat->hide();
    } else if (tab == TabSheetModel && !ModelTreeFilled) {
        FillCategoryTree(TreeViewModel, kTreeModels);
        ModelTreeFilled = true;
        EditShowModel->hide();
    } else if (tab == TabSheetCurtain) {
        FillLibraryList();
    }
}

void TFormMain::TreeViewPartsChange() { ListCategory(TreeViewParts, ListViewParts, kTreeMaterials); }

void TFormMain::TreeViewModelChange() { ListCategory(TreeViewModel, ListViewModel, kTreeModels); }

// Choosing a product in a list changes nothing: it is there to be dragged.
void TFormMain::ListViewPartsSelectItem() {}

}  // namespace tav

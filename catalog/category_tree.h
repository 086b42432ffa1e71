#pragma once
// The category tree of the catalogue: master types as roots, sub types below
// them, possibly nested. Read apart from any widget, then put into any tree
// widget (the catalogue dialog's and the main window's panels).
#include <QString>
#include <functional>
#include <list>

class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tav {

class TDataModule_Manager;

// Filters of the tree: every category, 2D-model sub types, material sub types.
inline constexpr int kTreeAll = 0;
inline constexpr int kTreeModels = 1;
inline constexpr int kTreeMaterials = 2;

struct CategoryNode {
    QString caption;
    QString id;  // PMTypeID of a root, PSTypeID of a sub type
    std::list<CategoryNode> children;
};

// The roots in their order, each with its sub types. Sub types whose master
// type or parent is not in the tree are left out; a nested sub type listed
// before its parent is attached by one pending pass after all rows are read.
std::list<CategoryNode> ReadCategoryTree(TDataModule_Manager &module, int filter);

// The first node in depth-first order that has no children; null for an empty tree.
const CategoryNode *FirstLeaf(const std::list<CategoryNode> &roots);

// The id of a tree item (Qt::UserRole as text).
QString NodeId(const QTreeWidgetItem *item);
// True for a sub type: an item with a parent.
bool IsSubTypeNode(const QTreeWidgetItem *item);

// Empties the tree and fills it without firing its change signals, then
// chooses the first leaf, which fires them once. Returns true.
bool FillCategoryTree(QTreeWidget *tree, int filter);
bool FillCategoryTree(TDataModule_Manager &module, QTreeWidget *tree, int filter);

// Runs `read`, which lists the products of the tree's chosen category into
// `list`. When the read throws, no list of another category stays beside
// the tree and the category is no longer chosen, so choosing it again reads
// it; the error goes on to the caller.
void ReadChosenCategory(QTreeWidget *tree, QListWidget *list, const std::function<void()> &read);

// The PSTypeName of a sub type, empty when there is none.
QString GetSubTypeName(TDataModule_Manager &module, const QString &subTypeId);

}  // namespace tav

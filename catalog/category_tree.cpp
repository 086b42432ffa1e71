/*
 * Builds the catalogue's category tree from TablePartsMasterType and TablePartsSubType and mirrors
 * it into a QTreeWidget. ReadCategoryTree reads masters first, then sub types with a negative
 * ParentID, which hang under their master by PMTypeID, then the remaining sub types, which hang
 * under whichever node has their ParentID as its id. FillCategoryTree turns those nodes into
 * widget items that carry the id in Qt::UserRole and picks the first leaf. Every read shares
 * module.QuerySelect, so each statement is opened, read to the end and closed before the next one
 * starts.
 */
#include "catalog/category_tree.h"

#include "catalog/data_module.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <vector>

namespace tav {
namespace {
// Appended to a where clause, so it starts with " and"; kTreeAll and any other value add nothing.
QString SubTypeFilter(int filter)
{
    if (filter == kTreeModels) return QStringLiteral(" and PartsSubType=1");
    if (filter == kTreeMaterials) return QStringLiteral(" and PartsSubType=2");
    return QString();
}

// Depth-first: the first node with this id wins. With rootsOnly only masters are compared, so a
// PMTypeID never matches a sub type that has the same id value.
CategoryNode *FindNode(std::list<CategoryNode> &nodes, const QString &id, bool rootsOnly)
{
    for (CategoryNode &node : nodes) {
        if (node.id == id) return &node;
        if (rootsOnly) continue;
        if (CategoryNode *found = FindNode(node.children, id, false)) return found;
    }
    return nullptr;
}

struct SubTypeRow {
    QString id;
    QString name;
    QString masterId;
    QString parentId;
};

// Reads every row and closes the query before returning, so the caller may run further statements
// on the same query while it walks the rows.
std::vector<SubTypeRow> ReadSubTypes(TQuery &q, const QString &statement)
{
    q.SetSql(statement);
    q.Open();
    std::vector<SubTypeRow> rows;
    for (; !q.Eof(); q.Next())
        rows.push_back({q.FieldByName(QStringLiteral("PSTypeID")).AsString(),
                        q.FieldByName(QStringLiteral("PSTypeName")).AsString(),
                        q.FieldByName(QStringLiteral("PMTypeID")).AsString(),
                        q.FieldByName(QStringLiteral("ParentID")).AsString()});
    q.Close();
    return rows;
}

// Matches `choose` by address, not by id, so it must point into this same `nodes` list; every item
// is made editable so it can be renamed in place.
void AddItems(QTreeWidgetItem *parent, QTreeWidget *tree, const std::list<CategoryNode> &nodes,
              const CategoryNode *choose, QTreeWidgetItem *&chosen)
{
    for (const CategoryNode &node : nodes) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, node.caption);
        item->setData(0, Qt::UserRole, node.id);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        if (&node == choose) chosen = item;
        AddItems(item, tree, node.children, choose, chosen);
    }
}
}  // namespace

std::list<CategoryNode> ReadCategoryTree(TDataModule_Manager &module, int filter)
{
    TQuery &q = module.QuerySelect;
    std::list<CategoryNode> roots;
    // The filter value is used directly as the PartsSubType (1 models, 2 materials), so only
    // masters that have at least one sub type of that kind appear; any filter other than these and
    // kTreeAll keeps only masters with a positive id.
    QString masters = QStringLiteral("select * from TablePartsMasterType");
    if (filter == kTreeModels || filter == kTreeMaterials)
        masters += QStringLiteral(" where PMTypeID>0 and PMTypeID in (select PMTypeID from TablePartsSubType where "
                                  "PartsSubType=%1)")
                       .arg(filter);
    else if (filter != kTreeAll)
        masters += QStringLiteral(" where PMTypeID>0");
    q.SetSql(masters + QStringLiteral(" order by PMTypeMemo"));
    q.Open();
    for (; !q.Eof(); q.Next())
        roots.push_back({q.FieldByName(QStringLiteral("PMTypeName")).AsString(),
                         q.FieldByName(QStringLiteral("PMTypeID")).AsString(), {}});
    q.Close();

    // Top-level sub types go only under a master; one whose PMTypeID has no master in the list
    // (for example, one filtered out) is dropped.
    for (const SubTypeRow &row :
         ReadSubTypes(q, QStringLiteral("select * from TablePartsSubType where ParentID<0") + SubTypeFilter(filter))) {
        if (CategoryNode *master = FindNode(roots, row.masterId, true))
            master->children.push_back({row.name, row.id, {}});
    }

    // Rows whose parent is not attached yet. Example: B with ParentID A comes before A, so B waits
    // here and is attached in the pass below once A is in place.
    std::vector<SubTypeRow> pending;
    for (const SubTypeRow &row :
         ReadSubTypes(q, QStringLiteral("select * from TablePartsSubType where ParentID> -1") + SubTypeFilter(filter))) {
        if (CategoryNode *parent = FindNode(roots, row.parentId, false))
            parent->children.push_back({row.name, row.id, {}});
        else
            pending.push_back(row);
    }
    // One pass only: an entry whose parent is attached later in this pass stays out.
    for (const SubTypeRow &row : pending) {
        // The caption is looked up again by id through GetSubTypeName; ReadSubTypes has already
        // closed the shared query, so the lookup can use it.
        if (CategoryNode *parent = FindNode(roots, row.parentId, false))
            parent->children.push_back({GetSubTypeName(module, row.id), row.id, {}});
    }
    return roots;
}

// A master without sub types counts as a leaf. Example: roots A{A1, A2} and B{} give A1, while
// roots B{} and A{A1} give B.
const CategoryNode *FirstLeaf(const std::list<CategoryNode> &roots)
{
    for (const CategoryNode &node : roots) {
        if (node.children.empty()) return &node;
        if (const CategoryNode *leaf = FirstLeaf(node.children)) return leaf;
    }
    return nullptr;
}

// A null item gives an empty id.
QString NodeId(const QTreeWidgetItem *item) { return item ? item->data(0, Qt::UserRole).toString() : QString(); }

// Only top-level items are masters; a null item is not a sub type.
bool IsSubTypeNode(const QTreeWidgetItem *item) { return item && item->parent(); }

// Blocking the tree's signals while clearing the selection keeps a current-item handler from
// starting another read during the cleanup; the bare throw passes on the original exception
// unchanged.
void ReadChosenCategory(QTreeWidget *tree, QListWidget *list, const std::function<void()> &read)
{
    try {
        read();
    } catch (...) {
        list->clear();
        const QSignalBlocker quiet(tree);
        tree->setCurrentItem(nullptr);
        throw;
    }
}

bool FillCategoryTree(TDataModule_Manager &module, QTreeWidget *tree, int filter)
{
    // `roots` must outlive AddItems, because `leaf` and the matching inside it compare addresses
    // within this list.
    const std::list<CategoryNode> roots = ReadCategoryTree(module, filter);
    const CategoryNode *leaf = FirstLeaf(roots);
    QTreeWidgetItem *chosen = nullptr;
    {
        // While the blocker lives, clear and the insertions fire no change signals; setCurrentItem
        // comes after its scope, so choosing the leaf fires them once. An empty tree chooses
        // nothing.
        const QSignalBlocker quiet(tree);
        tree->clear();
        AddItems(nullptr, tree, roots, leaf, chosen);
    }
    if (chosen) tree->setCurrentItem(chosen);
    return true;
}

// Uses the shared data module.
bool FillCategoryTree(QTreeWidget *tree, int filter)
{
    return FillCategoryTree(DataModule(), tree, filter);
}

// The id is bound as a parameter, not spliced into the statement.
QString GetSubTypeName(TDataModule_Manager &module, const QString &subTypeId)
{
    return LookupText(module.QuerySelect, QStringLiteral("select * from TablePartsSubType where PSTypeID=?"),
                      {subTypeId}, QStringLiteral("PSTypeName"));
}

}  // namespace tav

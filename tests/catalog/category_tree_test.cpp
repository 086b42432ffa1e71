// The category tree: its filters, the single pending pass, the first leaf,
// and the category commands of the catalogue dialog.
#include "catalogue_fixture.h"

#include "catalog/category_commands.h"
#include "catalog/category_tree.h"
#include "catalog/form_sel_parts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace tav::testing {
namespace {

// Writes a tree as captions separated by spaces, each node with children followed by their
// rendering in parentheses, so 模型 with leaves 沙发 and 门 gives "模型(沙发 门)".
QString Render(const std::list<CategoryNode> &nodes)
{
    QStringList parts;
    for (const CategoryNode &node : nodes)
        parts << (node.children.empty() ? node.caption : node.caption + "(" + Render(node.children) + ")");
    return parts.join(' ');
}

// Searches every level for an item whose caption matches exactly and returns the first one found,
// or nullptr; the delete checks rely on nullptr once an item is gone.
QTreeWidgetItem *FindItem(QTreeWidget *tree, const QString &caption)
{
    const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

using CategoryTreeTest = CatalogueTest;

TEST_F(CategoryTreeTest, ModesGiveTheirTreesAndTheFirstLeaf)
{
    struct Case {
        int filter;
        const char *tree;
        const char *firstLeaf;
    };
    // Against the fixture rows, every expected tree leaves out sub type 3, whose parent 4 hangs
    // under 6, and sub type 8, whose master type 9 does not exist; 零 and its sub type 零下 appear
    // only in the unfiltered tree.
    const Case cases[] = {
        {kTreeAll, "零(零下) 地面(瓷砖(链父(链子) 抛光砖(仿古砖))) 模型(沙发 门) 空", "零下"},
        {kTreeModels, "模型(沙发 门)", "沙发"},
        {kTreeMaterials, "地面(瓷砖(链父(链子) 抛光砖(仿古砖)))", "链子"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        const std::list<CategoryNode> roots = ReadCategoryTree(*module, c.filter);
        EXPECT_EQ(Render(roots), QString::fromUtf8(c.tree));
        ASSERT_TRUE(FirstLeaf(roots));
        EXPECT_EQ(FirstLeaf(roots)->caption, QString::fromUtf8(c.firstLeaf));

        // Filling fires the change signal once, for the first leaf only.
        QTreeWidget tree;
        QStringList changes;
        // Records every current-item change, so an extra change while filling would show up as a
        // second entry next to the first leaf.
        QObject::connect(&tree, &QTreeWidget::currentItemChanged,
                         [&](QTreeWidgetItem *item) { changes << (item ? item->text(0) : QString()); });
        EXPECT_TRUE(FillCategoryTree(*module, &tree, c.filter));
        EXPECT_EQ(changes, QStringList{QString::fromUtf8(c.firstLeaf)});
        // The tree's current item must carry the same id as the first leaf read from the database;
        // an empty read would expect no id.
        EXPECT_EQ(NodeId(tree.currentItem()), roots.empty() ? QString() : FirstLeaf(roots)->id);
    }
    // A childless master type that comes first is the first leaf.
    Run("update TablePartsMasterType set PMTypeMemo='' where PMTypeID=3");
    // Master type 3 had memo '3'; with an empty memo it is expected ahead of 零 (memo '0'), and
    // having no sub types it is itself the leaf.
    EXPECT_EQ(FirstLeaf(ReadCategoryTree(*module, kTreeAll))->caption, QStringLiteral("空"));
}

TEST_F(CategoryTreeTest, CategoryCommandsActAndRefuse)
{
    ScriptedPrompts prompts;
    TFormSelParts form;
    form.FormShow();
    QTreeWidget *tree = form.TreeViewParts;
    // Showing the form selects the first leaf of the unfiltered tree and names it in the label.
    EXPECT_EQ(form.LabelSubName->text(), QStringLiteral("当前类别：零下"));

    // A user of power "5" is refused, nothing written.
    LoginRights().power = QStringLiteral("5");
    // The first login dialog is closed untouched, so its result counts as a cancelled login:
    // nothing is added and no message is shown.
    prompts.modals.push_back([](QDialog &dialog) { return static_cast<TLoginDialog &>(dialog).result(); });
    const int masters = Count(QStringLiteral("TablePartsMasterType"));
    form.NAddMtypeClick();
    EXPECT_EQ(Count(QStringLiteral("TablePartsMasterType")), masters);
    // bob logs in with the fixture's password and power "5"; the login goes through, yet adding is
    // refused with exactly one message.
    prompts.modals.push_back([](QDialog &dialog) {
        auto &login = static_cast<TLoginDialog &>(dialog);
        login.EditUserName->setText(QStringLiteral("bob"));
        login.EditUserPW->setText(QStringLiteral("pw"));
        login.BitBtnOkClick();
        return login.result();
    });
    form.NAddMtypeClick();
    EXPECT_EQ(Messages(prompts), QStringList{kCategoryRefusal});
    EXPECT_EQ(Count(QStringLiteral("TablePartsMasterType")), masters);
    EXPECT_FALSE(form.TreeViewPartsEditing(tree->currentItem()));

    // With power "0" the command adds at once; the new master type gets id 4, one past the largest
    // fixture id 3.
    LoginRights().power = QStringLiteral("0");
    prompts.records.clear();
    form.NAddMtypeClick();
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("新大类"));
    EXPECT_EQ(NodeId(tree->currentItem()), QStringLiteral("4"));
    EXPECT_EQ(CategoryName(*module, false, QStringLiteral("4")), QStringLiteral("新大类"));

    // A sub type under the new master type, a 2D model of kind "门".
    prompts.modals.push_back([](QDialog &dialog) {
        auto &d = static_cast<TFormSelType &>(dialog);
        // Index 1 of the kind combo is read back as kind 1 and index 1 of the memo combo as model
        // kind 门.
        d.ComboBoxSubType->setCurrentIndex(1);
        d.ComboBoxMemo->setCurrentIndex(1);
        d.EditName->setText(QStringLiteral("木门"));
        d.ButtonOkClick();
        return d.result();
    });
    form.NAddStypeClick();
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("木门"));
    SubTypeValues added;
    ASSERT_TRUE(ReadSubType(*module, NodeId(tree->currentItem()), added));
    EXPECT_EQ(added.kind, 1);
    EXPECT_EQ(added.modelKind, QStringLiteral("门"));
    // The sub type goes under the master type that is current in the tree, the new one with id 4.
    EXPECT_EQ(MasterOfSubType(*module, NodeId(tree->currentItem())), QStringLiteral("4"));

    // Deletes refuse while something hangs below, in the tree or only in the database.
    struct Refusal {
        const char *node;
        const char *text;
    };
    // 抛光砖 holds products and the nested 仿古砖: its nested sub type is named.
    Run("insert into TableParts (PartsID, PartsNumber, PartsName, PSTypeID) values (1, 'p1', 'p1', 12), "
        "(2, 'p2', 'p2', 5)");
    // Each case selects a node and expects the single message of its delete. 地面 has sub types, 瓷砖
    // has nested sub types, 抛光砖 holds product 1 and sub type 5, 仿古砖 holds product 2, and 零下 is no
    // master type.
    const Refusal refusals[] = {
        {"地面", "不能删除有次类的大类。"},         {"瓷砖", "不能删除有下级节点的次类。"},
        {"抛光砖", "不能删除有下级节点的次类。"}, {"仿古砖", "不能删除有产品的次类。"},
        {"零下", "请选择大类节点。"},
    };
    for (const Refusal &r : refusals) {
        prompts.records.clear();
        tree->setCurrentItem(FindItem(tree, QString::fromUtf8(r.node)));
        // Expected texts that contain 大类 belong to the master-type delete, so the text decides
        // which command runs.
        if (QString::fromUtf8(r.text).contains(QStringLiteral("大类")))
            form.NDelMtypeClick();
        else
            form.NDelStypeClick();
        EXPECT_EQ(Messages(prompts), QStringList{QString::fromUtf8(r.text)}) << r.node;
    }
    // A sub type the filtered tree does not show still holds its master type.
    EXPECT_EQ(DeleteMasterType(*module, QStringLiteral("2"), false), QStringLiteral("不能删除有次类的大类。"));
    // Sub type 30 has kind 0, which none of the trees shown here lists, yet it still blocks the
    // delete of its parent 16.
    Run("insert into TablePartsSubType (PSTypeID, PSTypeName, PMTypeID, ParentID, PartsSubType) "
        "values (30, '隐藏', 1, 16, 0)");
    EXPECT_EQ(DeleteSubType(*module, QStringLiteral("16"), false), QStringLiteral("不能删除有下级节点的次类。"));

    prompts.records.clear();
    tree->setCurrentItem(FindItem(tree, QStringLiteral("木门")));
    // Deleting the sub type first empties the new master type, so the master delete then succeeds
    // without a message and the master count is back where it started.
    form.NDelStypeClick();
    EXPECT_FALSE(FindItem(tree, QStringLiteral("木门")));
    tree->setCurrentItem(FindItem(tree, QStringLiteral("新大类")));
    form.NDelMtypeClick();
    EXPECT_FALSE(FindItem(tree, QStringLiteral("新大类")));
    EXPECT_TRUE(Messages(prompts).isEmpty());
    EXPECT_EQ(Count(QStringLiteral("TablePartsMasterType")), masters);

    // Captions: an empty one restores the stored name.
    QTreeWidgetItem *tiles = FindItem(tree, QStringLiteral("瓷砖"));
    // The item is emptied before the edit handler runs, as an in-place edit would leave it; the
    // handler must put the stored name back.
    tiles->setText(0, QString());
    form.TreeViewPartsEdited(tiles, QString());
    EXPECT_EQ(Messages(prompts), QStringList{QStringLiteral("名称不能为空。")});
    EXPECT_EQ(tiles->text(0), QStringLiteral("瓷砖"));
    // A non-empty caption is written to sub type 10 in the database.
    form.TreeViewPartsEdited(tiles, QStringLiteral("墙地砖"));
    EXPECT_EQ(CategoryName(*module, true, QStringLiteral("10")), QStringLiteral("墙地砖"));

    // Changing a sub type keeps its stored model kind when it is no 2D model any more.
    tree->setCurrentItem(FindItem(tree, QStringLiteral("门")));
    prompts.modals.push_back([](QDialog &dialog) {
        auto &d = static_cast<TFormSelType &>(dialog);
        EXPECT_EQ(d.ComboBoxMemo->currentText(), QStringLiteral("门"));
        EXPECT_EQ(d.EditName->text(), QStringLiteral("门"));
        // Kind 2 disables the memo combo (see the last test), yet the stored model kind 门 must
        // survive the change.
        d.ComboBoxSubType->setCurrentIndex(2);
        d.EditName->setText(QStringLiteral("门套"));
        d.ButtonOkClick();
        return d.result();
    });
    form.NModStypeClick();
    SubTypeValues changed;
    ASSERT_TRUE(ReadSubType(*module, QStringLiteral("16"), changed));
    EXPECT_EQ(changed.name, QStringLiteral("门套"));
    EXPECT_EQ(changed.kind, 2);
    EXPECT_EQ(changed.modelKind, QStringLiteral("门"));
    EXPECT_EQ(FindItem(tree, QStringLiteral("门套"))->text(0), QStringLiteral("门套"));
}

TEST_F(CategoryTreeTest, ProductsDroppedOnASubTypeMove)
{
    ScriptedPrompts prompts;
    Run("insert into TableParts (PartsID, PartsNumber, PartsName, PSTypeID, SalesID) values "
        "(1, 'p1', 'p1', 12, 1), (2, 'p2', 'p2', 12, 1), (3, 'p3', 'p3', 12, 1)");
    TFormSelParts form;
    form.FormShow();
    form.TreeViewParts->setCurrentItem(FindItem(form.TreeViewParts, QStringLiteral("抛光砖")));
    ASSERT_EQ(form.ListView1->count(), 3);

    // Products may be dropped only on sub types; the drop on master type 地面 is refused with a
    // message.
    form.TreeViewPartsDragDrop({QStringLiteral("1"), QStringLiteral("3")}, FindItem(form.TreeViewParts, "地面"));
    EXPECT_EQ(Messages(prompts), QStringList{QStringLiteral("不能把产品放到大类里。")});
    // No Yes answer is scripted for this drop, so the confirmation is not given and all three
    // products stay under 12.
    form.TreeViewPartsDragDrop({QStringLiteral("1"), QStringLiteral("3")}, FindItem(form.TreeViewParts, "链子"));
    EXPECT_EQ(Column("select * from TableParts where PSTypeID=12", "PartsID"), (QStringList{"1", "2", "3"}));
    prompts.answers.push_back(Answer::Yes);
    form.TreeViewPartsDragDrop({QStringLiteral("1"), QStringLiteral("3")}, FindItem(form.TreeViewParts, "链子"));
    EXPECT_EQ(Column("select * from TableParts where PSTypeID=4", "PartsID"), (QStringList{"1", "3"}));
    // After the move, the product list of 抛光砖 holds only product 2.
    EXPECT_EQ(form.ListView1->count(), 1);

    // Without catalogue rights nothing moves.
    LoginRights().power = QStringLiteral("5");
    prompts.answers.push_back(Answer::Yes);
    // Even with Yes scripted, power "5" keeps product 2 where it is.
    form.TreeViewPartsDragDrop({QStringLiteral("2")}, FindItem(form.TreeViewParts, "链子"));
    EXPECT_EQ(Column("select * from TableParts where PSTypeID=12", "PartsID"), QStringList{"2"});
}

TEST_F(CategoryTreeTest, TheOpenerRebuildsTheTreeForANewModeAndTheSubTypeDialogChecksItsName)
{
    ScriptedPrompts prompts;
    TFormSelParts form;
    // Plays the modal loop's part: showing the dialog runs its show handling, and 2 comes back as
    // the dialog's result, which OpenSelParts passes on.
    auto showing = [&](QDialog &dialog) {
        dialog.show();  // runs FormShow as the modal loop would
        dialog.hide();
        return 2;
    };
    prompts.modals.push_back(showing);
    EXPECT_EQ(OpenSelParts(form, kTreeMaterials), 2);
    // Materials mode leaves one root, shows the select button, hides the add-products button and
    // makes the name box read-only.
    EXPECT_EQ(form.TreeViewParts->topLevelItemCount(), 1);
    EXPECT_TRUE(form.BitBtnSelect->isVisibleTo(&form));
    EXPECT_FALSE(form.BitBtnAddParts->isVisibleTo(&form));
    EXPECT_TRUE(form.EditPartsName->isReadOnly());
    prompts.modals.push_back(showing);
    OpenSelParts(form, kTreeModels);
    ASSERT_EQ(form.TreeViewParts->topLevelItemCount(), 1);
    EXPECT_EQ(form.TreeViewParts->topLevelItem(0)->text(0), QStringLiteral("模型"));
    EXPECT_EQ(form.TreeViewParts->currentItem()->text(0), QStringLiteral("沙发"));
    prompts.modals.push_back(showing);
    // Mode 0 rebuilds the full tree of four master types and makes the name box editable while the
    // number box stays read-only.
    OpenSelParts(form, 0);
    EXPECT_EQ(form.TreeViewParts->topLevelItemCount(), 4);
    EXPECT_FALSE(form.EditPartsName->isReadOnly());
    EXPECT_TRUE(form.EditPartsNumber->isReadOnly());

    selType.show();
    // Kind 2 disables the memo combo and kind 1 enables it again.
    selType.ComboBoxSubType->setCurrentIndex(2);
    EXPECT_FALSE(selType.ComboBoxMemo->isEnabled());
    selType.ComboBoxSubType->setCurrentIndex(1);
    EXPECT_TRUE(selType.ComboBoxMemo->isEnabled());
    selType.EditName->clear();
    // An empty name is refused with a message and the dialog stays open; rejecting it afterwards
    // gives result 2.
    selType.ButtonOkClick();
    EXPECT_EQ(Messages(prompts), QStringList{QStringLiteral("类别名称不能为空。")});
    EXPECT_TRUE(selType.isVisible());
    selType.reject();
    EXPECT_EQ(selType.result(), 2);
}

}  // namespace
}  // namespace tav::testing

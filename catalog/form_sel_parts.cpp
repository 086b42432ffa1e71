/*
 * Runs the product catalogue dialog: a category tree of master types with sub-types beneath them,
 * the products of the chosen sub-type as an icon list, and a details panel for the chosen product.
 * SelMode sets the role. Mode 0 is catalogue maintenance, where products are added, updated and
 * deleted and categories are edited; any other mode is picking, where BitBtnSelect ends the dialog
 * with 1 after reading the picked product's details. RebuildTree reads the tree from the database;
 * a failed read leaves NeedTreeRebuild set, and the next showing, window restore or mouse press
 * reads it again. Options hold the behaviours in which the two programs' dialogs differ, and
 * OpenSelParts sets the mode and shows the dialog modally.
 */
#include "catalog/form_sel_parts.h"
#include "platform/guarded_connect.h"

#include "catalog/category_commands.h"
#include "catalog/category_tree.h"
#include "catalog/data_module.h"
#include "catalog/form_hx_image.h"
#include "catalog/form_sel_type.h"
#include "catalog/id_combo_box.h"
#include "catalog/login_rights.h"
#include "catalog/product_commands.h"
#include "catalog/product_files.h"
#include "catalog/product_list.h"
#include "catalog/schema_upgrades.h"
#include "platform/bitmap.h"
#include "platform/dialog_buttons.h"
#include "platform/errors.h"
#include "platform/prompts.h"
#include "platform/wheel_focus.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tav {

TFormSelParts *FormSelParts = nullptr;

namespace {

// A deleted category's node goes; a refusal is shown and the node stays.
void RemoveNodeUnlessRefused(QTreeWidgetItem *node, const QString &refusal)
{
    // Deleting a QTreeWidgetItem also takes it out of the tree and deletes its children.
    if (refusal.isEmpty())
        delete node;
    else
        ShowMessage(refusal);
}

// The category's id is stored as text in column 0's UserRole. Items are marked editable, but the
// tree's NoEditTriggers means an edit starts only through RequestCaptionEdit.
QTreeWidgetItem *AddNode(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &caption, const QString &id)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, caption);
    item->setData(0, Qt::UserRole, id);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}
}  // namespace

TFormSelParts::TFormSelParts(Options options, QWidget *parent) : QDialog(parent), options_(options)
{
    setObjectName(QStringLiteral("FormSelParts"));
    setWindowTitle(QStringLiteral("选择家居产品"));
    // Stays on top so that products can be dragged from it onto the scene behind it.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(568, 524);

    GroupBox1 = new QGroupBox(QStringLiteral("产品类别"), this);
    TreeViewParts = new QTreeWidget(GroupBox1);
    TreeViewParts->setHeaderHidden(true);
    TreeViewParts->setToolTip(QStringLiteral("选择家居产品"));
    TreeViewParts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeViewParts->setContextMenuPolicy(Qt::CustomContextMenu);
    TreeViewParts->setAcceptDrops(true);
    TreeViewParts->viewport()->setAcceptDrops(true);
    TreeViewParts->setDropIndicatorShown(true);
    // The event filter on the viewport accepts and handles every drag and drop itself, so the
    // tree's own drop handling never runs.
    TreeViewParts->setDragDropMode(QAbstractItemView::DropOnly);
    TreeViewParts->viewport()->installEventFilter(this);
    ComboBoxSubType = new QComboBox(GroupBox1);
    ComboBoxSubType->addItems(SubTypeKinds());
    Label8 = new QLabel(QStringLiteral("类型： "), GroupBox1);
    auto *left = new QGridLayout(GroupBox1);
    left->addWidget(TreeViewParts, 0, 0, 1, 2);
    left->addWidget(Label8, 1, 0);
    left->addWidget(ComboBoxSubType, 1, 1);
    // The kind box and its label appear only when the kindBox option is on; otherwise the box
    // still exists and is read by 添加产品.
    Label8->setVisible(options_.kindBox);
    ComboBoxSubType->setVisible(options_.kindBox);

    ListView1 = new QListWidget(this);
    ListView1->setViewMode(QListView::IconMode);
    ListView1->setIconSize(QSize(80, 80));
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setDragEnabled(true);
    // The list is only a drag source: products are dragged onto the scene or onto a sub-type node
    // in the tree.
    ListView1->setDragDropMode(QAbstractItemView::DragOnly);
    ListView1->setMovement(QListView::Static);
    ListView1->setResizeMode(QListView::Adjust);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView1->setToolTip(QStringLiteral("按住左键拖拽至场景"));

    GroupBox2 = new QGroupBox(QStringLiteral("产品信息"), this);
    ImageParts = new QLabel(GroupBox2);
    ImageParts->setFixedSize(200, 184);
    ImageParts->setAlignment(Qt::AlignCenter);
    ImageParts->setToolTip(QStringLiteral("双击预览图片"));
    // The filter turns a double click on the picture into ImagePartsDblClick.
    ImageParts->installEventFilter(this);
    EditPartsName = new QLineEdit(GroupBox2);
    ComboBoxSales = new QComboBox(GroupBox2);
    EditPartsNumber = new QLineEdit(GroupBox2);
    EditPartsSpecs = new QLineEdit(GroupBox2);
    EditPartsPrice = new QLineEdit(GroupBox2);
    ComboBoxMatType = new QComboBox(GroupBox2);
    for (QLineEdit *edit : {EditPartsName, EditPartsNumber, EditPartsSpecs, EditPartsPrice}) edit->setReadOnly(true);
    // Their choices are read by a later command (the kind by 添加产品, the
    // rest by 更新信息 too): a wheel passing over them changes none.
    for (QComboBox *box : {ComboBoxSubType, ComboBoxSales, ComboBoxMatType}) WheelOnlyWithFocus(box);
    auto *details = new QGridLayout(GroupBox2);
    details->addWidget(ImageParts, 0, 0, 6, 1);
    // Each caption goes into column 1 and its field into column 2 of rows 0 to 5, beside the
    // picture, which spans those six rows in column 0.
    const std::pair<const char *, QWidget *> rows[] = {{"名称：", EditPartsName},   {"商家：", ComboBoxSales},
                                                       {"编号：", EditPartsNumber}, {"规格：", EditPartsSpecs},
                                                       {"价格：", EditPartsPrice},  {"材质：", ComboBoxMatType}};
    int row = 0;
    for (const auto &[caption, widget] : rows) {
        details->addWidget(new QLabel(QString::fromUtf8(caption), GroupBox2), row, 1);
        details->addWidget(widget, row++, 2);
    }

    LabelSubName = new QLabel(this);
    BitBtnSelect = new QPushButton(QStringLiteral("选定产品"), this);
    ButtonUpdate = new QPushButton(QStringLiteral("更新信息"), this);
    BitBtnAddParts = new QPushButton(QStringLiteral("添加产品"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(LabelSubName, 1);
    buttons->addWidget(BitBtnSelect);
    buttons->addWidget(ButtonUpdate);
    buttons->addWidget(BitBtnAddParts);

    auto *right = new QVBoxLayout;
    right->addWidget(ListView1, 1);
    right->addWidget(GroupBox2);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(GroupBox1, 2);
    layout->addLayout(right, 3);

    PopupMenu1 = new QMenu(this);
    N1 = PopupMenu1->addAction(QStringLiteral("删除产品"));
    // N2 and NModStype exist only with their options on; they stay null otherwise and are tested
    // before they are connected and in TreeViewPartsChange.
    if (options_.stagingEntry) N2 = PopupMenu1->addAction(QStringLiteral("加入更新"));
    PopupMenu2 = new QMenu(this);
    NAddMtype = PopupMenu2->addAction(QStringLiteral("添加大类"));
    NDelMtype = PopupMenu2->addAction(QStringLiteral("删除大类"));
    PopupMenu2->addSeparator();
    NAddStype = PopupMenu2->addAction(QStringLiteral("添加次类"));
    NDelStype = PopupMenu2->addAction(QStringLiteral("删除次类"));
    if (options_.kindBox) NModStype = PopupMenu2->addAction(QStringLiteral("修改次类"));

    ConnectGuarded(TreeViewParts, &QTreeWidget::currentItemChanged, this, &TFormSelParts::TreeViewPartsChange);
    connect(TreeViewParts, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { RunGuarded([&] { RequestCaptionEdit(item); }); });
    auto *rename = new QShortcut(QKeySequence(Qt::Key_F2), TreeViewParts, nullptr, nullptr, Qt::WidgetShortcut);
    connect(rename, &QShortcut::activated, this,
            [this] { RunGuarded([this] { RequestCaptionEdit(TreeViewParts->currentItem()); }); });
    // itemChanged fires for any change to an item, including setText from code. Only the item
    // whose edit RequestCaptionEdit started is passed on, and the marker is cleared first so that
    // the handler's own changes are not taken as a second edit.
    connect(TreeViewParts, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        if (item != editingItem_) return;
        editingItem_ = nullptr;
        RunGuarded([&] { TreeViewPartsEdited(item, item->text(0)); });
    });
    connect(TreeViewParts, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu2->popup(TreeViewParts->viewport()->mapToGlobal(at)); });
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(ListView1->viewport()->mapToGlobal(at)); });
    connect(ListView1, &QListWidget::itemSelectionChanged, this, [this] {
        // With extended selection there may be no selected current item; ShownItem finds the item
        // to show, and nothing is loaded when nothing is selected.
        if (QListWidgetItem *item = ShownItem()) RunGuarded([&] { ListView1Change(item); });
    });
    ConnectGuarded(ListView1, &QListWidget::itemDoubleClicked, this, &TFormSelParts::ListView1DblClick);
    ConnectGuarded(NAddMtype, &QAction::triggered, this, &TFormSelParts::NAddMtypeClick);
    ConnectGuarded(NDelMtype, &QAction::triggered, this, &TFormSelParts::NDelMtypeClick);
    ConnectGuarded(NAddStype, &QAction::triggered, this, &TFormSelParts::NAddStypeClick);
    ConnectGuarded(NDelStype, &QAction::triggered, this, &TFormSelParts::NDelStypeClick);
    if (NModStype) ConnectGuarded(NModStype, &QAction::triggered, this, &TFormSelParts::NModStypeClick);
    ConnectGuarded(N1, &QAction::triggered, this, &TFormSelParts::N1Click);
    if (N2) ConnectGuarded(N2, &QAction::triggered, this, &TFormSelParts::N2Click);
    ConnectGuarded(BitBtnSelect, &QPushButton::clicked, this, &TFormSelParts::BitBtnSelectClick);
    ConnectGuarded(ButtonUpdate, &QPushButton::clicked, this, &TFormSelParts::ButtonUpdateClick);
    ConnectGuarded(BitBtnAddParts, &QPushButton::clicked, this, &TFormSelParts::BitBtnAddPartsClick);
    SetDialogDefaultButton(*this, nullptr);
    // A tree owed by a failed read is read at the person's next click
    // anywhere in the dialog (eventFilter).
    installEventFilter(this);
    // The filter is also installed on every child widget, since a press on a child does not reach
    // the dialog's own filter; child windows such as the popup menus are left out.
    for (QWidget *child : findChildren<QWidget *>())
        if (!child->isWindow()) child->installEventFilter(this);

    FormCreate();
}

TFormSelParts::Options TFormSelParts::DesignProgramOptions()
{
    // Starts from the default Options and switches off each behaviour listed.
    Options options;
    options.ensureModelSubTypeRow = false;
    options.kindBox = false;
    options.addSubTypeAsks = false;
    options.masterTypeListsProducts = false;
    options.reselectPickedModel = false;
    options.deleteAllProductFiles = false;
    options.stagingEntry = false;
    options.badModelFileMessages = false;
    return options;
}

BadModelMessage TFormSelParts::BadModelFiles() const
{
    return options_.badModelFileMessages ? BadModelMessage::Shown : BadModelMessage::Silent;
}

void TFormSelParts::FormCreate()
{
    // Set so that the first FormShow reads the tree; SelMode starts in maintenance mode.
    NeedTreeRebuild = true;
    SelMode = 0;
    FillIdBox(ComboBoxSales, QStringLiteral("select * from TableSales"), QStringLiteral("SalesName"),
              QStringLiteral("SalesID"));
    FillIdBox(ComboBoxMatType, QStringLiteral("select * from TableMatType"), QStringLiteral("MatTypeName"),
              QStringLiteral("MatTypeID"));
    if (options_.ensureModelSubTypeRow) EnsureModelSubTypeRow(DataModule());
}

void TFormSelParts::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The window system shows the dialog again when it is restored (the
    // person may have left it for the program holding the database): an
    // owed tree is read then too.
    if (!event->spontaneous())
        RunGuarded([this] { FormShow(); });
    else if (NeedTreeRebuild)
        RunGuarded([this] { ReadOwedTree(); });
}

void TFormSelParts::FormShow()
{
    // Any non-zero SelMode is picking: the select button replaces the update and add buttons, and
    // the detail fields become read-only.
    const bool picking = SelMode != 0;
    ListView1->setToolTip(picking ? QStringLiteral("双击将产品加入场景") : QString());
    BitBtnAddParts->setVisible(!picking);
    ButtonUpdate->setVisible(!picking);
    BitBtnSelect->setVisible(picking);
    // The product number is read-only in both modes.
    EditPartsNumber->setReadOnly(true);
    for (QLineEdit *edit : {EditPartsName, EditPartsSpecs, EditPartsPrice}) edit->setReadOnly(picking);
    ComboBoxSales->setEnabled(!picking);
    ComboBoxMatType->setEnabled(!picking);
    ListView1->setEnabled(true);
    // The controls of the mode come first: a tree the database does not give
    // now leaves the dialog of its mode, empty, to read it at its next showing.
    ReadOwedTree();
    // In maintenance mode the panel shows the product's JPEG photo when one exists for its number,
    // in place of the picture ListView1Change chose.
    if (!picking) {
        const QString number = EditPartsNumber->text();
        const QString photo = ProductFile(kProductJpgFolder, number, QStringLiteral(".jpg"));
        if (IsPlainFileName(number) && QFileInfo::exists(photo)) ShowDetailPicture(LoadPicture(photo));
    }
}

void TFormSelParts::ReadOwedTree()
{
    // An already-read tree is kept; only an owed tree is read and then fully expanded.
    if (!NeedTreeRebuild) return;
    RebuildTree();
    TreeViewParts->expandAll();
}

void TFormSelParts::RebuildTree()
{
    try {
        FillCategoryTree(DataModule(), TreeViewParts, SelMode);
    } catch (...) {
        // The tree of another mode must not stand in this mode's place; the
        // dialog reads it again when it is next shown.
        NeedTreeRebuild = true;
        // Signals are blocked while clearing so that currentItemChanged does not run
        // TreeViewPartsChange during the clear; the exception then goes on to the caller.
        const QSignalBlocker quiet(TreeViewParts);
        TreeViewParts->clear();
        ListView1->clear();
        throw;
    }
    NeedTreeRebuild = false;
    // An empty tree chooses no node, so nothing refills the list.
    if (!TreeViewParts->currentItem()) ListView1->clear();
}

void TFormSelParts::TreeViewPartsChange()
{
    QTreeWidgetItem *node = TreeViewParts->currentItem();
    if (!node) return;
    // Master-type actions need a master node. A sub-type can be added under either kind of node,
    // since NAddStypeClick finds the master itself, but it can be deleted or modified only on a
    // sub-type.
    const bool subType = IsSubTypeNode(node);
    NAddMtype->setEnabled(!subType);
    NDelMtype->setEnabled(!subType);
    NAddStype->setEnabled(true);
    NDelStype->setEnabled(subType);
    if (NModStype) NModStype->setEnabled(subType);
    // The old selection is cleared before the list is refilled, so the item chosen in
    // SelectItemAfterChange is a new selection and loads its details.
    ListView1->clearSelection();
    if (subType) {
        ReadChosenCategory(TreeViewParts, ListView1,
                           [&] { FillPartsList(ListView1, NodeId(node), BadModelFiles()); });
        CurTypeName = node->text(0);
        LabelSubName->setText(QStringLiteral("当前类别：") + CurTypeName);
        ComboBoxSubType->setEnabled(true);
        SubTypeValues values;
        if (ReadSubType(DataModule(), NodeId(node), values)) {
            const QSignalBlocker quiet(ComboBoxSubType);
            ComboBoxSubType->setCurrentIndex(values.kind);
        }
    } else {
        ComboBoxSubType->setEnabled(false);
        // A master node empties the list in maintenance mode, and also when the option is off;
        // when picking with the option on, FillMasterPartsList lists products for the master.
        if (SelMode == 0 || !options_.masterTypeListsProducts)
            ListView1->clear();
        else
            FillMasterPartsList(ListView1, NodeId(node), SelMode, BadModelFiles());
    }
    SelectItemAfterChange();
}

void TFormSelParts::SelectItemAfterChange()
{
    if (ListView1->count() == 0) return;
    QListWidgetItem *choose = ListView1->item(0);
    // Normally the first product is chosen. With reselectPickedModel in pick mode 1, the product
    // last shown (CurPartsID) is chosen again if the list holds it, and nothing is chosen if it
    // does not.
    if (options_.reselectPickedModel && SelMode == 1 && !CurPartsID.isEmpty()) {
        choose = nullptr;
        for (int i = 0; i < ListView1->count() && !choose; ++i)
            if (ItemPartsId(ListView1->item(i)) == CurPartsID) choose = ListView1->item(i);
    }
    if (!choose) return;
    // Selecting the item fires itemSelectionChanged, which loads its details through
    // ListView1Change.
    ListView1->setCurrentItem(choose);
    choose->setSelected(true);
}

void TFormSelParts::RequestCaptionEdit(QTreeWidgetItem *item)
{
    // A rename needs catalogue rights; editingItem_ marks the item so that only this edit reaches
    // TreeViewPartsEdited.
    if (!item || !TreeViewPartsEditing(item)) return;
    editingItem_ = item;
    TreeViewParts->editItem(item);
}

bool TFormSelParts::TreeViewPartsEditing(QTreeWidgetItem *) { return CheckCatalogueRights(kCategoryRefusal); }

void TFormSelParts::TreeViewPartsEdited(QTreeWidgetItem *item, const QString &caption)
{
    const bool subType = IsSubTypeNode(item);
    // An empty caption is refused, and the name stored in the database is put back with signals
    // blocked so that restoring it raises no itemChanged.
    const QString stored = CategoryName(DataModule(), subType, NodeId(item));
    if (caption.isEmpty()) {
        ShowMessage(QStringLiteral("名称不能为空。"));
        const QSignalBlocker quiet(TreeViewParts);
        item->setText(0, stored);
        return;
    }
    RenameCategory(DataModule(), subType, NodeId(item), caption);
}

void TFormSelParts::TreeViewPartsDragDrop(const QStringList &partsIds, QTreeWidgetItem *target)
{
    // target is null when the drop lands below the last node.
    if (partsIds.isEmpty() || !target) return;
    if (!IsSubTypeNode(target)) {
        ShowMessage(QStringLiteral("不能把产品放到大类里。"));
        return;
    }
    if (!CheckCatalogueRights(kCategoryRefusal)) return;
    if (prompts().Ask(QStringLiteral("确实要改变产品所在类别吗 ?"), kPromptCaption, Buttons::YesNo, Icon::Question) !=
        Answer::Yes)
        return;
    MoveProducts(DataModule(), partsIds, NodeId(target));
    // Rerunning the change handler refills the current node's list, so the moved products leave
    // it.
    TreeViewPartsChange();
}

void TFormSelParts::NAddMtypeClick()
{
    if (!CheckCatalogueRights(kCategoryRefusal)) return;
    // The database row is made first and the new node takes its id; the new master appears at the
    // top level with the fixed new name and becomes current, which refreshes the menus and the
    // list.
    const int id = AddMasterType(DataModule());
    QTreeWidgetItem *node = AddNode(TreeViewParts, nullptr, kNewMasterTypeName, QString::number(id));
    TreeViewParts->setCurrentItem(node);
}

void TFormSelParts::NDelMtypeClick()
{
    if (!CheckCatalogueRights(kCategoryRefusal)) return;
    QTreeWidgetItem *node = TreeViewParts->currentItem();
    if (!node || IsSubTypeNode(node)) {
        ShowMessage(QStringLiteral("请选择大类节点。"));
        return;
    }
    // Whether the node has children is passed along with the id; a non-empty result is a refusal
    // and keeps the node.
    RemoveNodeUnlessRefused(node, DeleteMasterType(DataModule(), NodeId(node), node->childCount() > 0));
}

void TFormSelParts::NAddStypeClick()
{
    if (!CheckCatalogueRights(kCategoryRefusal)) return;
    QTreeWidgetItem *node = TreeViewParts->currentItem();
    if (!node) {
        ShowMessage(QStringLiteral("请选择节点"));
        return;
    }
    // Without the asking option the new sub-type gets the fixed new name and the material kind,
    // with no model kind.
    SubTypeValues values{kNewSubTypeName, kMaterialSubType, QString()};
    if (options_.addSubTypeAsks) {
        // The category dialog is needed only when asking, and its absence is an error instead of a
        // silent default.
        if (!FormSelType) throw TavError(QStringLiteral("产品类别选择窗口尚未建立。"));
        if (prompts().ShowModal(*FormSelType) != 1) return;
        values = {FormSelType->EditName->text(), FormSelType->ComboBoxSubType->currentIndex(),
                  FormSelType->ComboBoxMemo->currentText()};
    }
    const bool subType = IsSubTypeNode(node);
    // On a sub-type node the new node goes beneath it: its master is looked up and the clicked
    // sub-type's id is passed too. On a master node the master's own id is used and no sub-type id
    // is passed.
    const QString master = subType ? MasterOfSubType(DataModule(), NodeId(node)) : NodeId(node);
    const int id = AddSubType(DataModule(), master, subType ? NodeId(node) : QString(), values);
    TreeViewParts->setCurrentItem(AddNode(TreeViewParts, node, values.name, QString::number(id)));
}

void TFormSelParts::NDelStypeClick()
{
    if (!CheckCatalogueRights(kCategoryRefusal)) return;
    QTreeWidgetItem *node = TreeViewParts->currentItem();
    if (!node || !IsSubTypeNode(node)) {
        ShowMessage(QStringLiteral("请选择次类节点。"));
        return;
    }
    RemoveNodeUnlessRefused(node, DeleteSubType(DataModule(), NodeId(node), node->childCount() > 0));
}

void TFormSelParts::NModStypeClick()
{
    if (!CheckCatalogueRights(kCategoryRefusal)) return;
    QTreeWidgetItem *node = TreeViewParts->currentItem();
    if (!node || !IsSubTypeNode(node)) {
        ShowMessage(QStringLiteral("请选择次类节点"));
        return;
    }
    if (!FormSelType) throw TavError(QStringLiteral("产品类别选择窗口尚未建立。"));
    SubTypeValues stored;
    // Nothing happens if the sub-type's row cannot be read.
    if (!ReadSubType(DataModule(), NodeId(node), stored)) return;
    FormSelType->ComboBoxSubType->setCurrentIndex(stored.kind);
    // An empty model kind chooses the first entry; a stored kind that ModelKinds lacks gives
    // indexOf -1, which leaves the combo box with no choice.
    FormSelType->ComboBoxMemo->setCurrentIndex(stored.modelKind.isEmpty() ? 0
                                                                          : ModelKinds().indexOf(stored.modelKind));
    FormSelType->EditName->setText(stored.name);
    if (prompts().ShowModal(*FormSelType) != 1) return;
    const SubTypeValues values{FormSelType->EditName->text(), FormSelType->ComboBoxSubType->currentIndex(),
                               FormSelType->ComboBoxMemo->currentText()};
    UpdateSubType(DataModule(), NodeId(node), values);
    // Blocked so that renaming the node from code is not taken as a caption edit.
    const QSignalBlocker quiet(TreeViewParts);
    node->setText(0, values.name);
}

void TFormSelParts::ListView1Change(QListWidgetItem *item)
{
    // The previous product's picture and details must not stand for this
    // one, nor be taken by a pick, should its own picture be missing or its
    // reading stop on a message.
    ShowDetailPicture(QImage());
    for (QLineEdit *edit : {EditPartsName, EditPartsNumber, EditPartsSpecs, EditPartsPrice}) edit->clear();
    // Set before the query, so the product counts as the last one shown even when reading it
    // fails.
    CurPartsID = ItemPartsId(item);
    TQuery &q = DataModule().QuerySelect;
    // The joins are written as WHERE conditions, so a product whose merchant or sub-type row is
    // missing returns no row.
    q.SetSql(QStringLiteral("select P.*,B.PartsSubType from TableParts P,TableSales S,TablePartsSubType B where "
                            "S.SalesID=P.SalesID and B.PSTypeID=P.PSTypeID and P.PartsID=?"),
             {CurPartsID});
    try {
        q.Open();
    } catch (...) {
        // The product is no longer chosen, so choosing it again reads it.
        const QSignalBlocker quiet(ListView1);
        ListView1->clearSelection();
        throw;
    }
    // A product the query does not find (its merchant row has gone) shows
    // empty details: the panel must not keep the product chosen before, or
    // a pick would take that one.
    const bool found = !q.IsEmpty();
    // Returns an empty string for every column when no row was found.
    auto text = [&](const char *column) {
        return found ? q.FieldByName(QString::fromLatin1(column)).AsString() : QString();
    };
    EditPartsName->setText(text("PartsName"));
    ChooseById(ComboBoxSales, text("SalesID"));
    // The material box is moved to its first entry before the product's stored material id is
    // chosen.
    if (ComboBoxMatType->count() > 0) ComboBoxMatType->setCurrentIndex(0);
    ChooseById(ComboBoxMatType, text("MatTypeID"));
    EditPartsNumber->setText(text("PartsNumber"));
    EditPartsSpecs->setText(text("PartsSpecs"));
    EditPartsPrice->setText(
        QString::number(found ? q.FieldByName(QStringLiteral("PartsPrice")).AsFloat() : 0.0, 'f', 2));
    // The sub-type's kind is read before the query is closed, and it decides which detail picture
    // is loaded.
    const QString kind = text("PartsSubType");
    q.Close();
    ShowDetailPicture(ProductDetailPicture(EditPartsNumber->text(), EditPartsName->text(), kind, BadModelFiles()));
}

void TFormSelParts::ShowDetailPicture(const QImage &picture)
{
    // The unscaled picture is kept, and BitBtnSelectClick refuses a pick while it is null.
    ImagePartsPicture = picture;
    if (picture.isNull()) {
        ImageParts->clear();
        return;
    }
    // Scaled to the label's 200×184 with the aspect ratio kept; for example a 400×200 image shows
    // as 200×100.
    ImageParts->setPixmap(QPixmap::fromImage(OpaqueForDisplay(As32Bit(picture)))
                              .scaled(ImageParts->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QListWidgetItem *TFormSelParts::ShownItem() const
{
    QListWidgetItem *item = ListView1->currentItem();
    // The current item counts only while it is selected; otherwise the last of the selected items
    // is used, or null when nothing is selected.
    if (item && item->isSelected()) return item;
    const QList<QListWidgetItem *> selected = ListView1->selectedItems();
    return selected.isEmpty() ? nullptr : selected.last();
}

void TFormSelParts::ListView1DblClick()
{
    // A double click picks only in modes 1 and 2; in mode 0 it does nothing.
    if (SelMode == 1 || SelMode == 2) BitBtnSelectClick();
}

void TFormSelParts::ImagePartsDblClick()
{
    const QString number = EditPartsNumber->text();
    // Nothing happens when the number cannot be used as a file name, no photo exists, or the
    // preview dialog has not been made; only a photo that exists but does not load is an error.
    if (!IsPlainFileName(number)) return;
    const QString photo = ProductFile(kProductJpgFolder, number, QStringLiteral(".jpg"));
    if (!QFileInfo::exists(photo) || !FormHxImage) return;
    const QImage picture = LoadPicture(photo);
    if (picture.isNull()) throw TavError(QStringLiteral("%1 不是有效的 JPEG 图片。").arg(photo));
    FormHxImage->setWindowTitle(QStringLiteral("产品照片"));
    FormHxImage->SetPicture(picture);
    prompts().ShowModal(*FormHxImage);
}

void TFormSelParts::BitBtnAddPartsClick()
{
    // Adding is possible only in maintenance mode.
    if (SelMode != 0) return;
    QTreeWidgetItem *node = TreeViewParts->currentItem();
    if (!node || !IsSubTypeNode(node)) {
        ShowMessage(QStringLiteral("请选择产品次类！"));
        return;
    }
    SubTypeValues subType;
    ReadSubType(DataModule(), NodeId(node), subType);
    // The sub-type's stored kind decides whether files may be added: kind 0 is refused as a 3D
    // category, and only kinds 1 and 2 take files.
    if (subType.kind == 0) {
        ShowMessage(QStringLiteral("你要添加的是三维产品，请选择属于三维产品的类别。"));
        return;
    }
    if (subType.kind != 1 && subType.kind != 2) {
        ShowMessage(QStringLiteral("请正确选择产品类别。"));
        return;
    }
    if (!CheckCatalogueRights(QStringLiteral("对不起，你没有添加产品的权限!"))) return;
    // The file type comes from the kind box, not from the sub-type's stored kind: index 1 asks for
    // .c2d files and any other index for .jpg.
    const QString extension =
        ComboBoxSubType->currentIndex() == 1 ? QStringLiteral(".c2d") : QStringLiteral(".jpg");
    FileDialogRequest request;
    request.caption = QStringLiteral("请选择*") + extension;
    request.filter = QStringLiteral("请选择*%1 (*%1)").arg(extension);
    // The suffix is given without its dot, so ".c2d" becomes "c2d".
    request.defaultSuffix = extension.mid(1);
    const QStringList files = prompts().ChooseFiles(request);
    if (files.isEmpty()) return;
    AddedProducts added;
    // A single chosen file with another extension refuses the whole batch, and the final message
    // then reports 0 added.
    if (!FilesHaveExtension(files, extension)) {
        ShowMessage(kBadAddFormat);
    } else {
        const NewProductValues values{NodeId(node), EditPartsSpecs->text(), EditPartsPrice->text(),
                                      ChosenId(ComboBoxSales), ChosenId(ComboBoxMatType)};
        // After each product the callback shows its number and name, so a batch that stops partway
        // shows the last product added.
        added = AddProducts(DataModule(), files, extension, values, [this](const AddedProducts &soFar) {
            EditPartsNumber->setText(soFar.lastNumber);
            EditPartsName->setText(soFar.lastName);
        });
        FillPartsList(ListView1, NodeId(node), BadModelFiles());
    }
    ShowMessage(QStringLiteral("%1 个产品添加完毕！").arg(added.count));
}

void TFormSelParts::ButtonUpdateClick()
{
    if (!CheckCatalogueRights(QStringLiteral("对不起，你没有修改产品信息的权限!"))) return;
    QListWidgetItem *item = ShownItem();
    if (!item) {
        ShowMessage(QStringLiteral("请选择一个库中产品！"));
        return;
    }
    if (EditPartsName->text().isEmpty()) {
        ShowMessage(QStringLiteral("产品名不能为空!"));
        return;
    }
    if (EditPartsNumber->text().isEmpty()) {
        ShowMessage(QStringLiteral("产品编号不能为空!"));
        return;
    }
    // The sub-type field is left empty because an update does not move the product to another
    // category.
    const NewProductValues values{QString(), EditPartsSpecs->text(), EditPartsPrice->text(), ChosenId(ComboBoxSales),
                                  ChosenId(ComboBoxMatType)};
    if (!UpdateProduct(DataModule(), EditPartsNumber->text(), EditPartsName->text(), values)) return;
    // Only the list item's caption is refreshed; the other values stay as they are in the panel.
    item->setText(EditPartsName->text());
    ShowMessage(EditPartsNumber->text() + QStringLiteral("更新成功！"));
}

QStringList TFormSelParts::SelectedPartsIds() const
{
    QStringList ids;
    // Ids of every selected item in list order, not in the order they were selected.
    for (int i = 0; i < ListView1->count(); ++i)
        if (ListView1->item(i)->isSelected()) ids << ItemPartsId(ListView1->item(i));
    return ids;
}

void TFormSelParts::N1Click()
{
    if (!CheckCatalogueRights(QStringLiteral("对不起，你没有删除产品的权限!"))) return;
    const QStringList ids = SelectedPartsIds();
    if (ids.isEmpty()) return;
    if (prompts().Ask(QStringLiteral("产品删除后将不能恢复,你确定要删除吗 ?"), kPromptCaption, Buttons::YesNo,
                      Icon::Question) != Answer::Yes)
        return;
    // Options choose whether deleting removes all of a product's files or only its pictures.
    DeleteProducts(DataModule(), ids,
                   options_.deleteAllProductFiles ? ProductFilesDeleted::All : ProductFilesDeleted::PicturesOnly);
    TreeViewPartsChange();
}

void TFormSelParts::BitBtnSelectClick()
{
    // A pick needs a shown item whose details loaded, with a non-empty number, and a picture; a
    // product the query did not find has an empty number.
    if (!ShownItem() || EditPartsNumber->text().isEmpty()) {
        ShowMessage(QStringLiteral("请选择产品。"));
        return;
    }
    if (ImagePartsPicture.isNull()) {
        ShowMessage(QStringLiteral("没有产品图片。"));
        return;
    }
    const PickedDetails details = ReadPickedDetails(DataModule(), EditPartsNumber->text());
    // Stored in public fields for the caller to read after done(1); CurTypeName is overwritten
    // with the picked product's sub-type name.
    PickedFanSheXiShu = details.fanSheXiShu;
    PickedPSTypeMemo = details.psTypeMemo;
    CurTypeName = details.psTypeName;
    done(1);
}

void TFormSelParts::N2Click()
{
    if (!CheckCatalogueRights(QStringLiteral("对不起，你没有添加更新的权限!"))) return;
    MakeStagingFolders();
    if (prompts().Ask(QStringLiteral("是否要清空原先更新中所有产品文件?"), kPromptCaption, Buttons::YesNo,
                      Icon::Question) == Answer::Yes)
        ClearStagingFolders();
    const QStringList ids = SelectedPartsIds();
    if (ids.isEmpty()) return;
    QStringList notCopied;
    const int count = StageProducts(DataModule(), ids, &notCopied);
    // A negative count means the product database could not be copied to the staging folder, and
    // nothing is reported as staged.
    if (count < 0) {
        ShowMessage(QStringLiteral("无法复制产品数据库到更新文件夹。"));
        return;
    }
    ShowMessage(QStringLiteral("添加%1个产品到更新。").arg(count));
    // Missing files are passed over as always; a file that is there but
    // could not be copied would leave the update short without a word.
    if (!notCopied.isEmpty())
        ShowMessage(QStringLiteral("以下产品文件无法复制到更新文件夹：\n%1").arg(notCopied.join(QLatin1Char('\n'))));
}

bool TFormSelParts::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Each press resets the flag; only a press that reads the owed tree sets it.
        clickReadTree_ = false;
        if (!NeedTreeRebuild || !isVisible()) break;
        // The dialog showed nothing to click on: the click reads the tree
        // and does nothing else, so it picks or opens nothing that the read
        // put under the pointer.
        clickReadTree_ = true;
        RunGuarded([this] { ReadOwedTree(); });
        return true;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // The release and double click that follow that press are swallowed too, so the tree and
        // the list never see half a click.
        if (clickReadTree_) return true;
        break;
    case QEvent::ContextMenu:
        // The context menu of a right press that read the tree is swallowed; a menu opened from
        // the keyboard still passes.
        if (clickReadTree_ && static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Mouse)
            return true;
        break;
    default:
        break;
    }
    if (watched == ImageParts && event->type() == QEvent::MouseButtonDblClick) {
        RunGuarded([this] { ImagePartsDblClick(); });
        return true;
    }
    if (watched == TreeViewParts->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *drag = static_cast<QDropEvent *>(event);
            // Every drag over the tree is accepted so that the drop arrives; its source is checked
            // only at the drop.
            drag->acceptProposedAction();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            // Only drops from the product list act, using the list's selection at drop time; drops
            // from other sources are swallowed and do nothing.
            if (drop->source() == ListView1) {
                QTreeWidgetItem *target = TreeViewParts->itemAt(drop->position().toPoint());
                const QStringList ids = SelectedPartsIds();
                drop->acceptProposedAction();
                RunGuarded([&] { TreeViewPartsDragDrop(ids, target); });
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int OpenSelParts(TFormSelParts &form, int selMode)
{
    const int old = form.SelMode;
    form.SelMode = selMode;
    // When the mode changes and the tree has already been read, it is rebuilt at once because
    // FillCategoryTree reads it by SelMode; an owed tree is left for FormShow. A failed rebuild
    // throws before the dialog is shown.
    if (old != selMode && !form.NeedTreeRebuild) form.RebuildTree();
    // Returns the dialog's result: 1 after a pick.
    return prompts().ShowModal(form);
}

}  // namespace tav

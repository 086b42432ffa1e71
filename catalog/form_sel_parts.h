#pragma once
// The catalogue dialog of both programs. Opened for a mode: 0 manages the
// catalogue (categories and products, guarded by the login rights), 1 picks
// a 2D model, 2 picks a material; a pick ends it with 1 and leaves the
// product's details in the dialog for the caller.
#include "scene/model_file.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QAction;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tav {

class TFormSelParts : public QDialog {
    Q_OBJECT
public:
    struct Options {
        // tavforge makes sure TableSubType holds its row 1 when the dialog is created.
        bool ensureModelSubTypeRow = true;
        // tavforge's dialog has the product-kind box and "修改次类"; tavdesk's
        // has neither, and the tree fills its group box.
        bool kindBox = true;
        // "添加次类" asks for the name and kind (TFormSelType); tavdesk adds a
        // material category "新次类" at once, to be named in place.
        bool addSubTypeAsks = true;
        // A master type's node lists its products in the picking modes;
        // tavdesk's empties the list in every mode.
        bool masterTypeListsProducts = true;
        // After a change of category the 2D model picked last is selected
        // again; tavdesk always selects the first product.
        bool reselectPickedModel = true;
        // "删除产品" deletes every file named after a product; tavdesk's
        // only its three JPEG pictures and its "\product\models" entries.
        bool deleteAllProductFiles = true;
        // The product list's menu offers "加入更新" besides "删除产品";
        // tavdesk stages nothing for updates.
        bool stagingEntry = true;
        // A model product whose model file is no model file says so when its
        // list picture or preview is read; tavdesk's only shows no picture.
        bool badModelFileMessages = true;
    };
    // The dialog as tavdesk carries it.
    static Options DesignProgramOptions();
    explicit TFormSelParts(Options options, QWidget *parent = nullptr);
    explicit TFormSelParts(QWidget *parent = nullptr) : TFormSelParts(Options{}, parent) {}

    int SelMode = 0;
    bool NeedTreeRebuild = true;
    QString CurPartsID;
    QString CurTypeName;
    QString PickedFanSheXiShu;
    QString PickedPSTypeMemo;

    QGroupBox *GroupBox1 = nullptr;
    QTreeWidget *TreeViewParts = nullptr;
    QLabel *Label8 = nullptr;  // "类型： "
    QComboBox *ComboBoxSubType = nullptr;
    QListWidget *ListView1 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLabel *ImageParts = nullptr;
    QLineEdit *EditPartsName = nullptr;
    QComboBox *ComboBoxSales = nullptr;
    QLineEdit *EditPartsNumber = nullptr;
    QLineEdit *EditPartsSpecs = nullptr;
    QLineEdit *EditPartsPrice = nullptr;
    QComboBox *ComboBoxMatType = nullptr;
    QLabel *LabelSubName = nullptr;
    QPushButton *BitBtnSelect = nullptr;
    QPushButton *ButtonUpdate = nullptr;
    QPushButton *BitBtnAddParts = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *N1 = nullptr;  // "删除产品"
    QAction *N2 = nullptr;  // "加入更新", tavforge only
    QMenu *PopupMenu2 = nullptr;
    QAction *NAddMtype = nullptr;
    QAction *NDelMtype = nullptr;
    QAction *NAddStype = nullptr;
    QAction *NDelStype = nullptr;
    QAction *NModStype = nullptr;  // tavforge only

    // The picture of the detail panel (ImageParts); null when none.
    QImage ImagePartsPicture;

    void FormCreate();
    void FormShow();
    void TreeViewPartsChange();
    // The rights test before a caption is edited in place.
    bool TreeViewPartsEditing(QTreeWidgetItem *item);
    void TreeViewPartsEdited(QTreeWidgetItem *item, const QString &caption);
    // Products dropped on a node; the ids come from the list's selection.
    void TreeViewPartsDragDrop(const QStringList &partsIds, QTreeWidgetItem *target);
    void NAddMtypeClick();
    void NDelMtypeClick();
    void NAddStypeClick();
    void NDelStypeClick();
    void NModStypeClick();
    void ListView1Change(QListWidgetItem *item);
    void ListView1DblClick();
    void ImagePartsDblClick();
    void BitBtnAddPartsClick();
    void ButtonUpdateClick();
    void N1Click();
    void BitBtnSelectClick();
    void N2Click();

    // Fills the tree for the mode; the first leaf's products fill the list.
    void RebuildTree();
    // The tree a read that failed still owes (NeedTreeRebuild), read now.
    void ReadOwedTree();

    // The PartsIDs of the selected list items, in list order.
    QStringList SelectedPartsIds() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowDetailPicture(const QImage &picture);
    BadModelMessage BadModelFiles() const;
    // The selected item the detail panel shows: the current item when it is
    // selected, else the last selected one; none without a selection.
    QListWidgetItem *ShownItem() const;
    void SelectItemAfterChange();
    void RequestCaptionEdit(QTreeWidgetItem *item);
    QTreeWidgetItem *editingItem_ = nullptr;
    // The rest of a click that read the owed tree (its release, a double
    // click) goes nowhere, until the next press.
    bool clickReadTree_ = false;
    Options options_;
};

// Opens the catalogue dialog for a mode (0 manage, 1 pick a 2D model, 2 pick
// a material) and returns its modal result. Every caller opens it through here.
int OpenSelParts(TFormSelParts &form, int selMode);

extern TFormSelParts *FormSelParts;

}  // namespace tav

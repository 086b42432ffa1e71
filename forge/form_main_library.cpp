// The decoration library on the tab "窗帘" (curtain build only): the category
// box, the thumbnail list of the category's folder and its pop-up menu (new
// item, edit a curtain, delete, refresh). Curtains are made and edited by
// the outside curtain designer.
#include "forge/form_main.h"
#include "platform/guarded_connect.h"

#include "placement/decoration_library.h"
#include "placement/object_size.h"
#include "platform/errors.h"
#include "platform/program_folder.h"
#include "platform/program_launch.h"
#include "platform/prompts.h"
#include "platform/wheel_focus.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

#ifndef TAV_CURTAIN_BUILD
// Left undefined, the program builds as the non-curtain edition.
#define TAV_CURTAIN_BUILD 0
#endif

namespace tav {

namespace {

const QString kPictureFilter = QStringLiteral("选择jpg文件 (*.jpg);;选择bmp文件 (*.bmp)");
// Name of the outside curtain designer, started from the program's folder.
const QString kCurtainDesigner = QStringLiteral("curtain");

}  // namespace

// Fixed when compiled, not a runtime setting.
bool TFormMain::CurtainBuild() { return TAV_CURTAIN_BUILD != 0; }

QString TFormMain::ApplicationTitle(bool curtainBuild)
{
    return curtainBuild ? kCurtainApplicationTitle : kApplicationTitle;
}

void TFormMain::BuildDecorationLibrary()
{
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("产品类别：    "), TabSheetCurtain));
    ComboBoxPartsType = new QComboBox(TabSheetCurtain);
    ComboBoxPartsType->setObjectName(QStringLiteral("ComboBoxPartsType"));
    ComboBoxPartsType->addItems(LibraryCategories());
    WheelOnlyWithFocus(ComboBoxPartsType);
    row->addWidget(ComboBoxPartsType, 1);
    // The category row goes above the list, at index 0 of the tab's layout, which must be a
    // QVBoxLayout.
    qobject_cast<QVBoxLayout *>(TabSheetCurtain->layout())->insertLayout(0, row);
    ListViewCurtain->setToolTip(QStringLiteral("按鼠标左键拖拽至图中"));

    PopupMenuCurt = new QMenu(ListViewCurtain);
    PopupMenuCurt->setObjectName(QStringLiteral("PopupMenuCurt"));
    MenuItemNewCurt = PopupMenuCurt->addAction(QStringLiteral("新建窗帘"));
    MenuItemEditCurt = PopupMenuCurt->addAction(QStringLiteral("编辑窗帘"));
    NDelCurtFile = PopupMenuCurt->addAction(QStringLiteral("删除"));
    NCurtRefresh = PopupMenuCurt->addAction(QStringLiteral("刷新"));
    MenuItemNewCurt->setObjectName(QStringLiteral("MenuItemNewCurt"));
    MenuItemEditCurt->setObjectName(QStringLiteral("MenuItemEditCurt"));
    NDelCurtFile->setObjectName(QStringLiteral("NDelCurtFile"));
    NCurtRefresh->setObjectName(QStringLiteral("NCurtRefresh"));
    ListViewCurtain->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListViewCurtain, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        // The requested point is in viewport coordinates, so the viewport maps it to the screen.
        PopupMenuCurt->popup(ListViewCurtain->viewport()->mapToGlobal(at));
    });

    // A category change refills the list and renames the menu items.
    ConnectGuarded(ComboBoxPartsType, &QComboBox::currentIndexChanged, this, &TFormMain::ComboBoxPartsTypeChange);
    ConnectGuarded(MenuItemNewCurt, &QAction::triggered, this, &TFormMain::MenuItemNewCurtClick);
    ConnectGuarded(MenuItemEditCurt, &QAction::triggered, this, &TFormMain::MenuItemEditCurtClick);
    ConnectGuarded(NDelCurtFile, &QAction::triggered, this, &TFormMain::NDelCurtFileClick);
    ConnectGuarded(NCurtRefresh, &QAction::triggered, this, &TFormMain::NCurtRefreshClick);
}

void TFormMain::FillLibraryList()
{
    // Lists the category's folder under the program folder, filtered by kLibraryMask.
    FillLibraryListView(ListViewCurtain, ProgramPath(LibraryFolder(ComboBoxPartsType->currentText())), kLibraryMask);
}

void TFormMain::ComboBoxPartsTypeChange()
{
    FillLibraryList();
    const QString category = ComboBoxPartsType->currentText();
    const bool curtain = category == kCurtainCategory;
    // The curtain category reads "新建窗帘" and any other reads "新建" plus its name. Editing is shown
    // only for curtains, the items the designer edits.
    MenuItemNewCurt->setText(curtain ? QStringLiteral("新建窗帘") : QStringLiteral("新建") + category);
    MenuItemEditCurt->setVisible(curtain);
}

void TFormMain::MenuItemNewCurtClick()
{
    const QString category = ComboBoxPartsType->currentText();
    // Curtains come from the designer, and a missing designer program is ignored. Other categories
    // make an item from a chosen picture and a size that starts at 300 by 100.
    if (category == kCurtainCategory) {
        // The designer makes the curtain; "刷新" lists it afterwards.
        StartProgramFromFolder(kCurtainDesigner, {}, MissingProgram::Ignore);
        return;
    }
    FileDialogRequest request;
    request.filter = kPictureFilter;
    const QString picture = prompts().ChooseFile(request);
    if (picture.isEmpty()) return;
    const std::optional<SizeMm> size = AskObjectSize(QStringLiteral("300"), QStringLiteral("100"), this);
    if (!size) return;
    const QString folder = ProgramPath(LibraryFolder(category));
    // The new file's path is derived from the category folder and the number of items now listed.
    // The list is then refilled from the folder.
    WriteLibraryItem(picture, category, *size, NewLibraryItemPath(folder, category, ListViewCurtain->count()));
    FillLibraryListView(ListViewCurtain, folder, kLibraryMask);
}

void TFormMain::MenuItemEditCurtClick()
{
    const QList<QListWidgetItem *> selected = ListViewCurtain->selectedItems();
    if (selected.isEmpty() || ComboBoxPartsType->currentText() != kCurtainCategory) return;
    // The designer gets the selected curtain's file path as its one argument.
    StartProgramFromFolder(kCurtainDesigner, {LibraryItemPath(selected.first())}, MissingProgram::Ignore);
}

void TFormMain::NDelCurtFileClick()
{
    const QList<QListWidgetItem *> selected = ListViewCurtain->selectedItems();
    if (selected.isEmpty()) return;
    // Deletes the first selected item's file at once, with no question, then reloads the list.
    DeleteLibraryItem(LibraryItemPath(selected.first()));
    FillLibraryList();
}

void TFormMain::NCurtRefreshClick() { FillLibraryList(); }

}  // namespace tav

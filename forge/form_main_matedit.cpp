// The material editor's side of the authoring window: its commands and the
// hand-over of the product picture.
#include "forge/form_main.h"
#include "platform/guarded_connect.h"

#include "render/picture_image.h"
#include "placement/form_matedit.h"
#include "placement/tile_laying_listener.h"
#include "platform/errors.h"
#include "platform/prompts.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace tav {

namespace {
// The title is also the key ToolsMenu searches the menu bar for, so a tools menu already on the
// bar with exactly this text is reused instead of a second one being added.
const QString kToolsMenuTitle = QStringLiteral("工具");
}

// BuildMaptoolCommands and BuildMaterialTools both add their items through this, so whichever runs
// first makes the menu and the other adds to the same one.
QMenu *TFormMain::ToolsMenu()
{
    // The cached pointer is checked first, then an existing bar entry with the same title, and
    // only then is a menu created, so at most one is made.
    if (MenuTools) return MenuTools;
    for (QAction *action : menuBar()->actions())
        if (action->menu() && action->text() == kToolsMenuTitle) return MenuTools = action->menu();
    MenuTools = new QMenu(kToolsMenuTitle, this);
    MenuTools->setObjectName(QStringLiteral("MenuTools"));
    // The tools stand before the help menu, the last of the bar.
    const QList<QAction *> menus = menuBar()->actions();
    // On an empty bar the null anchor appends the menu. With entries, for example [文件, 编辑, 帮助], it
    // lands just before 帮助.
    menuBar()->insertMenu(menus.isEmpty() ? nullptr : menus.last(), MenuTools);
    return MenuTools;
}

void TFormMain::BuildMaterialTools()
{
    N31 = ToolsMenu()->addAction(QStringLiteral("材料编辑器"));
    N47 = ToolsMenu()->addAction(QStringLiteral("铺贴设计"));
    N31->setObjectName(QStringLiteral("N31"));
    N47->setObjectName(QStringLiteral("N47"));
    ConnectGuarded(N31, &QAction::triggered, this, &TFormMain::ToolButtonMateditClick);
    ConnectGuarded(N47, &QAction::triggered, this, &TFormMain::ToolButtonPuzhuanClick);
    ConnectGuarded(ToolButtonMatedit, &QToolButton::clicked, this, &TFormMain::ToolButtonMateditClick);

    // The product picture's own menu.
    N28 = new QAction(QStringLiteral("面料设计"), ImageParts);
    N28->setObjectName(QStringLiteral("N28"));
    ImageParts->addAction(N28);
    // With ActionsContextMenu the picture's right-click menu lists its own actions, so N28 appears
    // there alone.
    ImageParts->setContextMenuPolicy(Qt::ActionsContextMenu);
    ConnectGuarded(N28, &QAction::triggered, this, &TFormMain::ToolButtonMateditClick);

    ToolButtonPuzhuan = new QToolButton(this);
    ToolButtonPuzhuan->setObjectName(QStringLiteral("ToolButtonPuzhuan"));
    ToolButtonPuzhuan->setText(QStringLiteral("铺贴设计"));
    ToolButtonPuzhuan->setToolTip(QStringLiteral("铺贴设计"));
    ToolButtonPuzhuan->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    ToolButtonPuzhuan->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolButtonPuzhuan->setAutoRaise(true);
    if (auto *bar = findChild<QToolBar *>(QStringLiteral("ToolBar1"))) {
        // The curtain button's "toolAction" property holds the QAction the toolbar returned when
        // it was added. Inserting before it puts the new button just left of the curtain; without
        // it the button is appended.
        auto *before = qobject_cast<QAction *>(ToolButtonCurtain->property("toolAction").value<QObject *>());
        QAction *action = before ? bar->insertWidget(before, ToolButtonPuzhuan) : bar->addWidget(ToolButtonPuzhuan);
        // The button records its own toolbar action the same way, so later buttons can be placed
        // relative to it.
        ToolButtonPuzhuan->setProperty("toolAction", QVariant::fromValue(static_cast<QObject *>(action)));
    }
    ConnectGuarded(ToolButtonPuzhuan, &QToolButton::clicked, this, &TFormMain::ToolButtonPuzhuanClick);

    // The listener is parented to the window. Each reply it emits is passed to ApplyTileLayout
    // under RunGuarded.
    tileLayingListener = new TileLayingListener(this);
    tileLayingListener->Listen();
    connect(tileLayingListener, &TileLayingListener::replyReceived, this,
            [this](const QString &reply) { RunGuarded([&] { ApplyTileLayout(reply); }); });
}

void TFormMain::ToolButtonMateditClick()
{
    const QImage picture = ImageParts->Picture();
    if (picture.isNull()) {
        ShowMessage(QStringLiteral("请先选择材料产品。"));
        return;
    }
    // The program creates the editor at start; a window made without the
    // program makes its own the first time.
    TFormMatedit *editor = FormMatedit;
    // An editor made below has this window as parent and is not stored in FormMatedit. findChild
    // finds it on later clicks, so only one is ever created.
    if (!editor) editor = findChild<TFormMatedit *>();
    if (!editor) editor = new TFormMatedit(this);
    editor->SetPictures(picture);
    // Only an accepted dialog writes the edited picture back; a cancel leaves ImageParts as it
    // was.
    if (prompts().ShowModal(*editor) == QDialog::Accepted) ImageParts->SetPicture(editor->EditedPicture());
}

}  // namespace tav

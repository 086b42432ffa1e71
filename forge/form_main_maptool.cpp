// The main window's side of the pattern generator: its tool button and menu
// command, and the hand-over of the product picture both ways.
#include "forge/form_main.h"
#include "forge/picture_image.h"
#include "placement/form_maptool.h"
#include "platform/errors.h"
#include "platform/prompts.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace tav {

void TFormMain::BuildMaptoolCommands()
{
    // The tools menu stands before the help menu; another command may have made it already.
    for (QAction *action : menuBar()->actions())
        if (action->menu() && action->text() == QStringLiteral("工具")) MenuTools = action->menu();
    if (!MenuTools) {
        MenuTools = new QMenu(QStringLiteral("工具"), this);
        QAction *before = nullptr;
        for (QAction *action : menuBar()->actions())
            if (action->text() == QStringLiteral("帮助")) before = action;
        menuBar()->insertMenu(before, MenuTools);
    }
    N30 = MenuTools->addAction(QStringLiteral("图案生成器"));
    N30->setObjectName(QStringLiteral("N30"));
    connect(N30, &QAction::triggered, this, [this] { RunGuarded([this] { ToolButtonMaptoolClick(); }); });

    ToolButtonMaptool->setText(QStringLiteral("图案工具"));
    ToolButtonMaptool->setEnabled(true);
    connect(ToolButtonMaptool, &QToolButton::clicked, this, [this] { RunGuarded([this] { ToolButtonMaptoolClick(); }); });
}

void TFormMain::ToolButtonMaptoolClick()
{
    if (!FormMaptool) return;
    TFormMaptool &tool = *FormMaptool;
    if (!ImageParts->Picture().isNull()) tool.TakeNewPicture(ImageParts->Picture());
    tool.outlineColor = OutlineColor;
    if (prompts().ShowModal(tool) != 1) return;
    ImageParts->SetPicture(tool.Picture());
    productKind = 2;
    LabelHelp->setText(QStringLiteral("你可以拖拽产品图片到场景了"));
}

}  // namespace tav

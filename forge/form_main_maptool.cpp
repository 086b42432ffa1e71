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
    N30 = ToolsMenu()->addAction(QStringLiteral("图案生成器"));
    N30->setObjectName(QStringLiteral("N30"));
    connect(N30, &QAction::triggered, this, [this] { RunGuarded([this] { ToolButtonMaptoolClick(); }); });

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

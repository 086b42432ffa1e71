// The main window's side of the pattern generator: its tool button and menu
// command, and the hand-over of the product picture both ways.
#include "forge/form_main.h"
#include "platform/guarded_connect.h"
#include "render/picture_image.h"
#include "placement/form_maptool.h"
#include "platform/errors.h"
#include "platform/prompts.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace tav {

void TFormMain::BuildMaptoolCommands()
{
    N30 = ToolsMenu()->addAction(QStringLiteral("图案生成器"));
    N30->setObjectName(QStringLiteral("N30"));
    ConnectGuarded(N30, &QAction::triggered, this, &TFormMain::ToolButtonMaptoolClick);

    ConnectGuarded(ToolButtonMaptool, &QToolButton::clicked, this, &TFormMain::ToolButtonMaptoolClick);
}

void TFormMain::ToolButtonMaptoolClick()
{
    if (!FormMaptool) {
        ShowMessage(QStringLiteral("图案生成器窗口尚未建立。"));
        return;
    }
    TFormMaptool &tool = *FormMaptool;
    if (!ImageParts->Picture().isNull()) tool.TakeNewPicture(ImageParts->Picture());
    tool.outlineColor = OutlineColor;
    if (prompts().ShowModal(tool) != 1) return;
    ImageParts->SetPicture(tool.Picture());
    productKind = 2;
    LabelHelp->setText(QStringLiteral("你可以拖拽产品图片到场景了"));
}

}  // namespace tav

// The main window's side of the template library: the "装修模板" button,
// which opens the library browser, and "保存为模板", which adds the scene to
// the library.
#include "forge/form_main.h"
#include "platform/guarded_connect.h"

#include "catalog/data_module.h"
#include "catalog/form_login.h"
#include "catalog/form_sample.h"
#include "catalog/form_temple.h"
#include "catalog/template_library.h"
#include "render/picture_image.h"
#include "platform/errors.h"
#include "platform/prompts.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace tav {

void TFormMain::BuildTemplateCommands()
{
    N35 = new QAction(QStringLiteral("保存为模板"), this);
    N35->setObjectName(QStringLiteral("N35"));
    // Among the document commands, before the separator above "退出".
    const QList<QAction *> items = MenuFile->actions();
    const qsizetype exit = items.indexOf(N9);
    MenuFile->insertAction(exit > 0 ? items.at(exit - 1) : N9, N35);
    ConnectGuarded(N35, &QAction::triggered, this, &TFormMain::N35Click);

    if (auto *bar = findChild<QToolBar *>(QStringLiteral("ToolBar1"))) {
        auto *before = qobject_cast<QAction *>(ToolButtonMatedit->property("toolAction").value<QObject *>());
        ToolButtonSample = AddToolButton(bar, QStringLiteral("装修模板"), QStyle::SP_DirHomeIcon, before);
        ToolButtonSample->setObjectName(QStringLiteral("ToolButtonSample"));
        connect(ToolButtonSample, &QToolButton::clicked, this,
                [this] { RunGuarded([this] { neighbours().ToolButtonSampleClick(*this); }); });
    }
}

void TFormMain::N35Click()
{
    // The thumbnail is the scene picture at 200 pixels wide; without a
    // picture there is nothing to show.
    const QImage picture = Image2->Picture();
    if (picture.isNull()) {
        ShowMessage(kNoScenePicture);
        return;
    }
    if (!FormSuperLogin || !FormTemple) {
        ShowMessage(QStringLiteral("模板窗口尚未建立。"));
        return;
    }
    FormSuperLogin->EditUserPW->clear();
    repaint();
    if (prompts().ShowModal(*FormSuperLogin) != 1) return;
    if (prompts().ShowModal(*FormTemple) != 1) return;
    const QString sampleId =
        SaveSceneAsTemplate(DataModule(), FormTemple->Choice(), picture, ThumbnailShape::KeepProportions,
                            [this](const QString &path) { return neighbours().SaveTemplateDocument(*this, path); });
    if (sampleId.isEmpty()) return;
    UpdateCaption();
    if (FormSample) FormSample->ReloadPending = true;
}

}  // namespace tav

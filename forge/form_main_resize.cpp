// The whole-scene commands of the authoring window: changing the scene's
// pixel size with its backup and restore, burning the blur into the photo,
// saving the dressed scene as a picture and deleting the temporary files.
#include "forge/form_main.h"
#include "platform/guarded_connect.h"

#include "forge/document_links.h"
#include "render/picture_image.h"
#include "scene/temp_folder.h"
#include "platform/bitmap.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "render/blur_burn_in.h"
#include "render/form_image_size.h"
#include "render/renderer.h"
#include "render/scene_resize.h"
#include "scene/file_helpers.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace tav {

namespace {

const QString kBackupDocument = QStringLiteral("\\tavbackup.tav");
const QString kResizedHint = QStringLiteral("场景大小已经改变，你可以用文件菜单下的恢复命令复原场景。");
const QString kBurnInQuestion = QStringLiteral("模糊底图后将永久改变底图,是否继续?");
const QString kBurnedInHint = QStringLiteral("提示：要恢复最终效果请点击刷新按钮");
const QString kTempFilesDeleted = QStringLiteral("本地冗余文件已经删除！");
const QString kPictureNotWritten = QStringLiteral("写文件失败。");

}  // namespace

void TFormMain::BuildSceneCommands()
{
    auto named = [](QAction *action, const char *name) {
        action->setObjectName(QLatin1String(name));
        return action;
    };

    // File menu, above its closing separator and "退出".
    const QList<QAction *> fileItems = MenuFile->actions();
    const qsizetype exitAt = fileItems.indexOf(N9);
    QAction *before = exitAt > 0 && fileItems[exitAt - 1]->isSeparator() ? fileItems[exitAt - 1] : N9;
    NUndoFile = named(new QAction(QStringLiteral("恢复"), MenuFile), "NUndoFile");
    NSaveImage = named(new QAction(QStringLiteral("保存效果图..."), MenuFile), "NSaveImage");
    DeleteFileNoUse = named(new QAction(QStringLiteral("删除临时文件"), MenuFile), "DeleteFileNoUse");
    MenuFile->insertSeparator(before);
    MenuFile->insertActions(before, {NUndoFile, NSaveImage, DeleteFileNoUse});
    NUndoFile->setEnabled(false);

    MenuImage = new QMenu(QStringLiteral("图像"), menuBar());
    MenuImage->setObjectName(QStringLiteral("MenuImage"));
    const QList<QAction *> menus = menuBar()->actions();
    menuBar()->insertMenu(menus.size() > 1 ? menus[1] : nullptr, MenuImage);
    NResizeImage = named(MenuImage->addAction(QStringLiteral("改变尺寸")), "NResizeImage");
    N16 = named(MenuImage->addAction(QStringLiteral("永久模糊底图")), "N16");

    ConnectGuarded(NResizeImage, &QAction::triggered, this, &TFormMain::NResizeImageClick);
    ConnectGuarded(NUndoFile, &QAction::triggered, this, &TFormMain::NUndoFileClick);
    ConnectGuarded(N16, &QAction::triggered, this, &TFormMain::ToolButtonSaveBlurClick);
    ConnectGuarded(NSaveImage, &QAction::triggered, this, &TFormMain::NSaveImageClick);
    ConnectGuarded(DeleteFileNoUse, &QAction::triggered, this, &TFormMain::DeleteFileNoUseClick);

    if (auto *bar = findChild<QToolBar *>(QStringLiteral("ToolBar1"))) {
        ToolButtonSaveImage = new QToolButton(bar);
        ToolButtonSaveImage->setObjectName(QStringLiteral("ToolButtonSaveImage"));
        ToolButtonSaveImage->setText(QStringLiteral("拍照"));
        ToolButtonSaveImage->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
        ToolButtonSaveImage->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        ToolButtonSaveImage->setAutoRaise(true);
        const QList<QAction *> tools = bar->actions();
        // Beside "保存模板", before the first separator.
        QAction *after = nullptr;
        for (QAction *tool : tools)
            if (tool->isSeparator()) {
                after = tool;
                break;
            }
        QAction *action = bar->insertWidget(after, ToolButtonSaveImage);
        ToolButtonSaveImage->setProperty("toolAction", QVariant::fromValue(static_cast<QObject *>(action)));
        connect(ToolButtonSaveImage, &QToolButton::clicked, NSaveImage, &QAction::trigger);
    }

    FormImageSize = new TFormImageSize(this);
}

void TFormMain::NResizeImageClick()
{
    const QImage &photo = scene_.background;
    if (const SceneResizeRefusal refusal = CheckSceneResize(scene_, photo.width(), photo.height());
        refusal != SceneResizeRefusal::None) {
        ShowMessage(SceneResizeRefusalText(refusal));
        return;
    }
    FormImageSize->AspectRatio = static_cast<float>(photo.width()) / static_cast<float>(photo.height());
    FormImageSize->EditWidth->setText(QString::number(photo.width()));
    FormImageSize->EditHeight->setText(QString::number(photo.height()));
    if (prompts().ShowModal(*FormImageSize) != 1) return;

    // Read and checked before the backup is written, so a refused size
    // leaves no backup behind.
    const int32_t width = StrToInt(FormImageSize->EditWidth->text());
    const int32_t height = StrToInt(FormImageSize->EditHeight->text());
    if (const SceneResizeRefusal refusal = CheckSceneResize(scene_, width, height);
        refusal != SceneResizeRefusal::None) {
        ShowMessage(SceneResizeRefusalText(refusal));
        return;
    }

    // The backup is a copy, not the author's document: Save keeps writing
    // the author's file.
    const QString authorPath = scene_.documentPath;
    const bool backedUp = neighbours_->SaveTemplateDocument(*this, ProgramPath(kBackupDocument));
    scene_.documentPath = authorPath;
    UpdateCaption();
    // Without a backup of this scene, restore would bring back an older one.
    if (!backedUp) return;

    neighbours_->ResetEditState(*this);
    ResizeScene(scene_, width, height);
    DocumentReplaced();
    FormMainRenderView view(*this);
    RegionRenderer renderer(scene_, view);
    renderer.RepaintAllRegions();
    Image2->SetPicture(scenePicture);

    NUndoFile->setEnabled(true);
    LabelHelp->setText(kResizedHint);
}

void TFormMain::NUndoFileClick()
{
    NUndoFile->setEnabled(false);
    const QString backup = ProgramPath(kBackupDocument);
    if (!QFileInfo(backup).isFile()) return;
    const QString authorPath = scene_.documentPath;
    const bool restored = neighbours_->LoadTemplateDocument(*this, backup);
    scene_.documentPath = authorPath;
    UpdateCaption();
    // A backup that could not be read whole stays, for the author to open.
    if (restored) QFile::remove(backup);
}

void TFormMain::BlurBurnedIn()
{
    // Nothing stays selected or current, and outlining ends, as "清除选择" leaves it.
    BitBtnClearClick();
    // The region side panel's blur controls, where the panel has them.
    for (const char *name : {"TrackBarBlur", "EditBlur", "LabelBlur"})
        if (auto *control = findChild<QWidget *>(QLatin1String(name))) control->setEnabled(false);
    if (auto *blurSwitch = findChild<QAction *>(QStringLiteral("NBlurOnOff"))) blurSwitch->setChecked(false);
}

void TFormMain::ToolButtonSaveBlurClick()
{
    if (prompts().Ask(kBurnInQuestion, kPromptCaption, Buttons::YesNo, Icon::Question) != Answer::Yes) return;
    FormMainRenderView view(*this);
    BurnInBlurredRegions(scene_, view);
    Image2->SetPicture(scenePicture);
    BlurBurnedIn();
    LabelHelp->setText(kBurnedInHint);
}

void TFormMain::NSaveImageClick()
{
    FileDialogRequest request;
    request.save = true;
    request.filter = QStringLiteral("保存文件(*.jpg)");
    request.defaultSuffix = QStringLiteral("jpg");
    const QString path = ChooseFileAskingToReplace(request);
    if (path.isEmpty()) return;
    if (!SaveJpeg(Image2->Picture(), path)) ShowMessage(kPictureNotWritten);
}

void TFormMain::DeleteFileNoUseClick()
{
    if (!ProgramFolderVerified()) return;
    const QString folder = ProgramPath(kTempFolder);
    // A "\temp" that is a link leads out of the program folder.
    if (QFileInfo(folder).isSymLink()) return;
    if (DeleteFolderFiles(folder)) ShowMessage(kTempFilesDeleted);
}

}  // namespace tav

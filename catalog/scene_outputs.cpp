/*
 * Carries out the main window's picture save and save-as-template actions on a scene picture the
 * caller supplies. The template action needs the login and template forms to exist already, and it
 * only signals the sample form to reload.
 */
#include "catalog/scene_outputs.h"

#include "catalog/form_login.h"
#include "catalog/form_sample.h"
#include "catalog/form_temple.h"
#include "catalog/template_library.h"
#include "platform/bitmap.h"
#include "platform/errors.h"
#include "platform/prompts.h"

#include <QLineEdit>

namespace tav {

QString SaveEffectPicture(const QImage &scenePicture)
{
    FileDialogRequest request;
    request.save = true;
    request.filter = QStringLiteral("图像文件 (*.jpg)");
    request.defaultSuffix = QStringLiteral("jpg");
    const QString path = ChooseFileAskingToReplace(request);
    // An empty path is the cancelled dialog; nothing is written.
    if (path.isEmpty()) return {};
    if (!SaveJpeg(scenePicture, path)) throw TavError(QStringLiteral("无法写入文件 %1。").arg(path));
    return path;
}

QString SaveSceneAsDeskTemplate(TDataModule_Manager &module, const QImage &scenePicture,
                                const std::function<bool(const QString &path)> &saveDocument)
{
    // Without either form nothing is prompted and the result is empty.
    if (!FormSuperLogin || !FormTemple) {
        ShowMessage(QStringLiteral("模板窗口尚未建立。"));
        return {};
    }
    FormSuperLogin->EditUserPW->clear();
    // Any modal result but 1 cancels. The template form's Choice is read only after it returned 1.
    if (prompts().ShowModal(*FormSuperLogin) != 1) return {};
    if (prompts().ShowModal(*FormTemple) != 1) return {};
    const QString sampleId =
        SaveSceneAsTemplate(module, FormTemple->Choice(), scenePicture, ThumbnailShape::Stretch200x150, saveDocument);
    // The flag asks the sample form to reload later rather than reloading it now.
    if (!sampleId.isEmpty() && FormSample) FormSample->ReloadPending = true;
    return sampleId;
}

}  // namespace tav

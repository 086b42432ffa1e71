// The document commands of the authoring window: a new photo, open, save and
// save as.
#include "forge/form_main.h"

#include "platform/document_folder.h"
#include "render/picture_image.h"
#include "scene/temp_folder.h"
#include "platform/bitmap.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "scene/bitmap_ops.h"
#include "scene/region_hits.h"

#include <QFileInfo>
#include <QLabel>
#include <QScrollBar>

namespace tav {

namespace {
}

// Yes starts a new document on the chosen picture. No swaps only the base picture and keeps every
// region. Cancel, or closing the file dialog, changes nothing.
void TFormMain::ToolButtonOpenImageClick()
{
    FileDialogRequest request;
    request.filter = QStringLiteral("选择jpg文件 (*.jpg);;选择bmp文件 (*.bmp)");
    const QString path = prompts().ChooseFile(request);
    if (path.isEmpty()) return;
    const Answer answer = prompts().Ask(QStringLiteral("选'是'用新底图重新开始，选'否'替换底图。"), kPromptCaption,
                                        Buttons::YesNoCancel, Icon::Question);
    if (answer == Answer::Cancel) return;
    const bool newDocument = answer == Answer::Yes;

    // Only a lower-case ".bmp" suffix selects the BMP reader; every other path, ".BMP" included,
    // is read as JPG.
    QImage picture = LoadPicture(path, path.endsWith(QLatin1String(".bmp")) ? "BMP" : "JPG");
    if (picture.isNull()) throw TavError(QStringLiteral("图片文件打不开：%1").arg(path));

    // A replacement keeps the scene's regions, since only a new document clears them below, so the
    // new picture must be exactly the current base picture's size.
    if (!newDocument && picture.size() != scene_.background.size()) {
        ShowMessage(QStringLiteral("图文件和当前底图大小不同，不能替换。"));
        return;
    }
    // Shrinking is offered only for a new document whose picture is over 100 pixels wider than the
    // panel. With an 800-wide panel, a 1000-wide picture asks and a 900-wide one does not.
    if (newDocument && picture.width() > PanelBack->width() + 100 &&
        prompts().Ask(QStringLiteral("底图尺寸远大于操作区域，是否自动调整底图大小？"), kPromptCaption, Buttons::YesNo,
                      Icon::Question) == Answer::Yes) {
        // The target width leaves room for the vertical scroll bar and two pixels, and the height
        // keeps the aspect ratio. For example, panel 800 and bar 17 give 781, and a 1000×750
        // picture becomes 781×Trunc(585.75) = 781×585.
        const int width = PanelBack->width() - ScrollBarY->width() - 2;
        const float ratio = static_cast<float>(picture.height()) / static_cast<float>(picture.width());
        if (width > 0) picture = ResampleBitmap(picture, width, Trunc(static_cast<double>(width) * ratio));
    }
    scene_.background = ToScenePicture(picture);
    Image2->SetPicture(scene_.background);

    if (newDocument) {
        neighbours_->ResetEditState(*this);
        scene_.Clear();
        scene_.CurrentRegion.reset();
        LayOutForPhoto();
    }
    LabelHelp->setText(kHintNewDocument);
    // Both branches drop the document path, so the next plain save asks for a file instead of
    // writing over the old one.
    scene_.documentPath.clear();
    UpdateCaption();
    // Undo history and temporary files are discarded on both paths, a swap of the base picture
    // included.
    scene_.ClearUndo();
    EmptyTemporaryFolder();
}

void TFormMain::NOpenTavFileClick()
{
    FileDialogRequest request;
    request.initialPath = DocumentFolder();
    request.filter = QStringLiteral("打开家居雅筑2D文件(*.tav)");
    const QString path = prompts().ChooseFile(request);
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    const bool opened = neighbours_->LoadTemplateDocument(*this, path);
    // The temporary folder is emptied even when the document is refused.
    EmptyTemporaryFolder();
    // A refused document changes nothing, the hint included.
    if (opened) LabelHelp->setText(kHintNewDocument);
}

// Callers treat an empty result as a cancelled save.
QString TFormMain::SaveDialogPath(const QString &filter, const QString &suffix)
{
    FileDialogRequest request;
    request.save = true;
    request.initialPath = DocumentFolder();
    request.filter = filter;
    request.defaultSuffix = suffix;
    return ChooseFileAskingToReplace(request);
}

// Returns true only when a file was written, and the caption is refreshed only then.
bool TFormMain::NSaveTavFileClick()
{
    if (scene_.RegionCount() == 0) {
        ShowMessage(QStringLiteral("当前没有区域数据。"));
        return false;
    }
    bool written = false;
    // Without a path the save asks for one and writes the template format.
    if (scene_.documentPath.isEmpty()) {
        const QString path = SaveDialogPath();
        if (path.isEmpty()) return false;
        written = neighbours_->SaveTemplateDocument(*this, path);
    } else {
        // The suffix test ignores case. A ".c2d" path saves the selection as a model, after the
        // check below. A path with any other suffix writes nothing and returns false without a
        // message.
        const QString lower = scene_.documentPath.toLower();
        if (lower.endsWith(QLatin1String(".tav")))
            written = neighbours_->SaveTemplateDocument(*this, scene_.documentPath);
        else if (lower.endsWith(QLatin1String(".c2d")) && ModelSaveKeepsEveryRegion())
            written = neighbours_->SaveSelectionAsModel(*this, scene_.documentPath);
    }
    if (written) UpdateCaption();
    return written;
}

// Counts the regions a model save could hold (those without child regions and of plain, model or
// picture-model kind) and how many of them are selected. For example, 5 such regions with 3
// selected asks whether to drop the other 2. It returns true without asking when none or all of
// them are selected.
bool TFormMain::ModelSaveKeepsEveryRegion()
{
    // A model file holds only the selected regions; saving fewer than the
    // scene holds over the file would drop the others without a word.
    const auto saved = [this](int i) {
        const RegionPtr r = scene_.RegionAt(i);
        return !HasChildRegions(scene_, r.get()) &&
               (r->kind == kPlainRegion || r->kind == kModelRegion || r->kind == kPictureModel);
    };
    const std::vector<int> selected = SelectedEntries();
    int chosen = 0, all = 0;
    for (int i = 0; i < scene_.RegionCount(); ++i) {
        if (!saved(i)) continue;
        ++all;
        if (std::find(selected.begin(), selected.end(), i) != selected.end()) ++chosen;
    }
    // Nothing chosen: the save itself says "没有选中区域。".
    if (chosen == 0 || chosen >= all) return true;
    return prompts().Ask(QStringLiteral("模型文件只保存选中的%1个区域，其余%2个区域将从文件中去掉，是否继续？")
                             .arg(chosen)
                             .arg(all - chosen),
                         kPromptCaption, Buttons::YesNo, Icon::Question) == Answer::Yes;
}

// Always asks for a new path and writes the template format, whatever the current document's
// suffix.
bool TFormMain::NSaveAsClick()
{
    const QString path = SaveDialogPath();
    if (path.isEmpty()) return false;
    const bool written = neighbours_->SaveTemplateDocument(*this, path);
    if (written) UpdateCaption();
    return written;
}

}  // namespace tav

#pragma once
// The effect picture and "保存为模板" of tavdesk's main window, apart from
// the window: it hands over its scene picture and, for a template, its own
// scheme-document writer.
#include <QImage>
#include <QString>
#include <functional>

namespace tav {

class TDataModule_Manager;

// SpeedButtonSavePicClick: the picture save dialog ("图像文件 (*.jpg)",
// extension "jpg") asks before a file is replaced (No shows it again), and
// the scene picture is written there as JPEG at quality 100. The path
// written; empty when cancelled. A write error throws TavError.
QString SaveEffectPicture(const QImage &scenePicture);

// SaveTempleClick: the superuser login (its password emptied first), the
// save dialog TFormTemple, then the template: row, thumbnail (the scene
// picture stretched to 200 x 150 without smoothing) and the document through
// saveDocument (tavdesk's SaveSchemeDocument), all under the new SampleID,
// or none of them. The browser loads its first page at its next showing.
// The new SampleID; empty when cancelled or failed.
QString SaveSceneAsDeskTemplate(TDataModule_Manager &module, const QImage &scenePicture,
                                const std::function<bool(const QString &path)> &saveDocument);

}  // namespace tav

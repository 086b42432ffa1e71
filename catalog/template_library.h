#pragma once
// The local template library apart from its windows: the decoration
// templates of TableSample (kind 2), each with its document in
// "\temple\local\" and its thumbnail in its row or in "\temple\TempData\";
// read six to a page, newest first, by style and room type; chosen, deleted,
// staged for an update and added from the scene.
//
// A template's files are named by one stem everywhere: its SampleCode when
// set, else its SampleID. Only a whole number names a file (SQLite keeps
// whatever text a column is given), so a row whose stem is anything else
// has no files.
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace tav {

class TDataModule_Manager;

inline constexpr int kSamplePageSize = 6;
inline constexpr int kDecorationTemplate = 2;
inline constexpr int kThumbnailWidth = 200;
inline const QString kTemplateMissing = QStringLiteral("该样板房不存在，可能数据文件丢失！");

// The stem of a row's files; empty when it names none.
QString TemplateStem(const QVariant &sampleCode, const QVariant &sampleId);
// The program-folder paths of a stem's document and thumbnail; empty for an empty stem.
QString TemplateDocumentPath(const QString &stem);
QString TemplateThumbnailPath(const QString &stem);

// Names the files of new rows so that no template's files are written over
// or deleted with another's: a stem is taken when it is another row's stem
// or SampleID (files once named by the id), read once here, or when its
// document or thumbnail is on disk.
class TemplateStems {
public:
    // Every row of TableSample but the one with ownId.
    explicit TemplateStems(TDataModule_Manager &module, const QString &ownId = QString());
    // The stem for the new row with the id: the id when it is free, else the
    // first whole number after it that is; empty when none is found. The stem
    // and the id are taken from then on.
    QString Claim(const QString &sampleId);

private:
    bool Taken(const QString &stem) const;
    QSet<QString> rowStems_;
};

// The browser's filters: the StyleID and RTypeID chosen, empty for all.
struct SampleFilter {
    QString styleId;
    QString roomTypeId;
};

struct SampleSlot {
    QString sampleId;
    QString name;
    QImage thumbnail;  // null when the template has none
};

struct SamplePage {
    int rowCount = 0;               // templates the filters let through
    std::vector<SampleSlot> entries;  // the page's templates; empty beyond the last page
};

// The number of pages of a row count, six templates to a page.
int SamplePageCount(int rowCount);
// Page p (from 1) of the templates the filters let through, newest first.
// Thumbnails are the row's JPEG, else the stem's thumbnail file.
SamplePage ReadSamplePage(TDataModule_Manager &module, const SampleFilter &filter, int page);

// The document of the template with the SampleID; empty when there is no
// such row or its stem names no file. The file may be missing.
QString TemplateDocumentOf(TDataModule_Manager &module, const QString &sampleId);

// Deletes the template's thumbnail file, its document and its row.
void DeleteTemplate(TDataModule_Manager &module, const QString &sampleId);

// The staging folders of templates below the program folder, created when missing.
void MakeTemplateStagingFolders();
// Deletes the files directly inside them (sub-folders stay).
void ClearTemplateStagingFolders();
enum class StageOutcome { Staged, DatabaseNotCopied, DocumentNotCopied };
// Copies the database, the template's thumbnail file (when there is one)
// and its document into the staging folders.
StageOutcome StageTemplate(TDataModule_Manager &module, const QString &sampleId);

// What the save dialog chose.
struct NewTemplate {
    QString name;
    int roomTypeId = 0;
    int styleId = 0;
};
// tavforge keeps the scene's proportions at 200 pixels wide (resampled);
// tavdesk stretches the scene to 200 × 150 without smoothing.
enum class ThumbnailShape { KeepProportions, Stretch200x150 };
// truncate(200 × (height ÷ width)), the quotient in single precision.
int ThumbnailHeight(int width, int height);
QImage TemplateThumbnail(const QImage &scenePicture, ThumbnailShape shape);

inline const QString kNoScenePicture = QStringLiteral("场景中没有图片，不能保存为模板。");
// Adds the scene to the library: the row, then the thumbnail, then the
// document through saveDocument (which reports its own failure). The files
// are named by the new SampleID unless another template's files or row
// already use that stem; then the row gets a free SampleCode to name them,
// so no other template's files are ever written over. A step that fails
// takes the earlier ones back, so nothing of the template stays, and the
// SampleID is empty; a failed thumbnail is reported here. The SampleID of
// the new row on success.
QString SaveSceneAsTemplate(TDataModule_Manager &module, const NewTemplate &choice, const QImage &scenePicture,
                            ThumbnailShape shape, const std::function<bool(const QString &path)> &saveDocument);

}  // namespace tav

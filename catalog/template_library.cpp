/*
 * Keeps the decoration templates of TableSample and their files. Each template has a .tav document
 * under temple\local and a .jpg thumbnail under temple\TempData, both named by a stem: the row's
 * SampleCode when it has one, its SampleID otherwise. TemplateStems gathers the names other rows
 * and existing files already use, so a new template can claim a free one. SaveSceneAsTemplate
 * inserts the row, claims the stem, writes the thumbnail and then the document, and takes back the
 * row and thumbnail on any failure. All database reads share the module's QuerySelect, which each
 * function opens and closes again.
 */
#include "catalog/template_library.h"

#include "catalog/data_module.h"
#include "catalog/database_backup.h"
#include "platform/bitmap.h"
#include "platform/file_writing.h"
#include "platform/numbers.h"
#include "platform/picture_reading.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "scene/bitmap_ops.h"
#include "scene/file_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <cmath>

namespace tav {
namespace {

const char *const kTemplateStagingFolders[] = {"\\updatefiles", "\\updatefiles\\db", "\\updatefiles\\temple",
                                               "\\updatefiles\\temple\\TempData", "\\updatefiles\\temple\\local"};
// "\updatefiles\temple" holds only folders.
const char *const kTemplateStagingFilesFolders[] = {"\\updatefiles", "\\updatefiles\\db",
                                                    "\\updatefiles\\temple\\TempData", "\\updatefiles\\temple\\local"};

// The decimal text of a whole number, however SQLite stored it; empty for
// anything else.
QString WholeNumberText(const QVariant &value)
{
    // For example, integer 42 and double 42.0 both give "42", 42.5 gives empty, text "007" gives
    // "7", and "12a" gives empty. The 9e15 bound keeps the double exact before the qint64 cast,
    // and 18 digits cannot overflow toLongLong.
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toString();
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15) return QString::number(qint64(d));
        return {};
    }
    default: {
        static const QRegularExpression re(QStringLiteral("^-?[0-9]{1,18}$"));
        const QString text = value.toString();
        if (!re.match(text).hasMatch()) return {};
        return QString::number(text.toLongLong());
    }
    }
}

// A text holding "" also counts as empty, so such a SampleCode falls back to the id.
bool IsEmptyValue(const QVariant &value) { return !value.isValid() || value.isNull() || value.toString().isEmpty(); }

QString StemOfRow(TDataModule_Manager &module, const QString &sampleId)
{
    TQuery &q = module.QuerySelect;
    q.SetSql(QStringLiteral("select SampleID,SampleCode from TableSample where SampleID=?"), {sampleId});
    q.Open();
    QString stem;
    if (!q.IsEmpty())
        stem = TemplateStem(q.FieldByName(QStringLiteral("SampleCode")).Value(),
                            q.FieldByName(QStringLiteral("SampleID")).Value());
    q.Close();
    return stem;
}

QImage ReadThumbnail(TDataModule_Manager &module, const QString &sampleId, const QString &stem)
{
    TQuery &q = module.QuerySelect;
    q.SetSql(QStringLiteral("select SamplePic from TableSample where SampleID=?"), {sampleId});
    q.Open();
    QByteArray bytes = q.IsEmpty() ? QByteArray() : q.FieldByName(QStringLiteral("SamplePic")).AsBytes();
    q.Close();
    // Picture bytes in the row win, and the file is read only when there are none. A missing or
    // unreadable file gives a null image, not an error.
    if (bytes.isEmpty()) {
        const QString file = TemplateThumbnailPath(stem);
        if (file.isEmpty()) return {};
        QFile thumbnail(file);
        if (!thumbnail.open(QIODevice::ReadOnly)) return {};
        bytes = thumbnail.readAll();
    }
    return ReadSmallPicture(bytes, nullptr).image;
}

}  // namespace

QString TemplateStem(const QVariant &sampleCode, const QVariant &sampleId)
{
    // For example, SampleCode 1005 with SampleID 12 gives "1005", and an empty code gives "12". A
    // code that is not a whole number gives an empty stem; it does not fall back to the id.
    return IsEmptyValue(sampleCode) ? WholeNumberText(sampleId) : WholeNumberText(sampleCode);
}

QString TemplateDocumentPath(const QString &stem)
{
    return stem.isEmpty() ? QString() : ProgramPath(QStringLiteral("\\temple\\local\\") + stem + QStringLiteral(".tav"));
}

QString TemplateThumbnailPath(const QString &stem)
{
    return stem.isEmpty() ? QString()
                          : ProgramPath(QStringLiteral("\\temple\\TempData\\") + stem + QStringLiteral(".jpg"));
}

TemplateStems::TemplateStems(TDataModule_Manager &module, const QString &ownId)
{
    TQuery &q = module.QuerySelect;
    // For each other row, both its stem and its plain id are taken, since either may name files.
    // The own row is left out so its id can be claimed for itself.
    q.SetSql(QStringLiteral("select SampleID,SampleCode from TableSample where SampleID<>?"), {ownId});
    q.Open();
    for (; !q.Eof(); q.Next()) {
        const QVariant id = q.FieldByName(QStringLiteral("SampleID")).Value();
        rowStems_.insert(TemplateStem(q.FieldByName(QStringLiteral("SampleCode")).Value(), id));
        rowStems_.insert(WholeNumberText(id));
    }
    q.Close();
    // Rows without a usable stem inserted the empty string, which is removed here.
    rowStems_.remove(QString());
}

bool TemplateStems::Taken(const QString &stem) const
{
    // Either a name another row uses or an existing file, for example one left behind on disk,
    // makes the stem taken.
    return rowStems_.contains(stem) || QFileInfo::exists(TemplateDocumentPath(stem)) ||
           QFileInfo::exists(TemplateThumbnailPath(stem));
}

QString TemplateStems::Claim(const QString &sampleId)
{
    QString stem;
    if (!Taken(sampleId)) {
        stem = sampleId;
    } else {
        constexpr int kTries = 100000;
        qint64 candidate = sampleId.toLongLong();
        // For example, id 12 with 12 and 13 taken gives 14. The search stops after 100000 tries or
        // at INT32_MAX and then leaves the stem empty.
        for (int i = 0; i < kTries && candidate < qint64(INT32_MAX) && stem.isEmpty(); ++i)
            if (const QString next = QString::number(++candidate); !Taken(next)) stem = next;
    }
    // Both names are recorded, so a later Claim on the same object avoids them too.
    if (!stem.isEmpty()) rowStems_ << stem << sampleId;
    return stem;
}

// Rounds up, so a partly filled last page counts as a page; zero rows give zero pages.
int SamplePageCount(int rowCount) { return (rowCount + kSamplePageSize - 1) / kSamplePageSize; }

SamplePage ReadSamplePage(TDataModule_Manager &module, const SampleFilter &filter, int page)
{
    // An empty filter value uses ">-1", which also leaves out rows whose StyleID or RoomTypeID is
    // null or negative.
    QString statement = QStringLiteral("select SampleID,SampleName,SampleCode from TableSample where SampleType=2");
    QVariantList params;
    if (filter.styleId.isEmpty()) {
        statement += QStringLiteral(" and StyleID>-1");
    } else {
        statement += QStringLiteral(" and StyleID=?");
        params << filter.styleId;
    }
    if (filter.roomTypeId.isEmpty()) {
        statement += QStringLiteral(" and RoomTypeID>-1");
    } else {
        statement += QStringLiteral(" and RoomTypeID=?");
        params << filter.roomTypeId;
    }
    statement += QStringLiteral(" order by SampleID DESC");

    // The list without pictures; only the page's own thumbnails are read.
    struct Row {
        QString id, name, stem;
    };
    std::vector<Row> rows;
    TQuery &q = module.QuerySelect;
    q.SetSql(statement, params);
    q.Open();
    SamplePage result;
    result.rowCount = q.RecordCount();
    // Pages count from 1, and page 3 skips 2 * kSamplePageSize rows. The product is computed in 64
    // bits so a large page number cannot overflow. A page below 1 or past the end still reports
    // rowCount but has no entries.
    const qint64 skip = qint64(kSamplePageSize) * (page - 1);
    if (page >= 1 && skip < result.rowCount) {
        // The whole result is already in memory, so skipping is just stepping the cursor.
        for (int i = 0; i < skip; ++i) q.Next();
        for (int n = 0; n < kSamplePageSize && !q.Eof(); ++n, q.Next()) {
            rows.push_back({q.FieldByName(QStringLiteral("SampleID")).AsString(),
                            q.FieldByName(QStringLiteral("SampleName")).AsString(),
                            TemplateStem(q.FieldByName(QStringLiteral("SampleCode")).Value(),
                                         q.FieldByName(QStringLiteral("SampleID")).Value())});
        }
    }
    q.Close();

    // Thumbnails are read only after Close, because ReadThumbnail reopens the same QuerySelect,
    // which would discard the list's rows.
    for (const Row &row : rows) result.entries.push_back({row.id, row.name, ReadThumbnail(module, row.id, row.stem)});
    return result;
}

QString TemplateDocumentOf(TDataModule_Manager &module, const QString &sampleId)
{
    return TemplateDocumentPath(StemOfRow(module, sampleId));
}

void DeleteTemplate(TDataModule_Manager &module, const QString &sampleId)
{
    // The stem is read from the row, so the files must be removed before the row is deleted.
    // Failed file removals are ignored.
    const QString stem = StemOfRow(module, sampleId);
    if (!stem.isEmpty()) {
        QFile::remove(TemplateThumbnailPath(stem));
        QFile::remove(TemplateDocumentPath(stem));
    }
    module.RunSqlCommand(QStringLiteral("delete from TableSample where SampleID = ?"), {sampleId});
}

void MakeTemplateStagingFolders()
{
    for (const char *folder : kTemplateStagingFolders) QDir().mkpath(ProgramPath(QString::fromLatin1(folder)));
}

void ClearTemplateStagingFolders()
{
    for (const char *folder : kTemplateStagingFilesFolders)
        DeleteFilesByMask(ProgramPath(QString::fromLatin1(folder)), QStringLiteral("*.*"));
}

StageOutcome StageTemplate(TDataModule_Manager &module, const QString &sampleId)
{
    // The database copy comes first, and a failure there stops before any template file is copied.
    if (!BackupDatabase(module.ADOConnectionLocal, ProgramPath(QStringLiteral("\\updatefiles\\db\\product.cdb"))))
        return StageOutcome::DatabaseNotCopied;
    const QString stem = StemOfRow(module, sampleId);
    if (stem.isEmpty()) return StageOutcome::DocumentNotCopied;
    // A template merged from a package has its thumbnail in its row only.
    const QString thumbnail = TemplateThumbnailPath(stem);
    if (QFileInfo::exists(thumbnail))
        CopyFileTo(thumbnail, ProgramPath(QStringLiteral("\\updatefiles\\temple\\TempData\\") + stem + ".jpg"), false);
    const QString document = TemplateDocumentPath(stem);
    // Only the document copy decides the outcome; a missing thumbnail is simply not copied.
    if (CopyFileTo(document, ProgramPath(QStringLiteral("\\updatefiles\\temple\\local\\") + stem + ".tav"), false) == 0)
        return StageOutcome::DocumentNotCopied;
    return StageOutcome::Staged;
}

int ThumbnailHeight(int width, int height)
{
    // Keeps the proportion at the fixed width: a 1600 x 900 picture gives kThumbnailWidth *
    // 0.5625, truncated.
    const float quotient = static_cast<float>(height) / static_cast<float>(width);
    return TruncL(static_cast<long double>(kThumbnailWidth) * quotient);
}

QImage TemplateThumbnail(const QImage &scenePicture, ThumbnailShape shape)
{
    if (scenePicture.isNull()) return {};
    // tavdesk's thumbnail is a plain stretch blit, without smoothing.
    // The design program stretches as it does a model's scale and a lamp's
    // glow: unsmoothed, to exactly the size.
    if (shape == ThumbnailShape::Stretch200x150)
        return StretchToBitmap(scenePicture, kThumbnailWidth, 150).convertToFormat(kSceneFormat);
    // Clamped to between 1 and kMaxPictureSide, so a very flat or very tall picture still gives a
    // usable size.
    const int height =
        std::clamp(ThumbnailHeight(scenePicture.width(), scenePicture.height()), 1, kMaxPictureSide);
    return ResampleBitmap(scenePicture, kThumbnailWidth, height);
}

QString SaveSceneAsTemplate(TDataModule_Manager &module, const NewTemplate &choice, const QImage &scenePicture,
                            ThumbnailShape shape, const std::function<bool(const QString &path)> &saveDocument)
{
    if (scenePicture.isNull()) {
        ShowMessage(kNoScenePicture);
        return {};
    }
    const QByteArray thumbnail = EncodeJpeg(TemplateThumbnail(scenePicture, shape));
    if (thumbnail.isEmpty()) {
        ShowMessage(QStringLiteral("无法生成模板缩略图。"));
        return {};
    }

    TQuery &q = module.QuerySelect;
    // "where 0" reads no rows but still has the editable shape. Insert and Post therefore write to
    // TableSample, and the re-read row carries the new SampleID.
    q.SetSql(QStringLiteral("select * from TableSample where 0"));
    q.Open();
    q.Insert();
    q.FieldByName(QStringLiteral("SampleName")).SetValue(choice.name);
    q.FieldByName(QStringLiteral("SampleType")).SetValue(kDecorationTemplate);
    q.FieldByName(QStringLiteral("RoomTypeID")).SetValue(choice.roomTypeId);
    q.FieldByName(QStringLiteral("StyleID")).SetValue(choice.styleId);
    q.Post();
    const QString sampleId = q.FieldByName(QStringLiteral("SampleID")).AsString();
    q.Close();

    // The files are named by the id unless that name is another template's
    // (a row that came with a SampleCode, or files left on disk): then the
    // row takes a free code, so nothing of the other template is written
    // over now or deleted with this one later.
    QString stem;
    QString thumbnailPath, documentPath;
    // Removes the thumbnail only once its path is set, then deletes the row; the document is never
    // removed here.
    auto takeBack = [&] {
        if (!thumbnailPath.isEmpty()) QFile::remove(thumbnailPath);
        module.RunSqlCommand(QStringLiteral("delete from TableSample where SampleID = ?"), {sampleId});
    };
    try {
        // The other rows are read after the insert, leaving this row out, so its own id can be
        // claimed.
        stem = TemplateStems(module, sampleId).Claim(sampleId);
        if (stem.isEmpty()) {
            takeBack();
            ShowMessage(QStringLiteral("找不到可用的模板文件名。"));
            return {};
        }
        // With the code stored, TemplateStem of this row gives the claimed stem from now on, so
        // later lookups and deletion find the same files.
        if (stem != sampleId) {
            module.RunSqlCommand(QStringLiteral("update TableSample set SampleCode=? where SampleID=?"),
                                 {stem.toLongLong(), sampleId});
        }
        // The document comes last: once it is written the scene names it, so
        // nothing after it may take it back.
        thumbnailPath = TemplateThumbnailPath(stem);
        documentPath = TemplateDocumentPath(stem);
        if (!WriteFileWhole(thumbnailPath, thumbnail)) {
            takeBack();
            ShowMessage(QStringLiteral("无法写入模板缩略图：%1").arg(thumbnailPath));
            return {};
        }
        if (!saveDocument(documentPath)) {
            takeBack();
            return {};
        }
    } catch (...) {
        takeBack();
        throw;
    }
    return sampleId;
}

}  // namespace tav

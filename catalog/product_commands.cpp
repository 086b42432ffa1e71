/*
 * Carries out the catalogue's product commands against TableParts and the product folders beneath
 * the program folder; row reads and edits go through the module's QuerySelect. AddProducts
 * validates the price first. Then, for each file, it writes the thumbnail, the copy and, for a
 * material, the pattern before inserting the row, and removes that file's output when a later step
 * throws. Deletion reads a product's number, deletes its row, then removes the files that
 * ProductFileSet names plus the matching entries of the models folder. Staging copies the database
 * before any product file, so a failed database copy stages nothing.
 */
#include "catalog/product_commands.h"

#include "catalog/data_module.h"
#include "catalog/database_backup.h"
#include "catalog/product_files.h"
#include "catalog/product_list.h"
#include "platform/errors.h"
#include "platform/file_writing.h"
#include "platform/program_folder.h"
#include "scene/file_helpers.h"
#include "scene/pattern_file.h"
#include "scene/text_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tav {
namespace {
// Width in pixels handed to MakeJpegThumbnail for every added product.
constexpr int kThumbnailWidth = 100;
constexpr int kPatternTolerance = 50;

// ClearStagingFolders recognises the product parent folder by its exact text here, so a change to
// that entry must be matched there.
const char *const kStagingFolders[] = {"\\updatefiles",
                                       "\\updatefiles\\db",
                                       "\\updatefiles\\product",
                                       "\\updatefiles\\product\\jpg",
                                       "\\updatefiles\\product\\xjpg",
                                       "\\updatefiles\\product\\c2d",
                                       "\\updatefiles\\product\\maps"};

// Selects every column of the row with this PartsID and lets LookupText read PartsNumber from it.
QString NumberOfProduct(TDataModule_Manager &module, const QString &partsId)
{
    return LookupText(module.QuerySelect, QStringLiteral("select * from TableParts where PartsID=?"), {partsId},
                      QStringLiteral("PartsNumber"));
}

// The file's name without folder, cut before its last ".".
QString NameOfFile(const QString &file)
{
    const QString name = QFileInfo(file).fileName();
    // For example, "D:\pics\oak.floor.jpg" gives "oak.floor", and a name with no dot gives an
    // empty name.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.left(dot);
}

// The price column holds a number: an empty edit stores none, and text
// that is no number is refused before anything is written (SQLite would
// keep the text, and every later reading of the price would fail).
QVariant PriceValue(const QString &text)
{
    const QString trimmed = text.trimmed();
    // A null value typed as double, so the column gets NULL rather than an empty text.
    if (trimmed.isEmpty()) return QVariant(QMetaType(QMetaType::Double));
    bool ok = false;
    const double price = trimmed.toDouble(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return price;
}

// Sets fields on the current record only. The caller must have put the query into insert or edit
// state and must post afterwards.
void WriteRowValues(TQuery &q, const NewProductValues &values)
{
    q.FieldByName(QStringLiteral("PartsSpecs")).SetValue(values.specs);
    q.FieldByName(QStringLiteral("PartsPrice")).SetValue(PriceValue(values.price));
    q.FieldByName(QStringLiteral("SalesID")).SetValue(values.salesId);
    q.FieldByName(QStringLiteral("MatTypeID")).SetValue(values.matTypeId);
}
}  // namespace

// Names are lowercased before the test, so "A.JPG" passes for ".jpg", but the extension is
// compared as given. An empty list, or any extension other than the two, gives false.
bool FilesHaveExtension(const QStringList &files, const QString &extension)
{
    if (files.isEmpty()) return false;
    for (const QString &file : files)
        if (!QFileInfo(file).fileName().toLower().endsWith(extension)) return false;
    return extension == QLatin1String(".jpg") || extension == QLatin1String(".c2d");
}

AddedProducts AddProducts(TDataModule_Manager &module, const QStringList &files, const QString &extension,
                          const NewProductValues &values, const std::function<void(const AddedProducts &)> &added)
{
    AddedProducts result;
    // Checks the price before any folder or file is made, so a bad price throws EConvertError with
    // nothing written.
    PriceValue(values.price);
    const bool model = extension == QLatin1String(".c2d");
    // One random number serves the whole batch: with r 312, files 1 and 2 given ids 57 and 58
    // become 57-312-1 and 58-312-2.
    SeedRandom();
    const int r = RandomFileNumber();
    // Models are copied to the c2d folder and pictures to the maps folder; the thumbnail folder is
    // the same for both.
    const QString folder = ProgramPath(QString::fromLatin1(model ? "\\product\\c2d" : "\\product\\maps"));
    // A message names what could not be written: the folder, or the file.
    for (const QString &made : {ProgramPath(QString::fromLatin1("\\product\\xjpg")), folder})
        if (!QDir().mkpath(made)) throw TavError(QStringLiteral("无法创建文件夹：%1").arg(made));
    for (int n = 1; n <= files.size(); ++n) {
        const QString &file = files[n - 1];
        const QString name = NameOfFile(file);
        // A fresh id for each file serves both as PartsID and as the first part of the number.
        const int id = module.GetNextId(QStringLiteral("TableParts"), QStringLiteral("PartsID"));
        const QString number = QStringLiteral("%1-%2-%3").arg(id).arg(r).arg(n);

        const QString thumbnailSource =
            QFileInfo(file).absoluteDir().filePath(FileBaseName(file) + QStringLiteral(".jpg"));
        const QString thumbnail = ProductFile(kProductXjpgFolder, number, QStringLiteral(".jpg"));
        const QString copy = QDir(folder).filePath(number + extension);
        const QString pattern = QDir(folder).filePath(number + QStringLiteral(".h2d"));
        // What this file has written so far goes again when a later step fails.
        auto removeFiles = [&] {
            QFile::remove(thumbnail);
            QFile::remove(copy);
            if (!model) QFile::remove(pattern);
        };
        // fail throws after the cleanup, so each later step runs only when every earlier step of
        // this file succeeded.
        auto fail = [&](const QString &message) {
            removeFiles();
            throw TavError(message);
        };
        // Any result from MakeJpegThumbnail other than 1 counts as a failure.
        if (MakeJpegThumbnail(thumbnailSource, thumbnail, kThumbnailWidth) != 1)
            fail(QStringLiteral("无法写入缩略图：%1").arg(thumbnail));
        // The fault value tells which side failed, choosing between the message naming the source
        // and the message naming the copy.
        if (WriteFault fault = WriteFault::None; !CopyFileWhole(file, copy, &fault))
            fail(fault == WriteFault::SourceUnreadable ? QStringLiteral("无法读取产品文件：%1").arg(file)
                                                       : QStringLiteral("无法写入产品文件：%1").arg(copy));
        if (!model && !WritePatternFile(pattern, file, kPatternTolerance))
            fail(QStringLiteral("无法写入材质文件：%1").arg(pattern));

        // A row that cannot be written (a locked or read-only database)
        // leaves no file of the product behind.
        TQuery &q = module.QuerySelect;
        try {
            // The select only provides an editable set with the columns of TableParts. CUintID 4,
            // CompID 0 and StyleID 1 are fixed for every added product.
            q.SetSql(QStringLiteral("select * from TableParts limit 1"));
            q.Open();
            q.Insert();
            q.FieldByName(QStringLiteral("PartsID")).SetValue(id);
            q.FieldByName(QStringLiteral("PartsNumber")).SetValue(number);
            q.FieldByName(QStringLiteral("CUintID")).SetValue(4);
            q.FieldByName(QStringLiteral("CompID")).SetValue(0);
            q.FieldByName(QStringLiteral("StyleID")).SetValue(1);
            q.FieldByName(QStringLiteral("PartsName")).SetValue(name);
            q.FieldByName(QStringLiteral("PSTypeID")).SetValue(values.subTypeId);
            WriteRowValues(q, values);
            q.Post();
        } catch (...) {
            q.Close();
            removeFiles();
            throw;
        }
        q.Close();
        ++result.count;
        result.lastNumber = number;
        result.lastName = name;
        // The callback gets the running totals after each committed row, for example count 2 with
        // the second file's number and name.
        if (added) added(result);
    }
    return result;
}

bool UpdateProduct(TDataModule_Manager &module, const QString &number, const QString &name,
                   const NewProductValues &values)
{
    // Checks the price before the row is opened, so a bad price throws before the query enters
    // edit state.
    PriceValue(values.price);
    TQuery &q = module.QuerySelect;
    q.SetSql(QStringLiteral("select * from TableParts where PartsNumber=?"), {number});
    q.Open();
    if (q.IsEmpty()) {
        q.Close();
        return false;
    }
    // PartsNumber stays as it was; only the name and the four shared values change.
    q.Edit();
    q.FieldByName(QStringLiteral("PartsName")).SetValue(name);
    WriteRowValues(q, values);
    q.Post();
    q.Close();
    return true;
}

void DeleteProducts(TDataModule_Manager &module, const QStringList &partsIds, ProductFilesDeleted which)
{
    for (const QString &id : partsIds) {
        // The number is read before the delete, because the row is gone afterwards and the files
        // are found by the number.
        const QString number = NumberOfProduct(module, id);
        module.RunSqlCommand(QStringLiteral("delete from TableParts where PartsID=?"), {id});
        const QStringList files = ProductFileSet(number);
        // With no file set, the models folder is not searched either.
        if (files.isEmpty()) continue;
        // Paths from ProductFileSet are joined to the program folder. PicturesOnly removes only
        // names ending in ".jpg", compared case-sensitively.
        for (const QString &file : files)
            if (which == ProductFilesDeleted::All || file.endsWith(QLatin1String(".jpg")))
                QFile::remove(ProgramPath(file));
        // The names are compared, not matched as a mask: a number may hold
        // characters that a mask would read as a pattern ("[1]").
        const QDir models(ProgramPath(QString::fromLatin1(kProductModelsFolder)));
        // The trailing dot keeps product 12-3-1 from taking the files of 12-3-10.
        const QString prefix = number + QLatin1Char('.');
        // Hidden and system files are listed too, so they are removed as well.
        for (const QString &name : models.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (name.startsWith(prefix, Qt::CaseInsensitive)) QFile::remove(models.filePath(name));
    }
}

void MoveProducts(TDataModule_Manager &module, const QStringList &partsIds, const QString &subTypeId)
{
    TQuery &q = module.QuerySelect;
    // An id with no row is passed over without notice, and QuerySelect is reopened for each id.
    for (const QString &id : partsIds) {
        q.SetSql(QStringLiteral("select * from TableParts where PartsID=?"), {id});
        q.Open();
        if (!q.IsEmpty()) {
            q.Edit();
            q.FieldByName(QStringLiteral("PSTypeID")).SetValue(subTypeId);
            q.Post();
        }
        q.Close();
    }
}

PickedDetails ReadPickedDetails(TDataModule_Manager &module, const QString &number)
{
    TQuery &q = module.QuerySelect;
    // Inner joins: a product whose MatTypeID or PSTypeID has no matching row gives no row, and so
    // empty details. Only the first row is read.
    q.SetSql(QStringLiteral("select M.FanSheXiShu,S.PSTypeMemo,S.PSTypeName from TableParts P,TableMatType M,"
                            "TablePartsSubType S where S.PSTypeID=P.PSTypeID and P.PartsNumber=? and "
                            "M.MatTypeID=P.MatTypeID"),
             {number});
    q.Open();
    PickedDetails details;
    if (!q.IsEmpty()) {
        details.fanSheXiShu = q.FieldByName(QStringLiteral("FanSheXiShu")).AsString();
        details.psTypeMemo = q.FieldByName(QStringLiteral("PSTypeMemo")).AsString();
        details.psTypeName = q.FieldByName(QStringLiteral("PSTypeName")).AsString();
    }
    q.Close();
    return details;
}

void MakeStagingFolders()
{
    // mkpath creates every missing level, so the entries need no particular order.
    for (const char *folder : kStagingFolders) QDir().mkpath(ProgramPath(QString::fromLatin1(folder)));
}

void ClearStagingFolders()
{
    for (const char *folder : kStagingFolders) {
        // The product folder itself is skipped; its jpg, xjpg, c2d and maps subfolders are cleared
        // through their own entries.
        if (QString::fromLatin1(folder) == QLatin1String("\\updatefiles\\product")) continue;
        DeleteFilesByMask(ProgramPath(QString::fromLatin1(folder)), QStringLiteral("*.*"));
    }
}

int StageProducts(TDataModule_Manager &module, const QStringList &partsIds, QStringList *notCopied)
{
    // The database copy comes first; on -1 no product file has been copied.
    if (!BackupDatabase(module.ADOConnectionLocal, ProgramPath(QStringLiteral("\\updatefiles\\db\\product.cdb"))))
        return -1;
    int count = 0;
    for (const QString &id : partsIds) {
        const QStringList files = ProductFileSet(NumberOfProduct(module, id));
        // A product with no file set is not counted.
        if (files.isEmpty()) continue;
        for (const QString &file : files) {
            const QString source = ProgramPath(file);
            if (QFileInfo::exists(source) &&
                CopyFileTo(source, ProgramPath(QStringLiteral("\\updatefiles") + file), false) == 0 && notCopied)
                *notCopied << source;
        }
        // Counted even when some of its copies failed.
        ++count;
    }
    return count;
}

}  // namespace tav

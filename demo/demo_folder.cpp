/*
 * Builds the demo program folder, writing only what is missing. DemoWriter::Run makes the
 * subfolders, draws material pictures and pattern files and the start room photo, and creates both
 * product databases. Only if all of that worked does it open the data module and fill styles, room
 * types, the user, models and templates through Ensure, which finds a row by value or inserts it
 * with the next id. The imaging library is bound the first time a model or room needs it and
 * unbound at the end. Problems are collected as text, but a TavError thrown while the module is
 * open ends all steps after it.
 */
#include "demo/demo_folder.h"
#include "demo/demo_models.h"
#include "demo/demo_pictures.h"
#include "demo/demo_room.h"

#include "catalog/connection.h"
#include "catalog/data_module.h"
#include "catalog/password_hash.h"
#include "catalog/product_list.h"
#include "catalog/product_schema.h"
#include "catalog/query.h"
#include "catalog/template_library.h"
#include "platform/bitmap.h"
#include "platform/errors.h"
#include "platform/program_folder.h"
#include "render/imaging_library.h"
#include "scene/pattern_file.h"
#include "scene/scene.h"
#include "scene/template_document.h"

#include "demo_materials_sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace tav::demo {

namespace {

bool Missing(const QString &path) { return !QFileInfo::exists(path); }

class DemoWriter {
public:
    DemoWriter(const QString &folder, const QString &libraryFolder) : folder_(folder), library_(libraryFolder) {}
    QStringList Run();

private:
    // Paths are formed with forward slashes below folder_.
    QString Path(const QString &relative) const { return folder_ + QLatin1Char('/') + relative; }
    void Problem(const QString &text) { problems_ << text; }

    void WriteMaterials();
    void WriteDatabase(const QString &relative, bool withCatalogue);
    bool BindLibrary();

    // Rows found by a column's value, made when missing: their key.
    std::optional<qint64> Find(const QString &statement, const QVariantList &params);
    qint64 Ensure(const QString &table, const QString &key, const QString &findBy, const QVariantList &findValues,
                  const QStringList &columns, const QVariantList &values);

    void WriteLists();
    void WriteUser();
    void WriteModels();
    void WriteRooms();

    QString folder_, library_;
    // Points at the module on Run's stack while the list, user, model and room steps run, and is
    // null otherwise.
    TDataModule_Manager *module_ = nullptr;
    // Set only by a successful bind. A failure is not remembered, so each later BindLibrary call
    // tries again.
    bool bound_ = false;
    QStringList problems_;
};

void DemoWriter::WriteMaterials()
{
    for (const auto &m : DemoMaterials()) {
        const QString jpg = Path(QStringLiteral("product/jpg/") + m.partsNumber + QStringLiteral(".jpg"));
        const QString thumb = Path(QStringLiteral("product/xjpg/") + m.partsNumber + QStringLiteral(".jpg"));
        const QString map = Path(QStringLiteral("product/maps/") + m.partsNumber + QStringLiteral(".h2d"));
        // If all three files exist the picture is not even drawn. Otherwise only the missing files
        // are written.
        if (!Missing(jpg) && !Missing(thumb) && !Missing(map)) continue;
        const QImage picture = DrawMaterial(m.partsNumber);
        if (Missing(jpg) && !SaveJpeg(picture, jpg)) Problem(jpg);
        if (Missing(thumb) &&
            !SaveJpeg(picture.scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation), thumb))
            Problem(thumb);
        // The pattern file is given the jpg's path, so it comes after the jpg step.
        if (Missing(map) && !WritePatternFile(map, jpg, 10)) Problem(map);
    }
}

// A database is made under a temporary name and takes its own only when
// whole, so an interrupted run leaves none half made.
void DemoWriter::WriteDatabase(const QString &relative, bool withCatalogue)
{
    const QString path = Path(relative);
    // An existing database is never rebuilt, even when the user has changed it.
    if (!Missing(path)) return;
    const QString made = path + QStringLiteral(".new");
    // A leftover .new file is removed before building starts again.
    QFile::remove(made);
    try {
        // A TavError thrown while creating or filling the file removes the partial file and
        // records the message.
        CreateProductDatabase(made);
        if (withCatalogue) {
            TConnection connection(QStringLiteral("Provider=QSQLITE"), made);
            connection.Open();
            TQuery q(connection);
            // The catalogue script is split into single statements, which run in order on one
            // connection.
            for (const QString &statement : SplitSqlScript(QString::fromUtf8(kDemoMaterialsScript))) {
                q.SetSql(statement);
                q.ExecSql();
            }
            connection.Close();
        }
    } catch (const TavError &e) {
        QFile::remove(made);
        Problem(e.message());
        return;
    }
    // If the rename fails, the .new file stays and the final path is recorded as a problem.
    if (!QFile::rename(made, path)) Problem(path);
}

bool DemoWriter::BindLibrary()
{
    if (bound_) return true;
    // The library lies beside the program; the folder is the demo folder again after.
    SetProgramFolder(library_);
    bound_ = BindImagingLibrary();
    SetProgramFolder(folder_);
    if (!bound_) Problem(QStringLiteral("the imaging library could not be bound from ") + library_);
    return bound_;
}

std::optional<qint64> DemoWriter::Find(const QString &statement, const QVariantList &params)
{
    TQuery &q = module_->QuerySelect;
    q.SetSql(statement, params);
    q.Open();
    std::optional<qint64> key;
    // The key is the first selected column of the first row, read as a 64-bit integer. No row
    // gives an empty optional.
    if (!q.IsEmpty()) key = q.FieldByName(q.FieldNames().first()).Value().toLongLong();
    q.Close();
    return key;
}

qint64 DemoWriter::Ensure(const QString &table, const QString &key, const QString &findBy,
                          const QVariantList &findValues, const QStringList &columns, const QVariantList &values)
{
    // Example: TableStyle, StyleID and "StyleName=?" give "select StyleID from TableStyle where
    // StyleName=?". When a row is found, its key is returned and the row is left as it is.
    if (const auto found = Find(QStringLiteral("select %1 from %2 where %3").arg(key, table, findBy), findValues))
        return *found;
    // The key column comes first, so there is one more mark than columns: two columns give
    // "(?,?,?)" bound to {id, values...}. columns and values must match in length and order.
    const qint64 id = module_->GetNextId(table, key);
    QStringList marks(columns.size() + 1, QStringLiteral("?"));
    QVariantList row{id};
    row += values;
    module_->RunSqlCommand(QStringLiteral("insert into %1 (%2,%3) values (%4)")
                               .arg(table, key, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                           row);
    return id;
}

void DemoWriter::WriteLists()
{
    for (const QString &style : DemoStyles())
        Ensure(QStringLiteral("TableStyle"), QStringLiteral("StyleID"), QStringLiteral("StyleName=?"), {style},
               {QStringLiteral("StyleName")}, {style});
    for (const QString &room : DemoRoomTypes())
        Ensure(QStringLiteral("TableRoomType"), QStringLiteral("RTypeID"), QStringLiteral("RTypeName=?"), {room},
               {QStringLiteral("RTypeFatherID"), QStringLiteral("RTypeName")}, {0, room});
}

void DemoWriter::WriteUser()
{
    // Stored hashed, as every login leaves a password.
    Ensure(QStringLiteral("TableUser"), QStringLiteral("UserID"), QStringLiteral("UserName=?"), {kDemoUserName},
           {QStringLiteral("UserName"), QStringLiteral("UserPassWord"), QStringLiteral("UserPower")},
           {kDemoUserName, HashPassword(kDemoUserPassword), kDemoUserPower});
}

void DemoWriter::WriteModels()
{
    // The master type is found by name only. Its memo is written only when the row is inserted.
    const qint64 master = Ensure(QStringLiteral("TablePartsMasterType"), QStringLiteral("PMTypeID"),
                                 QStringLiteral("PMTypeName=?"), {kDemoModelMasterType},
                                 {QStringLiteral("PMTypeName"), QStringLiteral("PMTypeMemo")},
                                 {kDemoModelMasterType, QStringLiteral("3")});
    const qint64 seller = Ensure(QStringLiteral("TableSales"), QStringLiteral("SalesID"), QStringLiteral("SalesName=?"),
                                 {QStringLiteral("演示家居馆")}, {QStringLiteral("SalesName")},
                                 {QStringLiteral("演示家居馆")});
    // A pick joins the product's material type: models have one too.
    const qint64 matType = Ensure(QStringLiteral("TableMatType"), QStringLiteral("MatTypeID"),
                                  QStringLiteral("MatTypeName=?"), {QStringLiteral("家具")},
                                  {QStringLiteral("MatTypeName"), QStringLiteral("FanSheXiShu")},
                                  {QStringLiteral("家具"), QStringLiteral("0")});
    for (const DemoModel &m : DemoModels()) {
        const QString model = Path(QStringLiteral("product/c2d/") + m.partsNumber + QStringLiteral(".c2d"));
        const QString photo = Path(QStringLiteral("product/jpg/") + m.partsNumber + QStringLiteral(".jpg"));
        const QString thumb = Path(QStringLiteral("product/xjpg/") + m.partsNumber + QStringLiteral(".jpg"));
        // If the model file or its photo is missing, the library is bound and the model drawn. Any
        // failure skips this model, leaving it with no thumbnail and no database rows.
        if ((Missing(model) || Missing(photo)) &&
            (!BindLibrary() || !WriteDemoModelFile(m, folder_))) {
            Problem(model);
            continue;
        }
        // MakeJpegThumbnail reports success as 1. Anything else records the thumbnail and skips
        // this model's rows.
        if (Missing(thumb) && MakeJpegThumbnail(photo, thumb, 100) != 1) {
            Problem(thumb);
            continue;
        }
        const qint64 subType =
            Ensure(QStringLiteral("TablePartsSubType"), QStringLiteral("PSTypeID"),
                   QStringLiteral("PSTypeName=? and PartsSubType=1"), {m.subTypeName},
                   {QStringLiteral("PSTypeName"), QStringLiteral("PSTypeMemo"), QStringLiteral("PMTypeID"),
                    QStringLiteral("ParentID"), QStringLiteral("PartsSubType")},
                   {m.subTypeName, m.memo.isEmpty() ? QVariant() : QVariant(m.memo), master, -1, 1});
        Ensure(QStringLiteral("TableParts"), QStringLiteral("PartsID"), QStringLiteral("PartsNumber=?"),
               {m.partsNumber},
               {QStringLiteral("PartsNumber"), QStringLiteral("PartsName"), QStringLiteral("PartsSpecs"),
                QStringLiteral("PartsPrice"), QStringLiteral("PSTypeID"), QStringLiteral("SalesID"),
                QStringLiteral("MatTypeID"), QStringLiteral("CUintID"), QStringLiteral("CompID"),
                QStringLiteral("StyleID")},
               {m.partsNumber, m.name, QStringLiteral("%1*%2").arg(m.widthMm).arg(m.heightMm), m.price, subType,
                seller, matType, 4, 0, 1});
    }
}

// The dressing of each template of the library, by template name.
RoomDressing DressingOf(const QString &name)
{
    // Any other name gives an empty dressing, which makes WriteRooms use the shared start room.
    // The blank room lists four surfaces with empty part numbers.
    if (name == QStringLiteral("木地板卧室"))
        return {{QStringLiteral("地面"), QStringLiteral("3-1003-1")},
                {QStringLiteral("背景墙"), QStringLiteral("4-1004-1")}};
    if (name == QStringLiteral("空白房间"))
        return {{QStringLiteral("左墙"), QString()}, {QStringLiteral("右墙"), QString()},
                {QStringLiteral("背景墙"), QString()}, {QStringLiteral("地面"), QString()}};
    return {};
}

void DemoWriter::WriteRooms()
{
    DemoDocumentServices services;
    // The start document is the first template's room: it is laid once.
    Scene dressed;
    bool dressedBuilt = false;
    // A scene other than dressed is laid with its own dressing on every call. dressed is laid at
    // most once, but a failed attempt is retried on the next call because dressedBuilt stays
    // false.
    auto build = [&](Scene &scene, const RoomDressing &dressing) {
        if (!BindLibrary()) return false;
        if (&scene != &dressed) return BuildDemoRoom(scene, folder_, dressing);
        if (!dressedBuilt) dressedBuilt = BuildDemoRoom(dressed, folder_);
        return dressedBuilt;
    };
    const QString start = Path(QStringLiteral("start/start.tav"));
    // Saved only when missing. Its scene is the same dressed room that templates with an empty
    // dressing reuse.
    if (Missing(start) && (!build(dressed, {}) || !SaveTemplateDocument(dressed, services, start))) Problem(start);
    for (const DemoTemplate &t : DemoTemplates()) {
        // A template already in the library (type 2, same name) is skipped, so a rerun adds none
        // twice.
        if (Find(QStringLiteral("select SampleID from TableSample where SampleType=2 and SampleName=?"), {t.name}))
            continue;
        const RoomDressing dressing = DressingOf(t.name);
        Scene other;
        // Example: "现代客厅" has no entry in DressingOf and shares dressed, while "木地板卧室" gets its
        // own scene with its floor and wall parts.
        Scene &scene = dressing.isEmpty() ? dressed : other;
        if (!build(scene, dressing)) {
            Problem(t.name);
            continue;
        }
        const auto room = Find(QStringLiteral("select RTypeID from TableRoomType where RTypeName=?"), {t.roomType});
        const auto style = Find(QStringLiteral("select StyleID from TableStyle where StyleName=?"), {t.style});
        // A room type or style that is not found is stored as id 0.
        const NewTemplate choice{t.name, static_cast<int>(room.value_or(0)), static_cast<int>(style.value_or(0))};
        // The rendered room goes in with the thumbnail shape. The callback writes the document to
        // whatever path SaveSceneAsTemplate chooses. An empty id means the template was not saved.
        const QString id = SaveSceneAsTemplate(*module_, choice, RenderDemoRoom(scene), ThumbnailShape::KeepProportions,
                                               [&](const QString &path) {
                                                   return SaveTemplateDocument(scene, services, path);
                                               });
        if (id.isEmpty()) Problem(t.name);
    }
}

QStringList DemoWriter::Run()
{
    // mkpath results are not checked. A folder that cannot be made shows up later as a failed file
    // write.
    for (const char *sub : {"temp", "start", "db", "product/jpg", "product/xjpg", "product/maps", "product/c2d",
                            "temple/local", "temple/TempData"})
        QDir().mkpath(Path(QString::fromLatin1(sub)));
    SetProgramFolder(folder_);
    WriteMaterials();
    const QString roomPhoto = Path(QStringLiteral("start/room.jpg"));
    if (Missing(roomPhoto) && !SaveJpeg(DrawRoomPhoto(), roomPhoto)) Problem(roomPhoto);
    WriteDatabase(QStringLiteral("db/backup.cdb"), false);
    WriteDatabase(QStringLiteral("db/product.cdb"), true);
    // Any file or database problem stops the run here, before the data module is opened on a
    // database that may be missing.
    if (!problems_.isEmpty()) return problems_;
    try {
        // The module lives only in this block, and module_ is cleared right after it, so no
        // pointer to it is left.
        TDataModule_Manager module;
        module_ = &module;
        WriteLists();
        WriteUser();
        WriteModels();
        WriteRooms();
    } catch (const TavError &e) {
        Problem(e.message());
    }
    module_ = nullptr;
    // Unbinds only what this run bound.
    if (bound_) UnbindImagingLibrary();
    return problems_;
}

}  // namespace

QStringList DemoStyles() { return {QStringLiteral("现代简约"), QStringLiteral("欧式古典"), QStringLiteral("新中式")}; }

QStringList DemoRoomTypes() { return {QStringLiteral("客厅"), QStringLiteral("卧室"), QStringLiteral("餐厅")}; }

std::vector<DemoTemplate> DemoTemplates()
{
    return {
        {QStringLiteral("现代客厅"), QStringLiteral("客厅"), QStringLiteral("现代简约")},
        {QStringLiteral("木地板卧室"), QStringLiteral("卧室"), QStringLiteral("欧式古典")},
        {QStringLiteral("空白房间"), QStringLiteral("餐厅"), QStringLiteral("新中式")},
    };
}

// Each call uses a fresh writer, so binding state and the problem list start empty.
QStringList WriteDemoFolder(const QString &folder, const QString &libraryFolder)
{
    return DemoWriter(folder, libraryFolder).Run();
}

}  // namespace tav::demo

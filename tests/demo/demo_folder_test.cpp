// The demo program folder as a new author meets it: written from nothing,
// then walked through the real authoring program offscreen: the catalogue's
// models picked and dropped into the dressed room, the template dialog's
// lists, the template library and the logins the README names.
#include "demo/demo_folder.h"
#include "demo/demo_models.h"

#include "catalog/data_module.h"
#include "catalog/form_load_type.h"
#include "catalog/form_login.h"
#include "catalog/form_sample.h"
#include "catalog/form_sel_parts.h"
#include "catalog/form_temple.h"
#include "catalog/login_rights.h"
#include "forge/form_main.h"
#include "forge/forge_program.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "render/picture_image.h"
#include "scene/lamp_kinds.h"
#include "scene/scene.h"
#include "scene/text_helpers.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace tav::testing {
namespace {

// One demo folder for the suite: writing it is the slow part.
class DemoFolderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        qputenv("TAV_REGISTRY", folder->filePath(QStringLiteral("registry.json")).toLocal8Bit());
        problems = demo::WriteDemoFolder(folder->path(), QCoreApplication::applicationDirPath());
        // As the folder script lays it out: the imaging library beside the programs.
        QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/libTavExtDll.so"),
                    folder->filePath(QStringLiteral("libTavExtDll.so")));
    }
    static void TearDownTestSuite()
    {
        SetProgramFolder(QString());
        qunsetenv("TAV_REGISTRY");
        delete folder;
        folder = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(problems.isEmpty()) << problems.join(QStringLiteral(", ")).toStdString();
        SetProgramFolder(folder->path());
        LoginRights().power.clear();
    }
    void TearDown() override { LoginRights().power.clear(); }

    static QString Path(const QString &relative) { return folder->filePath(relative); }

    static inline QTemporaryDir *folder = nullptr;
    static inline QStringList problems;
};

// Every file below the folder with its size and time, one a line.
QStringList Snapshot(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        files << QStringLiteral("%1 %2 %3")
                     .arg(info.filePath())
                     .arg(info.size())
                     .arg(info.lastModified().toMSecsSinceEpoch());
    }
    files.sort();
    return files;
}

std::string Lines(const QStringList &lines) { return lines.join(QLatin1Char('\n')).toStdString(); }

int Rows(const QString &table)
{
    TDataModule_Manager module;
    TQuery &q = module.QuerySelect;
    q.SetSql(QStringLiteral("select count(*) as N from ") + table);
    q.Open();
    const int n = q.FieldByName(QStringLiteral("N")).AsInteger();
    q.Close();
    return n;
}

TEST_F(DemoFolderTest, ASecondRunWritesOnlyWhatIsMissing)
{
    const QStringList tables{"TableParts", "TablePartsSubType", "TablePartsMasterType", "TableSample", "TableStyle",
                             "TableRoomType", "TableUser", "TableSales", "TableMatType"};
    std::map<QString, int> rows;
    for (const QString &table : tables) rows[table] = Rows(table);
    const QStringList before = Snapshot(folder->path());
    EXPECT_TRUE(demo::WriteDemoFolder(folder->path(), QCoreApplication::applicationDirPath()).isEmpty());
    EXPECT_EQ(Lines(Snapshot(folder->path())), Lines(before));
    for (const QString &table : tables) EXPECT_EQ(Rows(table), rows[table]) << table.toStdString();

    // A model whose file went is written again, and nothing else.
    const QString door = Path("product/c2d/6-2001-1.c2d");
    ASSERT_TRUE(QFile::remove(door));
    EXPECT_TRUE(demo::WriteDemoFolder(folder->path(), QCoreApplication::applicationDirPath()).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(door));
    const auto withoutDoor = [&door](QStringList files) {
        files.removeIf([&door](const QString &line) { return line.startsWith(door + QLatin1Char(' ')); });
        return Lines(files);
    };
    EXPECT_EQ(withoutDoor(Snapshot(folder->path())), withoutDoor(before));
    for (const QString &table : tables) EXPECT_EQ(Rows(table), rows[table]) << table.toStdString();
}

// Where each model is dropped, in picture coordinates of the dressed room.
QPoint DropPoint(const QString &number)
{
    if (number == QLatin1String("6-2001-1")) return {830, 300};  // the door, into the right wall
    if (number == QLatin1String("7-2002-1")) return {250, 590};  // the cabinet, onto the floor
    if (number == QLatin1String("8-2003-1")) return {440, 220};  // the picture, onto the back wall
    if (number == QLatin1String("9-2004-1")) return {512, 60};   // the lamp, under the ceiling
    return {780, 560};                                           // the sofa set, onto the floor
}

TEST_F(DemoFolderTest, TheAuthoringProgramWalksEveryRoadOfTheFolder)
{
    ScriptedPrompts prompts;
    ForgeStart start;
    start.arguments = {Path("start/start.tav")};
    start.splashMilliseconds = 0;
    start.advertBrowser = false;
    bool walked = false;
    start.started = [&](TFormMain &window) {
        walked = true;
        // The window goes when the walk is done, or cut short by a failed
        // assertion: leaving without saving.
        QTimer::singleShot(0, &window, [&prompts, &window] {
            prompts.answers.push_front(Answer::No);
            window.close();
            if (window.isVisible()) QCoreApplication::exit(0);
        });
        Scene &scene = window.scene();
        ASSERT_EQ(scene.RegionCount(), 5);
        const std::vector<demo::DemoModel> models = demo::DemoModels();
        QStringList names;
        for (const demo::DemoModel &m : models) names << m.name;

        for (const demo::DemoModel &m : models) {
            SCOPED_TRACE(m.name.toStdString());
            // "选择模型": the local catalogue, its model group lists all five.
            prompts.modals.push_back([](QDialog &) {
                FormLoadType->RadioButtonLocal->setChecked(true);
                return 1;
            });
            QStringList listed;
            prompts.modals.push_back([&](QDialog &) {
                TFormSelParts &form = *FormSelParts;
                form.FormShow();
                const auto groups =
                    form.TreeViewParts->findItems(demo::kDemoModelMasterType, Qt::MatchExactly | Qt::MatchRecursive);
                if (groups.isEmpty()) return 2;
                form.TreeViewParts->setCurrentItem(groups.first());
                for (int i = 0; i < form.ListView1->count(); ++i) listed << form.ListView1->item(i)->text();
                const auto items = form.ListView1->findItems(m.name, Qt::MatchExactly);
                if (items.isEmpty()) return 2;
                form.ListView1->clearSelection();
                form.ListView1->setCurrentItem(items.first());
                form.BitBtnSelectClick();
                return form.result();
            });
            window.BitBtnModelClick();
            listed.sort();
            QStringList expected = names;
            expected.sort();
            EXPECT_EQ(listed, expected);
            ASSERT_EQ(GetParamValue(QStringLiteral("PartsNumber"), window.productInfo), m.partsNumber);
            EXPECT_FALSE(window.ImageParts->Picture().isNull());

            // Dropped on the room it is inserted, a composite with its two parts.
            const int before = scene.RegionCount();
            const QPoint at = DropPoint(m.partsNumber);
            window.Image1DragDrop(window.ImageParts, static_cast<int>(at.x() * window.zoom),
                                  static_cast<int>(at.y() * window.zoom));
            const bool composite = m.partsNumber == QLatin1String("10-2005-1");
            EXPECT_EQ(scene.RegionCount(), before + (composite ? 3 : 1));
            RegionPtr dropped;
            for (int i = 0; i < scene.RegionCount(); ++i) {
                const RegionPtr r = scene.RegionAt(i);
                if (GetParamValue(QStringLiteral("PartsNumber"), r->partsInfo) == m.partsNumber &&
                    !r->parent.lock())
                    dropped = r;
            }
            ASSERT_TRUE(dropped);
            EXPECT_FALSE(dropped->texture.isNull());
            const bool picture = m.partsNumber == QLatin1String("8-2003-1") || m.partsNumber == QLatin1String("9-2004-1");
            EXPECT_EQ(dropped->kind, picture ? kPictureModel : kModelRegion);
            if (m.partsNumber == QLatin1String("9-2004-1")) {
                EXPECT_TRUE(IsLampModel(*dropped));
                EXPECT_NEAR(dropped->offsetY, at.y(), 1);  // a ceiling lamp hangs from the point
            }
        }
        EXPECT_EQ(scene.RegionCount(), 5 + 4 + 3);

        // The template dialog's lists and the library's templates, newest first.
        EXPECT_EQ(FormTemple->ComboBoxStyle->count(), demo::DemoStyles().size());
        EXPECT_EQ(FormTemple->ComboBoxSales->count(), demo::DemoRoomTypes().size());
        FormSample->FormShow();
        const auto templates = demo::DemoTemplates();
        for (size_t i = 0; i < templates.size(); ++i) {
            const size_t slot = templates.size() - 1 - i;
            EXPECT_EQ(FormSample->SlotButtons[slot]->text(), templates[i].name);
            EXPECT_EQ(FormSample->SlotImages[slot]->Picture().width(), 200);
        }
        FormSample->ChooseTemplate(0);
        EXPECT_EQ(FormSample->result(), 1);
        EXPECT_TRUE(window.neighbours().LoadTemplateDocument(window, FormSample->TemplatePath));
        EXPECT_EQ(scene.RegionCount(), 5);

        // The logins the README names.
        FormSuperLogin->EditUserName->setText(QStringLiteral("superuser"));
        FormSuperLogin->EditUserPW->clear();
        FormSuperLogin->BitBtnOkClick();
        EXPECT_EQ(FormSuperLogin->result(), 1);
        EXPECT_EQ(LoginRights().power, QStringLiteral("-999"));
        FormLogin->EditUserName->setText(demo::kDemoUserName);
        FormLogin->EditUserPW->setText(demo::kDemoUserPassword);
        FormLogin->BitBtnOkClick();
        EXPECT_EQ(FormLogin->result(), 1);
        EXPECT_EQ(LoginRights().power, QStringLiteral("0"));

        EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(QLatin1Char('|')).toStdString();
    };
    EXPECT_EQ(RunForge(std::move(start)), 0);
    EXPECT_TRUE(walked);
}

}  // namespace
}  // namespace tav::testing

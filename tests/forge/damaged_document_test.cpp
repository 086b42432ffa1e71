// Damaged documents, and files that are no document at all, opened over a
// laid scheme through every road of the authoring window: each is refused
// with a message and leaves the scene with its undo steps, its rendering, the
// view, the region list and the caption as they were, so that closing still
// asks and saving afterwards writes the scheme that was open. The hint stays
// too, but for the template library's road: the library shows its own hint
// as it closes on a choice, which the scripted library here never makes.
#include "forge_window_fixture.h"
#include "support/shown_document.h"

#include "catalog/form_sample.h"
#include "platform/prompts.h"
#include "scene/model_file.h"
#include "scene/template_document.h"

#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tav::testing {
namespace {

class DamagedDocumentTest : public EditingWindowTest {
protected:
    QString File(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(Path("tav"));
        WriteAll(Path("tav/" + name), bytes);
        return Path("tav/" + name);
    }
    // Opens the laid scheme, saves it once, zooms in and selects the floor
    // in the list, as an author would leave it.
    void LayScheme()
    {
        prompts.files = {File("laid.tav", LaidScheme()), Path("tav/saved.tav")};
        window->NOpenTavFileClick();
        ASSERT_EQ(window->scene().RegionCount(), 3);
        ASSERT_TRUE(window->NSaveAsClick());
        saved = ReadAll(Path("tav/saved.tav"));
        ASSERT_FALSE(saved.isEmpty());
        ZoomAndClickRow(*window, 150, 1);
        // An edit's undo step, which a refused document must not take away.
        auto step = std::make_unique<UndoObject>();
        step->targetRegion = window->scene().RegionAt(1);
        window->scene().undoStack.push_back(std::move(step));
        ASSERT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join('|').toStdString();
        prompts.records.clear();
        caption = window->windowTitle();
        ASSERT_TRUE(caption.endsWith(Path("tav/saved.tav")));
        hint = window->LabelHelp->text();
    }
    void ExpectCaptionAndHintAsBefore()
    {
        EXPECT_EQ(window->windowTitle(), caption);
        EXPECT_EQ(window->LabelHelp->text(), hint);
    }
    // Closing asks to save the laid scheme (answered Cancel), and saving
    // writes it again, to its own file, without a dialog.
    void ExpectSavingWritesTheLaidScheme()
    {
        prompts.answers = {Answer::Cancel};
        EXPECT_FALSE(window->FormCloseQuery());
        ASSERT_EQ(prompts.records.size(), 1u);
        EXPECT_EQ(prompts.records[0].text, kCloseQuestion);
        prompts.records.clear();
        QFile::remove(Path("tav/saved.tav"));
        ASSERT_TRUE(window->NSaveTavFileClick());
        EXPECT_TRUE(prompts.records.empty()) << "no dialog, no question";
        EXPECT_EQ(ReadAll(Path("tav/saved.tav")), saved);
    }

    ScriptedPrompts prompts;
    QByteArray saved;
    QString caption;
    QString hint;
};

TEST_F(DamagedDocumentTest, EveryDamagedDocumentLeavesTheOpenScheme)
{
    LayScheme();
    const SceneState scene(window->scene());
    const ShownDocument shown = ShownDocumentOf(*window);
    for (const DamagedDocument &damaged : TwoWallsDocument().Damaged()) {
        SCOPED_TRACE(damaged.what);
        prompts.files = {File(QStringLiteral("damaged.") + damaged.suffix, damaged.bytes)};
        window->NOpenTavFileClick();
        ExpectRefusedLeaving(*window, prompts, scene, shown);
        ExpectCaptionAndHintAsBefore();
    }
    ExpectSavingWritesTheLaidScheme();
}

TEST_F(DamagedDocumentTest, TheLibraryAndModelFileRoadsLeaveTheOpenSchemeToo)
{
    LayScheme();
    const SceneState scene(window->scene());
    const ShownDocument shown = ShownDocumentOf(*window);
    const TwoWallsDocument document;
    std::vector<DamagedDocument> templates = document.WrongSignatures();
    templates.insert(templates.begin(), document.Damaged()[1]);  // cut inside a region

    QDir().mkpath(Path("db"));
    CreateProductDatabase(Path("db/product.cdb"));
    TDataModule_Manager module;
    TFormSample sample;
    FormSample = &sample;
    for (const DamagedDocument &damaged : templates) {
        SCOPED_TRACE(damaged.what);
        prompts.modals.push_back([&](QDialog &) {
            sample.TemplatePath = File(QStringLiteral("template.") + damaged.suffix, damaged.bytes);
            return 1;
        });
        window->ToolButtonSample->click();
        ExpectRefusedLeaving(*window, prompts, scene, shown);
        ExpectCaptionAndHintAsBefore();
    }
    FormSample = nullptr;

    // The model-file command sets the zoom to 100 before its dialog, as it
    // always did; the document and its rendering stay.
    RegionPtr model = Box(QStringLiteral("柜"), kModelRegion, QRect(0, 0, 60, 40));
    const QByteArray modelFile = WriteModelBytes({*model}, nullptr);
    std::vector<DamagedDocument> models = document.WrongSignatures();
    models.insert(models.begin(), DamagedDocument{"a model file cut short", modelFile.left(modelFile.size() - 40), "c2d"});
    for (const DamagedDocument &damaged : models) {
        SCOPED_TRACE(damaged.what);
        prompts.files = {File(QStringLiteral("model.") + damaged.suffix, damaged.bytes)};
        window->NOpenModelFileClick();
        ExpectRefusedOnce(prompts);
        ExpectSceneAsItWas(window->scene(), scene);
        EXPECT_EQ(window->scenePicture.cacheKey(), shown.renderingKey);
        EXPECT_EQ(window->Image2->Picture().cacheKey(), shown.shownKey);
        EXPECT_EQ(window->ListBoxPoly->count(), 3);
        ExpectCaptionAndHintAsBefore();
    }

    ExpectSavingWritesTheLaidScheme();
}

TEST_F(ForgeFolderTest, ADamagedDocumentHandedOverOnTheCommandLineLeavesTheStartingScene)
{
    ScriptedPrompts prompts;
    WriteAll(Path("handed.tav"), TwoWallsDocument().Damaged()[2].bytes);  // cut inside a picture
    TFormMain::Options options;
    options.advertBrowser = false;
    options.arguments = {Path("handed.tav")};
    TFormMain window(options);
    ShowStarted(window);
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("文件格式不正确")});
    // The window as it starts: no region, the white picture of its design.
    EXPECT_EQ(window.scene().RegionCount(), 0);
    EXPECT_EQ(window.scene().background.size(), options.designPicture);
    EXPECT_EQ(window.scene().background.pixel(10, 10), 0xFFFFFFFFu);
    EXPECT_EQ(window.Image2->Picture().size(), options.designPicture);
    EXPECT_TRUE(window.scene().documentPath.isEmpty());
    EXPECT_FALSE(window.windowTitle().contains(QStringLiteral("handed.tav")));
}

}  // namespace
}  // namespace tav::testing

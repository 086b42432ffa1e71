// Damaged documents opened over a laid scheme through every road of the
// authoring window: each is refused with a message and leaves the scene, its
// rendering, the view and the region list as they were, so that saving
// afterwards writes the scheme that was open.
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
        ASSERT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join('|').toStdString();
        prompts.records.clear();
    }
    // Saving writes the laid scheme again, to its own file, without a dialog.
    void ExpectSavingWritesTheLaidScheme()
    {
        QFile::remove(Path("tav/saved.tav"));
        ASSERT_TRUE(window->NSaveTavFileClick());
        EXPECT_TRUE(prompts.records.empty()) << "no dialog, no question";
        EXPECT_EQ(ReadAll(Path("tav/saved.tav")), saved);
    }

    ScriptedPrompts prompts;
    QByteArray saved;
};

TEST_F(DamagedDocumentTest, EveryDamagedDocumentLeavesTheOpenScheme)
{
    LayScheme();
    const SceneState scene(window->scene());
    const ShownDocument shown = ShownDocumentOf(*window);
    for (const DamagedDocument &damaged : TwoWallsDocument().Damaged()) {
        SCOPED_TRACE(damaged.what);
        prompts.files = {File("damaged.tav", damaged.bytes)};
        window->NOpenTavFileClick();
        ExpectRefusedLeaving(*window, prompts, scene, shown);
    }
    ExpectSavingWritesTheLaidScheme();
}

TEST_F(DamagedDocumentTest, TheLibraryAndModelFileRoadsLeaveTheOpenSchemeToo)
{
    LayScheme();
    const SceneState scene(window->scene());
    const ShownDocument shown = ShownDocumentOf(*window);
    const QByteArray damaged = TwoWallsDocument().Damaged()[1].bytes;  // cut inside a region

    QDir().mkpath(Path("db"));
    CreateProductDatabase(Path("db/product.cdb"));
    TDataModule_Manager module;
    TFormSample sample;
    FormSample = &sample;
    prompts.modals.push_back([&](QDialog &) {
        sample.TemplatePath = File("template.tav", damaged);
        return 1;
    });
    window->ToolButtonSample->click();
    FormSample = nullptr;
    ExpectRefusedLeaving(*window, prompts, scene, shown);

    // The model-file command sets the zoom to 100 before its dialog, as it
    // always did; the document and its rendering stay.
    RegionPtr model = Box(QStringLiteral("柜"), kModelRegion, QRect(0, 0, 60, 40));
    const QByteArray modelFile = WriteModelBytes({*model}, nullptr);
    prompts.files = {File("cut.c2d", modelFile.left(modelFile.size() - 40))};
    window->NOpenModelFileClick();
    ExpectRefusedOnce(prompts);
    ExpectSceneAsItWas(window->scene(), scene);
    EXPECT_EQ(window->scenePicture.cacheKey(), shown.renderingKey);
    EXPECT_EQ(window->Image2->Picture().cacheKey(), shown.shownKey);
    EXPECT_EQ(window->ListBoxPoly->count(), 3);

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

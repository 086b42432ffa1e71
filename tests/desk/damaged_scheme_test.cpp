// Damaged schemes and templates, and files that are no document at all,
// opened over a laid scheme through every road of the design window: each is
// refused with a message and leaves the scene with its undo steps, its
// rendering, the view, the region list and the caption as they were, so that
// closing still asks and saving afterwards writes the scheme that was open.
#include "desk_fixture.h"
#include "support/shown_document.h"

#include "catalog/form_sample.h"
#include "catalog/form_web_temp.h"
#include "catalog/web_template_pick.h"
#include "platform/prompts.h"

#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tav::desk::testing {
namespace {

using tav::testing::DamagedDocument;
using tav::testing::ExpectRefusedLeaving;
using tav::testing::LaidScheme;
using tav::testing::ReadAll;
using tav::testing::SceneState;
using tav::testing::ShownDocument;
using tav::testing::ShownDocumentOf;
using tav::testing::TwoWallsDocument;
using tav::testing::ZoomAndClickRow;

class DamagedSchemeTest : public DeskWindowTest {
protected:
    QString File(const QString &name, const QByteArray &bytes)
    {
        Touch(name, bytes);
        return Path(name);
    }
    // Opens the laid scheme, saves it once, zooms in and selects the floor
    // in the list, as a designer would leave it.
    void LayScheme()
    {
        prompts.files = {File("tav/laid.tav", LaidScheme()), Path("tav/saved.tav")};
        window->SpeedButtonOpenFileClick();
        ASSERT_EQ(window->scene().RegionCount(), 3);
        ASSERT_TRUE(window->SpeedButtonSaveFileClick());
        saved = ReadAll(Path("tav/saved.tav"));
        ASSERT_FALSE(saved.isEmpty());
        ZoomAndClickRow(*window, 150, 1);
        // An edit's undo step, which a refused document must not take away.
        auto step = std::make_unique<UndoObject>();
        step->targetRegion = window->scene().RegionAt(1);
        window->scene().undoStack.push_back(std::move(step));
        ASSERT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join('|').toStdString();
        prompts.records.clear();
        scene = std::make_unique<SceneState>(window->scene());
        shown = ShownDocumentOf(*window);
        caption = window->windowTitle();
    }
    void ExpectRefused()
    {
        ExpectRefusedLeaving(*window, prompts, *scene, shown);
        EXPECT_EQ(window->windowTitle(), caption);
    }
    // Closing asks to save the laid scheme (answered Cancel), and saving
    // writes it again.
    void ExpectSavingWritesTheLaidScheme()
    {
        prompts.answers = {Answer::Cancel};
        EXPECT_FALSE(window->FormCloseQuery());
        ASSERT_EQ(prompts.records.size(), 1u);
        EXPECT_EQ(prompts.records[0].text, kCloseQuestion);
        prompts.records.clear();
        prompts.files = {Path("tav/again.tav")};
        ASSERT_TRUE(window->SpeedButtonSaveFileClick());
        EXPECT_EQ(ReadAll(Path("tav/again.tav")), saved);
    }

    ScriptedPrompts prompts;
    QByteArray saved;
    std::unique_ptr<SceneState> scene;
    ShownDocument shown;
    QString caption;
};

TEST_F(DamagedSchemeTest, EveryDamagedSchemeLeavesTheOpenScheme)
{
    LayScheme();
    for (const DamagedDocument &damaged : TwoWallsDocument().Damaged()) {
        SCOPED_TRACE(damaged.what);
        prompts.files = {File(QStringLiteral("tav/damaged.") + damaged.suffix, damaged.bytes)};
        window->SpeedButtonOpenFileClick();
        ExpectRefused();
    }
    ExpectSavingWritesTheLaidScheme();
}

TEST_F(DamagedSchemeTest, TheLibraryAndWebTemplatesLeaveTheOpenSchemeToo)
{
    LayScheme();
    const std::vector<DamagedDocument> damaged = TwoWallsDocument().Damaged();

    QDir().mkpath(Path("db"));
    CreateProductDatabase(Path("db/product.cdb"));
    TDataModule_Manager module;
    TFormSample sample;
    FormSample = &sample;
    // Cut inside a region, and a picture renamed as a template.
    for (const DamagedDocument &template_ : {damaged[1], damaged[11]}) {
        SCOPED_TRACE(template_.what);
        prompts.modals.push_back([&](QDialog &) {
            sample.TemplatePath = File("temple/local/7.tav", template_.bytes);
            return 1;
        });
        window->SpeedButtonLocalTemp->click();
        ExpectRefused();
    }
    FormSample = nullptr;

    // A template kept from an earlier download opens without a request: an
    // undecodable photo, and an error page kept in its place.
    TFormWebTemp picker;
    FormWebTemp = &picker;
    for (const QByteArray &kept : {damaged[7].bytes, QByteArray("<html>Server Error</html>")}) {
        File("temple/web/room.aspx?id=7", kept);
        prompts.modals.push_back([&](QDialog &) {
            picker.TemplateUrl = QStringLiteral("http://127.0.0.1:1/t/room.aspx?id=7");
            return kWebTemplateOk;
        });
        window->SpeedButtonWebTemp->click();
        ExpectRefused();
    }
    FormWebTemp = nullptr;

    ExpectSavingWritesTheLaidScheme();
}

TEST_F(DeskFolderTest, ADamagedStartDocumentLeavesTheStartingScene)
{
    Touch("start/start.tav", TwoWallsDocument().Damaged()[2].bytes);  // cut inside a picture
    ScriptedPrompts prompts;
    std::unique_ptr<TFormMain> window = NewWindow();
    ShowStarted(*window);
    window->TimerShowWeb->stop();
    EXPECT_EQ(prompts.Texts(), QStringList{kBadDocument});
    // The window as it starts: no region, the white picture of its design.
    const QSize design = TFormMain::Options().designPicture;
    EXPECT_EQ(window->scene().RegionCount(), 0);
    EXPECT_EQ(window->scene().background.size(), design);
    EXPECT_EQ(window->scene().background.pixel(10, 10), 0xFFFFFFFFu);
    EXPECT_EQ(window->Image2->Picture().size(), design);
}

}  // namespace
}  // namespace tav::desk::testing

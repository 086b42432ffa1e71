// The main window's template commands: "保存为模板" and the library button.
#include "forge_window_fixture.h"

#include "catalog/data_module.h"
#include "catalog/form_login.h"
#include "catalog/form_sample.h"
#include "catalog/form_temple.h"
#include "catalog/login_rights.h"
#include "catalog/product_schema.h"
#include "catalog/template_library.h"
#include "forge/document_links.h"
#include "platform/bitmap.h"
#include "platform/prompts.h"
#include "support/library_keys.h"
#include "support/prompt_placement.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tav::testing {
namespace {

class TemplateCommandsTest : public OpenWindowTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp so that whatever that set-up opens already sees the test's
        // registry path; TearDown unsets it only after the base TearDown has run.
        qputenv("TAV_REGISTRY", Path("registry.json").toLocal8Bit());
        OpenWindowTest::SetUp();
        QDir().mkpath(Path("db"));
        QDir().mkpath(Path("temple/local"));
        QDir().mkpath(Path("temple/TempData"));
        // The product database has to exist before the data module is made, because every SQL
        // command that follows runs through that module.
        CreateProductDatabase(Path("db/product.cdb"));
        module = std::make_unique<TDataModule_Manager>();
        // Two styles are seeded so that index 1 in the template dialog's style box, chosen in
        // ScriptLoginAndDialog, is a real row.
        module->RunSqlCommand("insert into TableStyle (StyleID, StyleName) values (1, '现代'), (2, '欧式')");
        // Room type 4 is the one the library test's sample row names in its RoomTypeID column.
        module->RunSqlCommand("insert into TableRoomType (RTypeID, RTypeFatherID, RTypeName) values (4, 0, '客厅')");
        superLogin = std::make_unique<TFormSuperLogin>();
        temple = std::make_unique<TFormTemple>();
        sample = std::make_unique<TFormSample>();
        // The global form pointers are aimed at the fixture's own forms; TearDown nulls them
        // before resetting the forms, so no global is left pointing at a destroyed form.
        FormSuperLogin = superLogin.get();
        FormTemple = temple.get();
        FormSample = sample.get();
    }
    void TearDown() override
    {
        FormSuperLogin = nullptr;
        FormTemple = nullptr;
        FormSample = nullptr;
        sample.reset();
        temple.reset();
        superLogin.reset();
        module.reset();
        // The login rights outlive the fixture, so they are cleared here; otherwise the power
        // checks in the next test would see this test's login.
        LoginRights().power.clear();
        OpenWindowTest::TearDown();
        qunsetenv("TAV_REGISTRY");
    }
    // The superuser logs in (the first login, with the empty password) and
    // chooses the second style in the template dialog.
    void ScriptLoginAndDialog(ScriptedPrompts &prompts)
    {
        // The prompts answer the modals in order: the first script answers the login and the
        // second answers the template dialog.
        prompts.modals = {[this](QDialog &) {
                              superLogin->EditUserName->setText(QStringLiteral("superuser"));
                              superLogin->BitBtnOkClick();
                              // Returning the dialog's own result means a refused login is
                              // reported to the command as not accepted.
                              return superLogin->result();
                          },
                          [this](QDialog &) {
                              temple->EditTempleName->setText(QStringLiteral("客厅一"));
                              temple->ComboBoxStyle->setCurrentIndex(1);
                              temple->BitBtnOkClick();
                              return temple->result();
                          }};
    }
    QStringList SampleIds()
    {
        TQuery &q = module->QuerySelect;
        q.SetSql(QStringLiteral("select * from TableSample"));
        q.Open();
        QStringList ids;
        // IDs come back in the order the query yields them; the tests take the last one as the row
        // the command has just added.
        for (; !q.Eof(); q.Next()) ids << q.FieldByName(QStringLiteral("SampleID")).AsString();
        q.Close();
        return ids;
    }

    std::unique_ptr<TDataModule_Manager> module;
    std::unique_ptr<TFormSuperLogin> superLogin;
    std::unique_ptr<TFormTemple> temple;
    std::unique_ptr<TFormSample> sample;
};

TEST_F(TemplateCommandsTest, SaveAsTemplateWritesTheRowTheDocumentAndTheThumbnail)
{
    EXPECT_TRUE(window->MenuFile->actions().contains(window->N35));
    sample->FormShow();
    struct Case {
        QSize scene;
        int thumbnailHeight;
    };
    // The thumbnail is 200 wide and keeps the scene's aspect ratio, so 800×600 gives 200×600/800 =
    // 150 and 1024×683 gives 200×683/1024 = 133.4, which truncates to 133.
    for (const Case c : {Case{{800, 600}, 150}, Case{{1024, 683}, 133}}) {
        window->Image2->SetPicture(NewScenePicture(c.scene.width(), c.scene.height()));
        ScriptedPrompts prompts;
        ScriptLoginAndDialog(prompts);
        // The log is cleared so that the check below sees only this trigger's save call.
        log->calls.clear();
        window->N35->trigger();
        // No prompt text may appear; the test stops here so that it never reads the IDs of a
        // failed run.
        ASSERT_EQ(prompts.Texts(), QStringList{});
        const QString id = SampleIds().last();
        EXPECT_EQ(log->calls, QStringList{"save " + Path("temple/local/" + id + ".tav")});
        EXPECT_EQ(LoadPicture(Path("temple/TempData/" + id + ".jpg")).size(), QSize(200, c.thumbnailHeight));
        EXPECT_TRUE(window->windowTitle().contains(Path("temple/local/" + id + ".tav")));
        // ReloadPending makes the next FormShow read the table again, which is how the new row
        // reaches slot 1.
        EXPECT_TRUE(sample->ReloadPending);

        // The next showing has it in slot 1, thumbnail and all.
        sample->FormShow();
        EXPECT_EQ(sample->SlotSampleIds[0], id);
        EXPECT_EQ(sample->SlotButtons[0]->text(), QStringLiteral("客厅一"));
        EXPECT_EQ(sample->SlotImages[0]->Picture().size(), QSize(200, c.thumbnailHeight));
    }
    // Each of the two passes adds exactly one row.
    EXPECT_EQ(SampleIds().size(), 2);
    // The superuser's login leaves the power string "-999".
    EXPECT_EQ(LoginRights().power, QStringLiteral("-999"));
}

// The template commands take any user the login knows; what a user without
// catalogue rights may not do is refused by the catalogue commands.
TEST_F(TemplateCommandsTest, AUserWithoutCatalogueRightsSavesATemplateButStagesNothing)
{
    module->RunSqlCommand("insert into TableUser (UserID, UserName, UserPassWord, UserPower) values (2, 'bob', 'pw', '5')");
    TFormLogin login;
    FormLogin = &login;
    window->Image2->SetPicture(NewScenePicture(800, 600));
    ScriptedPrompts prompts;
    ScriptLoginAndDialog(prompts);
    // Only the login script is replaced; the user is typed as "Bob" against the stored 'bob', and
    // the template dialog's script stays as it was.
    prompts.modals.front() = [this](QDialog &) {
        superLogin->EditUserName->setText(QStringLiteral("Bob"));
        superLogin->EditUserPW->setText(QStringLiteral("pw"));
        superLogin->BitBtnOkClick();
        return superLogin->result();
    };
    window->N35->trigger();
    EXPECT_EQ(prompts.Texts(), QStringList{});
    ASSERT_EQ(SampleIds().size(), 1);
    // The power comes from the user's own row, not from the superuser's value.
    EXPECT_EQ(LoginRights().power, QStringLiteral("5"));
    EXPECT_TRUE(QFileInfo::exists(Path("temple/TempData/" + SampleIds().first() + ".jpg")));

    // Staging it is a catalogue command: the same user logs in and is refused.
    sample->FormShow();
    // Slot 0 is right-clicked first so that N1Click acts on the template just saved.
    sample->SlotImageRightClick(0);
    prompts.modals = {[&login](QDialog &) {
        login.EditUserName->setText(QStringLiteral("bob"));
        login.EditUserPW->setText(QStringLiteral("pw"));
        login.BitBtnOkClick();
        return login.result();
    }};
    sample->N1Click();
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("对不起，你没有添加更新的权限!")});
    // The refusal stops the command before any update copy of the database is written.
    EXPECT_FALSE(QFileInfo::exists(Path("updatefiles/db/product.cdb")));
    // The login form is a local that dies at the end of the test, so the global must not keep
    // pointing at it.
    FormLogin = nullptr;
}

TEST_F(TemplateCommandsTest, AFailedWriteOrACancelLeavesNoTemplate)
{
    ScriptedPrompts prompts;
    // The fake save fails, yet it is still attempted once; after a failed save neither the row nor
    // the thumbnail is written.
    log->saveSucceeds = false;
    ScriptLoginAndDialog(prompts);
    window->N35->trigger();
    EXPECT_EQ(log->calls.size(), 1);
    EXPECT_TRUE(SampleIds().isEmpty());
    EXPECT_TRUE(QDir(Path("temple/TempData")).isEmpty());

    // The login is shown every time with its password emptied; Cancel ends it.
    log->calls.clear();
    // Both fields are filled beforehand to show that the next showing keeps the name and clears
    // the password.
    superLogin->EditUserName->setText(QStringLiteral("kept"));
    superLogin->EditUserPW->setText(QStringLiteral("typed"));
    // The login's only script answer ends the command, so no save call is made and no template
    // dialog is shown.
    prompts.modals = {[](QDialog &) { return 2; }};
    window->N35->trigger();
    EXPECT_EQ(superLogin->EditUserName->text(), QStringLiteral("kept"));
    EXPECT_TRUE(superLogin->EditUserPW->text().isEmpty());
    EXPECT_TRUE(log->calls.isEmpty());
    EXPECT_TRUE(SampleIds().isEmpty());
}

// "模板名称" follows its login at once, before the window manager has given
// the focus back: it opens centred over the window after a login that
// refused a password first, as after one that passed at once.
TEST_F(TemplateCommandsTest, TheTemplateNameOpensCentredOverTheWindowAfterItsLogin)
{
    module->RunSqlCommand("insert into TableUser (UserID, UserName, UserPassWord, UserPower) values (2, 'bob', 'pw', '5')");
    window->Image2->SetPicture(NewScenePicture(400, 300));
    window->setGeometry(0, 0, 700, 560);
    ShowActive(*window);
    // If the window already sat at the screen's centre, a dialog centred on the screen would pass
    // the offset check by chance.
    ASSERT_NE(window->geometry().center(), window->screen()->availableGeometry().center());
    // The window manager gives the focus back a moment after the login has
    // gone, when the name's dialog has come already.
    QObject::connect(superLogin.get(), &QDialog::finished, window.get(),
                     [] { QApplication::setActiveWindow(nullptr); });
    for (const bool refusedFirst : {true, false}) {
        SCOPED_TRACE(refusedFirst ? "a password refused first" : "the password right at once");
        QStringList passwords{QStringLiteral("pw")};
        if (refusedFirst) passwords.prepend(QStringLiteral("no"));
        QStringList refusals;
        // The offset starts far off, so the check fails if the template dialog is never reached.
        QPoint offset(-1000, -1000);
        bool clicked = false;
        // Acts on the dialog in front, one step at a time; a click that runs
        // a dialog of its own is made from the event loop, so that this one
        // goes on looking meanwhile.
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto *front = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // A tick with no modal, or with one not yet shown, does nothing and waits for the next
            // tick.
            if (!front || !front->isVisible()) return;
            if (auto *box = qobject_cast<QMessageBox *>(front)) {
                refusals << box->text();
                box->done(QMessageBox::Ok);
                // After a refusal box is closed the login comes back, so clicked is reset to let
                // the next password be typed.
                clicked = false;
            } else if (front == superLogin.get() && !clicked && !passwords.isEmpty()) {
                // The user name is kept between showings and is typed only while the field is
                // empty.
                if (superLogin->EditUserName->text().isEmpty()) QTest::keyClicks(superLogin->EditUserName, "bob");
                // Ctrl+A selects any old password, so the typed one replaces it instead of being
                // appended.
                QTest::keyClick(superLogin->EditUserPW, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(superLogin->EditUserPW, passwords.takeFirst());
                clicked = true;
                QPushButton *ok = superLogin->BitBtnOk;
                // The Ok click may open a refusal box of its own; clicking from the event loop
                // keeps this handler from blocking inside that box.
                QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
            } else if (front == temple.get()) {
                // The driver is stopped first, so that it cannot act on the template dialog again
                // while the dialog closes.
                driver.stop();
                offset = OffsetFromCentre(*temple, *window);
                // Closing the template dialog instead of accepting it is what leaves no sample row
                // behind.
                QTest::mouseClick(temple->BitBtnClose, Qt::LeftButton);
            }
        });
        driver.start(10);
        window->N35->trigger();
        EXPECT_EQ(refusals.size(), refusedFirst ? 1 : 0);
        // Up to 1 pixel of Manhattan distance is allowed for rounding when the dialog is centred.
        EXPECT_LE(offset.manhattanLength(), 1) << offset.x() << "," << offset.y();
        EXPECT_TRUE(SampleIds().isEmpty());
        // The window is made active again so the second pass starts from the same state as the
        // first.
        ShowActive(*window);
    }
}

TEST_F(TemplateCommandsTest, TheLibraryButtonOpensThePickedTemplate)
{
    // The program's own links, with a real document to pick.
    TFormMain::Options options;
    options.advertBrowser = false;
    TFormMain linked(options);
    linked.scene().background = NewScenePicture(64, 48);
    // A real document and a row with the same ID 7 give the library one template to open.
    ASSERT_TRUE(linked.neighbours().SaveTemplateDocument(linked, Path("temple/local/7.tav")));
    module->RunSqlCommand("insert into TableSample (SampleID, SampleName, SampleType, RoomTypeID, StyleID) "
                          "values (7, '七', 2, 4, 1)");
    // The path is cleared so that the check below can only pass if the pick loaded the document.
    linked.scene().documentPath.clear();

    ScriptedPrompts prompts;
    prompts.modals = {[this](QDialog &) {
        sample->FormShow();
        // Slot 0 holds the only template, ID 7.
        sample->ChooseTemplate(0);
        return sample->result();
    }};
    linked.ToolButtonSample->click();
    EXPECT_EQ(linked.scene().documentPath, Path("temple/local/7.tav"));
    EXPECT_EQ(linked.scene().background.size(), QSize(64, 48));

    // With no library form, the neighbours' click handler shows a prompt instead of opening the
    // library.
    FormSample = nullptr;
    linked.neighbours().ToolButtonSampleClick(linked);
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("模板库窗口尚未建立。")});
}

// Enter in the library's page box turns the page; it neither closes the
// library nor opens a template over the author's unsaved work.
TEST_F(TemplateCommandsTest, EnterInTheLibrarysPageBoxTurnsThePageOverUnsavedWork)
{
    TFormMain::Options options;
    options.advertBrowser = false;
    TFormMain linked(options);
    ShowStarted(linked);
    linked.TimerShowWeb->stop();
    ShowActive(linked);
    linked.scene().background = NewScenePicture(64, 48);
    ASSERT_TRUE(linked.neighbours().SaveTemplateDocument(linked, Path("temple/local/1.tav")));
    // Copies of the first document give every one of the seven rows from AddSevenTemplates a file,
    // so there is a second page to turn to.
    for (int id = 2; id <= 7; ++id)
        ASSERT_TRUE(QFile::copy(Path("temple/local/1.tav"), Path(QStringLiteral("temple/local/%1.tav").arg(id))));
    AddSevenTemplates(*module);
    linked.scene().documentPath.clear();
    // An unsaved region stands for the author's work that a template must not replace.
    linked.scene().AppendRegion(NewRegion(), QStringLiteral("未保存"));

    ScriptedPrompts prompts;
    prompts.modals = {[&](QDialog &) { return TurnThePageByKeys(*sample, prompts); }};
    linked.ToolButtonSample->click();
    // An empty modal list shows the script ran; the one region and the still-empty path show that
    // no template was opened.
    EXPECT_TRUE(prompts.modals.empty());
    EXPECT_EQ(linked.scene().RegionCount(), 1);
    EXPECT_TRUE(linked.scene().documentPath.isEmpty());
}

}  // namespace
}  // namespace tav::testing

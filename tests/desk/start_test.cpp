// Start and end of the design program: the forms in order, the temporary
// folder, the start document, the update packages, the newest material, the
// template library's offer, the library check, closing and the hand-over.
#include "desk_fixture.h"

#include "catalog/form_sel_parts.h"
#include "desk/desk_program.h"
#include "platform/program_launch.h"
#include "platform/prompts.h"
#include "platform/shell_open.h"
#include "render/picture_image.h"
#include "scene/pattern_file.h"
#include "scene/scene.h"
#include "scene/template_document.h"
#include "support/local_http_server.h"
#include "support/product_database_faults.h"
#include "support/screen_case.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <csignal>
#include <dlfcn.h>
#include <sys/resource.h>

namespace tav::desk::testing {
namespace {

using tav::testing::CaseScreen;
using tav::testing::WaitFor;
using tav::testing::RunOnScreen;


class DeskStartTest : public DeskFolderTest {
protected:
    // A product database whose newest material is T-05 of the shop, of the
    // size given, in category "m" of "瓷砖", with its pattern file (tolerance
    // 33): a tile blue but for its bottom-right quarter; empty: no material.
    void MakeDatabase(bool withMaterial, const char *specs = "600*600")
    {
        QDir().mkpath(Path("db"));
        CreateProductDatabase(Path("db/product.cdb"));
        if (!withMaterial) return;
        TDataModule_Manager module;
        module.RunSqlCommand("insert into TableSales (SalesID, SalesName) values (1, 'shop')");
        module.RunSqlCommand("insert into TablePartsMasterType (PMTypeID, PMTypeName, PMTypeMemo) values (1, '瓷砖', '1')");
        module.RunSqlCommand("insert into TablePartsSubType (PSTypeID, PSTypeName, PMTypeID, ParentID, PartsSubType) "
                             "values (10, 'm', 1, -1, 2)");
        module.RunSqlCommand(QStringLiteral("insert into TableParts (PartsID, PartsNumber, PartsName, PartsSpecs, "
                                            "PSTypeID, SalesID) values (5, 'T-05', 'tile', '%1', 10, 1)")
                                 .arg(QLatin1String(specs)));
        QImage tile(16, 16, QImage::Format_RGB32);
        tile.fill(QColor(10, 120, 200));
        for (int y = 8; y < 16; ++y)
            for (int x = 8; x < 16; ++x) tile.setPixel(x, y, qRgb(230, 200, 20));
        ASSERT_TRUE(tile.save(Path("tile.bmp")));
        QDir().mkpath(Path("product/maps"));
        ASSERT_TRUE(WritePatternFile(Path("product/maps/T-05.h2d"), Path("tile.bmp"), 33));
    }
    // A start document of one plain region over a 300 x 200 photo.
    void MakeStartDocument()
    {
        Scene scene;
        QImage photo(300, 200, QImage::Format_RGB32);
        photo.fill(QColor(200, 190, 180));
        scene.background = photo;
        scene.AppendRegion(InMetres(Box(QStringLiteral("墙面"), kPlainRegion, QRect(10, 10, 100, 80))));
        Touch("start/start.tav", WriteTemplateDocument(scene));
    }
    struct Run {
        int code = -1;
        QStringList created;
        // The offers made when the packages were merged, for each merge.
        QList<int> merges;
        int offers = 0;
        bool started = false;
        // What the shown window held before the loop.
        QStringList labels;
        QString productInfo;
        int32_t tolerance = 0;
        bool productPicture = false;
        int regions = 0;
        QString caption;
        bool maximized = false;
        // The library offered over the main window.
        bool offeredOverTheWindow = false;
    };
    // Runs the program until the template library is offered, cancels the
    // offer and closes the window (No to the save question). `shown` acts on
    // the shown window before the offer.
    Run RunProgram(ScriptedPrompts &prompts, const std::function<void(TFormMain &)> &shown = {})
    {
        Run run;
        // Where the focus follows the pointer, another window may be the
        // active one when the offer comes.
        QWidget elsewhere;
        DeskStart start;
        start.splashMilliseconds = 0;
        start.advertBrowser = false;
        start.mergeUpdatePackages = [&] {
            EXPECT_TRUE(FormMain && FormMain->isVisible());
            run.merges << run.offers;
        };
        start.created = [&](const QString &name) { run.created << name; };
        start.started = [&](TFormMain &window) {
            run.started = true;
            run.labels = {window.LabelName->text(), window.LabelNumber->text(), window.LabelFact->text()};
            run.productInfo = window.productInfo;
            run.tolerance = window.colourTolerance;
            run.productPicture = window.ImageParts->Picture().pixel(0, 0) == QColor(10, 120, 200).rgb();
            run.regions = window.scene().RegionCount();
            run.caption = window.windowTitle();
            run.maximized = window.isMaximized();
            if (shown) shown(window);
            EXPECT_TRUE(window.TimerShowWeb->isActive());
            EXPECT_FALSE(window.LabelHelp->isVisible());
            ShowActive(elsewhere);
            window.TimerShowWeb->setInterval(0);
            window.TimerShowWeb->start();
        };
        prompts.modals.push_back([&](QDialog &form) {
            ++run.offers;
            run.offeredOverTheWindow = FormMain && PromptParent() == FormMain;
            // Shown, it would keep the program running once the main window closed.
            elsewhere.hide();
            EXPECT_EQ(form.objectName(), QStringLiteral("FormSample"));
            QTimer::singleShot(0, FormMain, [] { FormMain->close(); });
            return 2;
        });
        prompts.answers.push_back(Answer::No);
        run.code = RunDesk(std::move(start));
        return run;
    }
};

TEST_F(DeskStartTest, StartsOnTheFixtureFolderAndOffersTheLibraryOnce)
{
    MakeDatabase(true);
    MakeStartDocument();
    Touch("temp/temp_polyimage.jpg");
    Touch("temp/sub/keep.png");
    ScriptedPrompts prompts;
    const Run run = RunProgram(prompts);
    EXPECT_EQ(run.code, 0);
    // Every form once, the main window first and the data module among them.
    const QStringList forms = {"FormMain",       "FormWebTemp", "FormProductIE", "DataModule_Manager",
                               "FormSelParts",   "FormHxImage", "FormSample",    "FormSuperLogin",
                               "FormTemple",     "FormLogin",   "FormMatedit",   "FormColor",
                               "FormShadow",     "FormLoadType", "FormEffect",   "FormAbout",
                               "FormLight"};
    EXPECT_EQ(run.created, forms);
    EXPECT_EQ(run.caption, kApplicationTitle);
    EXPECT_TRUE(run.maximized);
    EXPECT_FALSE(QFile::exists(Path("temp/temp_polyimage.jpg")));
    EXPECT_TRUE(QFile::exists(Path("temp/sub/keep.png")));
    EXPECT_EQ(run.regions, 1);
    // The packages are merged once, with the window shown, before the offer.
    EXPECT_EQ(run.merges, QList<int>{0});
    EXPECT_EQ(run.labels, (QStringList{"名称：tile", "编号：T-05", "品牌：shop"}));
    EXPECT_EQ(run.productInfo, QStringLiteral("PartsName=tile&PartsNumber=T-05&SalesName=shop&PartsSpecs=600*600"));
    EXPECT_EQ(run.tolerance, 33);
    EXPECT_TRUE(run.productPicture);
    EXPECT_EQ(run.offers, 1);
    EXPECT_TRUE(run.offeredOverTheWindow);
    // The close question, answered No.
    EXPECT_EQ(prompts.records.back().text, kCloseQuestion);
}

// The laying buttons wait for a region: disabled at start, unless a start
// document was opened, which enables them as every opened scheme does.
TEST_F(DeskStartTest, TheLayingButtonsStartDisabledUnlessAStartDocumentOpened)
{
    MakeDatabase(true);
    for (const bool document : {false, true}) {
        SCOPED_TRACE(document ? "with a start document" : "without a start document");
        if (document) MakeStartDocument();
        ScriptedPrompts prompts;
        bool apply = !document, effect = !document;
        RunProgram(prompts, [&](TFormMain &window) {
            apply = window.BitBtnApply->isEnabled();
            effect = window.SpeedButtonEffect->isEnabled();
            EXPECT_EQ(window.ListBoxPoly->currentRow(), -1);
        });
        EXPECT_EQ(apply, document);
        EXPECT_EQ(effect, document);
    }
}

// The start document is centred in the view of the maximised window, on a
// small screen and a large one.
TEST_F(DeskStartTest, TheStartDocumentIsCentredInTheMaximisedWindow)
{
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)})
        RunOnScreen(screen, "DeskStartTest.StartDocumentOnTheCaseScreen");
}

TEST_F(DeskStartTest, StartDocumentOnTheCaseScreen)
{
    const QSize screen = CaseScreen();
    if (screen.isEmpty()) GTEST_SKIP() << "run by TheStartDocumentIsCentredInTheMaximisedWindow on a screen of its own";
    MakeDatabase(false);
    MakeStartDocument();
    ScriptedPrompts prompts;
    DeskStart start;
    start.splashMilliseconds = 0;
    start.advertBrowser = false;
    bool started = false;
    start.started = [&](TFormMain &window) {
        started = true;
        ASSERT_EQ(window.scene().RegionCount(), 1);
        // The window fills the screen's area.
        const QMargins frame = window.windowHandle()->frameMargins();
        EXPECT_EQ(window.size(), QSize(screen.width() - frame.left() - frame.right(),
                                       screen.height() - frame.top() - frame.bottom()));
        // The picture's centre is the view's, the scroll bars' room left aside.
        const QPoint picture = window.PanelImage->geometry().center();
        const QRect view(0, 0, window.PanelBack->width() - window.ScrollBarY->width(),
                         window.PanelBack->height() - window.ScrollBarX->height());
        EXPECT_LE(std::abs(picture.x() - view.center().x()), 1) << picture.x() << " in " << view.width();
        EXPECT_LE(std::abs(picture.y() - view.center().y()), 1) << picture.y() << " in " << view.height();
        QTimer::singleShot(0, &window, [&window] { window.close(); });
    };
    prompts.answers.push_back(Answer::No);
    EXPECT_EQ(RunDesk(std::move(start)), 0);
    EXPECT_TRUE(started);
}

TEST_F(DeskStartTest, ABadStartDocumentAndAnEmptyCatalogueStillEndInTheOffer)
{
    MakeDatabase(false);
    Touch("start/start.tav", "not a template");
    ScriptedPrompts prompts;
    const Run run = RunProgram(prompts);
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(prompts.Texts().contains(kBadDocument));
    EXPECT_EQ(run.offers, 1);
    EXPECT_EQ(run.labels, (QStringList{"名称：", "编号：", "销售商："}));
    EXPECT_EQ(run.productInfo, kSampleProductInfo);
    EXPECT_EQ(run.tolerance, 10);
    EXPECT_EQ(run.merges, QList<int>{0});
}

// The newest material laid at once, straight after start, comes out as the
// same material picked from the catalogue first: at its own size.
TEST_F(DeskStartTest, TheNewestMaterialIsLaidAtItsOwnSizeAsAPickLaysIt)
{
    MakeDatabase(true, "300*300");
    MakeStartDocument();
    ScriptedPrompts prompts;
    // The catalogue dialog, opened by "选择材料": T-05 picked from its category.
    prompts.modals.push_back([](QDialog &form) {
        auto &picker = static_cast<TFormSelParts &>(form);
        EXPECT_EQ(picker.objectName(), QStringLiteral("FormSelParts"));
        picker.FormShow();
        const auto found = picker.TreeViewParts->findItems(QStringLiteral("m"), Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty()) return 0;
        picker.TreeViewParts->setCurrentItem(found.first());
        if (picker.ListView1->count() != 1) return 0;
        picker.ListView1->setCurrentItem(picker.ListView1->item(0));
        picker.ListView1DblClick();
        return picker.result();
    });
    QStringList sizeAtStart;
    QImage laidAtStart, laidAfterPick;
    const Run run = RunProgram(prompts, [&](TFormMain &window) {
        sizeAtStart = {window.EditPartsWidth->text(), window.EditPartsHeight->text()};
        const RegionPtr wall = window.scene().RegionAt(0);
        const auto lay = [&] {
            QListWidget &list = *window.ListBoxPoly;
            QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.visualItemRect(list.item(0)).center());
            EXPECT_TRUE(window.BitBtnApply->isEnabled());
            QTest::mouseClick(window.BitBtnApply, Qt::LeftButton);
            return wall->texture;
        };
        laidAtStart = lay();
        QTest::mouseClick(window.BitBtnParts, Qt::LeftButton);
        EXPECT_EQ(window.EditPartsWidth->text(), QStringLiteral("300"));
        laidAfterPick = lay();
    });
    EXPECT_EQ(run.productInfo, QStringLiteral("PartsName=tile&PartsNumber=T-05&SalesName=shop&PartsSpecs=300*300"));
    EXPECT_EQ(sizeAtStart, (QStringList{"300", "300"}));
    ASSERT_FALSE(laidAtStart.isNull());
    EXPECT_TRUE(prompts.modals.empty());
    EXPECT_EQ(laidAtStart, laidAfterPick);
}

// Qt's file dialog in the programs shows a file of today with a date, a
// size and a kind in the Chinese of China, and a folder's kind, whatever
// language the machine speaks.
TEST_F(DeskFolderTest, QtsFileDialogSpeaksTheChineseOfChinaWhateverTheMachinesLanguage)
{
    Touch("files/a.txt", "ab");
    QDir().mkpath(Path("files/sub"));
    const auto chinese = [](const QString &path) {
        return QLocale(QLocale::Chinese, QLocale::China).toString(QFileInfo(path).lastModified(), QLocale::ShortFormat);
    };
    const QString today = chinese(Path("files/a.txt"));
    ASSERT_NE(today, QLocale::c().toString(QFileInfo(Path("files/a.txt")).lastModified(), QLocale::ShortFormat));
    for (const char *language : {"C", "en_US.UTF-8"}) {
        SCOPED_TRACE(language);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Only LANG names a language, and no desktop theme brings a dialog of its own.
        for (const char *name : {"LC_ALL", "LC_TIME", "LC_NUMERIC", "LC_MESSAGES", "LANGUAGE", "QT_QPA_PLATFORMTHEME"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("LANG"), QLatin1String(language));
        environment.insert(QStringLiteral("TAV_HOME"), dir.path());
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/file_dialog_probe"),
                    {Path("files"), QStringLiteral("a.txt"), QStringLiteral("sub")});
        ASSERT_TRUE(probe.waitForFinished(-1));
        EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().constData();
        const QStringList shown = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
        EXPECT_EQ(shown, (QStringList{"a.txt", "2 字节", "纯文本文档", today, "sub", "", "文件夹", chinese(Path("files/sub"))}));
    }
}

// The first start from an installation, on a disk too full for the shipped
// data it copies into the user's folder, says so as every later message
// does: under the program's name, with Chinese buttons.
TEST_F(DeskFolderTest, AFirstStartOnAFullDiskSaysSoUnderTheProgramsName)
{
    Touch("prefix/share/tav/.tav-shipped", "");
    Touch("prefix/share/tav/db/product.cdb", QByteArray(40000, 'd'));
    QDir().mkpath(Path("prefix/lib/tav"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("TAV_HOME"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), Path("data"));
    QProcess probe;
    probe.setProcessEnvironment(environment);
    // Files of the program grow to 1000 bytes at most, as on a full disk.
    probe.setChildProcessModifier([] {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = std::min<rlim_t>(1000, limit.rlim_max);
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
    });
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/first_start_probe"),
                {Path("prefix/lib/tav"), kStartTitle});
    ASSERT_TRUE(probe.waitForFinished(-1));
    EXPECT_EQ(probe.exitCode(), 1) << probe.readAllStandardError().constData();
    const QStringList shown = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    EXPECT_EQ(shown, (QStringList{kStartTitle, QStringLiteral("写文件失败。 ") + Path("data/tav/db/product.cdb"),
                                  QStringLiteral("确定")}));
    EXPECT_FALSE(QFileInfo::exists(Path("data/tav/db/product.cdb")));
}

// A file dialog shown again draws its icons from the pictures the first one
// left in Qt's pixmap cache: made anew for each dialog, they would add new
// ones, never asked for again, with every scheme opened or saved.
TEST_F(DeskFolderTest, QtsFileDialogShownAgainDrawsTheIconPicturesOfTheFirst)
{
    QDir().mkpath(Path("files"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TAV_HOME"), dir.path());
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/file_dialog_probe"),
                {QStringLiteral("--icons"), Path("files")});
    ASSERT_TRUE(probe.waitForFinished(-1));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().constData();
    const QStringList dialogs = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(dialogs.size(), 2);
    EXPECT_TRUE(dialogs[0].contains(QStringLiteral("backButton="))) << dialogs[0].toStdString();
    EXPECT_EQ(dialogs[1], dialogs[0]);
}

// Calls of the library's names so far, from a test build loaded from `path`.
int CallCount(const QString &path)
{
    void *library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!library) return -1;
    auto count = reinterpret_cast<int32_t (*)()>(dlsym(library, "TavExtCallCount"));
    return count ? count() : -1;
}

TEST_F(DeskStartTest, AMissingLibraryOrNameEndsTheProgramBeforeAnyWindow)
{
    const QString any = QStringLiteral("TavExtDll.dll函数加载失败");
    struct Case {
        QString missing;  // empty: no library at all
        QStringList messages;
    };
    const std::vector<Case> cases = {
        {"", {"TavExtDll.dll加载失败", any, any, "GetBumpMap函数加载失败", any, "TransformMap函数加载失败", any, any, any,
              any, "GaussBlurCV2函数加载失败"}},
        {"transform", {any}},
        {"GaussBlur", {any}},
        {"GetBumpMap", {"GetBumpMap函数加载失败"}},
        {"atransform", {any}},
        {"TransformMap", {"TransformMap函数加载失败"}},
        {"TransformMesh", {any}},
        {"PsTransPoint", {any}},
        {"TransPoint", {any}},
        {"aTransPoint", {any}},
        {"GaussBlurCV2", {"GaussBlurCV2函数加载失败"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.missing.toStdString());
        // A library once loaded from a path stays loaded: a folder of its own each time.
        QTemporaryDir folder;
        SetProgramFolder(folder.path());
        MakeStartDocument();
        const QString library = folder.path() + "/libTavExtDll.so";
        if (!c.missing.isEmpty()) {
            ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/libTavExtDll_no" + c.missing + ".so",
                                    library));
        }
        ScriptedPrompts prompts;
        DeskStart start;
        start.splashMilliseconds = 0;
        start.advertBrowser = false;
        QStringList created;
        bool started = false;
        start.created = [&](const QString &name) { created << name; };
        start.started = [&](TFormMain &) { started = true; };
        EXPECT_EQ(RunDesk(std::move(start)), 1);
        EXPECT_EQ(prompts.Texts(), c.messages);
        EXPECT_EQ(created, QStringList{"FormMain"});
        EXPECT_FALSE(started);
        if (!c.missing.isEmpty()) {
            EXPECT_EQ(CallCount(library), 0);
        }
        UnbindImagingLibrary();
        SetProgramFolder(dir.path());
    }
}

// A product database the start cannot open, or amend as it makes its forms,
// ends the program before its window shows, told once in the program's
// words by the start's exception display; the path and the database's own
// words go to the error output.
TEST_F(DeskStartTest, AProductDatabaseTheStartCannotUseEndsTheProgramInItsOwnWords)
{
    const QString database = Path("db/product.cdb");
    for (const tav::testing::ProductDatabaseStartFault &fault : tav::testing::ProductDatabaseStartFaults()) {
        SCOPED_TRACE(fault.name);
        QFile::remove(database);
        const std::shared_ptr<void> kept = fault.make(database);
        ScriptedPrompts prompts;
        const tav::testing::StartRun run = tav::testing::RunStartToItsEnd(DeskStart{}, RunDesk);
        tav::testing::ExpectEndedInTheProgramsWords(run, prompts, fault, database);
        // Only the forms before the database's, and those of the database that came before the fault.
        EXPECT_FALSE(run.created.contains(QStringLiteral("FormShadow"))) << run.created.join(' ').toStdString();
    }
}

using DeskWindowMadeAgainTest = DeskWindowTest;

// The toolkit makes the window again when the advert page first draws into
// it, and the new window is not maximised: the window is maximised again.
TEST_F(DeskWindowMadeAgainTest, AMaximisedWindowStaysMaximised)
{
    window->showMaximized();
    ASSERT_TRUE(WaitFor([&] { return window->windowHandle()->windowStates() & Qt::WindowMaximized; }));
    QEvent madeAgain(QEvent::WinIdChange);
    QCoreApplication::sendEvent(window.get(), &madeAgain);
    window->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(WaitFor([&] { return window->isMaximized(); }));
    // A window the person made smaller stays so.
    window->setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isMaximized());
}

class DeskCloseTest : public DeskWindowTest {
protected:
    void AddWall() { Add(Box(QStringLiteral("墙面"), kPlainRegion, QRect(10, 10, 50, 40))); }
};

TEST_F(DeskCloseTest, AnEmptySceneClosesWithoutAQuestion)
{
    ScriptedPrompts prompts;
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(prompts.records.empty());
}

TEST_F(DeskCloseTest, YesClosesOnlyOnceTheSchemeIsWritten)
{
    AddWall();
    UsePhoto(QSize(200, 150));
    ScriptedPrompts prompts;
    // Yes, then the save dialog cancelled: the window stays.
    prompts.answers = {Answer::Yes};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    // Cancel keeps it too.
    prompts.answers = {Answer::Cancel};
    EXPECT_FALSE(window->close());
    // Yes and a file: written, then closed.
    prompts.answers = {Answer::Yes};
    prompts.files = {Path("tav/room.tav")};
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(QFileInfo(Path("tav/room.tav")).size() > 0);
    const QStringList questions = [&] {
        QStringList texts;
        for (const auto &r : prompts.records)
            if (r.kind == "ask") texts << r.text + "|" + r.caption;
        return texts;
    }();
    EXPECT_EQ(questions, QStringList(3, kCloseQuestion + "|" + kPromptCaption));
}

TEST_F(DeskCloseTest, ExitAsksFirstAndThenTheSaveQuestion)
{
    AddWall();
    ScriptedPrompts prompts;
    prompts.answers = {Answer::No};
    window->N2Click();
    EXPECT_TRUE(window->isVisible());
    prompts.answers = {Answer::Yes, Answer::No};
    window->N2Click();
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(prompts.records.size(), 3u);
    EXPECT_EQ(prompts.records[1].text, kExitQuestion);
    EXPECT_EQ(prompts.records[2].text, kCloseQuestion);
}

TEST_F(DeskCloseTest, HandOverWritesTheTemporaryDocumentAndStartsTheToolOnce)
{
    const QString document = Path("temp/temp.tav");
    {
        ScriptedPrompts prompts;
        RecordingLauncher launcher;
        window->NEditPolyClick();
        EXPECT_EQ(prompts.Texts(), QStringList{kToolMissing});
        EXPECT_TRUE(launcher.starts.empty());
        EXPECT_FALSE(QFile::exists(document));
    }
    Touch("tavforge", "#!/bin/sh\n");
    QFile(Path("tavforge")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ScriptedPrompts prompts;
    RecordingLauncher launcher;
    // Even an empty scene is handed over.
    window->NEditPolyClick();
    EXPECT_TRUE(prompts.records.empty());
    EXPECT_GT(QFileInfo(document).size(), 0);
    ASSERT_EQ(launcher.starts.size(), 1u);
    EXPECT_EQ(QFileInfo(launcher.starts[0].path).fileName(), QStringLiteral("tavforge"));
    EXPECT_EQ(launcher.starts[0].arguments, QStringList{document});
    // The caption stays.
    EXPECT_EQ(window->windowTitle(), kApplicationTitle);
}

TEST_F(DeskCloseTest, VideoButtonOpensTheTutorialPage)
{
    QStringList opened;
    SetUrlOpener([&](const QString &url) { opened << url; });
    window->SpeedButtonVedio->click();
    SetUrlOpener({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith("/demo/tavdeskpro.htm"));
}

}  // namespace
}  // namespace tav::desk::testing

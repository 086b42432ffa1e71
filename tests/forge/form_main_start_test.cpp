// Start and end of the authoring window: the start document, the timer, the
// temporary folder, the library check, the close question and the settings file.
#include "forge_window_fixture.h"

#include "catalog/data_module.h"
#include "catalog/product_schema.h"
#include "catalog/web_browser.h"
#include "catalog/web_service.h"
#include "forge/forge_program.h"
#include "render/form_about.h"
#include "render/picture_image.h"
#include "scene/registry_helpers.h"
#include "platform/shell_open.h"
#include "platform/prompts.h"
#include "support/local_http_server.h"
#include "support/product_database_faults.h"
#include "support/prompt_placement.h"
#include "support/screen_case.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTcpServer>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QUrl>
#include <QWindow>

namespace tav::testing {
namespace {

using StartTest = ForgeFolderTest;

// The program run to its end, without splash or advert, recording the forms
// it created and whether its window started.
struct FailedStart {
    int code = 0;
    QStringList created;
    bool started = false;
};

FailedStart RunToAFailedStart(const std::shared_ptr<NeighbourLog> &log)
{
    FailedStart run;
    ForgeStart start;
    start.splashMilliseconds = 0;
    start.advertBrowser = false;
    start.neighbours = std::make_unique<RecordingNeighbours>(log);
    start.created = [&run](const QString &name) { run.created << name; };
    start.started = [&run](TFormMain &) { run.started = true; };
    run.code = RunForge(std::move(start));
    return run;
}

TEST_F(StartTest, StartDocumentFollowsTheCommandLine)
{
    Touch("My Rooms/a.TAV");
    Touch("models/m.c2d");
    Touch("start/start.tav");
    Touch("notes.txt");
    struct Case {
        QStringList arguments;
        QString call;  // empty: nothing opened
        bool timer;
    };
    const Case cases[] = {
        {{Path("My"), "Rooms/a.TAV"}, "load " + Path("My Rooms/a.TAV"), false},
        {{Path("models/m.c2d")}, "model " + Path("models/m.c2d"), false},
        {{}, "load " + Path("start/start.tav"), true},
        {{Path("notes.txt")}, "", false},
        // Named on the command line: the reader says why it does not open.
        {{Path("absent.tav")}, "load " + Path("absent.tav"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join('|').toStdString());
        log->calls.clear();
        auto window = NewWindow(c.arguments);
        ASSERT_TRUE(window->LibraryBound());
        ShowStarted(*window);
        EXPECT_EQ(log->calls, c.call.isEmpty() ? QStringList{} : QStringList{c.call});
        EXPECT_EQ(window->LabelHelp->text(), c.call.isEmpty() ? kHintStart : kHintDocument);
        EXPECT_EQ(window->TimerShowWeb->isActive(), c.timer);
        EXPECT_EQ(window->zoom, 1.0f);
    }
}

TEST_F(StartTest, RelativeDocumentPathIsTakenFromWhereTheProgramStarted)
{
    QDir().mkpath(Path("db"));
    CreateProductDatabase(Path("db/product.cdb"));
    ScriptedPrompts prompts;
    // Started from a folder of its own, apart from the program folder.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    QDir(elsewhere.path()).mkpath("rooms");
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    ForgeStart start;
    start.splashMilliseconds = 0;
    start.advertBrowser = false;
    start.arguments = QStringList{"rooms/My", "room.tav"};
    start.neighbours = std::make_unique<RecordingNeighbours>(log);
    start.started = [](TFormMain &window) { QTimer::singleShot(0, &window, [&window] { window.close(); }); };
    EXPECT_EQ(RunForge(std::move(start)), 0);
    QDir::setCurrent(cwd);
    EXPECT_EQ(log->calls.value(0), "load " + QDir(elsewhere.path()).absoluteFilePath("rooms/My room.tav"))
        << prompts.Texts().join("|").toStdString();
}

TEST_F(StartTest, WithoutArgumentsOrStartDocumentTheLibraryOpensOnceAfterASecond)
{
    auto window = NewWindow();
    ShowStarted(*window);
    EXPECT_TRUE(log->calls.isEmpty());
    EXPECT_EQ(window->LabelHelp->text(), kHintStart);
    ASSERT_TRUE(window->TimerShowWeb->isActive());
    EXPECT_EQ(window->TimerShowWeb->interval(), 1000);
    EXPECT_TRUE(window->TimerShowWeb->isSingleShot());
    // Where the focus follows the pointer, another window may be the active
    // one when the offer comes: the library still stands over the main window.
    QWidget elsewhere;
    ShowActive(elsewhere);
    window->TimerShowWeb->setInterval(0);
    window->TimerShowWeb->start();
    WaitFor([&] { return !log->calls.isEmpty(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(log->calls, QStringList{"library"});
    EXPECT_EQ(log->libraryOver, window.get());
    EXPECT_FALSE(window->TimerShowWeb->isActive());
}

// Messages that stand for a second and a half, running the program's events
// meanwhile as a message box's own loop does, and note any message that comes
// up while one stands.
class HeldMessages : public ScriptedPrompts {
public:
    void Message(const QString &text, const QString &caption, Icon icon) override
    {
        if (standing) over << text;
        ScriptedPrompts::Message(text, caption, icon);
        standing = true;
        QEventLoop loop;
        QTimer::singleShot(1500, &loop, &QEventLoop::quit);
        loop.exec();
        standing = false;
    }
    bool standing = false;
    QStringList over;
};

// The library is offered once the start is complete: not while the start
// document's message stands (the window's own links answer the offer with
// their message, as no library form is made here).
TEST_F(StartTest, TheLibraryIsOfferedOnlyOnceTheStartDocumentsMessageIsClosed)
{
    Touch("start/start.tav", "not a template");
    HeldMessages prompts;
    TFormMain::Options options;
    options.advertBrowser = false;
    TFormMain window(options);
    ShowStarted(window);
    WaitFor([&] { return prompts.Texts().size() == 2; });
    EXPECT_TRUE(prompts.over.isEmpty()) << prompts.over.join('|').toStdString();
    EXPECT_EQ(prompts.Texts(), (QStringList{QStringLiteral("文件格式不正确"), QStringLiteral("模板库窗口尚未建立。")}));
    // A refused start document leaves the starting hint.
    EXPECT_EQ(window.LabelHelp->text(), kHintStart);
}

// The program's window opens within the screen, its bottom bar with the zoom
// box on it, at its own size where the screen has room for it.
TEST_F(StartTest, TheWindowOpensWithinTheScreen)
{
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) RunOnScreen(screen, "StartTest.OnTheCaseScreen");
}

TEST_F(StartTest, OnTheCaseScreen)
{
    const QSize screen = CaseScreen();
    if (screen.isEmpty()) GTEST_SKIP() << "run by TheWindowOpensWithinTheScreen on a screen of its own";
    MakeNewestMaterialDatabase(QStringLiteral("T-05"));
    ScriptedPrompts prompts;
    ForgeStart start;
    start.splashMilliseconds = 0;
    start.advertBrowser = false;
    start.neighbours = std::make_unique<RecordingNeighbours>(log);
    bool started = false;
    start.started = [&](TFormMain &window) {
        started = true;
        const QRect area = window.screen()->availableGeometry();
        EXPECT_EQ(area.size(), screen);
        EXPECT_TRUE(area.contains(window.frameGeometry())) << window.frameGeometry().height();
        const QRect zoomBox(window.EditScaleZoom->mapToGlobal(QPoint()), window.EditScaleZoom->size());
        EXPECT_TRUE(area.contains(zoomBox)) << zoomBox.bottom();
        const QMargins frame = window.windowHandle()->frameMargins();
        EXPECT_EQ(window.size(), QSize(1366, 768).boundedTo(QSize(area.width() - frame.left() - frame.right(),
                                                                  area.height() - frame.top() - frame.bottom())));
        QTimer::singleShot(0, &window, [&window] { window.close(); });
    };
    EXPECT_EQ(RunForge(std::move(start)), 0);
    EXPECT_TRUE(started);
}

TEST_F(StartTest, CreationEmptiesTheTemporaryFolderButSparesTheHandedOverDocument)
{
    Touch("temp/temp.tav");
    Touch("temp/temp_polyimage.jpg");
    Touch("temp/sub/keep.png");
    {
        auto window = NewWindow({Path("temp/temp.tav")});
        EXPECT_TRUE(QFile::exists(Path("temp/temp.tav")));
        EXPECT_FALSE(QFile::exists(Path("temp/temp_polyimage.jpg")));
        ShowStarted(*window);
        EXPECT_EQ(log->calls, QStringList{"load " + Path("temp/temp.tav")});
    }
    // Destroying the window empties the folder of every file.
    EXPECT_FALSE(QFile::exists(Path("temp/temp.tav")));
    EXPECT_TRUE(QFile::exists(Path("temp/sub/keep.png")));
}

TEST_F(StartTest, ProgramCreatesItsFormsInOrderAndShowsTheNewestMaterial)
{
    MakeNewestMaterialDatabase(QStringLiteral("T-05"));
    Touch("product/maps/T-05.h2d");
    QImage tile(16, 16, QImage::Format_RGB32);
    tile.fill(QColor(10, 120, 200));
    log->pattern = tile;
    log->patternTolerance = 33;

    ForgeStart start;
    start.splashMilliseconds = 0;
    start.advertBrowser = false;
    start.neighbours = std::make_unique<RecordingNeighbours>(log);
    QStringList created;
    start.created = [&](const QString &name) { created << name; };
    bool started = false;
    start.started = [&](TFormMain &window) {
        started = true;
        EXPECT_TRUE(window.isVisible());
        // Started once the steps waiting for the window's first paint are
        // done, the newest material's picture among them.
        EXPECT_EQ(log->calls, QStringList{"pattern " + Path("product/maps/T-05.h2d")});
        EXPECT_EQ(window.ImageParts->Picture(), tile);
        EXPECT_EQ(window.productTolerance, 33);
        EXPECT_TRUE(window.TimerShowWeb->isActive());
        QTimer::singleShot(0, &window, [&window] { window.close(); });
    };
    EXPECT_EQ(RunForge(std::move(start)), 0);
    EXPECT_TRUE(started);
    EXPECT_EQ(created, kForgeFormOrder);
    EXPECT_EQ(log->calls, QStringList{"pattern " + Path("product/maps/T-05.h2d")});
}

TEST_F(StartTest, SplashIsPaintedDuringItsSecondAndQtSpeaksChinese)
{
    MakeNewestMaterialDatabase(QStringLiteral("T-05"));
    ForgeStart start;
    start.splashMilliseconds = 400;
    start.advertBrowser = false;
    start.neighbours = std::make_unique<RecordingNeighbours>(log);
    // Looks at the splash while it stands: the program runs its events
    // during the second (the window system shows and paints a window only
    // through them), and the picture has been painted.
    bool splashSeen = false;
    QTimer::singleShot(150, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() != QLatin1String("FormAbout") || !top->isVisible()) continue;
            // Painting the splash again gives its picture, not black, and
            // it names the template tool.
            const QImage shown = top->grab().toImage().convertToFormat(QImage::Format_RGB32);
            splashSeen = shown == AboutPicture(QStringLiteral("映川家居雅筑2013-模板工具 专业版"));
        }
    });
    QStringList buttons;
    start.started = [&](TFormMain &window) {
        QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        for (const QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
            buttons << box.button(b)->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
        QTimer::singleShot(0, &window, [&window] { window.close(); });
    };
    ScriptedPrompts prompts;
    EXPECT_EQ(RunForge(std::move(start)), 0);
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join("|").toStdString();
    EXPECT_TRUE(splashSeen);
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("取消")}));
    // The rest of the tests see Qt's own texts again.
    if (auto *translator = QCoreApplication::instance()->findChild<QTranslator *>(QStringLiteral("QtChineseTranslation"))) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

TEST_F(StartTest, LibraryFailuresEndTheProgramWithoutOpeningAnything)
{
    Touch("start/start.tav");
    const QString any = QStringLiteral("TavExtDll.dll函数加载失败");
    struct Case {
        QString variant;
        QStringList messages;
    };
    const Case cases[] = {
        {"", {"TavExtDll.dll加载失败", any, "TransformMap函数加载失败", any, any, any, any, any, any,
              "GetBumpMap函数加载失败", "ScaleMapCV函数加载失败", "FillBitmapByMask函数加载失败",
              "GaussBlurCV2函数加载失败"}},
        // After the missing library: a library once loaded from a path stays loaded.
        {"libTavExtDll_noGetBumpMap.so", {"GetBumpMap函数加载失败"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variant.toStdString());
        UseLibrary(c.variant);
        log->calls.clear();
        ScriptedPrompts prompts;
        const FailedStart run = RunToAFailedStart(log);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(prompts.Texts(), c.messages);
        EXPECT_FALSE(run.started);
        EXPECT_EQ(run.created, QStringList{"FormMain"});
        EXPECT_TRUE(log->calls.isEmpty());
    }
}

TEST_F(StartTest, AProgramFolderThatCannotBeUsedEndsTheProgramAtOnce)
{
    SetProgramFolder(Path("gone"));
    ScriptedPrompts prompts;
    const FailedStart run = RunToAFailedStart(log);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("程序文件夹不能使用：") + Path("gone")});
    EXPECT_FALSE(run.started);
    EXPECT_TRUE(run.created.isEmpty());
    EXPECT_TRUE(log->calls.isEmpty());
}

// A product database the start cannot open, or amend as it makes its forms,
// ends the program before its window shows, told once in the program's
// words by the start's exception display; the path and the database's own
// words go to the error output.
TEST_F(StartTest, AProductDatabaseTheStartCannotUseEndsTheProgramInItsOwnWords)
{
    const QString database = Path("db/product.cdb");
    const QStringList madeBefore = kForgeFormOrder.mid(0, kForgeFormOrder.indexOf("DataModule_Manager"));
    for (const ProductDatabaseStartFault &fault : ProductDatabaseStartFaults()) {
        SCOPED_TRACE(fault.name);
        QFile::remove(database);
        const std::shared_ptr<void> kept = fault.make(database);
        log->calls.clear();
        ScriptedPrompts prompts;
        ForgeStart start;
        start.neighbours = std::make_unique<RecordingNeighbours>(log);
        const StartRun run = RunStartToItsEnd(std::move(start), RunForge);
        ExpectEndedInTheProgramsWords(run, prompts, fault, database);
        // Only the forms before the database's, and those of the database that came before the fault.
        EXPECT_TRUE(madeBefore.size() <= run.created.size() && run.created.size() < kForgeFormOrder.size() &&
                    run.created == kForgeFormOrder.mid(0, run.created.size()))
            << run.created.join(' ').toStdString();
        EXPECT_TRUE(log->calls.isEmpty());
    }
}

class CloseTest : public OpenWindowTest {
protected:
    void AddRegion() { OpenWindowTest::AddRegion(QStringLiteral("墙面")); }
    QByteArray Settings() const
    {
        QFile file(dir.path() + "/tavdesk.ini");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
};

TEST_F(CloseTest, EmptySceneClosesWithoutQuestionOrSettings)
{
    window->OutlineColorChanged = true;
    ScriptedPrompts prompts;
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(prompts.records.empty());
    EXPECT_EQ(Settings(), QByteArray("<none>"));
}

TEST_F(CloseTest, CancelKeepsTheWindowAndWritesTheSettingsEachTime)
{
    AddRegion();
    window->OutlineColor = 0x0000FF;
    window->OutlineColorChanged = true;
    ScriptedPrompts prompts;
    prompts.answers = {Answer::Cancel, Answer::Cancel};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].text, kCloseQuestion);
    EXPECT_EQ(prompts.records[0].caption, kPromptCaption);
    EXPECT_EQ(Settings(), QByteArray("ServerIP=\r\nLineColor=clRed"));
    QFile::remove(dir.path() + "/tavdesk.ini");
    EXPECT_FALSE(window->close());
    EXPECT_EQ(Settings(), QByteArray("ServerIP=\r\nLineColor=clRed"));
}

TEST_F(CloseTest, YesClosesOnlyWhenTheDocumentWasWritten)
{
    struct Case {
        const char *name;
        QStringList files;  // answers of the save dialog
        bool saveSucceeds;
        bool closes;
    };
    const Case cases[] = {
        {"dialog cancelled", {""}, true, false},
        {"write failed", {Path("room.tav")}, false, false},
        {"written", {Path("room.tav")}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window = NewWindow();
        window->show();
        AddRegion();
        log->calls.clear();
        log->saveSucceeds = c.saveSucceeds;
        ScriptedPrompts prompts;
        prompts.answers = {Answer::Yes};
        prompts.files = {c.files.begin(), c.files.end()};
        EXPECT_EQ(window->close(), c.closes);
        EXPECT_EQ(Settings(), QByteArray("<none>"));
    }
    EXPECT_EQ(log->calls, QStringList{"save " + Path("room.tav")});
}

TEST_F(CloseTest, NoClosesWithoutSaving)
{
    AddRegion();
    ScriptedPrompts prompts;
    prompts.answers = {Answer::No};
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(log->calls.isEmpty());
}

TEST_F(CloseTest, HelpMenuOpensTheAboutBoxAndTheServicePages)
{
    QStringList opened;
    SetUrlOpener([&](const QString &url) { opened << url; });
    ScriptedPrompts prompts;
    for (const char *caption : {"关于软件", "棠溪网", "溪友论坛", "视频教学"}) window->NAboutClick(QString::fromUtf8(caption));
    SetUrlOpener({});
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].kind, QStringLiteral("modal"));
    EXPECT_EQ(prompts.records[0].caption, QStringLiteral("关于软件"));
    ASSERT_EQ(opened.size(), 3);
    EXPECT_FALSE(opened[0].endsWith('/'));
    EXPECT_EQ(opened[1], opened[0] + "/bbs5");
    EXPECT_EQ(opened[2], opened[0] + "/demo/tavdeskhome.htm");
}

// Each build's window as it is made: the program's title (which the about
// box shows) and registry key, and which tool buttons and tabs it shows; the
// window's own caption stays the template tool's.
TEST_F(StartTest, EachBuildHasItsTitleKeyButtonsAndTabs)
{
    struct Restore {
        QString name = QCoreApplication::applicationName();
        QString key = ProgramRegistryKey();
        ~Restore()
        {
            QCoreApplication::setApplicationName(name);
            SetProgramRegistryKey(key);
        }
    } restore;
    struct Case {
        bool curtain;
        QString title, key;
    };
    const Case cases[] = {
        {false, QStringLiteral("映川家居雅筑2013-模板工具 专业版"), QStringLiteral("SOFTWARE\\VELD\\TAVLINE\\1.0")},
        {true, QStringLiteral("映川窗帘展示设计软件 D2013"), QStringLiteral("SOFTWARE\\VELD\\CURTAIN\\1.0")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.curtain ? "curtain build" : "the build without curtains");
        TFormMain::Options options;
        options.advertBrowser = false;
        options.curtainBuild = c.curtain;
        TFormMain window(options, std::make_unique<RecordingNeighbours>(log));
        window.show();
        window.TimerShowWeb->stop();
        QApplication::processEvents();
        EXPECT_EQ(QCoreApplication::applicationName(), c.title);
        EXPECT_EQ(ProgramRegistryKey(), c.key);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("家居雅筑2013-模板工具 专业版"));
        EXPECT_EQ(window.ToolButtonMatedit->isVisible(), !c.curtain);
        EXPECT_TRUE(window.ToolButtonMaptool->isVisible());
        EXPECT_EQ(window.ToolButtonCurtain->isVisible(), c.curtain);
        QTabWidget &tabs = *window.PageControlRight;
        EXPECT_EQ(tabs.isTabVisible(tabs.indexOf(window.TabSheetCurtain)), c.curtain);
        EXPECT_TRUE(tabs.isTabVisible(tabs.indexOf(window.TabSheetModel)));

        ScriptedPrompts prompts;
        QImage about;
        prompts.modals = {[&](QDialog &form) {
            if (auto *box = qobject_cast<TFormAbout *>(&form)) about = box->Image->Picture();
            return 0;
        }};
        window.NAboutClick(QStringLiteral("关于软件"));
        EXPECT_EQ(about, AboutPicture(c.title));
    }
}

// "关于软件" opens centred over the window, wherever the window stands on the
// screen, at the same place every time.
TEST_F(StartTest, TheAboutBoxOpensCentredOverTheWindow)
{
    TFormMain::Options options;
    options.advertBrowser = false;
    TFormMain window(options, std::make_unique<RecordingNeighbours>(log));
    ShowStarted(window);
    window.TimerShowWeb->stop();
    window.setGeometry(0, 0, 700, 560);
    ShowActive(window);
    ASSERT_NE(window.geometry().center(), window.screen()->availableGeometry().center());
    std::vector<QRect> places;
    for (int showing = 0; showing < 2; ++showing) {
        QPoint offset(-1000, -1000);
        CloseWhenShown closer(&window, [&](QWidget &about) {
            EXPECT_EQ(about.objectName(), QStringLiteral("FormAbout"));
            offset = OffsetFromCentre(about, window);
            places.push_back(about.geometry());
        });
        window.NAbout->trigger();
        EXPECT_LE(offset.manhattanLength(), 1) << offset.x() << "," << offset.y();
    }
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0], places[1]);
}

TEST_F(StartTest, AFailedAdvertPageIsReplacedOnceByTheLocalPage)
{
    // A port that was free a moment ago: nothing answers there.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    SetWebServiceAddress(QStringLiteral("http://127.0.0.1:%1").arg(port));
    Touch("say/ssno.htm");

    TFormMain::Options options;
    TFormMain window(options, std::make_unique<RecordingNeighbours>(log));
    ASSERT_NE(window.CppWebBrowserAd, nullptr);
    EXPECT_EQ(window.advertPage, QStringLiteral("http://127.0.0.1:%1/tavline/ss.asp").arg(port));
    // The pages the banner completes, in order. The test waits for the
    // local page's completion itself: the address shown and the engine's
    // loading flag change at moments of their own, which a busy machine
    // can set apart.
    QStringList completed;
    QObject::connect(window.CppWebBrowserAd, &TCppWebBrowser::NavigateComplete2, &window,
                     [&completed](const QUrl &url) { completed << url.toString(); });
    window.show();
    const QString local = QUrl::fromLocalFile(Path("say/ssno.htm")).toString();
    WaitFor([&] { return completed.contains(local); });
    EXPECT_EQ(completed, (QStringList{window.advertPage, local}));
    EXPECT_EQ(window.CppWebBrowserAd->Tag, 0);
    EXPECT_FALSE(window.CppWebBrowserAd->LastNavigationFailed());
    SetWebServiceAddress(QString());
}

}  // namespace
}  // namespace tav::testing

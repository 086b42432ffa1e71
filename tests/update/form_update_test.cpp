// The updater's pass with a stand-in page and packages served on 127.0.0.1:
// whatever way a run ends, tavdesk starts once; hostile lists, packages and
// services change nothing they should not.
#include "catalog/web_service.h"
#include "platform/errors.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "scene/registry_helpers.h"
#include "support/local_http_server.h"
#include "update/form_update.h"
#include "update/update_list.h"
#include "update/update_start.h"
#include "update_support.h"

#include "catalog/http_transfer.h"

#include <QApplication>
#include <QDirIterator>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>
#include <QTranslator>
#include <algorithm>

namespace tav::testing {
namespace {

class FormUpdateTest : public UpdateFolderTest {
protected:
    void SetUp() override
    {
        UpdateFolderTest::SetUp();
        SetWebServiceAddress(server.Address());
        form.SetPage(&page);
        form.ProgramEnd = [this] { ++ends; };
    }
    void TearDown() override
    {
        SetWebServiceAddress(QString());
        UpdateFolderTest::TearDown();
    }
    // Runs a pass to its end, or until `stop` holds for a pass that waits.
    void Run(const std::function<bool()> &stop = {})
    {
        RunGuarded([this] { form.FormCreate(); });
        RunGuarded([this] { form.FormShow(); });
        while (!form.Ended() && !(stop && stop())) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QString Item(const char *pack, const char *version, const char *path = "\\") const
    {
        return QStringLiteral("pack=") + server.Url(QString::fromUtf8(pack)) + QStringLiteral("&path=") +
               QLatin1String(path) + QStringLiteral("&memo=第一包&version=") + QLatin1String(version);
    }
    int Count(const QByteArray &path) const
    {
        return int(std::count_if(server.requests.begin(), server.requests.end(),
                                 [&](const RecordedRequest &r) { return r.path == path; }));
    }
    // A body sent `chunk` bytes every `ms` milliseconds.
    static HttpReply Trickle(qsizetype length, int chunk, int ms)
    {
        HttpReply reply = HttpReply::Bytes(QByteArray(length, 'z'));
        reply.pace = HttpReply::Pace::Trickle;
        reply.chunkBytes = chunk;
        reply.chunkMilliseconds = ms;
        return reply;
    }
    void SetUpdate(const RegValue &value)
    {
        RegistryStore::Default().Set(kHKeyLocalMachine, kUpdateRegistryKey, kUpdateValueName, value);
    }
    std::optional<RegValue> Update() const
    {
        return RegistryStore::Default().Get(kHKeyLocalMachine, kUpdateRegistryKey, kUpdateValueName);
    }

    LocalHttpServer server;
    ScriptedPrompts prompts;
    TFormUpdate form;
    FakePage page{form};
    int ends = 0;
};

TEST_F(FormUpdateTest, OnePackageUnpacksRecordsItsVersionAndStartsTavdesk)
{
    server.SetBytes("/pkg/update3.zip", MakeZip({{"updatedb/update3.cdb", "package three", {}}}));
    page.list = Item("/pkg/update3.zip", "3");
    Run();
    EXPECT_EQ(page.posts, QStringList{UpdateUrl() + QStringLiteral(" version=0")});
    EXPECT_EQ(Read("updatedb/update3.cdb"), "package three");
    EXPECT_EQ(form.Memo1->toPlainText(), QStringLiteral("第一包"));
    ASSERT_TRUE(Update());
    EXPECT_EQ(Update()->type, RegType::String);
    EXPECT_EQ(Update()->text, QStringLiteral("3"));
    EXPECT_EQ(TavdeskStarts(), 1);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

TEST_F(FormUpdateTest, AnIntegerVersionStaysAnInteger)
{
    RegValue stored;
    stored.type = RegType::Integer;
    stored.integer = 2;
    SetUpdate(stored);
    server.SetBytes("/pkg/p.zip", MakeZip({{"a.txt", "a", {}}}));
    page.list = Item("/pkg/p.zip", "5");
    Run();
    EXPECT_EQ(page.posts.value(0), UpdateUrl() + QStringLiteral(" version=2"));
    ASSERT_TRUE(Update());
    EXPECT_EQ(Update()->type, RegType::Integer);
    EXPECT_EQ(Update()->integer, 5);
    EXPECT_EQ(TavdeskStarts(), 1);
}

TEST_F(FormUpdateTest, AFailingSecondPackageStopsThePass)
{
    server.SetBytes("/pkg/one.zip", MakeZip({{"one.txt", "first", {}}}));
    server.SetBytes("/pkg/two.zip", "no archive at all");
    server.SetBytes("/pkg/three.zip", MakeZip({{"three.txt", "third", {}}}));
    page.list = Item("/pkg/one.zip", "1") + "!" + Item("/pkg/two.zip", "2") + "!" + Item("/pkg/three.zip", "3");
    Run();
    EXPECT_EQ(Read("one.txt"), "first");
    EXPECT_EQ(Count("/pkg/two.zip"), 1);
    EXPECT_EQ(Count("/pkg/three.zip"), 0);
    EXPECT_FALSE(Update());
    EXPECT_EQ(TavdeskStarts(), 1);
    EXPECT_EQ(ends, 1);
}

// True while the file is mapped into this process.
bool Mapped(const QString &path)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QFile::encodeName(path));
}

// An unzip library whose UnZipFile throws: the person is told, the library
// is unloaded, and the pass ends there as after a failed unpack.
TEST_F(FormUpdateTest, AThrowingUnzipIsToldAndEndsThePass)
{
    ASSERT_TRUE(QFile::remove(Path("libReadZip.so")));
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/libThrowingReadZip.so"),
                            Path("libReadZip.so")));
    server.SetBytes("/pkg/one.zip", MakeZip({{"one.txt", "first", {}}}));
    server.SetBytes("/pkg/two.zip", MakeZip({{"two.txt", "second", {}}}));
    page.list = Item("/pkg/one.zip", "1") + "!" + Item("/pkg/two.zip", "2");
    Run();
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("ReadZip.dll函数调用失败。")});
    EXPECT_FALSE(Mapped(Path("libReadZip.so")));
    EXPECT_FALSE(QFile::exists(Path("one.txt")));
    EXPECT_EQ(Count("/pkg/two.zip"), 0);
    EXPECT_FALSE(Update());
    EXPECT_EQ(TavdeskStarts(), 1);
    EXPECT_EQ(ends, 1);
}

TEST_F(FormUpdateTest, EveryOtherEndStartsTavdeskOnce)
{
    server.SetBytes("/pkg/p.zip", MakeZip({{"a.txt", "a", {}}}));
    const struct {
        const char *what;
        QString location;
        QString list;
        bool answered;
    } cases[] = {
        {"empty list", {}, {}, true},
        {"another page", server.Url("/elsewhere.asp"), Item("/pkg/p.zip", "1"), true},
        {"no list function", {}, Item("/pkg/p.zip", "1"), false},
        {"404 package", {}, Item("/pkg/gone.zip", "1"), true},
        {"path outside", {}, Item("/pkg/p.zip", "1", "\\..\\"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TFormUpdate pass;
        FakePage fake(pass);
        int passEnds = 0;
        pass.SetPage(&fake);
        pass.ProgramEnd = [&] { ++passEnds; };
        fake.location = c.location;
        fake.list = c.list;
        fake.answered = c.answered;
        const size_t before = launcher.starts.size();
        RunGuarded([&] { pass.FormCreate(); });
        RunGuarded([&] { pass.FormShow(); });
        EXPECT_TRUE(WaitFor([&] { return pass.Ended(); }));
        EXPECT_EQ(launcher.starts.size() - before, 1u);
        EXPECT_EQ(passEnds, 1);
        // The window shows only for a list with packages.
        if (c.list.isEmpty()) {
            EXPECT_TRUE(pass.isMinimized());
        }
    }
    EXPECT_FALSE(Update());
    EXPECT_FALSE(QFile::exists(Path("a.txt")));
    // A list that is no hex text ends the run too.
    TFormUpdate pass;
    class Garbled : public FakePage {
    public:
        using FakePage::FakePage;
        void CallListFunction(const std::function<void(bool, const QString &)> &done) override { done(true, "X1"); }
    } garbled(pass);
    pass.SetPage(&garbled);
    pass.ProgramEnd = [] {};
    RunGuarded([&] { pass.FormCreate(); });
    EXPECT_TRUE(WaitFor([&] { return pass.Ended(); }));
    EXPECT_EQ(TavdeskStarts(), 6);
}

TEST_F(FormUpdateTest, AVersionThatIsNoNumberShowsTheConversionErrorAndWaits)
{
    RegValue stored;
    stored.text = QStringLiteral("v2");
    SetUpdate(stored);
    Run([&] { return !prompts.records.empty(); });
    // What is due after the message is run too: the pass still waits.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.Ended());
    EXPECT_EQ(prompts.records.size(), 1u);
    EXPECT_TRUE(prompts.records.at(0).text.contains(QStringLiteral("'v2' is not a valid integer value")));
    EXPECT_TRUE(page.posts.isEmpty());
    EXPECT_EQ(TavdeskStarts(), 0);
    EXPECT_TRUE(form.isMinimized());
    // Closing it asks; No ends the run with tavdesk.
    prompts.answers.push_back(Answer::No);
    EXPECT_TRUE(form.close());
    EXPECT_EQ(TavdeskStarts(), 1);
}

// After the last package, a version the settings store does not take (a
// full disk, the store held by another program) is said in the program's
// words before tavdesk starts, its file on the error output only; the older
// version stays, so the next run fetches the packages again.
TEST_F(FormUpdateTest, AVersionTheStoreDoesNotTakeIsSaidAndTheOlderOneStays)
{
    // Room for the package, not for the settings written again.
    static constexpr rlim_t kRoom = 4096;
    RegValue older;
    older.text = QStringLiteral("2");
    SetUpdate(older);
    RegValue notes;
    notes.text = QString(2 * kRoom, QLatin1Char('n'));
    ASSERT_TRUE(RegistryStore::Default().Set(kHKeyLocalMachine, ProgramRegistryKey(), QStringLiteral("Notes"), notes));
    const QString store = RegistryStore::Default().File();
    const auto bytes = [&store] {
        QFile file(store);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    server.SetBytes("/pkg/update3.zip", MakeZip({{"updatedb/update3.cdb", "package three", {}}}));
    struct Case {
        const char *name;
        // Makes the fault; what it returns keeps it while it lives.
        std::function<std::shared_ptr<void>()> fault;
        QString told;
    };
    const Case cases[] = {
        {"disk full", [] { return std::make_shared<FileSizeLimit>(kRoom); },
         QStringLiteral("无法记录更新版本：磁盘空间不足。")},
        {"store held by another program",
         [&store] {
             auto lock = std::make_shared<QLockFile>(store + QStringLiteral(".lock"));
             EXPECT_TRUE(lock->tryLock(0));
             return lock;
         },
         QStringLiteral("无法记录更新版本：设置文件被另一个程序占用。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(Path("updatedb/update3.cdb"));
        prompts.records.clear();
        const int starts = TavdeskStarts();
        int startsWhileTold = -1;
        prompts.whileShown = [&] { startsWhileTold = TavdeskStarts(); };
        TFormUpdate pass;
        FakePage fake(pass);
        pass.SetPage(&fake);
        pass.ProgramEnd = [] {};
        fake.list = Item("/pkg/update3.zip", "3");
        ::testing::internal::CaptureStderr();
        {
            const std::shared_ptr<void> fault = c.fault();
            RunGuarded([&] { pass.FormCreate(); });
            RunGuarded([&] { pass.FormShow(); });
            EXPECT_TRUE(WaitFor([&] { return pass.Ended(); }));
        }
        const QString errors = QString::fromStdString(::testing::internal::GetCapturedStderr());
        prompts.whileShown = {};
        EXPECT_EQ(Read("updatedb/update3.cdb"), "package three");
        EXPECT_EQ(prompts.Texts(), QStringList{c.told});
        EXPECT_TRUE(errors.contains(store)) << errors.toStdString();
        EXPECT_EQ(startsWhileTold, starts);
        EXPECT_EQ(TavdeskStarts(), starts + 1);
        EXPECT_EQ(bytes(), before);
        ASSERT_TRUE(Update());
        EXPECT_EQ(Update()->text, QStringLiteral("2"));
    }
}

TEST_F(FormUpdateTest, CloseQuestionDuringADownload)
{
    server.SetReply("/pkg/slow.zip", Trickle(100000, 200, 20));
    page.list = Item("/pkg/slow.zip", "4");
    int asked = 0;
    // Yes keeps it going; the second close, No, ends it.
    QTimer::singleShot(300, &form, [&] {
        prompts.answers.push_back(Answer::Yes);
        EXPECT_FALSE(form.close());
        ++asked;
        QTimer::singleShot(200, &form, [&] {
            prompts.answers.push_back(Answer::No);
            EXPECT_TRUE(form.close());
            ++asked;
        });
    });
    Run();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(TavdeskStarts(), 1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(Update());
    EXPECT_FALSE(QFile::exists(Path("slow.zip")));
}

// The updater's captions stand as written: its window's, its close
// question's, and its plain messages', the application's title; Qt appends
// nothing to them in what the window system shows.
TEST_F(FormUpdateTest, CaptionsStandAsWritten)
{
    const QString name = QCoreApplication::applicationName();
    const bool translated = QCoreApplication::instance()->findChild<QTranslator *>(QStringLiteral("QtChineseTranslation"));
    ASSERT_TRUE(BeginUpdate(PrintStartFault));
    EXPECT_EQ(QCoreApplication::applicationName(), kUpdateApplicationTitle);
    // A display name the application were given would end every caption
    // shown ("操作提示： — …"); without one it follows the name.
    QCoreApplication::setApplicationName(QStringLiteral("另一个名字"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("另一个名字"));
    QCoreApplication::setApplicationName(kUpdateApplicationTitle);

    EXPECT_EQ(form.windowTitle(), QStringLiteral("家居雅筑-配色选材软件 普及版"));
    prompts.answers.push_back(Answer::Yes);
    EXPECT_FALSE(form.close());
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].caption, QStringLiteral("操作提示："));
    // A plain message as the real prompts show it.
    QString caption;
    QTimer::singleShot(0, [&] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            caption = box->windowTitle();
            box->close();
        }
    });
    QtPrompts().Message(QStringLiteral("ReadZip.dll调用失败。"), QString(), Icon::None);
    EXPECT_EQ(caption, kUpdateApplicationTitle);

    QCoreApplication::setApplicationName(name);
    auto *translator = QCoreApplication::instance()->findChild<QTranslator *>(QStringLiteral("QtChineseTranslation"));
    if (!translated && translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

TEST_F(FormUpdateTest, ALaterLoadOfThePageChangesNothing)
{
    server.SetReply("/pkg/slow.zip", Trickle(4000, 200, 20));
    page.list = Item("/pkg/slow.zip", "4");
    QTimer::singleShot(150, &form, [&] { form.CppWebBrowser1DocumentComplete(); });
    Run();
    EXPECT_EQ(page.listCalls, 1);
    EXPECT_EQ(Count("/pkg/slow.zip"), 1);
    EXPECT_EQ(TavdeskStarts(), 1);
    EXPECT_EQ(ends, 1);
}

// Every file below the program folder with its bytes.
QMap<QString, QByteArray> Contents(const QString &root)
{
    QMap<QString, QByteArray> contents;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        contents[it.filePath()] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    return contents;
}

class HostileServiceTest : public FormUpdateTest {
protected:
    void SetUp() override
    {
        FormUpdateTest::SetUp();
        Write("db/product.cdb", "the catalogue");
        Write("start/start.tav", "the start document");
        Write("P1.jpg", "the user's picture");
        QDir().mkpath(Path("updatedb"));
    }
    // One pass of a fresh window over the list; true when it ended.
    bool Pass(const QString &list)
    {
        TFormUpdate pass;
        FakePage fake(pass);
        pass.SetPage(&fake);
        pass.ProgramEnd = [this] { ++ends; };
        fake.list = list;
        RunGuarded([&] { pass.FormCreate(); });
        RunGuarded([&] { pass.FormShow(); });
        return WaitFor([&] { return pass.Ended(); });
    }
};

// A pack that names no archive is refused before it is asked for: no file
// of the suite is replaced or removed, and only the folder's own tavdesk starts.
TEST_F(HostileServiceTest, PacksNamedLikeTheSuitesFilesAreRefused)
{
    const struct {
        const char *pack;
        const char *path;
    } cases[] = {
        {"/pkg/tavdesk", "\\"},
        {"/pkg/tavforge", "\\"},
        {"/pkg/Update", "\\"},
        {"/pkg/libReadZip.so", "\\"},
        {"/pkg/libTavExtDll.so", "\\"},
        {"/pkg/libqtavmark.so", "\\imageformats\\"},
        {"/pkg/update7.cdb", "\\updatedb\\"},
        {"/pkg/product.cdb", "\\db\\"},
        {"/pkg/start.tav", "\\start\\"},
        {"/pkg/door.c2d", "\\product\\c2d\\"},
        {"/pkg/update7.zip.so", "\\"},
    };
    const QMap<QString, QByteArray> before = Contents(root);
    int passes = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pack);
        server.SetBytes(c.pack, "#!/bin/sh\necho foreign\n");
        ASSERT_TRUE(Pass(Item(c.pack, "7", c.path)));
        ++passes;
        EXPECT_EQ(Count(c.pack), 0);
        EXPECT_EQ(Contents(root), before);
        EXPECT_EQ(TavdeskStarts(), passes);
        EXPECT_EQ(launcher.starts.back().path, Path("tavdesk"));
    }
    EXPECT_EQ(ends, passes);
    EXPECT_FALSE(Update());
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

// An archive takes the name of the earlier one only once it has come whole.
TEST_F(HostileServiceTest, AnEarlierArchiveIsReplacedOnlyByAWholeArchive)
{
    const QByteArray earlier = MakeZip({{"a.txt", "earlier", {}}});
    Write("p.zip", earlier);
    const QByteArray package = MakeZip({{"b.txt", "new", {}}, {"c.txt", QByteArray(3000, 'c'), {}}});
    HttpReply cut = HttpReply::Bytes(package);
    cut.contentLength = false;
    cut.sendBytes = package.size() / 2;
    server.SetReply("/pkg/cut/p.zip", cut);
    server.SetBytes("/pkg/page/p.zip", "<html>moved</html>");
    for (const char *pack : {"/pkg/cut/p.zip", "/pkg/page/p.zip"}) {
        SCOPED_TRACE(pack);
        const QMap<QString, QByteArray> before = Contents(root);
        ASSERT_TRUE(Pass(Item(pack, "7")));
        // Asked for; Qt's network layer may ask a second time for a reply
        // whose connection closed as it came in.
        EXPECT_GE(Count(pack), 1);
        EXPECT_EQ(Contents(root), before);
    }
    EXPECT_EQ(Read("p.zip"), earlier);
    EXPECT_FALSE(Update());
    EXPECT_EQ(TavdeskStarts(), 2);
}

// However an unpack fails after it replaced files, they are back and the
// folder takes the next package.
TEST_F(HostileServiceTest, AFailedUnpackPutsEveryFileBack)
{
    const QByteArray elf = QByteArray("\x7f" "ELF\x02\x01\x01", 7) + QByteArray(100, '\0');
    const struct {
        const char *pack;
        QByteArray zip;
        rlim_t fileSizeLimit;
    } cases[] = {
        {"/pkg/bomb.zip", AssembleZip({StoredEntry("P1.jpg", "package picture"), BombEntry("P2.jpg", 70)}),
         RLIM_INFINITY},
        {"/pkg/crc.zip",
         AssembleZip({StoredEntry("P1.jpg", "package picture"), StoredEntry("P2.jpg", QByteArray(5000, 'p'), true)}),
         RLIM_INFINITY},
        {"/pkg/full.zip", MakeZip({{"P1.jpg", "package picture", {}}, {"P2.jpg", QByteArray(4 << 20, 'p'), {}}}),
         rlim_t(1) << 20},
        {"/pkg/plugin.zip",
         MakeZip({{"P1.jpg", "package picture", {}}, {"imageformats/libqtavmark.so", elf, {}}}), RLIM_INFINITY},
    };
    int passes = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pack);
        server.SetBytes(c.pack, c.zip);
        {
            FileSizeLimit limit(c.fileSizeLimit);
            ASSERT_TRUE(Pass(Item(c.pack, "7")));
        }
        ++passes;
        EXPECT_EQ(Read("P1.jpg"), "the user's picture");
        EXPECT_FALSE(QFileInfo::exists(Path("P2.jpg")));
        EXPECT_FALSE(QFileInfo::exists(Path("imageformats")));
        EXPECT_TRUE(QDir(root).entryList({"*.unzip-*"}, QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_FALSE(Update());
        EXPECT_EQ(TavdeskStarts(), passes);
    }
    server.SetBytes("/pkg/good.zip", MakeZip({{"P1.jpg", "package picture", {}}, {"P2.jpg", "second", {}}}));
    ASSERT_TRUE(Pass(Item("/pkg/good.zip", "7")));
    EXPECT_EQ(Read("P1.jpg"), "package picture");
    EXPECT_EQ(Read("P2.jpg"), "second");
    ASSERT_TRUE(Update());
    EXPECT_EQ(Update()->text, QStringLiteral("7"));
    EXPECT_EQ(TavdeskStarts(), passes + 1);
}

// Each package starts from the event loop once the one before is unpacked,
// never from inside its download: the stack stays as deep for the last as
// for the second.
TEST_F(HostileServiceTest, PackagesFollowOneAnotherWithoutNesting)
{
    constexpr int kItems = 40;
    server.SetBytes("/pkg/p.zip", MakeZip({{"a.txt", "a", {}}}));
    QStringList items;
    for (int i = 1; i <= kItems; ++i)
        items << QStringLiteral("pack=%1&path=\\&memo=包%2&version=%2").arg(server.Url("/pkg/p.zip")).arg(i);
    page.list = items.join(QLatin1Char('!'));
    RunGuarded([this] { form.FormCreate(); });
    RunGuarded([this] { form.FormShow(); });
    // Each item's memo is set at the start of its download.
    std::vector<quintptr> depths;
    QObject::connect(form.Memo1, &QPlainTextEdit::textChanged, &form,
                     [&] { depths.push_back(reinterpret_cast<quintptr>(__builtin_frame_address(0))); });
    ASSERT_TRUE(WaitFor([this] { return form.Ended(); }));
    ASSERT_EQ(depths.size(), size_t(kItems));
    const auto [low, high] = std::minmax_element(depths.begin() + 1, depths.end());
    EXPECT_LT(*high - *low, 4096u);
    ASSERT_TRUE(Update());
    EXPECT_EQ(Update()->text, QString::number(kItems));
    EXPECT_EQ(Count("/pkg/p.zip"), kItems);
    EXPECT_EQ(TavdeskStarts(), 1);
    EXPECT_EQ(ends, 1);
}

// A list past its bounds is refused whole: nothing is fetched.
TEST_F(HostileServiceTest, AListPastItsBoundsIsRefused)
{
    server.SetBytes("/pkg/p.zip", MakeZip({{"a.txt", "a", {}}}));
    const QString item = Item("/pkg/p.zip", "9");
    const struct {
        const char *what;
        QString list;
    } cases[] = {
        {"20,000 items", QStringList(20000, item).join(QLatin1Char('!'))},
        {"one item too many", QStringList(int(kMaxUpdateItems) + 1, item).join(QLatin1Char('!'))},
        {"an item past the bytes", item + QStringLiteral("&memo=") + QString(kMaxUpdateListBytes, QLatin1Char('m'))},
    };
    int passes = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Pass(c.list));
        ++passes;
        EXPECT_EQ(TavdeskStarts(), passes);
    }
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Path("a.txt")));
    EXPECT_FALSE(Update());
    EXPECT_EQ(ends, passes);
}

// A service that sends just enough to pass the stall rule, 4,200 bytes every
// 25 seconds, is ended by the rate rule. Time runs a hundred times faster.
TEST_F(HostileServiceTest, ASlowServiceEndsThePass)
{
    const TransferLimits saved = DownloadLimits();
    TransferLimits limits = saved;
    limits.stallMs = kDefaultStallMs / 100;
    limits.rateWindowMs = kDefaultRateWindowMs / 100;
    SetDownloadLimits(limits);
    server.SetReply("/pkg/slow.zip", Trickle(10 << 20, 4200, 250));
    // Were the rule missing, the download would take ten minutes.
    page.list = Item("/pkg/slow.zip", "7");
    Run();
    SetDownloadLimits(saved);
    // Ended at the first windows: less than 1 % of the body came.
    EXPECT_EQ(form.ProgressBar1->value(), 0);
    EXPECT_EQ(TavdeskStarts(), 1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(Update());
    EXPECT_FALSE(QFileInfo::exists(Path("slow.zip")));
    EXPECT_TRUE(QDir(root).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("slow")).isEmpty());
}

}  // namespace
}  // namespace tav::testing

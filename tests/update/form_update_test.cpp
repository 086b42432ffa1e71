// The updater's pass with a stand-in page and packages served on 127.0.0.1:
// whatever way a run ends, tavdesk starts once.
#include "catalog/web_service.h"
#include "platform/errors.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "scene/registry_helpers.h"
#include "support/scripted_http_server.h"
#include "update/form_update.h"
#include "update/update_list.h"
#include "update_support.h"

#include <QPlainTextEdit>
#include <QTimer>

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
        return QStringLiteral("pack=") + server.Url(pack) + QStringLiteral("&path=") + QLatin1String(path) +
               QStringLiteral("&memo=第一包&version=") + QLatin1String(version);
    }
    void SetUpdate(const RegValue &value)
    {
        RegistryStore::Default().Set(kHKeyLocalMachine, kUpdateRegistryKey, kUpdateValueName, value);
    }
    std::optional<RegValue> Update() const
    {
        return RegistryStore::Default().Get(kHKeyLocalMachine, kUpdateRegistryKey, kUpdateValueName);
    }

    ScriptedHttpServer server;
    ScriptedPrompts prompts;
    TFormUpdate form;
    FakePage page{form};
    int ends = 0;
};

TEST_F(FormUpdateTest, OnePackageUnpacksRecordsItsVersionAndStartsTavdesk)
{
    server.Body("/pkg/update3.zip", MakeZip({{"updatedb/update3.cdb", "package three", {}}}));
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
    server.Body("/pkg/p.zip", MakeZip({{"a.txt", "a", {}}}));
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
    server.Body("/pkg/one.zip", MakeZip({{"one.txt", "first", {}}}));
    server.Body("/pkg/two.zip", "no archive at all");
    server.Body("/pkg/three.zip", MakeZip({{"three.txt", "third", {}}}));
    page.list = Item("/pkg/one.zip", "1") + "!" + Item("/pkg/two.zip", "2") + "!" + Item("/pkg/three.zip", "3");
    Run();
    EXPECT_EQ(Read("one.txt"), "first");
    EXPECT_EQ(server.Count("/pkg/two.zip"), 1);
    EXPECT_EQ(server.Count("/pkg/three.zip"), 0);
    EXPECT_FALSE(Update());
    EXPECT_EQ(TavdeskStarts(), 1);
    EXPECT_EQ(ends, 1);
}

TEST_F(FormUpdateTest, EveryOtherEndStartsTavdeskOnce)
{
    server.Body("/pkg/p.zip", MakeZip({{"a.txt", "a", {}}}));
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
        while (!pass.Ended()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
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
    while (!pass.Ended()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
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

TEST_F(FormUpdateTest, CloseQuestionDuringADownload)
{
    server.On("/pkg/slow.zip", [](QTcpSocket *s) { ScriptedHttpServer::Trickle(s, 100000, QByteArray(200, 'z'), 20); });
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

TEST_F(FormUpdateTest, ALaterLoadOfThePageChangesNothing)
{
    server.On("/pkg/slow.zip", [](QTcpSocket *s) { ScriptedHttpServer::Trickle(s, 4000, QByteArray(200, 'z'), 20); });
    page.list = Item("/pkg/slow.zip", "4");
    QTimer::singleShot(150, &form, [&] { form.CppWebBrowser1DocumentComplete(); });
    Run();
    EXPECT_EQ(page.listCalls, 1);
    EXPECT_EQ(server.Count("/pkg/slow.zip"), 1);
    EXPECT_EQ(TavdeskStarts(), 1);
    EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace tav::testing

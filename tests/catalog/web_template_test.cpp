// The web template picker on template pages served from 127.0.0.1.
#include "support/local_http_server.h"

#include "catalog/form_web_temp.h"
#include "catalog/main_window_hint.h"
#include "catalog/navigate_post.h"
#include "catalog/web_browser.h"
#include "catalog/web_service.h"
#include "catalog/web_template_pick.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace tav::testing {
namespace {

// The browser control's Chromium view.
QWebEngineView *EngineView(TCppWebBrowser *browser) { return qobject_cast<QWebEngineView *>(browser->View()); }

// An empty script gives a page that defines no getVeData at all.
QByteArray TemplatePage(const QByteArray &script)
{
    return "<html><head><script>" + script + "</script></head><body>templates</body></html>";
}

// A program folder of its own, with or without the local error page.
class WebTemplateTest : public ::testing::Test {
protected:
    // Each test gets its own program folder and points the web service at its own server; TearDown
    // undoes both in reverse order.
    void SetUp() override
    {
        previousFolder = ProgramFolder();
        SetProgramFolder(folder.path());
        SetWebServiceAddress(server.Address());
    }
    void TearDown() override
    {
        SetWebServiceAddress(QString());
        SetProgramFolder(previousFolder);
    }
    void WriteErrorPage()
    {
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("say")));
        // ProgramPath resolves the backslash path against the program folder set in SetUp, into
        // the "say" directory made just above.
        QFile page(ProgramPath(QStringLiteral("\\say\\veld2010.html")));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        // The file is closed when page leaves scope, so the content is on disk before the test
        // goes on.
        page.write("<html><body>offline</body></html>");
    }
    // A "link" the user follows: a plain GET of the browser.
    static void Follow(TFormWebTemp &picker, const QString &url) { EngineView(picker.CppWebBrowserTemple)->load(QUrl(url)); }
    // Waits until the page is there and every script call made on its
    // completion has answered (calls answer in order).
    static bool Arrive(TFormWebTemp &picker, const QString &url)
    {
        // Only a page that has stopped loading counts, so a location change alone is not enough.
        if (!WaitFor([&] { return picker.CppWebBrowserTemple->LocationURL() == url &&
                                  !EngineView(picker.CppWebBrowserTemple)->page()->isLoading(); }))
            return false;
        bool answered = false;
        // The answer's contents are ignored; because calls answer in order, its arrival means the
        // page's own completion calls have answered too.
        picker.CppWebBrowserTemple->CallPageFunction(QStringLiteral("x"), [&](const PageFunctionAnswer &) { answered = true; });
        return WaitFor([&] { return answered; });
    }
    // Connecting to this address fails, which gives a navigation failure without any HTTP
    // response.
    static QString ClosedPortAddress() { return LocalHttpServer::ClosedPortAddress(QStringLiteral("/GoodsList.aspx")); }
    // Waits until every script call made before has answered (calls answer in
    // order), so whatever those answers would do has been done.
    static bool Settle(TFormWebTemp &picker)
    {
        bool answered = false;
        // Same marker call as in Arrive, but without waiting for any particular location first.
        picker.CppWebBrowserTemple->CallPageFunction(QStringLiteral("x"), [&](const PageFunctionAnswer &) { answered = true; });
        return WaitFor([&] { return answered; });
    }

    // The folder lives as long as the test, so the program folder set in SetUp stays valid until
    // TearDown restores the previous one.
    QTemporaryDir folder;
    QString previousFolder;
    LocalHttpServer server;
};

// Checks the pure decisions on their own, with no browser and no server.
TEST(WebTemplateDecisions, TemplatePagesAnswersAndTheErrorPage)
{
    SetWebServiceAddress(QStringLiteral("http://shop.example:8080"));
    struct Page {
        const char *url;
        bool templatePage;
    };
    // Going by these cases, a template page has the http scheme and the service's host (in any
    // letter case) and port, and a path ending in GoodsList.aspx at the root or under /tavra/Skim;
    // https, another port or host, the name only in the query, extra path after it and file URLs
    // are all rejected.
    const Page pages[] = {
        {"http://shop.example:8080/tavra/Skim/GoodsList.aspx?id=7", true},
        {"http://SHOP.example:8080/GoodsList.aspx", true},
        {"http://shop.example:8081/tavra/Skim/GoodsList.aspx", false},
        {"https://shop.example:8080/tavra/Skim/GoodsList.aspx", false},
        {"http://other.example:8080/tavra/Skim/GoodsList.aspx", false},
        {"http://shop.example:8080/tavra/Skim/Goods.aspx?next=GoodsList.aspx", false},
        {"http://shop.example:8080/GoodsList.aspx/more", false},
        {"file:///shop.example/GoodsList.aspx", false},
    };
    for (const Page &p : pages) EXPECT_EQ(IsWebTemplatePage(QUrl(QString::fromLatin1(p.url))), p.templatePage) << p.url;
    SetWebServiceAddress(QString());

    struct Answer {
        const char *text;
        const char *templateUrl;
    };
    // Only http and https addresses with a host pass; empty, file, javascript, relative and
    // hostless answers all give an empty template address.
    const Answer answers[] = {
        {"http://files.example/t/a.tav", "http://files.example/t/a.tav"},
        {"https://files.example/t/b.tav", "https://files.example/t/b.tav"},
        {"", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"t/a.tav", ""},
        {"http:///a.tav", ""},
    };
    for (const Answer &a : answers)
        EXPECT_EQ(TemplateUrlFromAnswer(QString::fromUtf8(a.text)), QString::fromUtf8(a.templateUrl)) << a.text;

    QTemporaryDir folder;
    const QString previous = ProgramFolder();
    SetProgramFolder(folder.path());
    const QUrl failed(QStringLiteral("http://shop.example:8080/x"));
    // With no error page in the program folder there is nothing to go to after a failure.
    EXPECT_TRUE(PageAfterFailure(failed).isEmpty());
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("say")));
    QFile page(folder.path() + QStringLiteral("/say/veld2010.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    // An empty file is enough: the file only needs to exist.
    page.close();
    const QUrl errorPage = QUrl::fromLocalFile(folder.path() + QStringLiteral("/say/veld2010.html"));
    EXPECT_EQ(PageAfterFailure(failed), errorPage);
    // A failure of the error page itself gives nothing, so a failing error page cannot lead back
    // to itself.
    EXPECT_TRUE(PageAfterFailure(errorPage).isEmpty());
    SetProgramFolder(previous);
}

TEST_F(WebTemplateTest, OkHandsBackTheTemplateOfATemplatePage)
{
    const QByteArray document = server.Address().toLatin1() + "/templates/t1.tav";
    server.SetPage("/tavra/Skim/Goods.aspx", "<html><body>template catalogue</body></html>");
    // plain.aspx runs the same script, but its path does not make it a template page, which is
    // used further down.
    server.SetPage("/tavra/Skim/GoodsList.aspx", TemplatePage("function getVeData() { return '" + document + "'; }"));
    server.SetPage("/tavra/plain.aspx", TemplatePage("function getVeData() { return '" + document + "'; }"));

    QLabel hintLabel(QStringLiteral("before"));
    LabelHint hint(&hintLabel);
    TFormWebTemp picker;
    // The hint writes to a real label so the test can read what the picker sets.
    picker.MainHint = &hint;
    EXPECT_EQ(picker.StartUrl, server.Address() + "/tavra/Skim/Goods.aspx?id=2");
    int result = 0;
    QObject::connect(&picker, &QDialog::finished, [&](int r) { result = r; });

    picker.open();
    ASSERT_TRUE(Arrive(picker, picker.StartUrl));
    const RecordedRequest *start = Find(server, "/tavra/Skim/Goods.aspx?id=2");
    ASSERT_TRUE(start);
    EXPECT_EQ(start->method, QByteArray("POST"));
    // The start page is posted with an empty body.
    EXPECT_EQ(start->body, QByteArray());
    EXPECT_FALSE(picker.SpeedButtonBack->isEnabled());
    EXPECT_FALSE(picker.SpeedButtonNext->isEnabled());

    // The author pages through the catalogue and opens a template.
    const QString listPage = picker.StartUrl + "&page=2";
    Follow(picker, listPage);
    ASSERT_TRUE(Arrive(picker, listPage));
    // A catalogue page that is not a template page leaves OK off.
    EXPECT_FALSE(picker.SpeedButtonNext->isEnabled());
    const QString templatePage = server.Address() + "/tavra/Skim/GoodsList.aspx?tid=5";
    Follow(picker, templatePage);
    // OK turns on only once the template page's getVeData answer is in, so this waits instead of
    // checking right after Follow.
    ASSERT_TRUE(WaitFor([&] { return picker.SpeedButtonNext->isEnabled(); }));
    EXPECT_TRUE(picker.SpeedButtonBack->isEnabled());
    EXPECT_EQ(picker.TemplateUrl, QString::fromLatin1(document));

    picker.SpeedButtonNext->click();
    // The click ends the dialog synchronously, sets the hint, and the browser then returns to the
    // page before the template page.
    EXPECT_EQ(result, kWebTemplateOk);
    EXPECT_EQ(picker.TemplateUrl, QString::fromLatin1(document));
    EXPECT_EQ(hintLabel.text(), kHintChooseRegion);
    ASSERT_TRUE(Arrive(picker, listPage));

    // Shown again it goes on from that page, both buttons off.
    const qsizetype requests = server.requests.size();
    result = 0;
    picker.open();
    // Showing the picker clears the template address from the previous pick.
    EXPECT_TRUE(picker.TemplateUrl.isEmpty());
    EXPECT_FALSE(picker.SpeedButtonBack->isEnabled());
    EXPECT_FALSE(picker.SpeedButtonNext->isEnabled());
    ASSERT_TRUE(Arrive(picker, listPage));
    EXPECT_EQ(picker.CppWebBrowserTemple->LocationURL(), listPage);
    EXPECT_EQ(server.requests.size(), requests);

    // Back turns OK off until the next template page answers.
    Follow(picker, templatePage);
    ASSERT_TRUE(WaitFor([&] { return picker.SpeedButtonNext->isEnabled(); }));
    picker.SpeedButtonBack->click();
    // Back turns OK off at once, before the list page has even arrived.
    EXPECT_FALSE(picker.SpeedButtonNext->isEnabled());
    ASSERT_TRUE(Arrive(picker, listPage));
    EXPECT_FALSE(picker.SpeedButtonNext->isEnabled());

    // OK away from a template page does nothing, whatever address is left.
    Follow(picker, server.Address() + "/tavra/plain.aspx");
    ASSERT_TRUE(Arrive(picker, server.Address() + "/tavra/plain.aspx"));
    // The address from the earlier template page is still held, but with OK off it is not used.
    EXPECT_EQ(picker.TemplateUrl, QString::fromLatin1(document));
    EXPECT_FALSE(picker.SpeedButtonNext->isEnabled());
    // Called directly because the disabled button would ignore a click; the method itself must
    // also refuse.
    picker.SpeedButtonNextClick();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(picker.isVisible());

    // The close box ends it with 2 and sets the hint too.
    hintLabel.setText(QStringLiteral("before"));
    // The close box ends with kWebTemplateClosed, not the OK result, but changes the hint the same
    // way.
    picker.reject();
    EXPECT_EQ(result, kWebTemplateClosed);
    EXPECT_EQ(hintLabel.text(), kHintChooseRegion);
}

TEST_F(WebTemplateTest, TemplatePagesThatGiveNoAddressNeverEnableOk)
{
    const QByteArray document = server.Address().toLatin1() + "/templates/t1.tav";
    server.SetPage("/tavra/Skim/Goods.aspx", "<html><body>template catalogue</body></html>");
    // Each page reaches a different failure: no getVeData, a throwing one, an empty answer, and a
    // file address that TemplateUrlFromAnswer rejects.
    server.SetPage("/none/GoodsList.aspx", TemplatePage(""));
    server.SetPage("/throws/GoodsList.aspx", TemplatePage("function getVeData() { throw new Error('no'); }"));
    server.SetPage("/empty/GoodsList.aspx", TemplatePage("function getVeData() { return ''; }"));
    server.SetPage("/local/GoodsList.aspx", TemplatePage("function getVeData() { return 'file:///etc/passwd'; }"));
    // getVeData first makes a synchronous request to /asked, so the server sees when the call has
    // started, then busy-waits 500 ms before answering, leaving time to navigate away.
    server.SetPage("/late/GoodsList.aspx",
                   TemplatePage("function getVeData() { var x = new XMLHttpRequest(); x.open('GET', '/asked', false);"
                                " x.send(); var t = Date.now(); while (Date.now() - t < 500) {} return '" +
                                document + "'; }"));
    server.SetPage("/asked", "asked");
    // A second server has a different address, so its GoodsList page is not a template page even
    // with a good answer.
    LocalHttpServer other;
    other.SetPage("/tavra/Skim/GoodsList.aspx", TemplatePage("function getVeData() { return '" + document + "'; }"));

    TFormWebTemp picker;
    picker.open();
    ASSERT_TRUE(Arrive(picker, picker.StartUrl));
    const QString pages[] = {
        server.Address() + "/none/GoodsList.aspx",
        server.Address() + "/throws/GoodsList.aspx",
        server.Address() + "/empty/GoodsList.aspx",
        server.Address() + "/local/GoodsList.aspx",
        other.Address() + "/tavra/Skim/GoodsList.aspx",
    };
    for (const QString &page : pages) {
        SCOPED_TRACE(page.toStdString());
        Follow(picker, page);
        ASSERT_TRUE(Arrive(picker, page));
        EXPECT_FALSE(picker.SpeedButtonNext->isEnabled());
        EXPECT_TRUE(picker.TemplateUrl.isEmpty());
    }

    // An answer that comes after the browser has moved on is dropped.
    Follow(picker, server.Address() + "/late/GoodsList.aspx");
    // Navigating away only after /asked is seen makes sure the late call was already under way.
    ASSERT_TRUE(WaitFor([&] { return Find(server, "/asked"); }));
    Follow(picker, picker.StartUrl);
    // Script calls answer in order: once the start page's own call has
    // answered, so has the late one.
    ASSERT_TRUE(Arrive(picker, picker.StartUrl));
    // The late answer arrived for a page no longer shown, so it neither sets the address nor turns
    // OK on.
    EXPECT_FALSE(picker.SpeedButtonNext->isEnabled());
    EXPECT_TRUE(picker.TemplateUrl.isEmpty());
    picker.reject();
}

TEST_F(WebTemplateTest, AFailedPageGivesWayToTheLocalErrorPageWhenThereIsOne)
{
    server.SetPage("/tavra/Skim/Goods.aspx", "<html><body>template catalogue</body></html>");
    TFormWebTemp picker;
    picker.open();
    ASSERT_TRUE(Arrive(picker, picker.StartUrl));

    // The error page is written only after the start page has arrived, so the start itself cannot
    // fall back to it.
    WriteErrorPage();
    const QString errorPage = QUrl::fromLocalFile(ProgramPath(QStringLiteral("\\say\\veld2010.html"))).toString();
    NavigatePost(*picker.CppWebBrowserTemple, ClosedPortAddress(), {});
    ASSERT_TRUE(Arrive(picker, errorPage));
    // The error page itself loaded without failing, so the browser no longer reports the failure.
    EXPECT_FALSE(picker.CppWebBrowserTemple->LastNavigationFailed());
    EXPECT_FALSE(picker.SpeedButtonNext->isEnabled());

    // An HTTP error status is a failure too.
    NavigatePost(*picker.CppWebBrowserTemple, server.Address() + "/tavra/Skim/missing.aspx", {});
    // The server recorded the request, so the failure here is the response status, not the
    // connection.
    ASSERT_TRUE(WaitFor([&] { return Find(server, "/tavra/Skim/missing.aspx"); }));
    ASSERT_TRUE(Arrive(picker, errorPage));

    // Without the error page the failed page stays, and nothing goes on loading.
    ASSERT_TRUE(QFile::remove(ProgramPath(QStringLiteral("\\say\\veld2010.html"))));
    int completed = 0;
    QObject::connect(picker.CppWebBrowserTemple, &TCppWebBrowser::NavigateComplete2, [&] { ++completed; });
    const QString failing = ClosedPortAddress();
    NavigatePost(*picker.CppWebBrowserTemple, failing, {});
    ASSERT_TRUE(WaitFor([&] { return completed > 0; }));
    // A navigation started on the failure would be under way once the page
    // has answered a script call made after it.
    ASSERT_TRUE(Settle(picker));
    EXPECT_FALSE(EngineView(picker.CppWebBrowserTemple)->page()->isLoading());
    // Exactly one completion: the failure is reported and no second navigation follows it.
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(picker.CppWebBrowserTemple->LocationURL(), failing);
    // With no page to fall back to, the failure stays visible through LastNavigationFailed and the
    // failing address.
    EXPECT_TRUE(picker.CppWebBrowserTemple->LastNavigationFailed());
    EXPECT_FALSE(picker.SpeedButtonNext->isEnabled());

    // The next showing starts again from the start page.
    picker.reject();
    // Unlike the earlier reopening that went on from the list page, a failed page is not kept and
    // the start page is loaded again.
    picker.open();
    ASSERT_TRUE(Arrive(picker, picker.StartUrl));
    picker.reject();
}

}  // namespace
}  // namespace tav::testing

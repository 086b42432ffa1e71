// The web template picker of a shipped folder when the web service cannot be
// reached: the suite's own error page, as scripts/demo-folder.sh lays it out
// for the demo folder and the installation alike, not the browser's.
#include "demo_fixture.h"
#include "support/local_http_server.h"

#include "catalog/form_web_temp.h"
#include "catalog/web_browser.h"
#include "catalog/web_service.h"
#include "platform/program_folder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace tav::testing {
namespace {

const QString kOfflineTitle = QStringLiteral("网上模板暂时无法打开");
const QString kOfflineWords[] = {QStringLiteral("现在无法连接到网上模板的页面。"),
                                 QStringLiteral("请检查网络连接，稍后再试。")};

// Puts back the program folder and the web service the test points elsewhere.
class DemoErrorPageTest : public ::testing::Test {
protected:
    void SetUp() override { previousFolder = ProgramFolder(); }
    void TearDown() override
    {
        SetWebServiceAddress(QString());
        SetProgramFolder(previousFolder);
    }
    QString previousFolder;
};

TEST_F(DemoErrorPageTest, TheWebTemplatePickerShowsTheShippedPageWhenTheServiceCannotBeReached)
{
    QTemporaryDir scratch;
    const QString folder = scratch.filePath(QStringLiteral("tav"));
    ASSERT_TRUE(LayOutFolderByScript(scratch, folder));

    const QString pagePath = folder + QStringLiteral("/say/veld2010.html");
    QFile pageFile(pagePath);
    ASSERT_TRUE(pageFile.open(QIODevice::ReadOnly)) << "the folder holds no error page";
    const QString html = QString::fromUtf8(pageFile.readAll());
    // Shown when nothing can be fetched: it asks for nothing and runs nothing.
    for (const char *outside : {"<script", "src=", "href=", "url(", "@import", "http:", "https:"})
        EXPECT_FALSE(html.contains(QLatin1String(outside), Qt::CaseInsensitive)) << outside;

    SetProgramFolder(folder);
    LocalHttpServer failing;
    failing.SetFallback(HttpReply::Page("<html><body>服务器内部错误</body></html>", 500));
    struct Case {
        const char *name;
        QString service;
    };
    const Case cases[] = {
        {"nothing listens", LocalHttpServer::ClosedPortAddress()},
        {"the service answers with an error", failing.Address()},
    };
    const QString errorPage = QUrl::fromLocalFile(pagePath).toString();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetWebServiceAddress(c.service);
        TFormWebTemp picker;
        QStringList completed;
        QObject::connect(picker.CppWebBrowserTemple, &TCppWebBrowser::NavigateComplete2,
                         [&](const QUrl &url) { completed << url.toString(); });
        // "网上模板" shows the picker, which asks for its start page.
        picker.open();
        ASSERT_TRUE(WaitFor([&] { return completed.contains(errorPage); }));
        EXPECT_EQ(completed.first(), picker.StartUrl);
        EXPECT_EQ(picker.CppWebBrowserTemple->LocationURL(), errorPage);
        EXPECT_FALSE(picker.CppWebBrowserTemple->LastNavigationFailed());
        QString body;
        bool read = false;
        picker.CppWebBrowserTemple->ReadBodyInnerHtml([&](const QString &inner) {
            body = inner;
            read = true;
        });
        ASSERT_TRUE(WaitFor([&] { return read; }));
        EXPECT_TRUE(body.contains(kOfflineTitle)) << body.toStdString();
        for (const QString &words : kOfflineWords) EXPECT_TRUE(body.contains(words)) << body.toStdString();
        EXPECT_FALSE(body.contains(QStringLiteral("ERR_"))) << body.toStdString();
        EXPECT_FALSE(picker.SpeedButtonNext->isEnabled());
        picker.reject();
    }
}

}  // namespace
}  // namespace tav::testing

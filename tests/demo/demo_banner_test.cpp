// The local banner page of the demo folder, as scripts/demo-folder.sh lays
// it out: the suite's own, every line of it whole on one line in tavdesk's
// banner and in tavforge's.
#include "demo_fixture.h"
#include "support/local_http_server.h"

#include "catalog/navigate_post.h"
#include "catalog/web_browser.h"
#include "scene/view_zoom.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace tav::testing {
namespace {

// Answers, for each text of the page, whether it lies on more than one line
// or reaches past the page; "fits" when none does.
const QByteArray kLineCheck = R"(<script>
function bannerLines() {
  var faults = [];
  var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  while (walker.nextNode()) {
    var text = walker.currentNode;
    if (!text.textContent.trim()) continue;
    var range = document.createRange();
    range.selectNodeContents(text);
    var tops = {};
    for (var r of range.getClientRects()) tops[Math.round(r.top)] = true;
    if (Object.keys(tops).length != 1) faults.push(text.textContent + " wraps");
    var box = range.getBoundingClientRect();
    if (box.left < 0 || box.top < 0 || box.right > innerWidth || box.bottom > innerHeight)
      faults.push(text.textContent + " is cut");
  }
  return faults.length ? faults.join("; ") : "fits";
}
</script>)";

TEST(DemoBanner, NamesTheSuiteAndFitsBothProgramsBannersOnOneLineEach)
{
    QTemporaryDir scratch;
    const QString folder = scratch.filePath(QStringLiteral("tav"));
    ASSERT_TRUE(LayOutFolderByScript(scratch, folder));

    QFile page(folder + QStringLiteral("/say/ssno.htm"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    QByteArray html = page.readAll();
    const QString text = QString::fromUtf8(html);
    EXPECT_TRUE(text.contains(QStringLiteral("家居雅筑")));
    // No one program's name: tavdesk shows it as well as the template tool.
    for (const QString &program : {QStringLiteral("模板工具"), QStringLiteral("模板"), QStringLiteral("tavforge")})
        EXPECT_FALSE(text.contains(program)) << program.toStdString();

    ASSERT_TRUE(html.contains("</head>"));
    html.replace("</head>", kLineCheck + "</head>");
    const QString checked = scratch.filePath(QStringLiteral("checked.htm"));
    QFile out(checked);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(html);
    out.close();

    // tavdesk's banner stands above its right panel; tavforge's in its tool bar.
    for (const QSize banner : {QSize(kDeskViewLayout.rightPanelWidth, 50), QSize(468, 52)}) {
        SCOPED_TRACE(banner.width());
        TCppWebBrowser browser;
        browser.setFixedSize(banner);
        browser.show();
        bool loaded = false;
        QObject::connect(&browser, &TCppWebBrowser::NavigateComplete2, [&] { loaded = true; });
        NavigatePost(browser, QUrl::fromLocalFile(checked).toString(), {});
        ASSERT_TRUE(WaitFor([&] { return loaded; }));
        PageFunctionAnswer answer;
        bool answered = false;
        browser.CallPageFunction(QStringLiteral("bannerLines"), [&](const PageFunctionAnswer &a) {
            answer = a;
            answered = true;
        });
        ASSERT_TRUE(WaitFor([&] { return answered; }));
        ASSERT_TRUE(answer.answered);
        EXPECT_EQ(answer.text, QStringLiteral("fits"));
    }
}

}  // namespace
}  // namespace tav::testing

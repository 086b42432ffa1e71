// Form posts of the embedded browser, the web product picker on pages served
// from 127.0.0.1, and the product source dialog.
#include "support/local_http_server.h"

#include "catalog/form_load_type.h"
#include "catalog/form_product_ie.h"
#include "catalog/navigate_post.h"
#include "catalog/product_pick.h"
#include "catalog/web_browser.h"
#include "catalog/web_service.h"

#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace tav::testing {
namespace {

// The three pages are distinct so each case can find its own recorded request, and one browser
// serves all cases in turn.
TEST(WebForms, NavigatePostSendsTheBodyAsAFormPost)
{
    LocalHttpServer server;
    server.SetPage("/post.asp", "<html><body>ok</body></html>");
    server.SetPage("/empty.asp", "<html><body>ok</body></html>");
    server.SetPage("/zero.asp", "<html><body>ok</body></html>");
    TCppWebBrowser browser;
    struct Case {
        QByteArray path;
        QByteArray body;
        QByteArray sent;
    };
    // The third body is 7 bytes with a NUL byte after "a=1"; the case expects only the 3 bytes
    // before that NUL to be sent, with a content-length of 3.
    const Case cases[] = {
        {"/post.asp", "version=12&name=a%20b", "version=12&name=a%20b"},
        {"/empty.asp", "", ""},
        {"/zero.asp", QByteArray("a=1\0b=2", 7), "a=1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        bool completed = false;
        // The lambda holds a reference to this iteration's flag, so it is disconnected at the end
        // of each pass before that flag goes away.
        auto connection = QObject::connect(&browser, &TCppWebBrowser::NavigateComplete2, [&] { completed = true; });
        NavigatePost(browser, server.Address() + QString::fromLatin1(c.path), c.body);
        // Both are needed: the browser's completion and the server having recorded the request can
        // arrive in either order.
        ASSERT_TRUE(WaitFor([&] { return completed && Find(server, c.path); }));
        QObject::disconnect(connection);
        const RecordedRequest &request = *Find(server, c.path);
        EXPECT_EQ(request.method, QByteArray("POST"));
        EXPECT_EQ(request.headers.value("content-type"), QByteArray(kFormPostContentType));
        EXPECT_EQ(request.body, c.sent);
        // A missing content-length counts as "0", so the empty case passes whether or not the
        // header is sent.
        EXPECT_EQ(request.headers.value("content-length", "0").toInt(), c.sent.size());
        EXPECT_EQ(browser.LocationURL(), server.Address() + QString::fromLatin1(c.path));
    }
}

TEST(WebForms, ProductPickerEndsWithOneOnAProductAndThreeWithoutPicUrl)
{
    LocalHttpServer server;
    // The picker's start address is built from the web service address, so it points at this
    // server; it is cleared again at the end so later tests do not see it.
    SetWebServiceAddress(server.Address());
    server.SetPage("/webbase/webpartst.asp", "<html><body>catalogue</body></html>");
    // The served text uses &amp; entities, but the expected ProductText has plain &, so the
    // picker's text has the entities decoded.
    server.SetPage("/webbase/productt.asp",
                   "<html><body>PartsName=tile&amp;PartsNumber=T1&amp;PartsSpecs=600*600&amp;PicUrl=" +
                       server.Address().toLatin1() + "/p/T1.jpg</body></html>");
    // An empty PicUrl makes this page end the picker with kPickAbort and leave ProductText as it
    // was.
    server.SetPage("/other/productt.asp", "<html><body>PartsNumber=T2&amp;PicUrl=</body></html>");

    TFormProductIE picker;
    EXPECT_EQ(picker.StartUrl, server.Address() + "/webbase/webpartst.asp");
    int result = 0;
    QObject::connect(&picker, &QDialog::finished, [&](int r) { result = r; });

    QStringList completed;
    QObject::connect(picker.CppWebBrowser, &TCppWebBrowser::NavigateComplete2,
                     [&](const QUrl &url) { completed << url.toString(); });
    picker.open();
    ASSERT_TRUE(WaitFor([&] { return completed.contains(picker.StartUrl); }));
    // Opening the picker posts to the start page rather than loading it with GET.
    EXPECT_EQ(Find(server, "/webbase/webpartst.asp")->method, QByteArray("POST"));
    // The author follows the catalogue to a product page.
    NavigatePost(*picker.CppWebBrowser, server.Address() + "/webbase/productt.asp?id=1", {});
    ASSERT_TRUE(WaitFor([&] { return result != 0; }));
    EXPECT_EQ(result, kPickOk);
    EXPECT_EQ(picker.PicUrl, server.Address() + "/p/T1.jpg");
    EXPECT_TRUE(picker.ProductText.startsWith("PartsName=tile&PartsNumber=T1&PartsSpecs=600*600&PicUrl="));
    // The browser went back to the page before the result.
    completed.clear();
    ASSERT_TRUE(WaitFor([&] { return completed.contains(picker.StartUrl); }));

    result = 0;
    const QString previousText = picker.ProductText;
    picker.open();
    NavigatePost(*picker.CppWebBrowser, server.Address() + "/other/productt.asp", {});
    ASSERT_TRUE(WaitFor([&] { return result != 0; }));
    EXPECT_EQ(result, kPickAbort);
    EXPECT_EQ(picker.ProductText, previousText);

    result = 0;
    picker.open();
    // The result is checked at once, without waiting, so this button ends the dialog
    // synchronously.
    picker.SpeedButton1->click();
    EXPECT_EQ(result, kPickCancel);
    SetWebServiceAddress(QString());
}

// One dialog is reused across three showings to check that the radio choice survives closing.
TEST(WebForms, LoadTypeEndsWithOneOrTwoAndKeepsTheChoice)
{
    TFormLoadType form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("产品调用方式"));
    EXPECT_TRUE(form.RadioButtonLocal->isChecked());
    int result = 0;
    QObject::connect(&form, &QDialog::finished, [&](int r) { result = r; });
    form.open();
    form.RadioButtonWeb->setChecked(true);
    form.Button1->click();
    EXPECT_EQ(result, 1);
    form.open();
    form.Button2->click();
    EXPECT_EQ(result, 2);
    result = 0;
    form.open();
    // The close box gives the same 2 as Button2.
    form.reject();  // the close box
    EXPECT_EQ(result, 2);
    // The web choice made in the first showing is still set after two more closings.
    EXPECT_TRUE(form.RadioButtonWeb->isChecked());
}

}  // namespace
}  // namespace tav::testing

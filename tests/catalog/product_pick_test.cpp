// The web product picker's decisions, without a browser.
#include "catalog/product_pick.h"
#include "catalog/web_service.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

// Fixture that points the service at a local address before each test and clears it after, so
// later tests start with no configured address.
class ServiceAddress : public ::testing::Test {
protected:
    void SetUp() override { SetWebServiceAddress(QStringLiteral("http://127.0.0.1:8123/")); }
    void TearDown() override { SetWebServiceAddress(QString()); }
};

TEST_F(ServiceAddress, PagesAreBuiltOnTheConfiguredAddress)
{
    // The address is set with a trailing slash but read back without one, and WebServicePage joins
    // it to the path with a single slash.
    EXPECT_EQ(WebServiceAddress(), QStringLiteral("http://127.0.0.1:8123"));
    EXPECT_EQ(WebServicePage(kMaterialPagePath), QStringLiteral("http://127.0.0.1:8123/webbase/webpartst.asp"));
}

TEST_F(ServiceAddress, StartPageIsLoadedUnlessTheBrowserStandsOnOrBelowIt)
{
    const QString start = WebServicePage(kMaterialPagePath);
    struct Case {
        QString location;
        bool load;
    };
    // An empty location or another page on the service (model page, product page) needs loading;
    // the start page itself, or the start page with a query string added, does not.
    const Case cases[] = {
        {"", true},
        {start, false},
        {start + "?type=3&page=2", false},
        {WebServicePage(kModelPagePath), true},
        {"http://127.0.0.1:8123/webbase/productt.asp?id=1", true},
    };
    for (const Case &c : cases) EXPECT_EQ(ShouldLoadStartPage(c.location, start), c.load) << c.location.toStdString();
}

TEST_F(ServiceAddress, OnlyTheServicesOwnResultPagesEndThePicker)
{
    struct Case {
        QString url;
        bool result;
    };
    // A result page must be http on the configured host and port, with a path ending in
    // productt.asp, with or without webbase; the scheme is matched case-insensitively. A name that
    // only appears in the query, a longer suffix, another port, https or file all fail.
    const Case cases[] = {
        {"http://127.0.0.1:8123/webbase/productt.asp?id=7", true},
        {"http://127.0.0.1:8123/productt.asp", true},
        {"HTTP://127.0.0.1:8123/webbase/productt.asp", true},
        {"http://127.0.0.1:8123/webbase/list.asp?next=productt.asp", false},
        {"http://127.0.0.1:8123/webbase/productt.aspx", false},
        {"http://127.0.0.1:9999/webbase/productt.asp", false},
        {"https://127.0.0.1:8123/webbase/productt.asp", false},
        {"http://evil.example/webbase/productt.asp", false},
        {"file:///tmp/productt.asp", false},
    };
    for (const Case &c : cases) EXPECT_EQ(IsProductResultPage(QUrl(c.url)), c.result) << c.url.toStdString();
}

TEST(ProductPick, ResultPageTextGivesTheProductOrAbort)
{
    struct Case {
        QString body;
        int result;
        QString picUrl;
    };
    // PicUrl must be an absolute http or https link; empty, missing, relative or other schemes
    // abort.
    const Case cases[] = {
        {"PartsName=砖&amp;PartsNumber=T1&amp;PicUrl=http://h/p/T1.jpg", kPickOk, "http://h/p/T1.jpg"},
        {"PartsNumber=T1&PicUrl=https://h/p/T1.c2d", kPickOk, "https://h/p/T1.c2d"},
        {"PartsNumber=T1&PicUrl=", kPickAbort, ""},
        {"PartsNumber=T1", kPickAbort, ""},
        {"PartsNumber=T1&PicUrl=file:///etc/passwd", kPickAbort, ""},
        {"PartsNumber=T1&PicUrl=javascript:alert(1)", kPickAbort, ""},
        {"PartsNumber=T1&PicUrl=ftp://h/p/T1.jpg", kPickAbort, ""},
        {"PartsNumber=T1&PicUrl=p/T1.jpg", kPickAbort, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        const ProductPick pick = ReadProductResult(c.body);
        EXPECT_EQ(pick.result, c.result);
        EXPECT_EQ(pick.picUrl, c.picUrl);
        // On success, &amp; entities are decoded in the product text; on abort, both the text and
        // picUrl stay empty.
        if (c.result == kPickOk) {
            EXPECT_FALSE(pick.productText.contains(QStringLiteral("&amp;")));
            EXPECT_TRUE(pick.productText.contains(QStringLiteral("PartsNumber=T1&")));
        } else {
            EXPECT_TRUE(pick.productText.isEmpty());
        }
    }
}

TEST(ProductPick, ProgressBarPercent)
{
    // Integer division truncates, so 1 of 3 gives 33; a non-positive done or a zero total gives
    // -1.
    EXPECT_EQ(ProgressPercent(50, 200), 25);
    EXPECT_EQ(ProgressPercent(1, 3), 33);
    EXPECT_EQ(ProgressPercent(100, 100), 100);
    EXPECT_EQ(ProgressPercent(0, 100), -1);
    EXPECT_EQ(ProgressPercent(50, 0), -1);
    EXPECT_EQ(ProgressPercent(-5, 100), -1);
}

}  // namespace
}  // namespace tav

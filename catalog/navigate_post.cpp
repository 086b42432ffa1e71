#include "catalog/navigate_post.h"

#include "catalog/web_browser.h"

#include <QUrl>

namespace tav {

void NavigatePost(TCppWebBrowser &browser, const QString &url, const QByteArray &postData)
{
    // The body was an 8-bit zero-terminated text: nothing after a zero byte is sent.
    const qsizetype end = postData.indexOf('\0');
    const QByteArray body = end < 0 ? postData : postData.left(end);
    browser.NavigatePostData(QUrl(url), body, QByteArray(kFormPostContentType));
}

}  // namespace tav

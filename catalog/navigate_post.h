#pragma once
// The one way every embedded browser of the system is sent to a page: a form
// post of an already url-encoded body (which may be empty) with the
// form-urlencoded content type.
#include <QByteArray>
#include <QString>

namespace tav {

class TCppWebBrowser;

inline constexpr char kFormPostContentType[] = "application/x-www-form-urlencoded";

// The body is sent byte for byte, up to a zero byte if it holds one.
void NavigatePost(TCppWebBrowser &browser, const QString &url, const QByteArray &postData);

}  // namespace tav

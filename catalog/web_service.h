#pragma once
// The address of the maker's web service: scheme and host (and port) that
// every fixed page path is appended to. It comes from the environment
// variable TAV_WEB_SERVICE, so a test or a site can point the programs at
// another server; SetWebServiceAddress overrides it for the rest of the run.
#include <QString>
#include <QUrl>

namespace tav {

inline constexpr char kWebServiceVariable[] = "TAV_WEB_SERVICE";
// Used when the variable is not set: no maker server is known to this build.
inline constexpr char kDefaultWebService[] = "http://localhost:8080";

// Without a trailing slash.
QString WebServiceAddress();
void SetWebServiceAddress(const QString &address);  // empty: back to the environment
// The service address followed by a fixed path such as "/webbase/webpartst.asp".
QString WebServicePage(const QString &path);
// True when the url is on the service's own scheme, host and port.
bool IsWebServiceUrl(const QUrl &url);
// True for an address a page may hand the program to download: a valid
// http or https address with a host, never a local file or another scheme.
bool IsDownloadAddress(const QString &address);

}  // namespace tav

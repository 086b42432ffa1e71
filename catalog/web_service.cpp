/*
 * Works out the web service's base address: an address set at run time wins, then the environment
 * variable, then the built-in default. Trailing slashes are always removed, so an appended page
 * path brings its own leading slash. The other functions build page addresses from it and sort
 * URLs.
 */
#include "catalog/web_service.h"

namespace tav {
namespace {
QString &OverrideAddress()
{
    // An empty value means no override is set. SetWebServiceAddress with empty or blank-only text
    // brings back the environment lookup.
    static QString address;
    return address;
}

QString WithoutTrailingSlashes(QString text)
{
    while (text.endsWith(QLatin1Char('/'))) text.chop(1);
    return text;
}
}  // namespace

QString WebServiceAddress()
{
    if (!OverrideAddress().isEmpty()) return OverrideAddress();
    const QString fromEnvironment = qEnvironmentVariable(kWebServiceVariable).trimmed();
    return WithoutTrailingSlashes(fromEnvironment.isEmpty() ? QString::fromLatin1(kDefaultWebService)
                                                            : fromEnvironment);
}

void SetWebServiceAddress(const QString &address) { OverrideAddress() = WithoutTrailingSlashes(address.trimmed()); }

QString WebServicePage(const QString &path) { return WebServiceAddress() + path; }

bool IsWebServiceUrl(const QUrl &url)
{
    const QUrl service(WebServiceAddress());
    if (!service.isValid() || !url.isValid()) return false;
    return url.scheme().compare(service.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(service.host(), Qt::CaseInsensitive) == 0 &&
           url.port(service.scheme() == QLatin1String("https") ? 443 : 80) ==
               service.port(service.scheme() == QLatin1String("https") ? 443 : 80);
}

bool IsDownloadAddress(const QString &address)
{
    if (address.isEmpty()) return false;
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

}  // namespace tav

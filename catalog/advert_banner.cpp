/*
 * Creates the fixed-size advert browser and answers its navigation. An error sets Tag to -1, and
 * the next completed navigation that sees that mark posts the program folder's say/ssno.htm page
 * in its place, unless that file is missing or is already the loaded URL.
 */
#include "catalog/advert_banner.h"

#include "catalog/navigate_post.h"
#include "catalog/web_browser.h"
#include "platform/errors.h"
#include "platform/program_folder.h"

#include <QFileInfo>
#include <QUrl>

namespace tav {

TCppWebBrowser *NewAdvertBanner(QWidget *parent, QSize size)
{
    auto *banner = new TCppWebBrowser(parent);
    banner->setObjectName(QStringLiteral("CppWebBrowserAd"));
    banner->setFixedSize(size);
    // Both handlers run under RunGuarded. Using the banner as the connection context drops them
    // when the banner is destroyed.
    QObject::connect(banner, &TCppWebBrowser::NavigateError, banner,
                     [banner] { RunGuarded([banner] { AdvertNavigateError(*banner); }); });
    QObject::connect(banner, &TCppWebBrowser::NavigateComplete2, banner,
                     [banner] { RunGuarded([banner] { AdvertNavigateComplete(*banner); }); });
    return banner;
}

void AdvertNavigateError(TCppWebBrowser &banner) { banner.Tag = -1; }

void AdvertNavigateComplete(TCppWebBrowser &banner)
{
    if (banner.Tag != -1) return;
    const QString local = ProgramFolder() + QStringLiteral("/say/ssno.htm");
    if (!QFileInfo(local).isFile()) return;
    const QString localUrl = QUrl::fromLocalFile(local).toString();
    // Tag is cleared before the URL check, so a failed local page ends the retries instead of
    // looping.
    banner.Tag = 0;
    // The local page replaces a failed advert once; should it fail itself, it stays.
    if (banner.LocationURL() == localUrl) return;
    NavigatePost(banner, localUrl, {});
}

}  // namespace tav

/*
 * Pure checks the web product picker makes on the browser's location, on a result page's body and
 * on load progress; none of them holds browser state.
 */
#include "catalog/product_pick.h"

#include "catalog/web_service.h"
#include "platform/numbers.h"
#include "scene/text_helpers.h"

namespace tav {

bool ShouldLoadStartPage(const QString &location, const QString &startUrl)
{
    // A prefix test, so the start address and any address that begins with it count as already
    // loaded.
    return !location.startsWith(startUrl);
}

bool IsProductResultPage(const QUrl &location)
{
    return IsWebServiceUrl(location) && location.path().endsWith(QLatin1String(kResultPageName));
}

ProductPick ReadProductResult(const QString &bodyHtml)
{
    QString text = bodyHtml;
    ReplaceAllText(text, QStringLiteral("&amp;"), QStringLiteral("&"));
    const QString picUrl = GetParamValue(QStringLiteral("PicUrl"), text);
    ProductPick pick;
    // The caller downloads this address.
    if (!IsDownloadAddress(picUrl)) return pick;
    pick.result = kPickOk;
    pick.productText = text;
    pick.picUrl = picUrl;
    return pick;
}

int ProgressPercent(int progress, int progressMax)
{
    // For example, 37 of 120 gives Trunc(30.83) = 30.
    if (progress <= 0 || progressMax <= 0) return -1;
    return Trunc(static_cast<double>(progress) * 100.0 / progressMax);
}

}  // namespace tav

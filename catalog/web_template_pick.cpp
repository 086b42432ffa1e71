#include "catalog/web_template_pick.h"

#include "catalog/web_service.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QFileInfo>

namespace tav {

bool IsWebTemplatePage(const QUrl &location)
{
    return IsWebServiceUrl(location) && location.path().endsWith(QLatin1String(kTemplatePageName));
}

QString TemplateUrlFromAnswer(const QString &answer)
{
    // The caller downloads this address.
    return IsDownloadAddress(answer) ? answer : QString();
}

QUrl PageAfterFailure(const QUrl &failed)
{
    const QString errorPage = QDir::cleanPath(ProgramPath(QString::fromLatin1(kWebTemplateErrorPage)));
    if (!QFileInfo(errorPage).isFile()) return {};
    // Going to a page that cannot be shown again would never end.
    if (failed.isLocalFile() && QDir::cleanPath(failed.toLocalFile()) == errorPage) return {};
    return QUrl::fromLocalFile(errorPage);
}

}  // namespace tav

#include "platform/shell_open.h"

#include <QDesktopServices>
#include <QUrl>

namespace tav {
namespace {
UrlOpener &Opener()
{
    static UrlOpener opener;
    return opener;
}
}  // namespace

void ShellOpen(const QString &url)
{
    if (Opener())
        Opener()(url);
    else
        QDesktopServices::openUrl(QUrl(url));  // the result is of no use to the caller
}

void SetUrlOpener(UrlOpener opener) { Opener() = std::move(opener); }

}  // namespace tav

#pragma once
// Opening a web address in the user's default browser. Tests replace the
// opener so nothing is started.
#include <QString>
#include <functional>

namespace tav {

using UrlOpener = std::function<void(const QString &url)>;
void ShellOpen(const QString &url);
// Replaces the opener for the rest of the run; an empty one restores the desktop's.
void SetUrlOpener(UrlOpener opener);

}  // namespace tav

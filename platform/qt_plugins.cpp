/*
 * Chooses the folders Qt may load plugins from: Qt's own plugin folder, then each absolute,
 * existing QT_PLUGIN_PATH folder outside the program folders. UseSystemQtPlugins stores that list,
 * applies it at once and applies it again through a pre-routine as the application object is made.
 */
#include "platform/qt_plugins.h"

#include "platform/installed_layout.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <algorithm>

namespace tav {

namespace {

// Matches whole path parts: with root /opt/tav, /opt/tav/x matches but /opt/tavern does not; an
// empty root matches nothing.
bool InOrBelow(const QString &folder, const QString &root)
{
    return !root.isEmpty() && (folder == root || folder.startsWith(root + QLatin1Char('/')));
}

// canonicalPath resolves links and gives empty text for a missing folder, which callers skip.
QString Canonical(const QString &folder) { return folder.isEmpty() ? QString() : QDir(folder).canonicalPath(); }

QStringList &ChosenFolders()
{
    // Kept so the pre-routine applies the very list chosen earlier.
    static QStringList folders;
    return folders;
}

}  // namespace

QStringList SystemQtPluginFolders()
{
    QStringList folders;
    const QString own = Canonical(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    if (!own.isEmpty()) folders << own;
    const QStringList programFolders = {Canonical(ExecutableFolder()), Canonical(qEnvironmentVariable("TAV_HOME")),
                                        Canonical(UserProgramFolder())};
    const QStringList entries = qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        if (!QDir::isAbsolutePath(entry)) continue;
        const QString folder = Canonical(entry);
        if (folder.isEmpty() || folders.contains(folder)) continue;
        if (std::any_of(programFolders.begin(), programFolders.end(),
                        [&](const QString &root) { return InOrBelow(folder, root); }))
            continue;
        folders << folder;
    }
    return folders;
}

void UseSystemQtPlugins()
{
    ChosenFolders() = SystemQtPluginFolders();
    QCoreApplication::setLibraryPaths(ChosenFolders());
    qAddPreRoutine([] { QCoreApplication::setLibraryPaths(ChosenFolders()); });
}

}  // namespace tav

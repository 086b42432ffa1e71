/*
 * Finds the running executable's folder, decides from a marker file whether a share/tav folder
 * beside it is shipped data, and on an installed run copies that data into the user's own folder,
 * which then becomes the program folder. SuiteFilePath takes suite files from the installation
 * when installed, otherwise from the program folder.
 */
#include "platform/installed_layout.h"

#include "platform/file_writing.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tav {

namespace {

// Written into the shipped data folder by the installation; a folder named
// share/tav without it is not ours.
const QString kShippedMarker = QStringLiteral(".tav-shipped");

QString &ExecutableFolderOverride()
{
    static QString folder;
    return folder;
}

}  // namespace

bool CopyShippedData(const QString &from, const QString &to, QString *error)
{
    if (!QDir().mkpath(to)) {
        if (error) *error = QStringLiteral("无法创建文件夹：%1").arg(to);
        return false;
    }
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // Links, to files or folders, are skipped, and the iterator does not descend into linked
        // folders.
        if (info.isSymLink()) continue;
        const QString relative = source.relativeFilePath(path);
        // Only the marker at the top is left behind; a file of that name in a subfolder has a
        // longer relative path and is copied.
        if (relative == kShippedMarker) continue;
        const QString target = to + QLatin1Char('/') + relative;
        if (info.isDir()) {
            if (!QDir().mkpath(target)) {
                if (error) *error = QStringLiteral("无法创建文件夹：%1").arg(target);
                return false;
            }
            continue;
        }
        // Any existing file is kept as it is, even an older copy of a shipped one.
        if (QFileInfo::exists(target)) continue;
        // Copied whole or not at all, so an interrupted first start or a full
        // disk never leaves half a database or document under its real name.
        if (!CopyFileWhole(path, target)) {
            if (error) *error = QStringLiteral("写文件失败。") + QLatin1Char(' ') + target;
            return false;
        }
        // Owner write permission is added, so a file copied out of a read-only installation can
        // later be saved over.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
    return true;
}

void SetExecutableFolder(const QString &folder) { ExecutableFolderOverride() = folder; }

QString ExecutableFolder()
{
    if (!ExecutableFolderOverride().isEmpty()) return ExecutableFolderOverride();
    // On Linux this link names the running executable; resolving it fails, giving "", when it
    // cannot be read.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    const QString target = exe.canonicalFilePath();
    if (target.isEmpty()) return QString();
    return QFileInfo(target).absolutePath();
}

QString ShippedDataFolder()
{
    const QString exe = ExecutableFolder();
    if (exe.isEmpty()) return QString();
    // An executable in /usr/lib/tav gives /usr/lib/tav/../../share/tav, cleaned to /usr/share/tav.
    const QString data = QDir::cleanPath(exe + QStringLiteral("/../../share/tav"));
    return QFileInfo::exists(data + QLatin1Char('/') + kShippedMarker) ? data : QString();
}

QString UserProgramFolder()
{
    QString base = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    // An unset, empty or relative XDG_DATA_HOME falls back to ~/.local/share.
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/tav"));
}

bool PrepareInstalledProgramFolder(QString *error)
{
    // With TAV_HOME set nothing is copied and the program folder is left as it is.
    if (!qgetenv("TAV_HOME").isEmpty()) return true;
    const QString shipped = ShippedDataFolder();
    if (shipped.isEmpty()) return true;
    const QString folder = UserProgramFolder();
    if (!CopyShippedData(shipped, folder, error)) return false;
    // Reached only after a complete copy; on failure the program folder stays unchanged.
    SetProgramFolder(folder);
    return true;
}

QString SuiteFilePath(const QString &fileName)
{
    if (!ShippedDataFolder().isEmpty()) return ExecutableFolder() + QLatin1Char('/') + fileName;
    // Outside an installation the name is taken under the program folder and made absolute.
    return QFileInfo(ProgramPath(QStringLiteral("\\") + fileName)).absoluteFilePath();
}

}  // namespace tav

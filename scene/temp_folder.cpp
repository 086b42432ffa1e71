/*
 * Empties the program's temporary folder, creating it first, but only after the program folder
 * passes its check. When the spare file lies directly in that folder, the other entries are
 * removed one by one instead of by mask.
 */
#include "scene/temp_folder.h"

#include "platform/program_folder.h"
#include "scene/file_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tav {

bool EmptyTemporaryFolder(const QString &spare)
{
    if (!ProgramFolderVerified()) return false;
    const QString folder = ProgramPath(kTempFolder);
    QDir().mkpath(folder);
    const QFileInfo spared(spare);
    // A spare that is empty, missing or in another folder spares nothing, so the whole folder is
    // cleared by mask.
    if (spare.isEmpty() || !spared.exists() || spared.absoluteDir() != QDir(folder)) {
        DeleteFilesByMask(folder, QStringLiteral("*.*"));
        return true;
    }
    // The design program hands its scene over in this folder: keep that one.
    const QString keep = spared.canonicalFilePath();
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // Compared by canonical path, so other spellings of the spare still match. A link that
        // resolves to the spare is still removed, because only the file itself is kept.
        if (entry.canonicalFilePath() == keep && !entry.isSymLink()) continue;
        QFile::remove(entry.filePath());
    }
    return true;
}

}  // namespace tav

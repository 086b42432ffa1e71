/*
 * Builds the "\tav" path under the program folder and creates it only when the program folder is
 * verified.
 */
#include "platform/document_folder.h"

#include "platform/program_folder.h"

#include <QDir>

namespace tav {

QString DocumentFolder()
{
    const QString folder = ProgramPath(QStringLiteral("\\tav"));
    if (ProgramFolderVerified()) QDir().mkpath(folder);
    return folder;
}

}  // namespace tav

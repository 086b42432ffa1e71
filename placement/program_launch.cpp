/*
 * Starts an outside program from the program folder as a detached process, with an argument list
 * and the program folder as working folder. It tells the user and returns false when the file is
 * missing, not executable or fails to start.
 */
#include "placement/program_launch.h"

#include "platform/program_folder.h"
#include "platform/prompts.h"

#include <QFileInfo>
#include <QProcess>

namespace tav {

bool StartProgramFromFolder(const QString &name, const QStringList &arguments)
{
    const QString path = ProgramPath(QStringLiteral("\\") + name);
    const QFileInfo file(path);
    if (!file.isFile() || !file.isExecutable()) {
        ShowMessage(QStringLiteral("没有找到程序“%1”，无法启动。").arg(path));
        return false;
    }
    if (!QProcess::startDetached(path, arguments, ProgramFolder())) {
        ShowMessage(QStringLiteral("程序“%1”无法启动。").arg(path));
        return false;
    }
    return true;
}

}  // namespace tav

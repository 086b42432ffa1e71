/*
 * Starts the suite's outside programs through the launcher in force, which is the QProcess one
 * unless another is installed. The program path comes from a registry string value, else from
 * SuiteFilePath. A test can use RecordingLauncher to collect starts instead of running them.
 */
#include "platform/program_launch.h"

#include "platform/installed_layout.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "platform/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace tav {

namespace {

class ProcessLauncher : public ProgramLauncher {
public:
    bool Start(const ProgramStart &start) override
    {
        return QProcess::startDetached(start.path, start.arguments, start.workingFolder);
    }
};

ProcessLauncher g_processLauncher;
ProgramLauncher *g_launcher = nullptr;

}  // namespace

// A null g_launcher means the built-in QProcess launcher.
ProgramLauncher &programLauncher() { return g_launcher ? *g_launcher : g_processLauncher; }

void SetProgramLauncher(ProgramLauncher *launcher) { g_launcher = launcher; }

QString OutsideProgramPath(const QString &name)
{
    const std::optional<RegValue> setting =
        RegistryStore::Default().Get(QStringLiteral("HKEY_LOCAL_MACHINE"), kOutsideProgramsKey, name);
    // Only a non-empty string or expand-string value counts. absoluteFilePath keeps an absolute
    // setting as it is and resolves a relative one against the program folder.
    if (setting && (setting->type == RegType::String || setting->type == RegType::ExpandString) &&
        !setting->text.isEmpty())
        return QDir(ProgramFolder()).absoluteFilePath(setting->text);
    return SuiteFilePath(name);
}

bool StartProgramFromFolder(const QString &name, const QStringList &arguments, MissingProgram missing)
{
    const QString path = OutsideProgramPath(name);
    const QFileInfo file(path);
    // This check runs before the launcher is called, so a recording launcher still needs a real
    // executable file.
    if (!file.isFile() || !file.isExecutable()) {
        if (missing == MissingProgram::Tell) ShowMessage(QStringLiteral("没有找到程序“%1”，无法启动。").arg(path));
        return false;
    }
    if (!programLauncher().Start({path, arguments, ProgramFolder()})) {
        if (missing == MissingProgram::Tell) ShowMessage(QStringLiteral("程序“%1”无法启动。").arg(path));
        return false;
    }
    return true;
}

// Keeps the launcher that was in force, which may be null for the default, and puts it back on
// destruction, so nested recorders unwind in reverse order.
RecordingLauncher::RecordingLauncher() : previous_(g_launcher) { SetProgramLauncher(this); }

RecordingLauncher::~RecordingLauncher() { SetProgramLauncher(previous_); }

bool RecordingLauncher::Start(const ProgramStart &start)
{
    starts.push_back(start);
    return succeeds;
}

}  // namespace tav

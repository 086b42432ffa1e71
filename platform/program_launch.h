#pragma once
// Starting one of the system's outside programs (the tile-laying designer,
// the curtain designer, the archiver, the other programs of the suite): an
// argument list, never a command line, the program folder as working folder,
// and nothing waits for the program. Where a program lies is a setting: the
// typed store's string value named after the program under
// HKEY_LOCAL_MACHINE\SOFTWARE\VELD\TAVLINE\Programs (an absolute path, or one
// relative to the program folder), else the program of that name in the
// program folder. Every start goes through the launcher in force, so tests
// record starts with RecordingLauncher instead of running programs.
#include <QString>
#include <QStringList>
#include <vector>

namespace tav {

inline const QString kOutsideProgramsKey = QStringLiteral("SOFTWARE\\VELD\\TAVLINE\\Programs");

// What to do when the program is not there (or cannot be started).
enum class MissingProgram {
    Tell,    // a message names the program
    Ignore,  // nothing is shown
};

// The file the program `name` starts from: its setting, else the program folder's.
QString OutsideProgramPath(const QString &name);

// Starts the program `name`; false when it is missing or could not be
// started, after a message naming it when told to.
bool StartProgramFromFolder(const QString &name, const QStringList &arguments,
                            MissingProgram missing = MissingProgram::Tell);

struct ProgramStart {
    QString path;
    QStringList arguments;
    QString workingFolder;
};

// The process start underneath: QProcess unless a test installed another.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // True when the program was started.
    virtual bool Start(const ProgramStart &start) = 0;
};

ProgramLauncher &programLauncher();
// Installs a launcher for the rest of the run; nullptr restores QProcess.
void SetProgramLauncher(ProgramLauncher *launcher);

// Records every start instead of running the program (an existing,
// executable file is still required, as for a real start); installs itself
// and restores the previous launcher when it goes.
class RecordingLauncher : public ProgramLauncher {
public:
    RecordingLauncher();
    ~RecordingLauncher() override;
    bool Start(const ProgramStart &start) override;

    std::vector<ProgramStart> starts;
    bool succeeds = true;

private:
    ProgramLauncher *previous_ = nullptr;
};

}  // namespace tav

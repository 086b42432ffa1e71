#pragma once
// The program folder: every file the system reads or writes lives below it.
// It is the folder of the running executable, or TAV_HOME when set.
#include <QString>

namespace tav {

QString ProgramFolder();
// Overrides the folder for the rest of the run (tests, and TAV_HOME at start).
void SetProgramFolder(const QString &folder);
// "\temp\temp.tav" -> "<program folder>/temp/temp.tav". Backslashes become
// slashes; letter case is kept exactly.
QString ProgramPath(const QString &relative);
// Backslash-relative text to a path with slashes, without a folder.
QString ToNativeRelative(const QString &relative);

}  // namespace tav

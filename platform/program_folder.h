#pragma once
// The program folder: every file the system reads or writes lives below it.
// It is the folder of the running executable, or TAV_HOME when set.
#include <QString>

namespace tav {

QString ProgramFolder();
// Empty when the program folder can be used; else the message that ends the
// start-up: no folder could be found, TAV_HOME names no folder, or the
// folder's name holds bytes that are not UTF-8, under which no path below it
// could be reached.
QString ProgramFolderFault();
// A file name as the system passed it. A name whose bytes are not valid UTF-8
// cannot be kept in a text: its bad bytes are written as "\xNN", for a
// message to name it; `kept` (when given) tells which it was.
QString FileNameFromBytes(const QByteArray &bytes, bool *kept = nullptr);
// Overrides the folder for the rest of the run (tests, and TAV_HOME at start).
void SetProgramFolder(const QString &folder);
// "\temp\temp.tav" -> "<program folder>/temp/temp.tav". Backslashes become
// slashes; letter case is kept exactly.
QString ProgramPath(const QString &relative);

// True when the program folder is an existing absolute folder other than the
// file system's root, so files may be made or deleted below it.
bool ProgramFolderVerified();
// Backslash-relative text to a path with slashes, without a folder.
QString ToNativeRelative(const QString &relative);

}  // namespace tav

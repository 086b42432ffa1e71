#pragma once
// Where the programs live when the suite is installed below a prefix.
//
// Installed, the programs and their loadable libraries stay in
// "<prefix>/lib/tav" and the shipped data in "<prefix>/share/tav"; nothing is
// written below the prefix. Each user works in a program folder of their own
// in the user's data location, made from the shipped data on first start.
// In a build or demo folder the programs and the data share one folder, and
// nothing here changes the program folder.
#include <QString>

namespace tav {

// The folder of the running executable, absolute ("" when it cannot be read).
QString ExecutableFolder();
// Makes ExecutableFolder answer `folder`, so that tests can lay out an
// installation; the empty text gives the running executable's folder again.
void SetExecutableFolder(const QString &folder);

// The shipped data beside an installed program ("<prefix>/share/tav"), or ""
// when the program does not run from an installation.
QString ShippedDataFolder();

// The user's own program folder of an installation:
// "$XDG_DATA_HOME/tav", else "~/.local/share/tav".
QString UserProgramFolder();

// Run first by every program. When the program runs installed and TAV_HOME is
// unset, makes the user's program folder, copies into it every shipped file it
// does not hold yet (never replacing one: the user's documents, catalogue and
// settings survive updates of the suite) and makes it the program folder.
// False, with `error` set, when the folder cannot be made.
bool PrepareInstalledProgramFolder(QString *error = nullptr);

// Copies every file of `from` that `to` does not hold yet, folders included,
// never replacing a file and never following a link; the marker of the
// shipped data stays behind.
bool CopyShippedData(const QString &from, const QString &to, QString *error = nullptr);

// The absolute path of a program or loadable library of the suite. An
// installed program takes the file beside it, in the installation, and never
// one of the user's program folder, which takes files from downloads and
// update packages; in a build or demo folder (and in tests that put a library
// variant there) it is the program folder's file. Never a bare name, so the
// system's search path is never used.
QString SuiteFilePath(const QString &fileName);

}  // namespace tav

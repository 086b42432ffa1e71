#pragma once
// Starting one of the system's outside programs (the tile-laying designer,
// the curtain designer, the archiver) from the program folder: an argument
// list, never a command line, the program folder as working folder, and
// nothing waits for the program.
#include <QString>
#include <QStringList>

namespace tav {

// Starts the program `name` of the program folder. A program that is missing
// or cannot be started is named in a message to the user; false then.
bool StartProgramFromFolder(const QString &name, const QStringList &arguments);

}  // namespace tav

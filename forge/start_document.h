#pragma once
// Which document the authoring window opens when it is first shown, and how.
#include <QString>
#include <QStringList>

namespace tav {

inline const QString kStartDocument = QStringLiteral("\\start\\start.tav");

// The command-line arguments joined by single blanks (a path with blanks
// arrives in pieces), else the program folder's start document.
QString StartDocumentPath(const QStringList &arguments);

// The arguments after the program's name, from the bytes the system passed:
// a name that is not valid UTF-8 is shown with its bad bytes as "\xNN"
// (FileNameFromBytes), so the reader's message names it.
QStringList CommandLineArguments(int argc, const char *const *argv);

enum class StartDocumentKind { None, Template, Model };
// By the extension in any letter case; None for another extension. The
// program folder's start document is optional: None when it is not a file.
// A document named on the command line goes to its reader even when it is
// missing or a folder, so that the author is told why it did not open.
StartDocumentKind KindOfStartDocument(const QString &path);

}  // namespace tav

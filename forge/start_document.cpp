/*
 * Chooses the document to open at start-up from the command line, then classifies it by extension
 * so the window picks the matching reader.
 */
#include "forge/start_document.h"

#include "platform/program_folder.h"

#include <QFileInfo>

namespace tav {

QString StartDocumentPath(const QStringList &arguments)
{
    // For example, the arguments "C:\My" and "room.tav" rejoin as "C:\My room.tav".
    if (!arguments.isEmpty()) return arguments.join(QLatin1Char(' '));
    return ProgramPath(kStartDocument);
}

QStringList CommandLineArguments(int argc, const char *const *argv)
{
    QStringList arguments;
    // Counting starts at 1 so the program's own name is skipped.
    for (int i = 1; i < argc; ++i) arguments << FileNameFromBytes(QByteArray(argv[i]));
    return arguments;
}

StartDocumentKind KindOfStartDocument(const QString &path)
{
    if (path.isEmpty()) return StartDocumentKind::None;
    // Only the default start document is checked for existence.
    if (path == ProgramPath(kStartDocument) && !QFileInfo(path).isFile()) return StartDocumentKind::None;
    // The path is lowered so that ".TAV" and ".C2D" match as well.
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String(".tav"))) return StartDocumentKind::Template;
    if (lower.endsWith(QLatin1String(".c2d"))) return StartDocumentKind::Model;
    return StartDocumentKind::None;
}

}  // namespace tav

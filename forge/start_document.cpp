#include "forge/start_document.h"

#include "platform/program_folder.h"

#include <QFileInfo>

namespace tav {

QString StartDocumentPath(const QStringList &arguments)
{
    if (!arguments.isEmpty()) return arguments.join(QLatin1Char(' '));
    return ProgramPath(kStartDocument);
}

StartDocumentKind KindOfStartDocument(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) return StartDocumentKind::None;
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String(".tav"))) return StartDocumentKind::Template;
    if (lower.endsWith(QLatin1String(".c2d"))) return StartDocumentKind::Model;
    return StartDocumentKind::None;
}

}  // namespace tav

#pragma once
// Which document the authoring window opens when it is first shown, and how.
#include <QString>
#include <QStringList>

namespace tav {

inline const QString kStartDocument = QStringLiteral("\\start\\start.tav");

// The command-line arguments joined by single blanks (a path with blanks
// arrives in pieces), else the program folder's start document.
QString StartDocumentPath(const QStringList &arguments);

enum class StartDocumentKind { None, Template, Model };
// By the extension in any letter case; None for a missing file or another extension.
StartDocumentKind KindOfStartDocument(const QString &path);

}  // namespace tav

#pragma once
// Product-info texts ("PartsName=...&PartsNumber=...") and small text helpers.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace tav {

// Value of the first item whose key matches the name; empty when none. A key
// matches its name, or the name followed by a whole number ("PartsNumber2").
QString GetParamValue(const QString &name, const QString &text);
int FindParamIndex(const QString &name, const QStringList &items);
// Appends the pieces of the text to the list; no empty last piece.
void SplitToList(const QString &text, QChar separator, QStringList &list);
// File name without folder and without anything from its first ".".
QString FileBaseName(const QString &path);
// Last "/"-separated segment of a URL together with its query.
QString UrlFileName(const QString &url);
// Every occurrence replaced, left to right, without overlap.
void ReplaceAllText(QString &text, const QString &oldText, const QString &newText);

struct SizeMm {
    int32_t width = 600;
    int32_t height = 600;
};
// "1200*2400" -> (1200, 2400); a missing or bad part gives 600.
SizeMm ParseSizeText(const QString &text);

}  // namespace tav

namespace tav {

// True when the text can name a file inside a fixed folder as it stands: not
// empty, no folder separator, no "..", no control or wildcard character. A
// product number that fails it is never joined into a path.
bool IsPlainFileName(const QString &name);

}  // namespace tav

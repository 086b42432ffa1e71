/*
 * Parses product-info texts made of name=value items joined by '&', and provides small path, URL,
 * size and file-name helpers built on SplitToList. GetParamValue splits the text, FindParamIndex
 * picks the item whose trimmed key matches, and the value is everything after that item's first
 * '='.
 */
#include "scene/text_helpers.h"
#include "platform/numbers.h"

namespace tav {

// Example: "a,,b," split on ',' gives "a", "" and "b". The trailing separator ends the loop
// without an empty piece, and an empty text adds nothing.
void SplitToList(const QString &text, QChar separator, QStringList &list)
{
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype at = text.indexOf(separator, start);
        if (at < 0) {
            list << text.mid(start);
            return;
        }
        list << text.mid(start, at - start);
        start = at + 1;
    }
}

namespace {
// Blanks and control characters, as the class library's Trim removes them.
QString TrimControl(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= ' ') ++b;
    while (e > b && s[e - 1].unicode() <= ' ') --e;
    return s.mid(b, e - b);
}
}  // namespace

int FindParamIndex(const QString &name, const QStringList &items)
{
    for (int i = 0; i < items.size(); ++i) {
        const qsizetype eq = items[i].indexOf(QLatin1Char('='));
        // Items without '=', or with '=' first, have no key and are skipped.
        if (eq < 1) continue;
        const QString key = TrimControl(items[i].left(eq));
        if (key == name) return i;
        int32_t number = 0;
        // Name "PartsNumber" also matches "PartsNumber2" when the remainder is a whole number as
        // TryStrToInt reads it.
        if (key.startsWith(name) && TryStrToInt(key.mid(name.size()), number)) return i;
    }
    return -1;
}

QString GetParamValue(const QString &name, const QString &text)
{
    QStringList items;
    SplitToList(text, QLatin1Char('&'), items);
    const int i = FindParamIndex(name, items);
    if (i < 0) return QString();
    const QString &item = items[i];
    return item.mid(item.indexOf(QLatin1Char('=')) + 1);
}

QString FileBaseName(const QString &path)
{
    if (path.isEmpty()) return QString();
    // Both separators: system paths use "\", paths of this platform "/".
    QString p = path;
    // Example: "C:/a/b.tar.gz" gives "b". A path ending in a separator, such as "C:\dir\", gives
    // "dir", because no empty last piece is made.
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QStringList pieces;
    SplitToList(p, QLatin1Char('\\'), pieces);
    if (pieces.isEmpty()) return QString();
    QStringList parts;
    SplitToList(pieces.last(), QLatin1Char('.'), parts);
    return parts.isEmpty() ? QString() : parts.first();
}

QString UrlFileName(const QString &url)
{
    if (url.isEmpty()) return QString();
    const qsizetype q = url.indexOf(QLatin1Char('?'));
    QStringList pieces;
    if (q < 1) {
        SplitToList(url, QLatin1Char('/'), pieces);
        return pieces.isEmpty() ? QString() : pieces.last();
    }
    SplitToList(url.left(q), QLatin1Char('/'), pieces);
    return (pieces.isEmpty() ? QString() : pieces.last()) + url.mid(q);
}

void ReplaceAllText(QString &text, const QString &oldText, const QString &newText)
{
    if (oldText.isEmpty() || oldText == newText || !text.contains(oldText)) return;
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(oldText, from);
        if (at < 0) break;
        result += text.mid(from, at - from);
        result += newText;
        from = at + oldText.size();
    }
    result += text.mid(from);
    text = result;
}

SizeMm ParseSizeText(const QString &text)
{
    SizeMm size;
    QStringList pieces;
    SplitToList(text, QLatin1Char('*'), pieces);
    // Example: "1200" gives (1200, 600); an unparsable part falls back to the 600 passed to
    // StrToIntDef.
    if (pieces.size() > 0) size.width = StrToIntDef(pieces[0], 600);
    if (pieces.size() > 1) size.height = StrToIntDef(pieces[1], 600);
    return size;
}

bool IsPlainFileName(const QString &name)
{
    // ".." anywhere is refused, so "a..b" fails as well.
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QStringLiteral(".."))) return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
        if (QStringLiteral("/\\:*?\"<>|").contains(c)) return false;
    }
    return true;
}

}  // namespace tav

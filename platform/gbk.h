#pragma once
// The system code page. Texts inside the programs are QString; texts stored in
// records, documents and 8-bit protocol bodies are GBK bytes. Conversion
// happens only at that boundary.
#include <QByteArray>
#include <QString>

namespace tav {

QByteArray ToGbk(const QString &text);
// Bytes that are not valid GBK become U+FFFD.
QString FromGbk(const QByteArray &bytes);
// Text up to the first zero byte of a fixed field.
QString FromGbkField(const char *data, int size);

// GBK bytes of the text cut to at most maxBytes, never inside a double-byte
// character.
QByteArray ToGbkCut(const QString &text, int maxBytes);
// The same cut, back as text.
QString CutToGbkBytes(const QString &text, int maxBytes);
// Number of GBK bytes the text takes.
int GbkLength(const QString &text);

// Writes the text zero-terminated into a fixed field of fieldSize bytes: at
// most fieldSize - 1 text bytes, the rest zero.
void WriteGbkField(char *field, int fieldSize, const QString &text);

}  // namespace tav

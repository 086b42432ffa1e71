/*
 * Finds the program folder and builds paths below it: a folder given to SetProgramFolder comes
 * first, then TAV_HOME, then the executable's own folder. ProgramFolderFault reads the folder name
 * as raw bytes and accepts it only when those bytes survive decoding and re-encoding as a file
 * name. FileNameFromBytes turns each byte that cannot be decoded into a readable escape for
 * messages.
 */
#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace tav {

namespace {
// A function-local static holding the folder set by SetProgramFolder; empty means no folder was
// set.
QString &Override()
{
    static QString folder;
    return folder;
}

// The executable's folder as the system names it, in bytes.
QByteArray ExecutableFolderBytes()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink does not end the name with a zero byte, and a result that fills the whole buffer
    // may be cut short, so both count as not found. Example: "/usr/bin/tav" gives "/usr/bin".
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) return QByteArray();
    QByteArray path(buffer, static_cast<qsizetype>(n));
    return path.left(path.lastIndexOf('/'));
}

}  // namespace

QString FileNameFromBytes(const QByteArray &bytes, bool *kept)
{
    const QString text = QFile::decodeName(bytes);
    // The name is kept only when encoding the decoded text gives back exactly the same bytes.
    const bool same = QFile::encodeName(text) == bytes;
    if (kept) *kept = same;
    if (same) return text;
    QString out;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char lead = p[i];
        // The sequence length comes from the lead byte: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is
        // 3 and 11110xxx is 4; a continuation byte or any other lead gives 0 and is escaped.
        const qsizetype length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length > 0 && i + length <= n) {
            const QByteArray sequence = bytes.mid(i, length);
            const QString decoded = QString::fromUtf8(sequence);
            // A zero byte and any sequence that does not round-trip or decodes to the replacement
            // character are escaped one byte at a time. Example: bytes 41 FF give "A\xFF".
            if (lead != 0 && decoded.toUtf8() == sequence && !decoded.contains(QChar::ReplacementCharacter)) {
                out += decoded;
                i += length;
                continue;
            }
        }
        out += QStringLiteral("\\x") + QString::number(lead, 16).rightJustified(2, QLatin1Char('0')).toUpper();
        ++i;
    }
    return out;
}

QString ProgramFolderFault()
{
    const QString kUnusable = QStringLiteral("程序文件夹不能使用：%1");
    QString folder = Override();
    if (folder.isEmpty()) {
        const QByteArray home = qgetenv("TAV_HOME");
        const QByteArray bytes = home.isEmpty() ? ExecutableFolderBytes() : home;
        if (bytes.isEmpty()) return QStringLiteral("找不到程序文件夹。");
        bool kept = false;
        folder = FileNameFromBytes(bytes, &kept);
        if (!kept) return kUnusable.arg(folder);
    }
    // A folder set through SetProgramFolder skips the byte check but must still be an absolute,
    // existing folder.
    if (!QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir()) return kUnusable.arg(folder);
    return QString();
}

QString ProgramFolder()
{
    if (!Override().isEmpty()) return Override();
    const QByteArray home = qgetenv("TAV_HOME");
    if (!home.isEmpty()) return QDir::cleanPath(QString::fromLocal8Bit(home));
    return QDir::cleanPath(QCoreApplication::applicationDirPath());
}

void SetProgramFolder(const QString &folder) { Override() = QDir::cleanPath(folder); }

QString ToNativeRelative(const QString &relative)
{
    QString r = relative;
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return r;
}

QString ProgramPath(const QString &relative)
{
    QString r = ToNativeRelative(relative);
    if (!r.startsWith(QLatin1Char('/'))) r.prepend(QLatin1Char('/'));
    return ProgramFolder() + r;
}

bool ProgramFolderVerified()
{
    const QString folder = ProgramFolder();
    if (folder.isEmpty() || QDir::isRelativePath(folder)) return false;
    const QFileInfo info(folder);
    if (!info.exists() || !info.isDir()) return false;
    return !QDir(info.canonicalFilePath()).isRoot();
}

}  // namespace tav

/*
 * Turns the update page's answer into list items, maps an item to a local archive inside the
 * program folder, checks a downloaded file's ZIP frame and calls the unzip library.
 * DecodeUpdateList reverses the answer's bytes, turns each hex pair into a byte, then reads the
 * bytes as GBK and splits them at "!". PackageFileOfItem checks an item's pack address and path
 * before making its folder. PackageDownloadName gives the name the file is fetched under, and
 * IsWholeZipFile checks that file before UnzipPackage loads libReadZip.so for one call. None of
 * the functions keeps state between calls.
 */
#include "update/update_list.h"

#include "platform/installed_layout.h"

#include "catalog/http_transfer.h"
#include "catalog/web_service.h"
#include "platform/errors.h"
#include "platform/gbk.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "scene/text_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <algorithm>

namespace tav {

QByteArray ReverseText(const QByteArray &text)
{
    QByteArray reversed = text;
    // The reversal works on bytes, so an answer "2414" becomes "4142", which the hex step then
    // reads as the pairs "41" and "42".
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

QByteArray HexPairsToText(const QByteArray &text)
{
    QByteArray result;
    // Only whole pairs are read: for "4142F" the loop takes i = 0 and 2, and at i = 4 the test 4 +
    // 1 < 5 fails, so the lone "F" is dropped.
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        bool ok = false;
        const QByteArray pair = text.mid(i, 2);
        const int value = pair.toInt(&ok, 16);
        // The pair itself is checked as well as the parse, so a sign or a space is refused even
        // where toInt takes it, and only two hex digits pass.
        if (!ok || pair.startsWith('+') || pair.startsWith('-') || pair.contains(' '))
            throw EConvertError(QStringLiteral("'0x%1' is not a valid integer value").arg(QString::fromLatin1(pair)));
        // "410042" yields "AB", because the zero pair adds nothing; two hex digits never pass
        // 0xFF, so the mask keeps the whole value.
        if ((value & 0xFF) != 0) result.append(static_cast<char>(value & 0xFF));
    }
    return result;
}

QStringList DecodeUpdateList(const QString &answer)
{
    // The digits are reversed and decoded as Latin-1 bytes first, and only the decoded bytes are
    // read as GBK, whose characters can take two bytes.
    const QByteArray bytes = HexPairsToText(ReverseText(answer.toLatin1()));
    QStringList items;
    SplitToList(FromGbk(bytes), QLatin1Char('!'), items);
    return items;
}

QString FolderOfPath(const QString &path)
{
    // "a/b/c.zip" gives "a/b", and "/x" gives the empty text as well, since left(0) is empty.
    if (path.isEmpty()) return QString();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

QString UpdateUrl() { return WebServicePage(QLatin1String(kUpdatePagePath)); }

QString NormalisedAddress(const QUrl &url)
{
    QUrl normal = url.adjusted(QUrl::NormalizePathSegments | QUrl::RemoveFragment);
    if ((normal.scheme() == QLatin1String("http") && normal.port() == 80) ||
        (normal.scheme() == QLatin1String("https") && normal.port() == 443))
        normal.setPort(-1);
    if (normal.path().isEmpty() && !normal.host().isEmpty()) normal.setPath(QStringLiteral("/"));
    return normal.toString(QUrl::FullyEncoded);
}

namespace {

bool Inside(const QString &path, const QString &folder)
{
    // The "/" after the folder keeps "/opt/app2" from counting as inside "/opt/app".
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

}  // namespace

QString PackageFileOfItem(const QString &item)
{
    const QString pack = GetParamValue(QStringLiteral("pack"), item);
    const QString path = GetParamValue(QStringLiteral("path"), item);
    if (!IsDownloadAddress(pack)) return QString();
    // An address ending in "/" names a folder, whatever segment precedes it.
    if (pack.section(QLatin1Char('?'), 0, 0).endsWith(QLatin1Char('/'))) return QString();
    const QString name = UrlFileName(pack);
    // The suffix test ignores case, so it passes "Maps.ZIP" and fails "maps.zip.exe".
    if (!IsDownloadedFileName(name) || !name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)) return QString();
    // The list names folders the system's way, "\product\maps\".
    QStringList parts = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    // Leading, trailing and doubled separators leave empty pieces, which are dropped, so
    // "\product\maps\" becomes the two pieces product and maps.
    parts.removeAll(QString());
    // Each piece must be a plain name; "." or ".." would make the folder resolve somewhere other
    // than the named place below the program folder.
    for (const QString &part : parts)
        if (part == QLatin1String("..") || part == QLatin1String(".") || !IsDownloadedFileName(part)) return QString();
    // Links are resolved so that the later containment test compares real paths on both sides; an
    // empty result means the program folder cannot be resolved, and the item is refused.
    const QString root = QDir(ProgramFolder()).canonicalPath();
    if (root.isEmpty()) return QString();
    const QString folder = parts.isEmpty() ? root : root + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    // The folder is made before its canonical path is taken, because canonicalPath is empty for a
    // path that does not exist.
    if (!QDir().mkpath(folder)) return QString();
    const QString real = QDir(folder).canonicalPath();
    // The check runs on the resolved folder, so a link inside the program folder that leads
    // elsewhere is refused, although the folder was made by then.
    if (real.isEmpty() || !Inside(real, root)) return QString();
    // For a pack ending in "/sofa.zip" and the path "\product\maps\", the result is the resolved
    // root followed by "/product/maps/sofa.zip".
    return real + QLatin1Char('/') + name;
}

QString PackageDownloadName(const QString &file)
{
    const QFileInfo info(file);
    // "/app/maps/sofa.zip" is downloaded as "/app/maps/.sofa.zip.download", in the same folder as
    // the file it will become.
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".download");
}

bool IsWholeZipFile(const QString &path)
{
    // The end of central directory record: 22 bytes and a comment of at most 64 KB.
    constexpr qint64 kRecord = 22;
    constexpr qint64 kLongestComment = 0xFFFF;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const qint64 size = file.size();
    // A file shorter than the 30 fixed bytes of a local header plus the 22-byte record, or one
    // that does not open with the local header signature, is refused before its tail is read.
    if (size < 30 + kRecord || file.read(4) != QByteArrayLiteral("PK\x03\x04")) return false;
    // Only the last 22 + 65535 bytes can hold the record; for a 1000-byte file tailStart is 0 and
    // the whole file is read.
    const qint64 tailStart = std::max<qint64>(0, size - kRecord - kLongestComment);
    if (!file.seek(tailStart)) return false;
    const QByteArray tail = file.readAll();
    // Little-endian readers over the tail; u32 at the record's offsets 12 and 16 gives the
    // directory's size and its offset.
    auto u16 = [&](qsizetype at) { return qint64(quint8(tail[at])) | qint64(quint8(tail[at + 1])) << 8; };
    auto u32 = [&](qsizetype at) { return u16(at) | u16(at + 2) << 16; };
    // The scan runs backwards from the last place a whole record fits, so the record nearest the
    // end is tried first; the one-byte test skips mid() at most positions.
    for (qsizetype at = tail.size() - kRecord; at >= 0; --at) {
        if (tail.at(at) != 'P' || tail.mid(at, 4) != QByteArrayLiteral("PK\x05\x06")) continue;
        // The record's comment reaches exactly to the end of the file, and the
        // directory it points to lies before it.
        if (at + kRecord + u16(at + 20) != tail.size()) continue;
        // The record's position in the whole file, comparable with the directory offset, which
        // counts from the file's start.
        const qint64 record = tailStart + at;
        const qint64 directorySize = u32(at + 12);
        const qint64 directoryOffset = u32(at + 16);
        // A ZIP64 archive says 0xFFFFFFFF here and keeps the true values elsewhere.
        if (directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) return true;
        // Only the first record whose comment fits is judged: a directory of 100 bytes at offset
        // 900 and a record at 1000 pass, while one at 950 does not.
        return directoryOffset + directorySize <= record;
    }
    // No record ends the file exactly, as for a file cut off before its directory.
    return false;
}

int UnzipPackage(const QString &archive, const QString &folder, const QString &third)
{
    // mid(1) drops the leading backslash of the library's name before SuiteFilePath builds the
    // path.
    QLibrary library(SuiteFilePath(kReadZipLibrary.mid(1)));
    if (!library.load()) {
        prompts().Message(QStringLiteral("ReadZip.dll调用失败。"));
        return -1;
    }
    using UnZip = unsigned char (*)(const char *, const char *, const char *);
    const auto unzip = reinterpret_cast<UnZip>(library.resolve("UnZipFile"));
    if (!unzip) {
        prompts().Message(QStringLiteral("ReadZip.dll调用失败。"));
        library.unload();
        return -1;
    }
    // The paths are encoded the file system's way and the third text in the local 8-bit encoding;
    // the arrays live until the call returns, and the call needs their pointers.
    const QByteArray archiveName = QFile::encodeName(archive);
    const QByteArray folderName = QFile::encodeName(folder);
    const QByteArray thirdText = third.toLocal8Bit();
    // -1 stays when the call throws, so the caller gets the same value as for a missing library.
    int result = -1;
    bool raised = false;
    try {
        result = unzip(archiveName.constData(), folder.isEmpty() ? nullptr : folderName.constData(),
                       thirdText.constData());
    } catch (...) {
        raised = true;
    }
    // The exception may be of a class of the library's own: it is gone before
    // the library is unloaded.
    if (raised) prompts().Message(QStringLiteral("ReadZip.dll函数调用失败。"));
    library.unload();
    return result;
}

}  // namespace tav

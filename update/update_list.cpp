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
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

QByteArray HexPairsToText(const QByteArray &text)
{
    QByteArray result;
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        bool ok = false;
        const QByteArray pair = text.mid(i, 2);
        const int value = pair.toInt(&ok, 16);
        if (!ok || pair.startsWith('+') || pair.startsWith('-') || pair.contains(' '))
            throw EConvertError(QStringLiteral("'0x%1' is not a valid integer value").arg(QString::fromLatin1(pair)));
        if ((value & 0xFF) != 0) result.append(static_cast<char>(value & 0xFF));
    }
    return result;
}

QStringList DecodeUpdateList(const QString &answer)
{
    const QByteArray bytes = HexPairsToText(ReverseText(answer.toLatin1()));
    QStringList items;
    SplitToList(FromGbk(bytes), QLatin1Char('!'), items);
    return items;
}

QString FolderOfPath(const QString &path)
{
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
    if (!IsDownloadedFileName(name)) return QString();
    // The list names folders the system's way, "\product\maps\".
    QStringList parts = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    parts.removeAll(QString());
    for (const QString &part : parts)
        if (part == QLatin1String("..") || part == QLatin1String(".") || !IsDownloadedFileName(part)) return QString();
    const QString root = QDir(ProgramFolder()).canonicalPath();
    if (root.isEmpty()) return QString();
    const QString folder = parts.isEmpty() ? root : root + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    if (!QDir().mkpath(folder)) return QString();
    const QString real = QDir(folder).canonicalPath();
    if (real.isEmpty() || !Inside(real, root)) return QString();
    return real + QLatin1Char('/') + name;
}

int UnzipPackage(const QString &archive, const QString &folder, const QString &third)
{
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
    const QByteArray archiveName = QFile::encodeName(archive);
    const QByteArray folderName = QFile::encodeName(folder);
    const QByteArray thirdText = third.toLocal8Bit();
    const int result = unzip(archiveName.constData(), folder.isEmpty() ? nullptr : folderName.constData(),
                             thirdText.constData());
    library.unload();
    return result;
}

}  // namespace tav

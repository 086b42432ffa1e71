/*
 * Lists, deletes and copies files in one folder, and keeps the generator behind temporary file
 * numbers. ListFilesNewestFirst pairs each matching entry with its modification time in
 * milliseconds. MoveLargestFirst then keeps taking the first entry with the largest time, so equal
 * times keep the listing order. DeleteFilesByMask unlinks entries from that list, while
 * DeleteFolderFiles walks the tree itself. SeedRandom and RandomFileNumber share one process-wide
 * std::mt19937, which is seeded from the clock on first use.
 */
#include "scene/file_helpers.h"

#include "platform/file_writing.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <random>

#include <ctime>
#include <unistd.h>

namespace tav {

namespace {

// Windows mask matching: "*" any run, "?" one character, case-insensitive;
// "*.*" matches every name, dotless ones included.
bool MaskMatches(const QString &mask, const QString &name)
{
    // Both masks return early so that names without a dot match too, which the converted pattern
    // of "*.*" would reject.
    if (mask == QLatin1String("*.*") || mask == QLatin1String("*")) return true;
    const QString pattern = QRegularExpression::wildcardToRegularExpression(mask, QRegularExpression::UnanchoredWildcardConversion);
    // Anchoring makes the mask cover the whole name, so "a?c" matches "ABC" but not "xabc".
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern), QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

// Entries in listing order, "." and ".." first, links not followed.
std::vector<QFileInfo> Entries(const QString &folder, bool &searched)
{
    std::vector<QFileInfo> out;
    QDir dir(folder);
    // A missing or unreadable folder gives an empty list with searched false; only
    // DeleteFolderFiles acts on the flag.
    searched = dir.exists() && QFileInfo(folder).isReadable();
    if (!searched) return out;
    // Without QDir::NoDotAndDotDot, "." and ".." are listed as well; sorting by name fixes the
    // order that ties in time fall back to.
    const QFileInfoList list = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &fi : list) out.push_back(fi);
    return out;
}

bool DeleteAsFile(const QString &path)
{
    // unlink removes a symbolic link itself and refuses a folder.
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}

std::mt19937 &Generator()
{
    // Seeded once, on the first call, from the time in whole seconds, so processes started in the
    // same second draw the same sequence.
    static std::mt19937 gen(static_cast<unsigned>(std::time(nullptr)));
    return gen;
}

}  // namespace

int FindLargestObjectIndex(const std::vector<TextWithObject> &list)
{
    int best = -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (best < 0 || list[i].second > list[static_cast<size_t>(best)].second) best = static_cast<int>(i);
    return best;
}

void MoveLargestFirst(std::vector<TextWithObject> &source, QStringList &target)
{
    target.clear();
    // Each pass removes the chosen entry, so the next scan finds the next largest; times 3, 7, 7
    // give the entries in the order 1, 2, 0.
    while (!source.empty()) {
        const int i = FindLargestObjectIndex(source);
        target << source[static_cast<size_t>(i)].first;
        source.erase(source.begin() + i);
    }
}

void ListFilesNewestFirst(const QString &folder, const QString &mask, QStringList &list)
{
    list.clear();
    bool searched = false;
    std::vector<TextWithObject> collected;
    for (const QFileInfo &fi : Entries(folder, searched)) {
        if (!MaskMatches(mask, fi.fileName())) continue;
        const QDateTime t = fi.isSymLink() ? fi.fileTime(QFileDevice::FileModificationTime) : fi.lastModified();
        // Times become milliseconds since the epoch, the object MoveLargestFirst orders by.
        collected.emplace_back(folder + QLatin1Char('/') + fi.fileName(), t.toMSecsSinceEpoch());
    }
    MoveLargestFirst(collected, list);
}

int DeleteFilesByMask(const QString &folder, const QString &mask)
{
    QStringList list;
    ListFilesNewestFirst(folder, mask, list);
    int left = 0;
    for (const QString &path : list) {
        const QString name = QFileInfo(path).fileName();
        // "." and ".." are counted as left without being touched; folders are counted too, because
        // unlink refuses them.
        if (name == QLatin1String(".") || name == QLatin1String("..") || !DeleteAsFile(path)) ++left;
    }
    return left;
}

bool DeleteFolderFiles(const QString &folder)
{
    bool searched = false;
    const auto entries = Entries(folder, searched);
    if (!searched) return false;
    for (const QFileInfo &fi : entries) {
        const QString name = fi.fileName();
        if (name == QLatin1String(".") || name == QLatin1String("..")) continue;
        const QString path = folder + QLatin1Char('/') + name;
        // Only real folders are entered; a link to a folder goes to DeleteAsFile, which removes
        // the link and not the files behind it. Failures below the top folder are not reported.
        if (fi.isDir() && !fi.isSymLink())
            DeleteFolderFiles(path);
        else
            DeleteAsFile(path);
    }
    return true;
}

int CopyFileTo(const QString &source, const QString &target, bool failIfExists)
{
    // Checked before copying, so an existing target is left untouched and 0 is returned.
    if (failIfExists && QFileInfo::exists(target)) return 0;
    // An older target stays whole until the copy is.
    return CopyFileWhole(source, target) ? 1 : 0;
}

bool MayReplaceFile(const QString &path)
{
    const QFileInfo info(path);
    // A dangling link does not exist to QFileInfo but still occupies the path, so it falls through
    // to the permission check.
    if (!info.exists() && !info.isSymLink()) return true;
    // Only the owner's write bit is consulted, not whether the running user could write the file.
    return (info.permissions() & QFileDevice::WriteOwner) != 0;
}

void SeedRandom() { Generator().seed(static_cast<unsigned>(std::time(nullptr))); }

// The modulo keeps every result within 0..32767.
int RandomFileNumber() { return static_cast<int>(Generator()() % 32768u); }

}  // namespace tav

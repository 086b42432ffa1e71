#pragma once
// The updater's plain parts: the update list's decoding, the package file of
// a list item, the update page's address and the unzip library's call.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace tav {

// The shipped variant's update page and registry key.
inline constexpr char kUpdatePagePath[] = "/tavline/2d/home/update.asp";
inline const QString kUpdateRegistryKey = QStringLiteral("SOFTWARE\\VELD\\TAVLINE\\2D\\HOME");
inline const QString kUpdateValueName = QStringLiteral("UPDATE");
inline constexpr char kUpdateListFunction[] = "getUpdateData";
inline const QString kReadZipLibrary = QStringLiteral("\\libReadZip.so");
inline const QString kDesignProgram = QStringLiteral("tavdesk");

// The most one update list may hold: a real list names a package or a few
// for every version since the installed one. A longer list is refused whole.
inline constexpr qsizetype kMaxUpdateItems = 1000;
inline constexpr qsizetype kMaxUpdateListBytes = 1 << 20;
// The page function's answer holds two hexadecimal digits for every byte.
inline constexpr qsizetype kMaxUpdateListDigits = 2 * kMaxUpdateListBytes;

// The bytes of the text in reverse order.
QByteArray ReverseText(const QByteArray &text);
// The bytes the pairs of hexadecimal digits encode; a zero byte adds nothing,
// an odd last digit is ignored, a pair that is no hexadecimal number throws
// EConvertError.
QByteArray HexPairsToText(const QByteArray &text);
// The page function's answer as list items: reversed, decoded from hex, read
// as GBK and split at "!" (a trailing "!" adds no item).
QStringList DecodeUpdateList(const QString &answer);

// The path without its last "/"-separated segment and the "/" before it;
// empty for the empty text and for a name without "/".
QString FolderOfPath(const QString &path);

// The update page: the web service's address followed by the page path.
QString UpdateUrl();
// One form of an address for comparing locations: scheme and host in lower
// case, default port dropped, path segments normalised, no fragment.
QString NormalisedAddress(const QUrl &url);

// The local file of a list item: the program folder, the item's `path` and
// the last segment of `pack` with its query. Empty when `pack` is no http or
// https address, `path` names no folder inside the program folder (the
// program folder itself included) or the name cannot name a file there.
// The name must be an archive's, ending in ".zip" in any case, so that no
// download ever takes the name of a program, library, plugin, database or
// document of the suite; such an item is refused before anything is made.
// The folder is made when missing.
QString PackageFileOfItem(const QString &item);

// The name a package is downloaded under in its folder until it has come
// whole and is an archive: the file's name after a ".", which no list item's
// file can take.
QString PackageDownloadName(const QString &file);

// True when the file holds a whole ZIP archive as far as its frame tells:
// it begins with an entry's header and ends with the archive's directory
// record, which lies inside the file.
bool IsWholeZipFile(const QString &path);

// Calls UnZipFile of the suite's libReadZip.so (SuiteFilePath), loaded for
// this one call by its absolute path: its byte result, or -1 after "ReadZip.dll调用失败。"
// when the library or the function is missing, or after "ReadZip.dll函数调用失败。"
// when the call throws. The library is unloaded however the call ends.
int UnzipPackage(const QString &archive, const QString &folder, const QString &third);

}  // namespace tav

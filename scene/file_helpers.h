#pragma once
// Folder listings newest first, deleting by mask, copying, and the random
// numbers of temporary file names.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

namespace tav {

// A text with an integer object, as the lists of the helpers carry them.
using TextWithObject = std::pair<QString, int64_t>;

// Entries of every kind matching the mask (Windows rules: "*.*" matches every
// name, "." and ".." included), as full paths, newest first; equal times keep
// the listing order.
void ListFilesNewestFirst(const QString &folder, const QString &mask, QStringList &list);
// Index of the first entry with the largest object; -1 for an empty list.
int FindLargestObjectIndex(const std::vector<TextWithObject> &list);
// Moves every entry of the source into the emptied target, largest object first.
void MoveLargestFirst(std::vector<TextWithObject> &source, QStringList &target);
// Deletes the matching entries as files; symbolic links are deleted as links.
// Returns the number of matching entries left (folders, "." and "..", files
// that could not be deleted).
int DeleteFilesByMask(const QString &folder, const QString &mask);
// Deletes every file in the folder and its sub-folders, keeping the folders;
// never follows a symbolic link. False when the folder cannot be searched.
bool DeleteFolderFiles(const QString &folder);
// Nonzero when copied; with failIfExists an existing target makes it fail.
int CopyFileTo(const QString &source, const QString &target, bool failIfExists);

// False when a file at the path may not be replaced: it is there and its
// owner may not write it. Checked from the file's mode, as a program run by
// the superuser could otherwise rename a new file over a read-only one.
bool MayReplaceFile(const QString &path);

// Seeds the generator of temporary file numbers from the clock.
void SeedRandom();
// A number 0..32767.
int RandomFileNumber();

}  // namespace tav

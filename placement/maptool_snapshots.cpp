/*
 * Keeps undo steps as numbered BMP files in the snapshot folder. Push writes the picture under the
 * next number and lists the path only after the write succeeds. Pop takes the newest path off the
 * list and reads it back. Clear deletes the folder's files and empties the list.
 */
#include "placement/maptool_snapshots.h"

#include "platform/bitmap.h"
#include "platform/file_writing.h"
#include "platform/program_folder.h"
#include "scene/file_helpers.h"

#include <QDir>
#include <QFile>

namespace tav {

bool MaptoolSnapshots::Push(const QImage &picture)
{
    if (picture.isNull()) return false;
    const QString folder = ProgramPath(kMaptoolSnapshotFolder);
    if (!QDir().mkpath(folder)) return false;
    // The number is the list's length plus one, so a Push after a Pop overwrites the file that was
    // just taken.
    const QString path = folder + QStringLiteral("/%1.bmp").arg(paths_.size() + 1);
    const QByteArray bytes = EncodeBmp(picture);
    if (bytes.isEmpty() || !WriteFileWhole(path, bytes)) return false;
    paths_ << path;
    return true;
}

std::optional<QImage> MaptoolSnapshots::Pop()
{
    if (paths_.isEmpty()) return std::nullopt;
    const QString path = paths_.takeLast();
    if (!QFile::exists(path)) return std::nullopt;
    QImage picture = ToScenePicture(LoadPicture(path, "BMP"));
    if (picture.isNull()) return std::nullopt;
    return picture;
}

void MaptoolSnapshots::Clear()
{
    DeleteFilesByMask(ProgramPath(kMaptoolSnapshotFolder), QStringLiteral("*.*"));
    paths_.clear();
}

}  // namespace tav

#pragma once
// The pattern generator's undo steps: each step is the picture as it was,
// kept as a BMP file named by its number in "\temp\maptool"; number 1 is the
// oldest, and a number freed by undo is written again by the next step. The
// list lives as long as the window, so it survives closing and reopening.
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

namespace tav {

inline const QString kMaptoolSnapshotFolder = QStringLiteral("\\temp\\maptool");

class MaptoolSnapshots {
public:
    // Saves the picture as the next step; false when it could not be written
    // (the step is then not listed).
    bool Push(const QImage &picture);
    // Takes the last step off the list and reads its picture; nothing when
    // the list is empty or the file is gone (the step is dropped all the same).
    std::optional<QImage> Pop();
    // Deletes every file of the folder and empties the list.
    void Clear();

    bool Empty() const { return paths_.isEmpty(); }
    int Count() const { return int(paths_.size()); }
    const QStringList &Paths() const { return paths_; }

private:
    QStringList paths_;
};

}  // namespace tav

#pragma once
// A save run as on a disk that fills up during it: in a child process whose
// files may grow to at most a given size, so the write fails part way. The
// child does the save alone and hands back a text (what the save reported);
// the parent then looks at the folder.
#include "platform/bitmap.h"
#include "support/file_size_limit.h"
#include "support/picture_fixtures.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace tav::testing {

// Runs `save` in a forked child whose files grow to at most `limit` bytes;
// the text it returns, or nothing when the child did not end on its own.
inline std::optional<QString> SaveInChild(rlim_t limit, const std::function<QString()> &save)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(pipeEnds[0]);
        QByteArray said;
        {
            FileSizeLimit full(limit);
            said = save().toUtf8();
        }
        for (qsizetype at = 0; at < said.size();) {
            const ssize_t n = write(pipeEnds[1], said.constData() + at, static_cast<size_t>(said.size() - at));
            if (n <= 0) _exit(3);
            at += n;
        }
        close(pipeEnds[1]);
        // No destructors and no exit handlers: they belong to the parent.
        _exit(0);
    }
    close(pipeEnds[1]);
    QByteArray said;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0) said.append(buffer, n);
    close(pipeEnds[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return QString::fromUtf8(said);
}

// Every file of a folder, hidden ones too, with its bytes.
inline QMap<QString, QByteArray> FilesIn(const QString &folder)
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile file(dir.filePath(name));
        files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

// Content sizes a limit of kFullDiskLimit fails part way: one a write buffer
// holds whole (the failure shows only when it is flushed) and one it does not.
constexpr rlim_t kFullDiskLimit = 1000;
constexpr int kBufferedSize = 5000;
constexpr int kUnbufferedSize = 40000;

// A picture of noise whose JPEG takes at least `bytes` (and not much more).
inline QImage PictureOfJpegSize(int bytes)
{
    for (int side = 8;; side += 4) {
        const QImage image = Noise(side, side);
        if (EncodeJpeg(image).size() >= bytes) return image;
    }
}

// A save of one writer, over an older file of its folder.
struct FailedSave {
    const char *name;
    QString file;  // the file saved over, in a fresh folder
    // Saves about `size` bytes over `path`; what it said (a message shown, or
    // a word for what it returned).
    std::function<QString(const QString &path, int size)> save;
    QString said;  // what it says when the disk fills up
    // Writes the older file; when unset, a few hundred bytes of text.
    std::function<void(const QString &path)> older = {};
};

// Each save, run on a disk that fills up part way (in a child), says so; the
// older file keeps its bytes and nothing else is left in the folder. With
// room, the same save replaces the file and says something else.
inline void ExpectFailedSavesKeepTheOlderFile(const std::vector<FailedSave> &saves,
                                              std::vector<int> sizes = {kBufferedSize, kUnbufferedSize})
{
    for (const FailedSave &s : saves) {
        for (const int size : sizes) {
            SCOPED_TRACE(QStringLiteral("%1, %2 bytes").arg(QLatin1String(s.name)).arg(size).toStdString());
            QTemporaryDir dir;
            const QString path = QDir(dir.path()).filePath(s.file);
            if (s.older) {
                s.older(path);
            } else {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(QByteArray("older ").repeated(60));
            }
            const auto before = FilesIn(dir.path());
            ASSERT_TRUE(before.contains(QFileInfo(path).fileName()));

            EXPECT_EQ(SaveInChild(kFullDiskLimit, [&] { return s.save(path, size); }), s.said);
            EXPECT_EQ(FilesIn(dir.path()), before);

            EXPECT_NE(s.save(path, size), s.said);
            EXPECT_NE(FilesIn(dir.path()).value(QFileInfo(path).fileName()), before.value(QFileInfo(path).fileName()));
        }
    }
}

}  // namespace tav::testing

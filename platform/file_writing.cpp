#include "platform/file_writing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tav {

namespace {

bool syncFailsForTests = false;

QString SystemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Empty when the data of the open file `handle` is on the disk and a close of
// it reports nothing; else what went wrong.
QString SyncedAndClosable(int handle)
{
    if (syncFailsForTests) return QStringLiteral("the sync failed (a test's fault)");
    if (handle < 0) return QStringLiteral("the file has no handle to sync");
    int result = 0;
    do result = fdatasync(handle);
    while (result != 0 && errno == EINTR);
    if (result != 0) return SystemError(errno);
    const int copy = fcntl(handle, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return SystemError(errno);
    // Not retried on EINTR: Linux has closed the handle all the same.
    if (close(copy) != 0) return SystemError(errno);
    return {};
}

// The file QSaveFile replaces for `path`: the end of its symbolic links.
QString FinalPath(const QString &path)
{
    QFileInfo info(path);
    int depth = 128;
    while (--depth && info.isSymLink()) info.setFile(info.symLinkTarget());
    return depth > 0 ? info.filePath() : path;
}

}  // namespace

bool WriteFileWhole(const QString &path, const QByteArray &bytes)
{
    FileWriting file(path);
    return file.Open() && file.Write(bytes) && file.Commit();
}

bool CopyFileWhole(const QString &source, const QString &target)
{
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly)) return false;
    FileWriting to(target);
    if (!to.Open()) return false;
    for (QByteArray chunk; !(chunk = from.read(1 << 20)).isEmpty();)
        if (!to.Write(chunk)) return false;
    return from.error() == QFileDevice::NoError && to.Commit();
}

FileWriting::FileWriting(const QString &path) : file_(path)
{
    // Where no temporary file can be made beside it, the target is not
    // written in place either.
    file_.setDirectWriteFallback(false);
}

FileWriting::~FileWriting() { Discard(); }

bool FileWriting::Open()
{
    failed_ = false;
    completed_ = false;
    error_.clear();
    if (file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return true;
    error_ = file_.errorString();
    failed_ = true;
    return false;
}

bool FileWriting::Write(const char *data, qint64 size)
{
    if (failed_ || completed_ || !file_.isOpen()) return false;
    if (size == 0) return true;
    const qint64 written = file_.write(data, size);
    if (written == size) return true;
    return Fail(file_.error() != QFileDevice::NoError
                    ? file_.errorString()
                    : QStringLiteral("the disk took %1 of %2 bytes").arg(written).arg(size));
}

bool FileWriting::Complete()
{
    if (completed_) return true;
    if (failed_ || !file_.isOpen()) {
        Discard();
        return false;
    }
    if (!file_.flush()) return Fail(file_.errorString());
    const QString syncError = SyncedAndClosable(file_.handle());
    if (!syncError.isEmpty()) return Fail(syncError);
    completed_ = true;
    return true;
}

bool FileWriting::Commit()
{
    if (!Complete()) return false;
    completed_ = false;
    if (!file_.commit()) {
        // The temporary file is gone with the failed commit.
        error_ = file_.errorString();
        failed_ = true;
        return false;
    }
    return true;
}

void FileWriting::Discard()
{
    completed_ = false;
    if (!file_.isOpen()) return;
    // A cancelled commit closes the file and removes the temporary one now,
    // not when this object goes.
    file_.cancelWriting();
    file_.commit();
}

QString FileWriting::ErrorString() const { return error_; }

bool FileWriting::Fail(const QString &error)
{
    error_ = error;
    failed_ = true;
    Discard();
    return false;
}

bool FilesTogether::Write(const QString &path, const QByteArray &bytes)
{
    if (!failed_.isEmpty()) return false;
    Target target;
    target.path = path;
    target.file = std::make_unique<FileWriting>(path);
    target.finalPath = FinalPath(path);
    if (!target.file->Open() || !target.file->Write(bytes) || !target.file->Complete()) return Fail(path);
    targets_.push_back(std::move(target));
    return true;
}

bool FilesTogether::Commit()
{
    if (!failed_.isEmpty()) return false;
    for (Target &target : targets_)
        if (!KeepOlder(target)) return Fail(target.path);
    for (Target &target : targets_) {
        if (!target.file->Commit()) return Fail(target.path);
        target.replaced = true;
    }
    for (const Target &target : targets_)
        if (!target.older.isEmpty()) QFile::remove(target.older);
    targets_.clear();
    return true;
}

bool FilesTogether::KeepOlder(Target &target)
{
    const QFileInfo current(target.finalPath);
    if (!current.exists()) return true;
    const QByteArray from = QFile::encodeName(current.filePath());
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString older = current.dir().filePath(
            QStringLiteral(".%1.older-%2")
                .arg(current.fileName())
                .arg(QRandomGenerator::global()->generate64(), 0, 36));
        if (link(from.constData(), QFile::encodeName(older).constData()) == 0) {
            target.older = older;
            return true;
        }
        if (errno == EEXIST || QFileInfo::exists(older)) continue;
        // A folder that takes no hard links (a FAT stick) keeps a copy.
        if (!CopyFileWhole(current.filePath(), older)) return false;
        target.older = older;
        return true;
    }
    return false;
}

bool FilesTogether::Fail(const QString &path)
{
    failed_ = path;
    for (Target &target : targets_) {
        if (!target.replaced) {
            target.file->Discard();
            if (!target.older.isEmpty()) QFile::remove(target.older);
            continue;
        }
        if (target.older.isEmpty())
            QFile::remove(target.finalPath);  // it was not there before
        else
            // A put-back that fails leaves the older file under its hidden name.
            std::rename(QFile::encodeName(target.older).constData(), QFile::encodeName(target.finalPath).constData());
    }
    targets_.clear();
    return false;
}

FailingSyncForTests::FailingSyncForTests() : previous_(syncFailsForTests) { syncFailsForTests = true; }

FailingSyncForTests::~FailingSyncForTests() { syncFailsForTests = previous_; }

}  // namespace tav

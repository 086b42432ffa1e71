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

// 0 when the data of the open file `handle` is on the disk and a close of it
// reports nothing; else the error number of what went wrong.
int SyncedAndClosable(int handle)
{
    if (syncFailsForTests) return EIO;
    if (handle < 0) return EBADF;
    int result = 0;
    do result = fdatasync(handle);
    while (result != 0 && errno == EINTR);
    if (result != 0) return errno;
    const int copy = fcntl(handle, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return errno;
    // Not retried on EINTR: Linux has closed the handle all the same.
    if (close(copy) != 0) return errno;
    return 0;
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

bool IsNoRoomError(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

bool WriteFileWhole(const QString &path, const QByteArray &bytes, WriteFault *fault)
{
    FileWriting file(path);
    const bool written = file.Open() && file.Write(bytes) && file.Commit();
    if (fault) *fault = file.Fault();
    return written;
}

bool CopyFileWhole(const QString &source, const QString &target, WriteFault *fault)
{
    const auto failed = [fault](WriteFault why) {
        if (fault) *fault = why;
        return false;
    };
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly)) return failed(WriteFault::SourceUnreadable);
    FileWriting to(target);
    if (!to.Open()) return failed(to.Fault());
    for (QByteArray chunk; !(chunk = from.read(1 << 20)).isEmpty();)
        if (!to.Write(chunk)) return failed(to.Fault());
    if (from.error() != QFileDevice::NoError) return failed(WriteFault::SourceUnreadable);
    if (!to.Commit()) return failed(to.Fault());
    if (fault) *fault = WriteFault::None;
    return true;
}

FileWriting::FileWriting(const QString &path) : file_(path)
{
    // Where no temporary file can be made beside it, the target is not
    // written in place either.
    file_.setDirectWriteFallback(false);
}

FileWriting::~FileWriting() { Discard(); }

// The error number is read right after the call that failed: the file's
// error string alone does not tell a full disk from a folder that cannot be
// written (a write the disk takes only part of sets no error at all).
bool FileWriting::Fail(int error, const QString &text)
{
    error_ = text;
    failed_ = true;
    fault_ = IsNoRoomError(error) ? WriteFault::NoRoom : WriteFault::NotWritable;
    Discard();
    return false;
}

bool FileWriting::Open()
{
    failed_ = false;
    completed_ = false;
    error_.clear();
    fault_ = WriteFault::None;
    errno = 0;
    if (file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return true;
    return Fail(errno, file_.errorString());
}

bool FileWriting::Write(const char *data, qint64 size)
{
    if (failed_ || completed_ || !file_.isOpen()) return false;
    if (size == 0) return true;
    errno = 0;
    const qint64 written = file_.write(data, size);
    const int error = errno;
    if (written == size) return true;
    // A regular file takes fewer bytes than it is given only when the disk
    // has no room for the rest.
    return Fail(error == 0 && written >= 0 ? ENOSPC : error,
                file_.error() != QFileDevice::NoError
                    ? file_.errorString()
                    : QStringLiteral("the disk took %1 of %2 bytes").arg(written).arg(size));
}

bool FileWriting::Complete()
{
    if (completed_) return true;
    if (failed_ || !file_.isOpen()) {
        if (!failed_) fault_ = WriteFault::NotWritable;
        Discard();
        return false;
    }
    errno = 0;
    if (!file_.flush()) return Fail(errno, file_.errorString());
    if (const int error = SyncedAndClosable(file_.handle()); error != 0)
        return Fail(error, QString::fromLocal8Bit(std::strerror(error)));
    completed_ = true;
    return true;
}

bool FileWriting::Commit()
{
    if (!Complete()) return false;
    completed_ = false;
    errno = 0;
    if (!file_.commit()) {
        // The temporary file is gone with the failed commit.
        return Fail(errno, file_.errorString());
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

#include "platform/file_writing.h"

#include <QFile>
#include <cerrno>

namespace tav {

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
void FileWriting::Fail(int error, const QString &text)
{
    error_ = text;
    failed_ = true;
    fault_ = IsNoRoomError(error) ? WriteFault::NoRoom : WriteFault::NotWritable;
}

bool FileWriting::Open()
{
    failed_ = false;
    error_.clear();
    fault_ = WriteFault::None;
    errno = 0;
    if (file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return true;
    Fail(errno, file_.errorString());
    return false;
}

bool FileWriting::Write(const char *data, qint64 size)
{
    if (failed_ || !file_.isOpen()) return false;
    if (size == 0) return true;
    errno = 0;
    const qint64 written = file_.write(data, size);
    const int error = errno;
    if (written == size) return true;
    // A regular file takes fewer bytes than it is given only when the disk
    // has no room for the rest.
    Fail(error == 0 && written >= 0 ? ENOSPC : error,
         file_.error() != QFileDevice::NoError ? file_.errorString()
                                               : QStringLiteral("the disk took %1 of %2 bytes").arg(written).arg(size));
    Discard();
    return false;
}

bool FileWriting::Commit()
{
    if (failed_ || !file_.isOpen()) {
        if (!failed_) fault_ = WriteFault::NotWritable;
        Discard();
        return false;
    }
    errno = 0;
    if (!file_.flush()) {
        Fail(errno, file_.errorString());
        Discard();
        return false;
    }
    errno = 0;
    if (!file_.commit()) {
        // The temporary file is gone with the failed commit.
        Fail(errno, file_.errorString());
        return false;
    }
    return true;
}

void FileWriting::Discard()
{
    if (!file_.isOpen()) return;
    // A cancelled commit closes the file and removes the temporary one now,
    // not when this object goes.
    file_.cancelWriting();
    file_.commit();
}

QString FileWriting::ErrorString() const { return error_; }

}  // namespace tav

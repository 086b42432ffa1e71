#include "platform/file_writing.h"

#include <QFile>

namespace tav {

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
    error_.clear();
    if (file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return true;
    error_ = file_.errorString();
    failed_ = true;
    return false;
}

bool FileWriting::Write(const char *data, qint64 size)
{
    if (failed_ || !file_.isOpen()) return false;
    if (size == 0) return true;
    const qint64 written = file_.write(data, size);
    if (written == size) return true;
    error_ = file_.error() != QFileDevice::NoError ? file_.errorString()
                                                   : QStringLiteral("the disk took %1 of %2 bytes").arg(written).arg(size);
    failed_ = true;
    Discard();
    return false;
}

bool FileWriting::Commit()
{
    if (failed_ || !file_.isOpen()) {
        Discard();
        return false;
    }
    if (!file_.flush()) {
        error_ = file_.errorString();
        failed_ = true;
        Discard();
        return false;
    }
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
    if (!file_.isOpen()) return;
    // A cancelled commit closes the file and removes the temporary one now,
    // not when this object goes.
    file_.cancelWriting();
    file_.commit();
}

QString FileWriting::ErrorString() const { return error_; }

}  // namespace tav

#pragma once
// The one way a file of the system is written: into a temporary file beside
// it, which replaces it only once every byte has reached the disk. A write
// that fails part way (a full disk, a size limit, a folder that went away)
// leaves the older file as it was and nothing beside it.
//
// QSaveFile alone is not enough: a buffered write of a few kilobytes reports
// its full size, the failure shows only when the buffer is flushed, and
// commit() still renames the short temporary file over the original. So the
// file is opened unbuffered (each write's count is what the disk took), every
// count is checked, then flush(), then the commit.
#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace tav {

// Why a file was not written, as far as the person needs to know it.
enum class WriteFault {
    None,
    NoRoom,            // the disk is full (or the user's quota, or the size a file may have, is reached)
    NotWritable,       // the file or its folder cannot be written
    SourceUnreadable,  // a copy's source cannot be read
};

// True for an error number that says the disk had no room for what was written.
bool IsNoRoomError(int error);

// Writes `bytes` as the whole content of `path`; false when it could not, the
// file at `path` then being what it was before, and `fault` (when given) why.
bool WriteFileWhole(const QString &path, const QByteArray &bytes, WriteFault *fault = nullptr);

// Copies the file at `source` whole to `target` by the same road; false when
// the source cannot be read or the copy not completed, `target` then being
// what it was before, and `fault` (when given) why.
bool CopyFileWhole(const QString &source, const QString &target, WriteFault *fault = nullptr);

// A file written in parts (a download, an archive as it is packed). Discarded
// unless Commit() succeeds; after a failed Write() it takes nothing more.
class FileWriting {
public:
    explicit FileWriting(const QString &path);
    ~FileWriting();
    FileWriting(const FileWriting &) = delete;
    FileWriting &operator=(const FileWriting &) = delete;

    bool Open();
    bool IsOpen() const { return file_.isOpen(); }
    bool Write(const char *data, qint64 size);
    bool Write(const QByteArray &bytes) { return Write(bytes.constData(), bytes.size()); }
    // Replaces the target with what was written; false (and the target kept)
    // when any write failed or the file could not be completed.
    bool Commit();
    // Drops what was written; the target stays as it was.
    void Discard();
    QString ErrorString() const;
    // Why the file was not written; None while nothing failed.
    WriteFault Fault() const { return fault_; }

private:
    // Records a failure whose error number is `error` (0: not known).
    void Fail(int error, const QString &text);

    QSaveFile file_;
    bool failed_ = false;
    QString error_;
    WriteFault fault_ = WriteFault::None;
};

}  // namespace tav

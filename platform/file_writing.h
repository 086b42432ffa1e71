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
//
// Nor does commit() hear the end: it syncs and closes the temporary file,
// drops what either reports and renames it over the target, so a folder that
// reports a failed write only at the sync or the close (a network folder)
// would still cost the older file. So the temporary file is synced here first
// (fdatasync on its handle) and the result checked. Its close happens inside
// commit(), out of reach; but Linux runs a filesystem's close-time check (the
// flush by which NFS, CIFS and FUSE folders report a failed write) at every
// close of a handle, so a duplicate of the handle is closed after the sync and
// that close is checked. The last close, in commit(), comes when nothing is
// left to write and stays unchecked.
#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <memory>
#include <vector>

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
    // Brings what was written to the disk (flushed, synced, the close
    // checked), the target not yet touched; false, and the file discarded,
    // when the disk did not take it. Commit() completes first when this was
    // not called; after it nothing more is written.
    bool Complete();
    // Replaces the target with what was written; false (and the target kept)
    // when any write failed or the file could not be completed.
    bool Commit();
    // Drops what was written; the target stays as it was.
    void Discard();
    QString ErrorString() const;
    // Why the file was not written; None while nothing failed.
    WriteFault Fault() const { return fault_; }

private:
    // Records a failure whose error number is `error` (0: not known) and
    // drops what was written; false.
    bool Fail(int error, const QString &text);

    QSaveFile file_;
    bool failed_ = false;
    bool completed_ = false;
    QString error_;
    WriteFault fault_ = WriteFault::None;
};

// The files of one command (a model and its picture, a report page and its
// picture), replaced together or not at all. Each is written whole into a
// temporary file beside its target (FileWriting, completed), and no target is
// replaced before every temporary file is complete and synced. Commit() then
// keeps each older file under a hidden name beside it (".<name>.older-…", a
// hard link, or a copy where the folder takes no links) and replaces the
// targets one after another; when one cannot be replaced, those already
// replaced get their older files back (one rename each; a target that was not
// there before is removed) and the others are not touched. The hidden files
// go once every target is replaced or put back.
//
// What stays open: Linux renames one name at a time, so a crash (power lost,
// the program killed) between the first replacement and the last leaves the
// targets replaced so far new, the others old and the older files under their
// hidden names; a put-back rename that itself fails leaves that older file
// there too. Each file alone is always whole, old or new.
//
// What is not committed is discarded when the object goes.
class FilesTogether {
public:
    // Writes `bytes` as the whole content of `path`, to replace it at
    // Commit(); false when it could not, and then the whole set is dropped
    // and every later call fails.
    bool Write(const QString &path, const QByteArray &bytes);
    // Replaces every target written; false when a write failed or a target
    // could not be replaced, every target then being what it was before.
    bool Commit();
    // The path (as given to Write) that failed; empty while none did.
    QString FailedPath() const { return failed_; }

private:
    struct Target {
        QString path;  // as given to Write
        std::unique_ptr<FileWriting> file;
        QString finalPath;  // the file the commit replaces: the end of path's symbolic links
        QString older;      // the older file's hidden name; empty when there was none
        bool replaced = false;
    };
    bool KeepOlder(Target &target);
    bool Fail(const QString &path);

    std::vector<Target> targets_;
    QString failed_;
};

// While one lives, the sync of every file written by this road reports
// failure, as a network folder may report a write it could not complete: the
// one fault of that kind no test can make for real. For tests only.
class FailingSyncForTests {
public:
    FailingSyncForTests();
    ~FailingSyncForTests();
    FailingSyncForTests(const FailingSyncForTests &) = delete;
    FailingSyncForTests &operator=(const FailingSyncForTests &) = delete;

private:
    bool previous_;
};

}  // namespace tav

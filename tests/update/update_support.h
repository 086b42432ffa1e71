#pragma once
// The updater's test program folder: libReadZip.so copied in beside a
// stand-in tavdesk, a registry of its own, starts recorded, and ZIP archives
// made to order (libarchive for honest ones, by hand for lying ones).
#include "platform/program_folder.h"
#include "platform/program_launch.h"
#include "platform/gbk.h"
#include "platform/errors.h"
#include "update/form_update.h"
#include "update/update_list.h"
#include "support/file_size_limit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <zlib.h>

namespace tav::testing {

struct ZipItem {
    QByteArray name;
    QByteArray data;
    QByteArray linkTarget;  // a symbolic link when not empty
};

inline QByteArray MakeZip(const QList<ZipItem> &items)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    archive *out = archive_write_new();
    archive_write_set_format_zip(out);
    archive_write_open_filename(out, QFile::encodeName(path).constData());
    for (const ZipItem &item : items) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, item.name.constData());
        if (!item.linkTarget.isEmpty()) {
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, item.linkTarget.constData());
            archive_entry_set_perm(entry, 0777);
            archive_write_header(out, entry);
        } else {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            archive_entry_set_size(entry, item.data.size());
            archive_write_header(out, entry);
            archive_write_data(out, item.data.constData(), static_cast<size_t>(item.data.size()));
        }
        archive_entry_free(entry);
    }
    archive_write_close(out);
    archive_write_free(out);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An entry of a ZIP archive put together byte by byte, so that it can lie:
// its data as stored (method 0) or raw deflate (method 8), the CRC and size
// its headers declare.
struct HandEntry {
    QByteArray name;
    QByteArray data;
    int method = 0;
    quint32 crc = 0;
    quint32 size = 0;
};

// A stored entry with its true CRC, or one off by one.
inline HandEntry StoredEntry(const QByteArray &name, const QByteArray &bytes, bool badCrc = false)
{
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
    return {name, bytes, 0, badCrc ? crc + 1 : crc, quint32(bytes.size())};
}

// A deflated entry that inflates to `megabytes` MB of zeros while its
// headers claim 1000 bytes.
inline HandEntry BombEntry(const QByteArray &name, int megabytes)
{
    // One megabyte of zeros as deflate blocks that end on a byte boundary,
    // repeated: the stream stays valid, and small.
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray zeros(1 << 20, '\0');
    QByteArray block(1 << 16, '\0');
    z.next_in = reinterpret_cast<Bytef *>(zeros.data());
    z.avail_in = static_cast<uInt>(zeros.size());
    z.next_out = reinterpret_cast<Bytef *>(block.data());
    z.avail_out = static_cast<uInt>(block.size());
    deflate(&z, Z_FULL_FLUSH);
    block.truncate(block.size() - z.avail_out);
    deflateEnd(&z);
    QByteArray data;
    for (int i = 0; i < megabytes; ++i) data += block;
    data += QByteArray::fromHex("0300");  // the last, empty block
    return {name, data, 8, 0x12345678, 1000};
}

inline QByteArray AssembleZip(const QList<HandEntry> &entries)
{
    auto u16 = [](QByteArray &b, int v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto u32 = [](QByteArray &b, quint32 v) {
        for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
    };
    QByteArray zip;
    QByteArray cd;
    for (const HandEntry &e : entries) {
        const quint32 offset = quint32(zip.size());
        u32(zip, 0x04034b50); u16(zip, 20); u16(zip, 0); u16(zip, e.method); u16(zip, 0); u16(zip, 0);
        u32(zip, e.crc); u32(zip, quint32(e.data.size())); u32(zip, e.size); u16(zip, int(e.name.size())); u16(zip, 0);
        zip += e.name;
        zip += e.data;
        u32(cd, 0x02014b50); u16(cd, 20); u16(cd, 20); u16(cd, 0); u16(cd, e.method); u16(cd, 0); u16(cd, 0);
        u32(cd, e.crc); u32(cd, quint32(e.data.size())); u32(cd, e.size); u16(cd, int(e.name.size())); u16(cd, 0);
        u16(cd, 0); u16(cd, 0); u16(cd, 0); u32(cd, 0); u32(cd, offset);
        cd += e.name;
    }
    const quint32 central = quint32(zip.size());
    zip += cd;
    u32(zip, 0x06054b50); u16(zip, 0); u16(zip, 0); u16(zip, int(entries.size())); u16(zip, int(entries.size()));
    u32(zip, quint32(cd.size())); u32(zip, central); u16(zip, 0);
    return zip;
}

inline QByteArray MakeBombZip(const QByteArray &name, int megabytes) { return AssembleZip({BombEntry(name, megabytes)}); }

// The list as the update page gives it: GBK bytes as hex digits, reversed.
inline QString EncodeList(const QString &list)
{
    QByteArray hex = ToGbk(list).toHex().toUpper();
    std::reverse(hex.begin(), hex.end());
    return QString::fromLatin1(hex);
}

// Answers as the update page would: completion after each post, the list
// function with the encoded list.
class FakePage : public UpdatePage {
public:
    explicit FakePage(TFormUpdate &form) : form_(form) {}
    void Navigate(const QString &url, const QByteArray &body) override
    {
        posts << url + QLatin1Char(' ') + QString::fromLatin1(body);
        QTimer::singleShot(0, &form_, [this] { RunGuarded([this] { form_.CppWebBrowser1DocumentComplete(); }); });
    }
    QString Location() const override { return location.isNull() ? UpdateUrl() : location; }
    void CallListFunction(const std::function<void(bool, const QString &)> &done) override
    {
        ++listCalls;
        done(answered, EncodeList(list));
    }
    QStringList posts;
    QString location;
    QString list;
    bool answered = true;
    int listCalls = 0;

private:
    TFormUpdate &form_;
};

class UpdateFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = QDir(dir.path()).canonicalPath();
        SetProgramFolder(root);
        qputenv("TAV_REGISTRY", (root + QStringLiteral("/registry.json")).toLocal8Bit());
        const QString library = QCoreApplication::applicationDirPath() + QStringLiteral("/libReadZip.so");
        ASSERT_TRUE(QFile::copy(library, Path("libReadZip.so"))) << "libReadZip.so is built beside the tests";
        Write("tavdesk", "#!/bin/sh\n");
        QFile::setPermissions(Path("tavdesk"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        Write("libTavExtDll.so", "the imaging library");
    }
    void TearDown() override
    {
        qunsetenv("TAV_REGISTRY");
        SetProgramFolder(QString());
    }
    QString Path(const QString &relative) const { return root + QLatin1Char('/') + relative; }
    void Write(const QString &relative, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(Path(relative)).absolutePath());
        QFile file(Path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray Read(const QString &relative) const
    {
        QFile file(Path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    int TavdeskStarts() const
    {
        int n = 0;
        for (const ProgramStart &s : launcher.starts)
            if (QFileInfo(s.path).fileName() == QLatin1String("tavdesk")) ++n;
        return n;
    }

    QTemporaryDir dir;
    QString root;
    RecordingLauncher launcher;
};

}  // namespace tav::testing

#pragma once
// Little-endian reading and writing of stored forms. Every stored record is
// read and written field by field through these two classes; a read past the
// end throws StreamError, so readers never trust a count or length in a file.
#include "platform/errors.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstring>

namespace tav {

class ByteReader {
public:
    explicit ByteReader(const QByteArray &data) : data_(data) {}

    qsizetype Position() const { return pos_; }
    qsizetype Size() const { return data_.size(); }
    qsizetype Remaining() const { return data_.size() - pos_; }
    bool AtEnd() const { return pos_ >= data_.size(); }
    void Seek(qsizetype pos);
    void Skip(qsizetype n);

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    uint64_t U64();
    float F32();
    double F64();
    // n raw bytes.
    QByteArray Bytes(qsizetype n);
    // n raw bytes left where they are: valid only while the data the reader
    // was made on lives unchanged, for blobs used within one read (pictures
    // decoded on the spot).
    QByteArray View(qsizetype n);
    void Raw(void *out, qsizetype n);
    // A fixed text field of `size` bytes in the system code page, up to its first zero.
    QString GbkField(int size);

    // Throws StreamError unless n more bytes are there.
    void Need(qsizetype n) const;

private:
    QByteArray data_;  // shared, not copied
    qsizetype pos_ = 0;
};

class ByteWriter {
public:
    ByteWriter() = default;

    const QByteArray &Data() const { return data_; }
    QByteArray &Data() { return data_; }
    qsizetype Size() const { return data_.size(); }

    void U8(uint8_t v) { data_.append(static_cast<char>(v)); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void U64(uint64_t v);
    void F32(float v);
    void F64(double v);
    void Bytes(const QByteArray &b) { data_.append(b); }
    void Raw(const void *p, qsizetype n) { data_.append(static_cast<const char *>(p), n); }
    // n zero bytes: padding and reference slots.
    void Zeros(qsizetype n) { data_.append(n, '\0'); }
    // A fixed text field: at most size - 1 bytes of GBK text cut at a
    // character boundary, zero-terminated, the rest zero.
    void GbkField(const QString &text, int size);
    // Overwrites 4 bytes at an earlier position (a length known only later).
    void PatchU32(qsizetype at, uint32_t v);

private:
    QByteArray data_;
};

}  // namespace tav

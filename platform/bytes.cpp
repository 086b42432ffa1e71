/*
 * ByteReader walks a QByteArray it shares with the caller, keeping a position. Each read calls
 * Need first, so a record cut short throws StreamError before the position moves. Multi-byte
 * values are put together byte by byte, least significant first, so the stored form is
 * little-endian whatever the host order is. ByteWriter appends the same layouts, and PatchU32
 * fills in a length once it is known.
 */
#include "platform/bytes.h"
#include "platform/gbk.h"

namespace tav {

void ByteReader::Need(qsizetype n) const
{
    // The n < 0 test matters: a negative count read from a file would pass the Remaining
    // comparison and move the position backwards.
    if (n < 0 || n > Remaining()) throw StreamError(QStringLiteral("unexpected end of data"));
}

void ByteReader::Seek(qsizetype pos)
{
    // pos equal to the size is allowed and leaves AtEnd true; anything past it throws.
    if (pos < 0 || pos > data_.size()) throw StreamError(QStringLiteral("seek outside the data"));
    pos_ = pos;
}

void ByteReader::Skip(qsizetype n)
{
    Need(n);
    pos_ += n;
}

uint8_t ByteReader::U8()
{
    Need(1);
    // Read through the constant data: the writable operator[] would copy a
    // whole document shared with the caller.
    return static_cast<uint8_t>(data_.constData()[pos_++]);
}

uint16_t ByteReader::U16()
{
    Need(2);
    const auto *p = reinterpret_cast<const uint8_t *>(data_.constData() + pos_);
    pos_ += 2;
    // For example, the bytes 0x34 then 0x12 give 0x1234.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t ByteReader::U32()
{
    Need(4);
    const auto *p = reinterpret_cast<const uint8_t *>(data_.constData() + pos_);
    pos_ += 4;
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

uint64_t ByteReader::U64()
{
    // These are two separate statements so the low word is surely read first; inside one
    // expression the order of the two calls would be unspecified.
    const uint64_t lo = U32();
    const uint64_t hi = U32();
    return lo | (hi << 32);
}

float ByteReader::F32()
{
    const uint32_t bits = U32();
    float f;
    // memcpy takes the stored bit pattern as a float without breaking aliasing rules.
    std::memcpy(&f, &bits, 4);
    return f;
}

double ByteReader::F64()
{
    const uint64_t bits = U64();
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

QByteArray ByteReader::Bytes(qsizetype n)
{
    Need(n);
    // Unlike View, the result does not point into the reader's data.
    QByteArray out = data_.mid(pos_, n);
    pos_ += n;
    return out;
}

QByteArray ByteReader::View(qsizetype n)
{
    Need(n);
    // No copy is made: the result is only valid while data_ lives on unchanged.
    QByteArray out = QByteArray::fromRawData(data_.constData() + pos_, n);
    pos_ += n;
    return out;
}

void ByteReader::Raw(void *out, qsizetype n)
{
    Need(n);
    std::memcpy(out, data_.constData() + pos_, static_cast<size_t>(n));
    pos_ += n;
}

QString ByteReader::GbkField(int size)
{
    // The bounds are checked first, so the zero search in FromGbkField stays inside the data.
    Need(size);
    QString s = FromGbkField(data_.constData() + pos_, size);
    pos_ += size;
    return s;
}

void ByteWriter::U16(uint16_t v)
{
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
}

void ByteWriter::U32(uint32_t v)
{
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    data_.append(b, 4);
}

void ByteWriter::U64(uint64_t v)
{
    U32(static_cast<uint32_t>(v));
    U32(static_cast<uint32_t>(v >> 32));
}

void ByteWriter::F32(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
}

void ByteWriter::F64(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    U64(bits);
}

void ByteWriter::GbkField(const QString &text, int size)
{
    // size - 1 keeps room for the terminator, and the padding makes the field exactly size bytes:
    // with size 8 and 5 bytes of text, 3 zeros follow.
    QByteArray bytes = ToGbkCut(text, size - 1);
    bytes.append(size - bytes.size(), '\0');
    data_.append(bytes);
}

void ByteWriter::PatchU32(qsizetype at, uint32_t v)
{
    if (at < 0 || at + 4 > data_.size()) throw StreamError(QStringLiteral("patch outside the data"));
    // Byte i of the value goes to at + i, in the same order U32 writes.
    for (int i = 0; i < 4; ++i) data_[at + i] = static_cast<char>(v >> (8 * i));
}

}  // namespace tav

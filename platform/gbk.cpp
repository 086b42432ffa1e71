/*
 * Converts between QString and GBK bytes through two iconv descriptors, each made on first use and
 * run under its own mutex. Bytes that cannot be converted are replaced one at a time. The field
 * helpers cut GBK text at a character boundary and pad it with zeros.
 */
#include "platform/gbk.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <mutex>

namespace tav {

namespace {

// iconv descriptors are not thread-safe; the programs convert on one thread,
// the mutex only guards tests and helpers that might not.
struct Converter {
    iconv_t cd;
    std::mutex lock;
    Converter(const char *to, const char *from) : cd(iconv_open(to, from)) {}
    ~Converter() { if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd); }

    QByteArray Run(const QByteArray &in, const QByteArray &replacement)
    {
        std::lock_guard<std::mutex> guard(lock);
        QByteArray out;
        // When the descriptor could not be opened, every conversion comes back empty.
        if (cd == reinterpret_cast<iconv_t>(-1) || in.isEmpty()) return out;
        // Resets the conversion state left over from the last run.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char *src = const_cast<char *>(in.constData());
        size_t srcLeft = static_cast<size_t>(in.size());
        // When the buffer fills, iconv reports E2BIG; the part already converted has been
        // appended, and the loop goes on with the buffer reset.
        QByteArray buffer(in.size() * 4 + 16, '\0');
        while (srcLeft > 0) {
            char *dst = buffer.data();
            size_t dstLeft = static_cast<size_t>(buffer.size());
            const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer.constData(), buffer.size() - static_cast<int>(dstLeft));
            // Any result other than -1 means all of the input was converted.
            if (r != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: replace one input byte and go on.
            ++src;
            // The bad byte is skipped, and one replacement goes out in its place.
            --srcLeft;
            out.append(replacement);
        }
        return out;
    }
};

Converter &ToGbkConverter()
{
    static Converter c("GBK", "UTF-8");
    return c;
}
Converter &FromGbkConverter()
{
    static Converter c("UTF-8", "GBK");
    return c;
}

}  // namespace

QByteArray ToGbk(const QString &text)
{
    return ToGbkConverter().Run(text.toUtf8(), QByteArray("?"));
}

QString FromGbk(const QByteArray &bytes)
{
    bool ascii = true;
    for (char c : bytes) if (static_cast<unsigned char>(c) >= 0x80) { ascii = false; break; }
    // Bytes below 0x80 mean the same in Latin-1, so iconv is not needed.
    if (ascii) return QString::fromLatin1(bytes);
    return QString::fromUtf8(FromGbkConverter().Run(bytes, QByteArray("\xEF\xBF\xBD")));
}

QString FromGbkField(const char *data, int size)
{
    const void *zero = std::memchr(data, 0, static_cast<size_t>(size));
    // With no zero in the field, all size bytes are text.
    const int n = zero ? static_cast<int>(static_cast<const char *>(zero) - data) : size;
    return FromGbk(QByteArray(data, n));
}

QByteArray ToGbkCut(const QString &text, int maxBytes)
{
    // A limit of zero or less gives empty output.
    if (maxBytes <= 0) return QByteArray();
    QByteArray out = ToGbk(text);
    if (out.size() <= maxBytes) return out;
    // A GBK lead byte (0x81..0xFE) starts a two-byte character.
    int end = 0;
    while (end < out.size()) {
        // For example, with maxBytes 3 and the bytes A, lead, trail, lead, trail: the first three
        // fit, and the next pair would reach 5, so the cut is at 3.
        const int len = static_cast<unsigned char>(out[end]) >= 0x81 ? 2 : 1;
        if (end + len > maxBytes) break;
        end += len;
    }
    out.truncate(end);
    return out;
}

QString CutToGbkBytes(const QString &text, int maxBytes) { return FromGbk(ToGbkCut(text, maxBytes)); }

int GbkLength(const QString &text) { return static_cast<int>(ToGbk(text).size()); }

void WriteGbkField(char *field, int fieldSize, const QString &text)
{
    // Zeroing the whole field first leaves the terminator and the padding in place after the
    // copied text.
    std::memset(field, 0, static_cast<size_t>(fieldSize));
    const QByteArray bytes = ToGbkCut(text, fieldSize - 1);
    std::memcpy(field, bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace tav

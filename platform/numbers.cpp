/*
 * Floating values are clamped before any cast to int32_t, and integer text is parsed by hand into
 * a 64-bit accumulator; StrToInt and StrToIntDef both rest on TryStrToInt.
 */
#include "platform/numbers.h"
#include "platform/errors.h"

#include <cmath>
#include <limits>

namespace tav {

int32_t TruncL(long double v)
{
    if (std::isnan(v)) return 0;
    // At or above the top, +infinity included, clamps: 3e9 gives 2147483647.
    if (v >= 2147483647.0L) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0L) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

int32_t Trunc(double v) { return TruncL(static_cast<long double>(v)); }

int32_t RoundHalfUp(float v)
{
    // -2.5: floor -3, fraction 0.5, so -2; 1.49: fraction 0.49, so 1.
    const double f = std::floor(static_cast<double>(v));
    return Trunc(static_cast<double>(v) - f >= 0.5 ? f + 1.0 : f);
}

bool TryStrToInt(const QString &text, int32_t &out)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    int i = 0;
    bool neg = false;
    if (t[i] == u'+' || t[i] == u'-') { neg = t[i] == u'-'; ++i; }
    int base = 10;
    if (i < t.size() && t[i] == u'$') { base = 16; ++i; }
    else if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) { base = 16; i += 2; }
    if (i >= t.size()) return false;
    int64_t v = 0;
    for (; i < t.size(); ++i) {
        // Only ASCII digits count; other Unicode digits make the text invalid.
        const int d = t[i].isDigit() && t[i].unicode() < 128 ? t[i].unicode() - '0'
                    : (base == 16 && t[i].toLower() >= u'a' && t[i].toLower() <= u'f') ? t[i].toLower().unicode() - 'a' + 10
                    : -1;
        if (d < 0 || d >= base) return false;
        v = v * base + d;
        // Stops past 2^32, so the accumulator cannot overflow however long the text is.
        if (v > 0x100000000LL) return false;
    }
    if (neg) v = -v;
    // "2147483648" fails, while "-2147483648" passes.
    if (base == 10 && (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min())) return false;
    if (base == 16) {
        if (v > 0xFFFFFFFFLL || v < -0xFFFFFFFFLL) return false;
        // Hex keeps the 32-bit pattern: "$FFFFFFFF" gives -1, and "-$1" gives -1 too.
        out = static_cast<int32_t>(static_cast<uint32_t>(v));
        return true;
    }
    out = static_cast<int32_t>(v);
    return true;
}

int32_t StrToInt(const QString &text)
{
    int32_t v = 0;
    if (!TryStrToInt(text, v)) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

int32_t StrToIntDef(const QString &text, int32_t fallback)
{
    int32_t v = 0;
    return TryStrToInt(text, v) ? v : fallback;
}

}  // namespace tav

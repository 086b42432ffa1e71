#pragma once
// Number conventions shared by every layer: conversions from floating point to
// integer truncate toward zero unless a routine asks for RoundHalfUp; single
// precision where stored values are 32-bit floats, long double where the
// original arithmetic was extended precision.
#include <QString>
#include <cstdint>

namespace tav {

using Extended = long double;

// A percentage taken in extended arithmetic: the extended value nearest 0.01,
// not the double's (20 x (-95 x 0.01 + 1) is then just above 1, not below).
constexpr Extended kExtendedPercent = 0.01L;

// Truncation toward zero, clamped to the 32-bit range (a plain cast of an
// out-of-range value is undefined behaviour). NaN gives 0.
int32_t Trunc(double v);
int32_t TruncL(long double v);

// Ceiling when the fraction is 0.5 or more, else floor: 2.5 -> 3, -2.5 -> -2.
int32_t RoundHalfUp(float v);

// Strict decimal integer conversion of the class library: optional blanks
// around, optional sign, digits, optional "$"/"0x" hex prefix. Throws
// EConvertError with the message "'<text>' is not a valid integer value".
int32_t StrToInt(const QString &text);
// Same rules; returns false instead of throwing.
bool TryStrToInt(const QString &text, int32_t &out);
// Value or fallback when the text is not an integer.
int32_t StrToIntDef(const QString &text, int32_t fallback);

}  // namespace tav

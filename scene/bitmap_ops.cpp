#include "scene/bitmap_ops.h"

#include "scene/grey_light_map.h"

#include "platform/bitmap.h"
#include "platform/numbers.h"
#include "scene/row_bands.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#define TAV_LIGHT_AVX2 1
#endif
#include <vector>

namespace tav {

namespace {

using E = Extended;
const E kInv255 = 1.0L / 255.0L;

bool Is32Bit(QImage::Format f)
{
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

const uint32_t *Row(const QImage &image, int y) { return reinterpret_cast<const uint32_t *>(image.constScanLine(y)); }
uint32_t *Row(QImage &image, int y) { return reinterpret_cast<uint32_t *>(image.scanLine(y)); }
const uchar *Bytes(const QImage &image, int y) { return image.constScanLine(y); }
uchar *Bytes(QImage &image, int y) { return image.scanLine(y); }

// Weights outside 0..1 or a negative factor could leave the byte range; a
// stored channel is always a byte.
uchar ToByte(int32_t v) { return static_cast<uchar>(std::clamp(v, 0, 255)); }

// Position of a base pixel in a second picture, or -1 when outside it.
int Shifted(int pos, int delta, int size)
{
    const int64_t p = int64_t(pos) + delta;
    return (p >= 0 && p < size) ? static_cast<int>(p) : -1;
}

// Runs mix(baseBytes, secondBytes, outBytes) for every base pixel whose
// position in the second picture is inside, or mix(..., count) once for the
// run of such pixels of a row, which then writes their byte X as 0 itself;
// other pixels copy the base.
// The result is written into `reuse` when that picture is held nowhere else
// and has the result's size and format, which spares a fresh picture's page
// faults; otherwise into a new picture. rowsDone is told of the rows a few
// at a time. With GreySecond the second picture is Format_Grayscale8, read
// one byte a pixel by the run form of mix.
template <bool GreySecond = false, typename Mix>
QImage MixShifted(const QImage &baseIn, const QImage &secondIn, int dx, int dy, Mix mix, QImage reuse = QImage(),
                  const RowsDone &rowsDone = {})
{
    const QImage base = As32Bit(baseIn);
    if (base.isNull()) return QImage();
    const QImage second = GreySecond ? secondIn : As32Bit(secondIn);
    constexpr int64_t secondPixel = GreySecond ? 1 : 4;
    const int w = base.width(), h = base.height();
    const int sw = second.width(), sh = second.height();
    const bool reusable = reuse.isDetached() && reuse.size() == base.size() && reuse.format() == base.format() &&
                          reuse.bytesPerLine() == base.bytesPerLine() && reuse.constBits() != base.constBits() &&
                          reuse.constBits() != second.constBits();
    QImage result = reusable ? std::move(reuse) : QImage(w, h, base.format());
    // The rows are reached through plain pointers: the threads must not call
    // into QImage, which may detach.
    const uchar *baseBits = base.constBits();
    const uchar *secondBits = second.isNull() ? nullptr : second.constBits();
    uchar *resultBits = result.bits();
    const qsizetype baseStride = base.bytesPerLine(), secondStride = second.bytesPerLine();
    const qsizetype resultStride = result.bytesPerLine();
    // The covered columns of every covered row.
    const int xFrom = static_cast<int>(std::clamp<int64_t>(-int64_t(dx), 0, w));
    const int xTo = static_cast<int>(std::clamp<int64_t>(int64_t(sw) - dx, xFrom, w));
    // About 256 KB of result a piece, so that what rowsDone reads is still
    // cached.
    const int piece = rowsDone ? std::max(1, (1 << 16) / std::max(w, 1)) : h;
    ForRowBands(h, int64_t(w) * h, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            if (rowsDone && y > first && (y - first) % piece == 0) rowsDone(result, y - piece, y);
            const uchar *bb = baseBits + baseStride * y;
            uchar *ob = resultBits + resultStride * y;
            const int sy = secondBits ? Shifted(y, dy, sh) : -1;
            if (sy < 0) {
                std::memcpy(ob, bb, size_t(4) * size_t(w));
                continue;
            }
            std::memcpy(ob, bb, size_t(4) * size_t(xFrom));
            const uchar *sb = secondBits + secondStride * sy;
            if constexpr (std::is_invocable_v<Mix, const uchar *, const uchar *, uchar *, int>) {
                if (xTo > xFrom)
                    mix(bb + 4 * xFrom, sb + secondPixel * (int64_t(xFrom) + dx), ob + 4 * xFrom, xTo - xFrom);
            } else {
                static_assert(!GreySecond, "a grey second picture is read by runs");
                for (int x = xFrom; x < xTo; ++x) {
                    mix(bb + 4 * x, sb + 4 * (int64_t(x) + dx), ob + 4 * x);
                    ob[4 * x + 3] = 0;
                }
            }
            std::memcpy(ob + 4 * xTo, bb + 4 * xTo, size_t(4) * size_t(w - xTo));
        }
        if (rowsDone && end > first) rowsDone(result, first + (end - first - 1) / piece * piece, end);
    });
    return result;
}

// Source index of each target index for the foreshortening stretch.
std::vector<int> StretchMap(int size, float f)
{
    std::vector<int> map(static_cast<size_t>(size));
    const double c = static_cast<double>((E(1) - f) / size);
    for (int i = 0; i < size; ++i) {
        int32_t s = i;
        if (f != 1.0f) {
            const double radicand = static_cast<double>(E(4) * c * i + E(f) * f);
            s = TruncL((E(std::sqrt(radicand)) - f) / (E(2) * c));
        }
        map[static_cast<size_t>(i)] = std::clamp(s, 0, size - 1);
    }
    return map;
}

// The light rule, (l0 * 0.299 + l1 * 0.587 + l2 * 0.114) * factor as a float
// capped at 255, then each channel trunc(1/255 * lum * b) in extended
// precision, without extended arithmetic per channel.
//
// The luminance sum is exact in extended precision: the three doubles' last
// bits are 2^-54, 2^-53 and 2^-56 and the sum stays below 2^8, so the sum
// times 2^56 is an integer below 2^64 that per-channel tables add up without
// rounding. Only the product with the factor rounds, as it always did.
//
// A channel: lum / 255 * b in double precision is within 1e-13 of the true
// quotient, and so is the extended-precision result; where the quotient lies
// farther than kNearWhole from a whole number both truncate alike. Channels
// nearer to one (among them every exact multiple), and a capped luminance,
// are computed the original way.
class LightRule {
public:
    explicit LightRule(float factor) : factor_(factor), unit_(factor == 1.0f)
    {
        const uint64_t m0 = static_cast<uint64_t>(std::ldexp(0.299, 54));
        const uint64_t m1 = static_cast<uint64_t>(std::ldexp(0.587, 53));
        const uint64_t m2 = static_cast<uint64_t>(std::ldexp(0.114, 56));
        for (uint64_t v = 0; v < 256; ++v) {
            sum_[0][v] = v * m0 * 4;
            sum_[1][v] = v * m1 * 8;
            sum_[2][v] = v * m2;
        }
        for (int b = 0; b < 256; ++b) capped_[b] = ToByte(TruncL(kInv255 * 255.0f * b));
    }

    float Luminance(const uchar *l) const
    {
        const uint64_t n = sum_[0][l[0]] + sum_[1][l[1]] + sum_[2][l[2]];
        // Without a factor the one rounding is that of n to a float. n is 0
        // or at least 2^50, so halving it with the lost bit kept as a sticky
        // bit rounds the same and spares the converter's branch on the top
        // bit, which a photo's light hits at random.
        return unit_ ? static_cast<float>(static_cast<int64_t>((n >> 1) | (n & 1))) * 0x1p-55f
                     : static_cast<float>(static_cast<E>(n) * kTwoToMinus56 * factor_);
    }

    // The luminances of a run of n light pixels.
    void Luminances(const uchar *l, float *lum, int n) const
    {
        int x = 0;
#if defined(TAV_LIGHT_AVX2)
        if (unit_ && Avx512()) x = UnitLuminancesAvx512(l, lum, n);
#endif
        for (; x < n; ++x) lum[x] = Luminance(l + 4 * x);
    }

    // A run of n light pixels, their luminances found a stretch at a time.
    void ApplyRun(const uchar *b, const uchar *l, uchar *out, int n) const
    {
        constexpr int kStretch = 256;
        float lum[kStretch];
        for (int x = 0; x < n; x += kStretch) {
            const int count = std::min(kStretch, n - x);
            Luminances(l + 4 * x, lum, count);
            ApplyRun(b + 4 * x, lum, out + 4 * x, count);
        }
    }

    // A run of n pixels whose luminances are given, byte X of each written
    // as 0. Two pixels at a time take the same double-precision steps as
    // Apply side by side; a pair with a capped light or a channel near a
    // whole number goes through Apply, so the bytes are Apply's.
    void ApplyRun(const uchar *b, const float *lum, uchar *out, int n) const
    {
        int x = 0;
#if defined(TAV_LIGHT_AVX2)
        static const bool avx2 = __builtin_cpu_supports("avx2");
        if (Avx512()) x = ApplyOctetsAvx512(b, lum, out, n);
        if (avx2) x += ApplyQuadsAvx2(b + 4 * x, lum + x, out + 4 * x, n - x);
#endif
#if defined(__SSE2__)
        b += 4 * x, lum += x, out += 4 * x, n -= x;
        x = 0;
        const __m128d nearLow = _mm_set1_pd(kNearWhole), nearHigh = _mm_set1_pd(1 - kNearWhole);
        const __m128d zero = _mm_setzero_pd();
        for (; x + 1 < n; x += 2) {
            const uchar *b0 = b + 4 * x;
            uchar *o0 = out + 4 * x;
            const float lum0 = lum[x], lum1 = lum[x + 1];
            if (lum0 < 255.0f && lum1 < 255.0f) {
                const __m128d c =
                    _mm_set_pd(static_cast<double>(lum1) * (1.0 / 255), static_cast<double>(lum0) * (1.0 / 255));
                // The two pixels' bytes as 32-bit lanes, channel by channel:
                // (B0, B1, G0, G1) and (R0, R1, X0, X1).
                const __m128i bytes = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(b0)),
                                                        _mm_setzero_si128());
                const __m128i pixel0 = _mm_unpacklo_epi16(bytes, _mm_setzero_si128());
                const __m128i pixel1 = _mm_unpackhi_epi16(bytes, _mm_setzero_si128());
                const __m128i blueGreen = _mm_unpacklo_epi32(pixel0, pixel1);
                const __m128i redX = _mm_unpackhi_epi32(pixel0, pixel1);
                const __m128i channels[3] = {blueGreen, _mm_srli_si128(blueGreen, 8), redX};
                __m128i whole[3];
                int clear = 3;
                for (int k = 0; k < 3; ++k) {
                    const __m128d y = _mm_mul_pd(c, _mm_cvtepi32_pd(channels[k]));
                    whole[k] = _mm_cvttpd_epi32(y);
                    const __m128d fraction = _mm_sub_pd(y, _mm_cvtepi32_pd(whole[k]));
                    const __m128d apart = _mm_and_pd(_mm_cmpgt_pd(fraction, nearLow), _mm_cmplt_pd(fraction, nearHigh));
                    // A product of 0 is exactly 0, as Apply has it.
                    clear &= _mm_movemask_pd(_mm_or_pd(apart, _mm_cmpeq_pd(y, zero)));
                }
                if (clear == 3) {
                    // (B0, G0, B1, G1) and (R0, 0, R1, 0) into B, G, R, 0 of each pixel.
                    const __m128i bg = _mm_unpacklo_epi32(whole[0], whole[1]);
                    const __m128i r0 = _mm_unpacklo_epi32(whole[2], _mm_setzero_si128());
                    const __m128i words = _mm_packs_epi32(_mm_unpacklo_epi64(bg, r0), _mm_unpackhi_epi64(bg, r0));
                    _mm_storel_epi64(reinterpret_cast<__m128i *>(o0), _mm_packus_epi16(words, words));
                    continue;
                }
            }
            Apply(b0, lum0, o0);
            Apply(b0 + 4, lum1, o0 + 4);
            o0[3] = o0[7] = 0;
        }
#endif
        for (; x < n; ++x) {
            Apply(b + 4 * x, lum[x], out + 4 * x);
            out[4 * x + 3] = 0;
        }
    }

private:
#if defined(TAV_LIGHT_AVX2)
    // The pairs' steps four pixels at a time, on processors that have the
    // wider registers; the pixels done, a multiple of four.
    __attribute__((target("avx2"))) int ApplyQuadsAvx2(const uchar *b, const float *lums, uchar *out, int n) const
    {
        const __m256d nearLow = _mm256_set1_pd(kNearWhole), nearHigh = _mm256_set1_pd(1 - kNearWhole);
        const __m256d zero = _mm256_setzero_pd();
        // Byte k of each of four pixels as four 32-bit lanes.
        const __m128i pick[3] = {_mm_setr_epi8(0, -1, -1, -1, 4, -1, -1, -1, 8, -1, -1, -1, 12, -1, -1, -1),
                                 _mm_setr_epi8(1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1),
                                 _mm_setr_epi8(2, -1, -1, -1, 6, -1, -1, -1, 10, -1, -1, -1, 14, -1, -1, -1)};
        int x = 0;
        for (; x + 3 < n; x += 4) {
            const uchar *b0 = b + 4 * x;
            uchar *o0 = out + 4 * x;
            float lum[4];
            bool capped = false;
            for (int i = 0; i < 4; ++i) {
                lum[i] = lums[x + i];
                capped |= lum[i] >= 255.0f;
            }
            if (!capped) {
                const __m256d c = _mm256_setr_pd(
                    static_cast<double>(lum[0]) * (1.0 / 255), static_cast<double>(lum[1]) * (1.0 / 255),
                    static_cast<double>(lum[2]) * (1.0 / 255), static_cast<double>(lum[3]) * (1.0 / 255));
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b0));
                __m128i packed = _mm_setzero_si128();
                int clear = 0xF;
                for (int k = 0; k < 3; ++k) {
                    const __m256d y = _mm256_mul_pd(c, _mm256_cvtepi32_pd(_mm_shuffle_epi8(bytes, pick[k])));
                    const __m128i whole = _mm256_cvttpd_epi32(y);
                    const __m256d fraction = _mm256_sub_pd(y, _mm256_cvtepi32_pd(whole));
                    const __m256d apart = _mm256_and_pd(_mm256_cmp_pd(fraction, nearLow, _CMP_GT_OQ),
                                                        _mm256_cmp_pd(fraction, nearHigh, _CMP_LT_OQ));
                    // A product of 0 is exactly 0, as Apply has it.
                    clear &= _mm256_movemask_pd(_mm256_or_pd(apart, _mm256_cmp_pd(y, zero, _CMP_EQ_OQ)));
                    packed = _mm_or_si128(packed, _mm_slli_epi32(whole, 8 * k));
                }
                if (clear == 0xF) {
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(o0), packed);
                    continue;
                }
            }
            for (int i = 0; i < 4; ++i) {
                Apply(b0 + 4 * i, lum[i], o0 + 4 * i);
                o0[4 * i + 3] = 0;
            }
        }
        return x;
    }

    static bool Avx512()
    {
        static const bool wide = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                                 __builtin_cpu_supports("avx512vl");
        return wide;
    }

    // The pairs' steps eight pixels at a time on processors with the widest
    // registers; the pixels done, a multiple of eight.
    __attribute__((target("avx512f,avx512dq,avx512vl"))) int ApplyOctetsAvx512(const uchar *b, const float *lums,
                                                                                uchar *out, int n) const
    {
        // The zero-masked forms spare the compiler's warning about the plain
        // forms' undefined start values; every lane is kept.
        const __mmask8 all = 0xFF;
        const __m512d nearLow = _mm512_set1_pd(kNearWhole), nearHigh = _mm512_set1_pd(1 - kNearWhole);
        const __m512d zero = _mm512_setzero_pd(), inverse = _mm512_set1_pd(1.0 / 255);
        const __m256 cap = _mm256_set1_ps(255.0f);
        const __m256i byte = _mm256_set1_epi32(0xFF);
        int x = 0;
        for (; x + 7 < n; x += 8) {
            const uchar *b0 = b + 4 * x;
            uchar *o0 = out + 4 * x;
            const __m256 lum = _mm256_loadu_ps(lums + x);
            if (_mm256_movemask_ps(_mm256_cmp_ps(lum, cap, _CMP_GE_OQ)) == 0) {
                const __m512d c = _mm512_mul_pd(_mm512_maskz_cvtps_pd(all, lum), inverse);
                const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(b0));
                __m256i packed = _mm256_setzero_si256();
                __mmask8 clear = all;
                for (int k = 0; k < 3; ++k) {
                    const __m256i channel = _mm256_and_si256(_mm256_srli_epi32(bytes, 8 * k), byte);
                    const __m512d y = _mm512_mul_pd(c, _mm512_maskz_cvtepi32_pd(all, channel));
                    const __m256i whole = _mm512_maskz_cvttpd_epi32(all, y);
                    const __m512d fraction = _mm512_sub_pd(y, _mm512_maskz_cvtepi32_pd(all, whole));
                    // A product of 0 is exactly 0, as Apply has it.
                    clear &= (_mm512_cmp_pd_mask(fraction, nearLow, _CMP_GT_OQ) &
                              _mm512_cmp_pd_mask(fraction, nearHigh, _CMP_LT_OQ)) |
                             _mm512_cmp_pd_mask(y, zero, _CMP_EQ_OQ);
                    packed = _mm256_or_si256(packed, _mm256_slli_epi32(whole, 8 * k));
                }
                if (clear == all) {
                    _mm256_storeu_si256(reinterpret_cast<__m256i *>(o0), packed);
                    continue;
                }
            }
            for (int i = 0; i < 8; ++i) {
                Apply(b0 + 4 * i, lums[x + i], o0 + 4 * i);
                o0[4 * i + 3] = 0;
            }
        }
        return x;
    }

    // Luminance without a factor, eight pixels at a time: the same integer
    // sum, each byte times its weight's 64-bit multiple, and the same one
    // rounding to a float; the pixels done, a multiple of eight.
    __attribute__((target("avx512f,avx512dq,avx512vl"))) int UnitLuminancesAvx512(const uchar *l, float *lum,
                                                                                   int n) const
    {
        const __m512i w0 = _mm512_set1_epi64(static_cast<long long>(sum_[0][1]));
        const __m512i w1 = _mm512_set1_epi64(static_cast<long long>(sum_[1][1]));
        const __m512i w2 = _mm512_set1_epi64(static_cast<long long>(sum_[2][1]));
        const __m512i one = _mm512_set1_epi64(1);
        const __m512i byte = _mm512_set1_epi64(0xFF);
        // The zero-masked forms spare the compiler's warning about the plain
        // forms' undefined start values; every lane is kept.
        const __mmask8 all = 0xFF;
        const __m256 scale = _mm256_set1_ps(0x1p-55f);
        int x = 0;
        for (; x + 7 < n; x += 8) {
            const __m512i pixels = _mm512_maskz_cvtepu32_epi64(all, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(l + 4 * x)));
            const __m512i b0 = _mm512_and_si512(pixels, byte);
            const __m512i b1 = _mm512_and_si512(_mm512_maskz_srli_epi64(all, pixels, 8), byte);
            const __m512i b2 = _mm512_and_si512(_mm512_maskz_srli_epi64(all, pixels, 16), byte);
            const __m512i sum = _mm512_add_epi64(_mm512_add_epi64(_mm512_mullo_epi64(b0, w0), _mm512_mullo_epi64(b1, w1)),
                                                 _mm512_mullo_epi64(b2, w2));
            const __m512i halved = _mm512_or_si512(_mm512_maskz_srli_epi64(all, sum, 1), _mm512_and_si512(sum, one));
            const __m256 value = _mm256_mul_ps(_mm512_maskz_cvtepi64_ps(all, halved), scale);
            _mm256_storeu_ps(lum + x, value);
        }
        return x;
    }
#endif

    void Apply(const uchar *b, float lum, uchar *out) const
    {
        if (lum >= 255.0f) {
            for (int k = 0; k < 3; ++k) out[k] = capped_[b[k]];
            return;
        }
        const double c = static_cast<double>(lum) * (1.0 / 255);
        for (int k = 0; k < 3; ++k) {
            if (b[k] == 0) {
                out[k] = 0;
                continue;
            }
            const double y = c * b[k];
            const int q = static_cast<int>(y);
            const double fraction = y - q;
            out[k] = (fraction > kNearWhole && fraction < 1 - kNearWhole)
                         ? static_cast<uchar>(q)
                         : ToByte(TruncL(kInv255 * lum * b[k]));
        }
    }

    static constexpr E kTwoToMinus56 = 1.0L / 72057594037927936.0L;
    static constexpr double kNearWhole = 1e-9;
    float factor_;
    bool unit_;
    uint64_t sum_[3][256];
    uchar capped_[256];
};

}  // namespace

namespace {

// Below this every sum of a resample, and every product of its quotient and
// divisor, is a whole number a double holds exactly.
constexpr uint64_t kExactInDouble = uint64_t(1) << 40;

// The same sums as the per-pixel rule, taken in two passes: a source row's
// columns first (a0 * wx + a1 * fx, kept while the next target row reads the
// same source row), then the two rows (wy * top + fy * bottom). Every value
// is a whole number below 2^53, so doubles hold them exactly and the
// quotient is corrected to the exact floor as before.
struct ResampleColumns {
    const int *x0, *x1;
    const double *wx, *fx;
    int dw;
};

void ColumnSums(const uchar *row, const ResampleColumns &cols, double *h)
{
    for (int c = 0; c < cols.dw; ++c) {
        const uchar *a0 = row + 4 * cols.x0[c], *a1 = row + 4 * cols.x1[c];
        const double w = cols.wx[c], f = cols.fx[c];
        for (int k = 0; k < 4; ++k) h[4 * c + k] = a0[k] * w + a1[k] * f;
    }
}

struct RowWeights {
    double wy, fy, half, divisor, inverse;
};

uchar RoundedMean(double top, double bottom, const RowWeights &w)
{
    const double sum = w.wy * top + w.fy * bottom + w.half;
    int q = static_cast<int>(sum * w.inverse);
    const double qd = double(q) * w.divisor;
    q -= qd > sum;
    q += qd + w.divisor <= sum;
    return static_cast<uchar>(q);
}

void RowMeans(const double *top, const double *bottom, uchar *out, size_t n, const RowWeights &w)
{
    for (size_t i = 0; i < n; ++i) out[i] = RoundedMean(top[i], bottom[i], w);
}

__attribute__((target("avx2"))) void ColumnSumsAvx2(const uchar *row, const ResampleColumns &cols, double *h)
{
    for (int c = 0; c < cols.dw; ++c) {
        int32_t p0, p1;
        std::memcpy(&p0, row + 4 * cols.x0[c], 4);
        std::memcpy(&p1, row + 4 * cols.x1[c], 4);
        const __m256d a0 = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(p0)));
        const __m256d a1 = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(p1)));
        _mm256_storeu_pd(h + 4 * c, _mm256_add_pd(_mm256_mul_pd(a0, _mm256_set1_pd(cols.wx[c])),
                                                  _mm256_mul_pd(a1, _mm256_set1_pd(cols.fx[c]))));
    }
}

__attribute__((target("avx2"))) void RowMeansAvx2(const double *top, const double *bottom, uchar *out, size_t n,
                                                   const RowWeights &w)
{
    const __m256d wy = _mm256_set1_pd(w.wy), fy = _mm256_set1_pd(w.fy), half = _mm256_set1_pd(w.half);
    const __m256d divisor = _mm256_set1_pd(w.divisor), inverse = _mm256_set1_pd(w.inverse);
    const __m256d one = _mm256_set1_pd(1.0);
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d sum = _mm256_add_pd(
            _mm256_add_pd(_mm256_mul_pd(wy, _mm256_loadu_pd(top + i)), _mm256_mul_pd(fy, _mm256_loadu_pd(bottom + i))),
            half);
        __m256d q = _mm256_round_pd(_mm256_mul_pd(sum, inverse), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __m256d qd = _mm256_mul_pd(q, divisor);
        q = _mm256_sub_pd(q, _mm256_and_pd(_mm256_cmp_pd(qd, sum, _CMP_GT_OQ), one));
        q = _mm256_add_pd(q, _mm256_and_pd(_mm256_cmp_pd(_mm256_add_pd(qd, divisor), sum, _CMP_LE_OQ), one));
        __m128i bytes = _mm256_cvttpd_epi32(q);
        bytes = _mm_packus_epi16(_mm_packus_epi32(bytes, bytes), bytes);
        const int32_t four = _mm_cvtsi128_si32(bytes);
        std::memcpy(out + i, &four, 4);
    }
    for (; i < n; ++i) out[i] = RoundedMean(top[i], bottom[i], w);
}

void ResampleRowsExact(const uchar *sourceBits, qsizetype sourceStride, uchar *targetBits, qsizetype targetStride,
                       int first, int end, int64_t sh, int64_t ny, uint64_t D, const ResampleColumns &cols)
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const size_t n = size_t(4) * size_t(cols.dw);
    std::vector<double> rows[2] = {std::vector<double>(n), std::vector<double>(n)};
    int held[2] = {-1, -1};
    const auto columns = [&](int y, int keep) -> const double * {
        for (int e = 0; e < 2; ++e)
            if (held[e] == y) return rows[e].data();
        const int e = held[0] == keep ? 1 : 0;
        const uchar *row = sourceBits + sourceStride * y;
        if (avx2)
            ColumnSumsAvx2(row, cols, rows[e].data());
        else
            ColumnSums(row, cols, rows[e].data());
        held[e] = y;
        return rows[e].data();
    };
    RowWeights w{0, 0, double(D / 2), double(D), 1.0 / double(D)};
    for (int r = first; r < end; ++r) {
        const int64_t ry = int64_t(r) * (sh - 1);
        const int y0 = static_cast<int>(ry / ny);
        const int64_t fy = ry % ny;
        const int y1 = fy == 0 ? y0 : y0 + 1;
        const double *top = columns(y0, y1);
        const double *bottom = fy == 0 ? top : columns(y1, y0);
        w.wy = double(ny - fy);
        w.fy = double(fy);
        uchar *out = targetBits + targetStride * r;
        if (avx2)
            RowMeansAvx2(top, bottom, out, n, w);
        else
            RowMeans(top, bottom, out, n, w);
    }
}

}  // namespace

void ResampleBilinear(QImage &target, const QImage &sourceIn)
{
    if (target.isNull() || sourceIn.isNull()) return;
    if (!Is32Bit(target.format())) target = target.convertToFormat(kSceneFormat);
    const QImage source = As32Bit(sourceIn);
    const int dw = target.width(), dh = target.height();
    const int sw = source.width(), sh = source.height();
    // A single target row or column has no spread to divide by: it maps onto
    // the source's first row or column.
    const int64_t nx = std::max(dw - 1, 1);
    const int64_t ny = std::max(dh - 1, 1);
    const uint64_t D = static_cast<uint64_t>(nx * ny);

    std::vector<int> x0(static_cast<size_t>(dw)), x1(static_cast<size_t>(dw));
    std::vector<uint64_t> wx(static_cast<size_t>(dw)), fx(static_cast<size_t>(dw));
    for (int c = 0; c < dw; ++c) {
        const int64_t rx = int64_t(c) * (sw - 1);
        const size_t i = static_cast<size_t>(c);
        x0[i] = static_cast<int>(rx / nx);
        fx[i] = static_cast<uint64_t>(rx % nx);
        wx[i] = static_cast<uint64_t>(nx) - fx[i];
        x1[i] = fx[i] == 0 ? x0[i] : x0[i] + 1;
    }

    // sum / D, exactly: the quotient is below 256, so the double estimate is
    // off by one at most and integer products put it right.
    const double inverse = 1.0 / static_cast<double>(D);
    const auto divide = [D, inverse](uint64_t sum) {
        uint64_t q = static_cast<uint64_t>(static_cast<double>(sum) * inverse);
        if (q * D > sum) --q;
        else if ((q + 1) * D <= sum) ++q;
        return q;
    };
    const uchar *sourceBits = source.constBits();
    uchar *targetBits = target.bits();
    const qsizetype sourceStride = source.bytesPerLine(), targetStride = target.bytesPerLine();
    if (D * 257 < kExactInDouble) {
        const std::vector<double> wxd(wx.begin(), wx.end()), fxd(fx.begin(), fx.end());
        const ResampleColumns cols{x0.data(), x1.data(), wxd.data(), fxd.data(), dw};
        ForRowBands(dh, int64_t(dw) * dh, [&](int first, int end) {
            ResampleRowsExact(sourceBits, sourceStride, targetBits, targetStride, first, end, sh, ny, D, cols);
        });
        return;
    }
    ForRowBands(dh, int64_t(dw) * dh, [&](int first, int end) {
        for (int r = first; r < end; ++r) {
            const int64_t ry = int64_t(r) * (sh - 1);
            const int y0 = static_cast<int>(ry / ny);
            const uint64_t fy = static_cast<uint64_t>(ry % ny);
            const uint64_t wy = static_cast<uint64_t>(ny) - fy;
            const uchar *A = sourceBits + sourceStride * y0;
            const uchar *B = fy == 0 ? A : A + sourceStride;
            uchar *out = targetBits + targetStride * r;
            for (int c = 0; c < dw; ++c) {
                const size_t i = static_cast<size_t>(c);
                const uchar *a0 = A + 4 * x0[i], *a1 = A + 4 * x1[i];
                const uchar *b0 = B + 4 * x0[i], *b1 = B + 4 * x1[i];
                const uint64_t w00 = wx[i] * wy, w10 = fx[i] * wy, w01 = wx[i] * fy, w11 = fx[i] * fy;
                for (int k = 0; k < 4; ++k) {
                    const uint64_t sum = a0[k] * w00 + a1[k] * w10 + b0[k] * w01 + b1[k] * w11 + D / 2;
                    out[4 * c + k] = static_cast<uchar>(divide(sum));
                }
            }
        }
    });
}

QImage ResampleBitmap(const QImage &sourceIn, int width, int height)
{
    const QImage source = As32Bit(sourceIn);
    if (source.isNull() || width <= 0 || height <= 0) return QImage();
    if (width == source.width() && height == source.height()) return source.copy();
    QImage result(width, height, source.format());
    ResampleBilinear(result, source);
    return result;
}

QImage StretchToBitmap(const QImage &sourceIn, int width, int height)
{
    const QImage source = As32Bit(sourceIn);
    if (source.isNull() || width <= 0 || height <= 0) return QImage();
    if (width == source.width() && height == source.height()) return source.copy();
    const int64_t sw = source.width(), sh = source.height();
    std::vector<int> cols(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i) cols[static_cast<size_t>(i)] = static_cast<int>(int64_t(i) * sw / width);
    QImage result(width, height, source.format());
    for (int j = 0; j < height; ++j) {
        const uint32_t *s = Row(source, static_cast<int>(int64_t(j) * sh / height));
        uint32_t *out = Row(result, j);
        for (int i = 0; i < width; ++i) out[i] = s[cols[static_cast<size_t>(i)]];
    }
    return result;
}

QImage RemapBitmap(const QImage &sourceIn, float fx, float fy)
{
    const QImage source = As32Bit(sourceIn);
    if (source.isNull()) return QImage();
    const int w = source.width(), h = source.height();
    const std::vector<int> cols = StretchMap(w, fx);
    const std::vector<int> rows = StretchMap(h, fy);
    QImage result(w, h, source.format());
    for (int j = 0; j < h; ++j) {
        const uint32_t *s = Row(source, rows[static_cast<size_t>(j)]);
        uint32_t *out = Row(result, j);
        for (int i = 0; i < w; ++i) out[i] = s[cols[static_cast<size_t>(i)]];
    }
    return result;
}

QImage ApplyLightMap(const QImage &base, const QImage &light, int dx, int dy, float factor)
{
    return ApplyLightMapReusing(QImage(), base, light, dx, dy, factor);
}

QImage ApplyGreyLightMapReusing(QImage reuse, const QImage &baseIn, const QImage &grey, int dx, int dy, float factor,
                                const RowsDone &rowsDone)
{
    if (grey.format() != QImage::Format_Grayscale8 || !(factor >= 0.0f) || !std::isfinite(factor))
        return ApplyLightMapReusing(std::move(reuse), baseIn, grey.convertToFormat(QImage::Format_RGB32), dx, dy, factor,
                                    rowsDone);
    const LightRule rule(factor);
    return MixShifted<true>(
        baseIn, grey, dx, dy,
        [&rule](const uchar *b, const uchar *g, uchar *out, int count) {
            // The run's light made three-channel, one row at a time.
            thread_local std::vector<uint32_t> light;
            light.resize(size_t(count));
            for (int i = 0; i < count; ++i) light[size_t(i)] = 0xFF000000u | uint32_t(g[i]) * 0x010101u;
            rule.ApplyRun(b, reinterpret_cast<const uchar *>(light.data()), out, count);
        },
        std::move(reuse), rowsDone);
}

QImage ApplyLightMapReusing(QImage reuse, const QImage &base, const QImage &light, int dx, int dy, float factor,
                            const RowsDone &rowsDone)
{
    // The exact rule below is what every light map follows; the fast form
    // gives the same bytes wherever it applies and is taken on the hot path
    // of every render.
    if (!(factor >= 0.0f) || !std::isfinite(factor)) {
        return MixShifted(
            base, light, dx, dy,
            [factor](const uchar *b, const uchar *l, uchar *out) {
                float lum = static_cast<float>((l[0] * E(0.299) + l[1] * E(0.587) + l[2] * E(0.114)) * factor);
                if (lum > 255.0f) lum = 255.0f;
                for (int k = 0; k < 3; ++k) out[k] = ToByte(TruncL(kInv255 * lum * b[k]));
            },
            std::move(reuse), rowsDone);
    }
    const LightRule rule(factor);
    return MixShifted(
        base, light, dx, dy,
        [&rule](const uchar *b, const uchar *l, uchar *out, int count) { rule.ApplyRun(b, l, out, count); },
        std::move(reuse), rowsDone);
}

QImage CrossFadeBitmaps(const QImage &base, const QImage &over, int dx, int dy, float weight)
{
    return MixShifted(base, over, dx, dy, [weight](const uchar *b, const uchar *o, uchar *out) {
        for (int k = 0; k < 3; ++k) out[k] = ToByte(TruncL(o[k] * E(weight) + (E(1) - weight) * b[k]));
    });
}

QImage TintBitmap(const QImage &sourceIn, uint32_t colour)
{
    const QImage source = As32Bit(sourceIn);
    if (source.isNull()) return QImage();
    const E c[3] = {E((colour >> 16) & 0xFF) * kInv255, E((colour >> 8) & 0xFF) * kInv255, E(colour & 0xFF) * kInv255};
    const int w = source.width(), h = source.height();
    QImage result(w, h, source.format());
    for (int y = 0; y < h; ++y) {
        const uchar *s = Bytes(source, y);
        uchar *out = Bytes(result, y);
        for (int x = 0; x < 4 * w; x += 4) {
            for (int k = 0; k < 3; ++k) out[x + k] = ToByte(TruncL(c[k] * (s[x + k] * kInv255) * 255));
            out[x + 3] = 0;
        }
    }
    return result;
}

QImage MirrorBitmapHorizontally(const QImage &sourceIn)
{
    const QImage source = As32Bit(sourceIn);
    if (source.isNull()) return QImage();
    const int w = source.width(), h = source.height();
    QImage result(w, h, source.format());
    for (int y = 0; y < h; ++y) {
        const uint32_t *s = Row(source, y);
        std::reverse_copy(s, s + w, Row(result, y));
    }
    return result;
}

QImage FlipBitmapVertically(const QImage &sourceIn)
{
    const QImage source = As32Bit(sourceIn);
    if (source.isNull()) return QImage();
    const int w = source.width(), h = source.height();
    QImage result(w, h, source.format());
    for (int y = 0; y < h; ++y) {
        const uint32_t *s = Row(source, h - 1 - y);
        std::copy(s, s + w, Row(result, y));
    }
    return result;
}

QImage BlendFlippedReflection(const QImage &base, const QImage &source, int dx, int dy, float weight)
{
    return CrossFadeBitmaps(base, FlipBitmapVertically(source), dx, dy, weight);
}

QImage BlendReflection(const QImage &base, const QImage &source, int dx, int dy, float weight)
{
    return CrossFadeBitmaps(base, MirrorBitmapHorizontally(source), dx, dy, weight);
}

QImage RotateBitmap90(const QImage &sourceIn)
{
    const QImage source = As32Bit(sourceIn);
    if (source.isNull()) return QImage();
    const int w = source.width(), h = source.height();
    QImage result(h, w, source.format());
    std::vector<uint32_t *> out(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) out[static_cast<size_t>(x)] = Row(result, w - 1 - x);
    for (int y = 0; y < h; ++y) {
        const uint32_t *s = Row(source, y);
        for (int x = 0; x < w; ++x) out[static_cast<size_t>(x)][y] = s[x];
    }
    return result;
}

QImage CropBitmap(const QImage &sourceIn, int x, int y, int width, int height)
{
    const QImage source = As32Bit(sourceIn);
    if (source.isNull() || width <= 0 || height <= 0) return QImage();
    QImage result = NewScenePicture(width, height);
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t right = std::min<int64_t>(int64_t(x) + width, source.width());
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t bottom = std::min<int64_t>(int64_t(y) + height, source.height());
    // A rectangle wholly beside the source copies nothing.
    if (left >= right) return result;
    for (int64_t sy = top; sy < bottom; ++sy) {
        const uint32_t *s = Row(source, static_cast<int>(sy));
        std::copy(s + left, s + right, Row(result, static_cast<int>(sy - y)) + (left - x));
    }
    return result;
}

}  // namespace tav

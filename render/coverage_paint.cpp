#include "render/coverage_paint.h"

#include "render/banded_painting.h"
#include "render/contours.h"
#include "scene/row_bands.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace tav {

struct MeasuredCoverage {
    // A piece of one row at one coverage: `length` fully covered pixels from
    // x, or one pixel at x covered `coverage` / 255.
    struct Span {
        int y;
        int x;
        int length;
        uchar coverage;
    };

    // What the coverage depends on.
    struct Key {
        OutlineShape shape;
        QRect area;
        bool operator==(const Key &) const = default;
    };

    Key key;
    std::vector<Span> spans;  // in row order
    int64_t pixels = 0;
};

namespace {

using Span = MeasuredCoverage::Span;
using CoverageKey = MeasuredCoverage::Key;

// The spans of one row of coverage values, appended in order.
void RowSpans(const uchar *line, int width, int y, int left, std::vector<Span> &spans, int64_t &pixels)
{
    // Most of a row is either outside the outline or wholly inside it: eight
    // pixels at a time are passed over while they are all 0 or all 255.
    constexpr uint64_t kNone = 0, kAll = ~uint64_t(0);
    const auto word = [line](int x) {
        uint64_t w;
        std::memcpy(&w, line + x, sizeof w);
        return w;
    };
    for (int x = 0; x < width;) {
        if (line[x] == 0) {
            ++x;
            while (x + 8 <= width && word(x) == kNone) x += 8;
            while (x < width && line[x] == 0) ++x;
        } else if (line[x] < 255) {
            spans.push_back(Span{y, left + x, 1, line[x]});
            ++pixels;
            ++x;
        } else {
            int end = x + 1;
            while (end + 8 <= width && word(end) == kAll) end += 8;
            while (end < width && line[end] == 255) ++end;
            spans.push_back(Span{y, left + x, end - x, 255});
            pixels += end - x;
            x = end;
        }
    }
}

// The painter's coverage of every pixel of the area: the outline filled in
// white on nothing, where a pixel's alpha is its coverage. An alpha-only
// picture takes the same coverage as a colour one at a quarter of the bytes.
MeasuredCoverage Measure(const TavPolygon &region, const std::vector<QPoint> &points, CoverageKey key)
{
    MeasuredCoverage coverage;
    const QRect area = key.area;
    QImage mask(area.size(), QImage::Format_Alpha8);
    if (mask.isNull()) throw std::bad_alloc();
    mask.fill(0);
    PaintInBands(mask, mask.rect(), [&](QPainter &painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-area.topLeft());
        painter.setBrush(Qt::white);
        FillContours(painter, region, points);
    });
    // Rows are read in pieces on the band pool, each piece into spans of its
    // own, joined in row order.
    const int rows = area.height();
    const int pieces = std::min(rows, 64);
    std::vector<std::vector<Span>> spans(static_cast<size_t>(pieces));
    std::vector<int64_t> pixels(static_cast<size_t>(pieces), 0);
    ForRowBands(pieces, int64_t(area.width()) * rows, [&](int first, int end) {
        for (int piece = first; piece < end; ++piece) {
            const int from = int(int64_t(rows) * piece / pieces), to = int(int64_t(rows) * (piece + 1) / pieces);
            for (int row = from; row < to; ++row)
                RowSpans(mask.constScanLine(row), area.width(), area.top() + row, area.left(),
                         spans[size_t(piece)], pixels[size_t(piece)]);
        }
    }, 1);
    size_t total = 0;
    for (const std::vector<Span> &piece : spans) total += piece.size();
    coverage.spans.reserve(total);
    for (size_t piece = 0; piece < spans.size(); ++piece) {
        coverage.spans.insert(coverage.spans.end(), spans[piece].begin(), spans[piece].end());
        coverage.pixels += pixels[piece];
    }
    coverage.key = std::move(key);
    return coverage;
}

// Kept with the region; shared, so that a fill in use keeps its coverage
// when the region measures a new one or dies.
std::shared_ptr<const MeasuredCoverage> CoverageOf(const TavPolygon &region, const std::vector<QPoint> &points,
                                                    QRect area)
{
    CoverageKey key{ShapeOf(region, points), area};
    if (region.keptCoverage && region.keptCoverage->key == key) return region.keptCoverage;
    region.keptCoverage.reset();
    region.keptCoverage = std::make_shared<const MeasuredCoverage>(Measure(region, points, std::move(key)));
    return region.keptCoverage;
}

// The painter's blend of an opaque picture pixel over the target at partial
// coverage: each byte x * a + y * (255 - a), divided by 255 its way.
inline uint32_t Interpolate255(uint32_t x, uint32_t a, uint32_t y, uint32_t b)
{
    uint32_t t = (x & 0xff00ff) * a + (y & 0xff00ff) * b;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a + ((y >> 8) & 0xff00ff) * b;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

int Wrap(int64_t v, int size)
{
    const int64_t m = v % size;
    return static_cast<int>(m < 0 ? m + size : m);
}

}  // namespace

// Taken wide, as points read from a document may lie anywhere.
QRect PaintedArea(const std::vector<QPoint> &points, QRect target)
{
    if (points.empty()) return QRect();
    int64_t left = points[0].x(), right = left, top = points[0].y(), bottom = top;
    for (const QPoint &p : points) {
        left = std::min<int64_t>(left, p.x());
        right = std::max<int64_t>(right, p.x());
        top = std::min<int64_t>(top, p.y());
        bottom = std::max<int64_t>(bottom, p.y());
    }
    left = std::max<int64_t>(left, target.left());
    top = std::max<int64_t>(top, target.top());
    right = std::min<int64_t>(right, target.right());
    bottom = std::min<int64_t>(bottom, target.bottom());
    if (left > right || top > bottom) return QRect();
    return QRect(QPoint(int(left), int(top)), QPoint(int(right), int(bottom)));
}

CoverageFill::CoverageFill(const TavPolygon &region, const std::vector<QPoint> &points, QImage &target)
    : area_(PaintedArea(points, target.rect()))
{
    if (area_.isEmpty() || target.format() != QImage::Format_RGB32) return;
    coverage_ = CoverageOf(region, points, area_);
    bits_ = target.bits();
    stride_ = target.bytesPerLine();
    format_ = target.format();
}

bool CoverageFill::Follows(const QImage &picture) const
{
    return coverage_ && !picture.isNull() && picture.format() == QImage::Format_RGB32;
}

void CoverageFill::Paint(const QImage &picture, QPoint origin, QRect clip) const
{
    if (!Follows(picture)) return;
    const QRect window = clip.isNull() ? area_ : area_.intersected(clip);
    if (window.isEmpty()) return;
    // The coverage is measured for the whole area, so a clipped paint writes
    // the same value into each pixel it keeps.
    const std::vector<Span> &all = coverage_->spans;
    const auto rowsFrom = std::lower_bound(all.begin(), all.end(), window.top(),
                                           [](const Span &s, int y) { return s.y < y; });
    const auto rowsTo = std::upper_bound(rowsFrom, all.end(), window.bottom(),
                                         [](int y, const Span &s) { return y < s.y; });
    const Span *spans = all.data() + (rowsFrom - all.begin());
    const int spanCount = static_cast<int>(rowsTo - rowsFrom);
    const int clipLeft = window.left(), clipRight = window.right() + 1;
    const bool whole = window == area_;
    const int64_t pixels = whole ? coverage_->pixels : int64_t(window.width()) * window.height();
    uchar *bits = bits_;
    const qsizetype stride = stride_;
    const uchar *source = picture.constBits();
    const qsizetype sourceStride = picture.bytesPerLine();
    const int pw = picture.width(), ph = picture.height();
    ForRowBands(spanCount, pixels, [&](int first, int end) {
        for (int i = first; i < end; ++i) {
            const Span &span = spans[i];
            int from = span.x, to = span.x + span.length;
            if (!whole) {
                from = std::max(from, clipLeft);
                to = std::min(to, clipRight);
                if (from >= to) continue;
            }
            auto *out = reinterpret_cast<uint32_t *>(bits + stride * span.y);
            const auto *in = reinterpret_cast<const uint32_t *>(source + sourceStride * Wrap(int64_t(span.y) - origin.y(), ph));
            int sx = Wrap(int64_t(from) - origin.x(), pw);
            if (span.coverage < 255) {
                out[from] = Interpolate255(in[sx], span.coverage, out[from], 255u - span.coverage);
                continue;
            }
            // The picture tiles the plane: the run is copied piece by piece.
            for (int x = from, left = to - from; left > 0;) {
                const int piece = std::min(left, pw - sx);
                std::memcpy(out + x, in + sx, size_t(4) * size_t(piece));
                x += piece;
                left -= piece;
                sx = 0;
            }
        }
    }, int64_t(1) << 16);
}

void PaintThroughCoverage(const TavPolygon &region, const std::vector<QPoint> &points, const QImage &picture,
                          QPoint origin, QImage &target, QRect clip)
{
    if (picture.isNull() || target.isNull()) return;
    const CoverageFill fill(region, points, target);
    const QRect window = clip.isNull() ? fill.Area() : fill.Area().intersected(clip);
    if (window.isEmpty()) return;
    if (fill.Follows(picture)) {
        fill.Paint(picture, origin, window);
        return;
    }
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(window);
    QBrush brush(picture);
    brush.setTransform(QTransform::fromTranslate(origin.x(), origin.y()));
    painter.setBrush(brush);
    FillContours(painter, region, points);
}

}  // namespace tav

#include "render/coverage_paint.h"

#include "render/banded_painting.h"
#include "render/contours.h"
#include "scene/row_bands.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <memory>

namespace tav {

namespace {

// A piece of one row at one coverage: `length` fully covered pixels from
// x, or one pixel at x covered `coverage` / 255.
struct Span {
    int y;
    int x;
    int length;
    uchar coverage;
};

// What the coverage depends on.
struct CoverageKey {
    OutlineShape shape;
    QRect area;
    bool operator==(const CoverageKey &) const = default;
};

}  // namespace

struct MeasuredCoverage {
    CoverageKey key;
    std::vector<Span> spans;  // in row order
    int64_t pixels = 0;
};

namespace {

// The painter's coverage of every pixel of the area: the outline filled in
// white on black, where a pixel's value is its coverage.
MeasuredCoverage Measure(const TavPolygon &region, const std::vector<QPoint> &points, CoverageKey key)
{
    MeasuredCoverage coverage;
    const QRect area = key.area;
    // Premultiplied white on transparent black: the painter fills full runs
    // without blending, and each pixel's alpha is its coverage.
    QImage mask(area.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(0);
    PaintInBands(mask, mask.rect(), [&](QPainter &painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-area.topLeft());
        painter.setBrush(Qt::white);
        FillContours(painter, region, points);
    });
    for (int row = 0; row < area.height(); ++row) {
        const auto *line = reinterpret_cast<const uint32_t *>(mask.constScanLine(row));
        const auto m = [line](int x) { return static_cast<uchar>(line[x] >> 24); };
        const int y = area.top() + row;
        for (int x = 0; x < area.width();) {
            if (m(x) == 0) {
                ++x;
            } else if (m(x) < 255) {
                coverage.spans.push_back(Span{y, area.left() + x, 1, m(x)});
                ++coverage.pixels;
                ++x;
            } else {
                int end = x;
                while (end + 1 < area.width() && m(end + 1) == 255) ++end;
                coverage.spans.push_back(Span{y, area.left() + x, end - x + 1, 255});
                coverage.pixels += end - x + 1;
                x = end + 1;
            }
        }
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

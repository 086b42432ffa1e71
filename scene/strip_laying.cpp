/*
 * Tiles a picture into a strip of a given real height and bends it into a region's four-corner
 * quad, replacing the region's texture. StripGeometry finds the quad row that a point lies on.
 * LayStripAlongRegion first builds and bends the strip. At double size, it then copies each strip
 * row along the line between the quad's left and right sides, starting at that row, and scales the
 * result back. Each working picture is checked against the size limits before it is made.
 */
#include "scene/strip_laying.h"

#include "platform/bitmap.h"
#include "platform/numbers.h"
#include "scene/bitmap_ops.h"
#include "scene/geometry.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tav {

namespace {

// Every working picture is held to the imaging library's own limit.
constexpr int64_t kMaxSide = 16384;
constexpr int64_t kMaxPixels = int64_t(100) * 1000 * 1000;

// 16384 x 16384 passes the side test but fails the 100-million-pixel test.
bool Fits(int64_t w, int64_t h) { return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels; }

double Distance(QPoint a, QPoint b) { return PointDistance(a.x(), a.y(), b.x(), b.y()); }

// Points dividing the side from `from` to `to` into n steps, as the doubled
// picture samples them.
std::vector<Tav_Point> SidePoints(QPoint from, QPoint to, int n)
{
    std::vector<Tav_Point> out(static_cast<size_t>(n));
    const float dx = float(to.x() - from.x()), dy = float(to.y() - from.y());
    for (int i = 0; i < n; ++i) {
        Tav_Point &p = out[static_cast<size_t>(i)];
        // A sloped side is stepped evenly in y, with x taken from the slope. From (0,0) to (10,20)
        // with n 4, this gives y 0, 5, 10, 15 and x 0, 2.5, 5, 7.5, never the end point.
        if (dy != 0.0f) {
            const float s = dx / dy;
            p.y = float(i) * dy / float(n) + float(from.y());
            p.x = (p.y - float(from.y())) * s + float(from.x());
        } else {
            p.y = float(from.y());
            p.x = float(i) * dx / float(n) + float(from.x());
        }
    }
    return out;
}

}  // namespace

int32_t StripGeometry(const TavPolygon &region, int32_t x, int32_t y)
{
    const auto &q = region.quad;
    const QPoint qlo = MinCornerOfPoints(q.data(), 4), qhi = MaxCornerOfPoints(q.data(), 4);
    const int64_t n = int64_t(qhi.y()) - qlo.y() + 1;
    const float lenL = float(Distance(q[0], q[3])), lenR = float(Distance(q[1], q[2]));
    const double angleL = std::atan2(double(q[3].y() - q[0].y()), double(q[3].x() - q[0].x()));
    const double angleR = std::atan2(double(q[2].y() - q[1].y()), double(q[2].x() - q[1].x()));
    // Kept when no row line crosses the point: its y offset from the quad box top. Otherwise the
    // last crossing found wins.
    int32_t row = static_cast<int32_t>(std::clamp<int64_t>(int64_t(y) - qlo.y(), INT32_MIN, INT32_MAX));
    double prev = 0;
    const Tav_Point p{float(x), float(y)};
    for (int64_t i = 0; i < n; ++i) {
        // Row i lies at fraction i/n along both the left side (q[0] to q[3]) and the right side
        // (q[1] to q[2]).
        const double t = double(i) / double(n);
        const Tav_Point l{float(std::cos(angleL) * lenL * t + q[0].x()), float(std::sin(angleL) * lenL * t + q[0].y())};
        const Tav_Point r{float(std::cos(angleR) * lenR * t + q[1].x()), float(std::sin(angleR) * lenR * t + q[1].y())};
        const double a = PolygonAreaF({l, r, p});
        // The point changes side of the row line here, or lies on it.
        if (a == 0 || a * prev < 0) row = static_cast<int32_t>(i);
        prev = a;
    }
    return row;
}

void LayStripAlongRegion(TavPolygon &region, QImage &picture, int32_t heightMm, int32_t x, int32_t y)
{
    const QPoint lo = RegionMinCorner(region), size = RegionPixelSize(region);
    const int W = size.x(), H = size.y();
    // A point outside the region's box, no real height or an empty picture leaves the texture
    // unchanged.
    if (x < lo.x() || int64_t(x) > int64_t(lo.x()) + W || y < lo.y() || int64_t(y) > int64_t(lo.y()) + H) return;
    if (region.realHeight <= 0 || picture.isNull()) return;
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
        picture = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : kSceneFormat);

    const auto &q = region.quad;
    const QPoint qlo = MinCornerOfPoints(q.data(), 4), qhi = MaxCornerOfPoints(q.data(), 4);
    const int64_t bw64 = int64_t(qhi.x()) - qlo.x() + 1, bh64 = int64_t(qhi.y()) - qlo.y() + 1;
    if (!Fits(2 * bw64, 2 * bh64) || !Fits(W, H)) return;
    const int BW = int(bw64), BH = int(bh64);
    const double left = Distance(q[0], q[3]), right = Distance(q[1], q[2]);
    const double top = Distance(q[0], q[1]), bottom = Distance(q[3], q[2]);
    if (right == 0 || bottom == 0) return;

    // H 400, realHeight 2000 and heightMm 250 give a strip 50 rows high.
    const int stripH = TruncL(Extended(H) * heightMm / region.realHeight);
    if (!Fits(2 * bw64, 2 * int64_t(stripH))) return;
    const float f = static_cast<float>(Extended(stripH) / picture.height());
    // The tile keeps the picture's aspect: a 300x100 picture with stripH 50 gives f 0.5 and a tile
    // 150 wide.
    const int tileW = Trunc(picture.width() * double(f));
    if (tileW <= 0) return;
    const QImage tile = ResampleBitmap(picture, tileW, stripH);

    QImage canvas = NewScenePicture(BW, BH);
    QImage strip = NewScenePicture(BW, stripH);
    {
        QPainter painter(&canvas);
        painter.drawImage(lo - qlo, region.texture);
        QPainter stripPainter(&strip);
        for (int i = 0; int64_t(i) * tileW < BW; ++i) stripPainter.drawImage(i * tileW, 0, tile);
    }
    QImage big = ResampleBitmap(canvas, Trunc(BW * 2.0), Trunc(BH * 2.0));

    // These ratios divide by the right and bottom sides, hence the early return when either is
    // zero.
    const QImage bent = RemapBitmap(strip, float(left / right), float(top / bottom));
    const QImage strip2 = ResampleBitmap(bent, Trunc(bent.width() * 2.0), Trunc(bent.height() * 2.0));

    QPoint Q[4];
    for (int k = 0; k < 4; ++k)
        Q[k] = QPoint(Trunc((q[k].x() - qlo.x()) * 2.0), Trunc((q[k].y() - qlo.y()) * 2.0));
    const int N = big.height(), bigW = big.width();
    const std::vector<Tav_Point> L = SidePoints(Q[0], Q[3], N), R = SidePoints(Q[1], Q[2], N);

    const int start = Trunc(StripGeometry(region, x, y) * 2.0);
    const int columns = std::min(bigW, strip2.width());
    for (int r = 0; r < strip2.height(); ++r) {
        // Rows outside the doubled quad box have no sample points: skipped.
        const int64_t j = int64_t(start) + r;
        if (j < 0 || j >= N) continue;
        const Tav_Point l = L[size_t(j)], rp = R[size_t(j)];
        const float angle = float(std::atan2(double(rp.y - l.y), double(rp.x - l.x)));
        const float step = float(PointDistanceF(l, rp) / bigW);
        const auto *from = reinterpret_cast<const uint32_t *>(strip2.constScanLine(r));
        for (int i = 0; i < columns; ++i) {
            // Each strip pixel goes to the nearest canvas pixel along the row line, stepped by the
            // line length over bigW and clamped inside.
            const int px = std::clamp(RoundHalfUp(float(std::cos(angle) * step * i + l.x)), 0, bigW - 1);
            const int py = std::clamp(RoundHalfUp(float(std::sin(angle) * step * i + l.y)), 0, N - 1);
            reinterpret_cast<uint32_t *>(big.scanLine(py))[px] = from[i];
        }
    }

    // Scaled back to the quad box, then cut to the region's own box, which sits at lo - qlo inside
    // it.
    const QImage canvas2 = ResampleBitmap(big, BW, BH);
    region.texture = CropBitmap(canvas2, lo.x() - qlo.x(), lo.y() - qlo.y(), W, H);
}

}  // namespace tav

#pragma once
// Colour measures of pictures that go through JPEG, and pictures with colour
// detail a writer at reduced colour resolution would blur.
#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tav::testing {

// The standard deviation of the JPEG colour differences Cb and Cr over a
// picture: how much its colour varies from pixel to pixel.
struct ColourSpread {
    double cb = 0;
    double cr = 0;
};

inline ColourSpread SpreadOf(const QImage &picture)
{
    double sum[2] = {}, squares[2] = {};
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            const double r = qRed(p), g = qGreen(p), b = qBlue(p);
            const double c[2] = {-0.168736 * r - 0.331264 * g + 0.5 * b, 0.5 * r - 0.418688 * g - 0.081312 * b};
            for (int i = 0; i < 2; ++i) {
                sum[i] += c[i];
                squares[i] += c[i] * c[i];
            }
        }
    const double n = double(picture.width()) * picture.height();
    if (n == 0) return {};
    const auto deviation = [&](int i) { return std::sqrt(std::max(0.0, squares[i] / n - sum[i] * sum[i] / n / n)); };
    return {deviation(0), deviation(1)};
}

// The mean absolute difference of the red, green and blue levels of two
// pictures of one size.
inline double MeanDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull()) return 255;
    int64_t total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return double(total) / (3.0 * a.width() * a.height());
}

// A mosaic of square tiles of `tile` pixels in strongly different hues, each
// tile's hue apart from its neighbours', on a scene picture.
inline QImage TileMosaic(int w, int h, int tile)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int tx = x / tile, ty = y / tile;
            const int hue = (tx * 137 + ty * 211 + (tx * ty) % 7 * 53) % 360;
            image.setPixel(x, y, QColor::fromHsv(hue, 200 + (tx + ty) % 3 * 20, 150 + (tx * 3 + ty) % 4 * 25).rgb());
        }
    return image;
}

}  // namespace tav::testing

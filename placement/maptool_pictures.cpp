/*
 * Picture operations of the pattern generator, each working on a 32-bit copy of its input. These
 * are: tiling a picture beside or below a copy or mirror of itself, evening out light against the
 * average luminance, stroking the border, resizing within the picture limits, and straightening a
 * quadrilateral. Each returns a new image. A null input gives a null image, or the NoPicture
 * outcome where a PictureResult is returned. Resize and correction report why they failed through
 * the PictureResult outcome.
 */
#include "placement/maptool_pictures.h"

#include "platform/numbers.h"
#include "render/picture_limits.h"
#include "render/warps.h"
#include "scene/bitmap_ops.h"
#include "scene/geometry.h"

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <vector>

namespace tav {

namespace {

// Copies the whole of `part` into `target` with its top-left at (x, y).
void PutPart(QImage &target, const QImage &part, int x, int y)
{
    // Four bytes per pixel; x and y must leave the whole part inside target.
    const size_t rowBytes = size_t(4) * size_t(part.width());
    for (int row = 0; row < part.height(); ++row)
        std::memcpy(target.scanLine(y + row) + size_t(4) * size_t(x), part.constScanLine(row), rowBytes);
}

// The luminance of the Overview's rule, at most 255.
inline double PixelLuminance(const uchar *p)
{
    // The three weights add up to 1, so 255 is reached only by rounding; min caps it.
    return std::min(255.0, 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
}

// The same in thousandths, exactly, for the window sums.
inline int64_t PixelLuminanceMilli(const uchar *p) { return 299 * p[0] + 587 * p[1] + 114 * p[2]; }

// A square of up to 10 by 10 pixels, cut off at the picture's edges.
struct Window {
    int x0, x1, y0, y1;  // columns x0..x1 - 1, rows y0..y1 - 1
};

Window WindowAround(int width, int height, int x, int y)
{
    // Columns x-5 to x+4; for x = 2 in a 100-wide picture this gives columns 0 to 6, seven
    // columns.
    return Window{std::max(0, x - 5), std::min(width, x + 5), std::max(0, y - 5), std::min(height, y + 5)};
}

int NaiveWindowLuminance(const QImage &picture, const Window &w)
{
    double sum = 0.0;
    for (int y = w.y0; y < w.y1; ++y) {
        const uchar *row = picture.constScanLine(y);
        for (int x = w.x0; x < w.x1; ++x) sum += PixelLuminance(row + 4 * x);
    }
    const int count = (w.x1 - w.x0) * (w.y1 - w.y0);
    // The mean is truncated; an empty window gives 0.
    return count > 0 ? Trunc(sum / count) : 0;
}

}  // namespace

QImage TileCopyPicture(const QImage &source, TileCopy kind)
{
    if (source.isNull()) return QImage();
    const QImage picture = As32Bit(source);
    const int w = picture.width(), h = picture.height();
    const bool across = kind == TileCopy::MirrorLeft || kind == TileCopy::MirrorRight || kind == TileCopy::CopyRight ||
                        kind == TileCopy::MirrorCopyRight;
    QImage first, second;
    switch (kind) {
    case TileCopy::MirrorLeft: first = MirrorBitmapHorizontally(picture); second = picture; break;
    case TileCopy::MirrorRight: first = picture; second = MirrorBitmapHorizontally(picture); break;
    case TileCopy::MirrorUp: first = FlipBitmapVertically(picture); second = picture; break;
    case TileCopy::MirrorDown: first = picture; second = FlipBitmapVertically(picture); break;
    case TileCopy::CopyRight:
    case TileCopy::CopyDown: first = second = picture; break;
    // The mirror-copy kinds pair a picture with the flip on the other axis: a vertical flip to the
    // right, a horizontal mirror below.
    case TileCopy::MirrorCopyRight: first = picture; second = FlipBitmapVertically(picture); break;
    case TileCopy::MirrorCopyDown: first = picture; second = MirrorBitmapHorizontally(picture); break;
    }
    QImage result(across ? 2 * w : w, across ? h : 2 * h, picture.format());
    // A result that cannot be allocated yields a null image.
    if (result.isNull()) return QImage();
    PutPart(result, first, 0, 0);
    PutPart(result, second, across ? w : 0, across ? 0 : h);
    return result;
}

int AverageLuminance(const QImage &source)
{
    if (source.isNull()) return 0;
    const QImage picture = As32Bit(source);
    double sum = 0.0;
    for (int y = 0; y < picture.height(); ++y) {
        const uchar *row = picture.constScanLine(y);
        for (int x = 0; x < picture.width(); ++x) sum += PixelLuminance(row + 4 * x);
    }
    // The mean luminance over all pixels, truncated.
    return Trunc(sum / (double(picture.width()) * picture.height()));
}

int WindowLuminance(const QImage &source, int x, int y)
{
    if (source.isNull()) return 0;
    const QImage picture = As32Bit(source);
    return NaiveWindowLuminance(picture, WindowAround(picture.width(), picture.height(), x, y));
}

QImage EqualizeLighting(const QImage &source)
{
    if (source.isNull()) return QImage();
    const QImage picture = As32Bit(source);
    const int w = picture.width(), h = picture.height();
    const int average = AverageLuminance(picture);

    // Window sums from a table of exact sums (luminance in thousandths): a
    // mean that is not a whole number lies at least 1/100000 from one, far
    // beyond the rounding of a double sum, so truncating the exact mean gives
    // the double sum's result; a whole-number mean is summed the plain way.
    std::vector<int64_t> table(size_t(w + 1) * size_t(h + 1), 0);
    // A summed-area table with an extra zero row and column: at(x, y) holds the sum over columns
    // below x and rows below y.
    auto at = [&](int x, int y) -> int64_t & { return table[size_t(y) * size_t(w + 1) + size_t(x)]; };
    for (int y = 0; y < h; ++y) {
        const uchar *row = picture.constScanLine(y);
        int64_t rowSum = 0;
        for (int x = 0; x < w; ++x) {
            rowSum += PixelLuminanceMilli(row + 4 * x);
            // The sum so far in this row plus the total for the rows above.
            at(x + 1, y + 1) = at(x + 1, y) + rowSum;
        }
    }

    QImage result(w, h, picture.format());
    for (int y = 0; y < h; ++y) {
        const uchar *in = picture.constScanLine(y);
        uchar *out = result.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const Window win = WindowAround(w, h, x, y);
            // The window's sum by inclusion and exclusion of four table entries.
            const int64_t sum = at(win.x1, win.y1) - at(win.x0, win.y1) - at(win.x1, win.y0) + at(win.x0, win.y0);
            // The divisor is 1000 times the pixel count: 100000 for a full 10 by 10 window.
            const int64_t whole = int64_t(1000) * (win.x1 - win.x0) * (win.y1 - win.y0);
            const int local = sum % whole != 0 ? static_cast<int>(sum / whole) : NaiveWindowLuminance(picture, win);
            // For example, an average of 120 and a local value of 100 give f ≈ 1.078, so a channel
            // of 200 becomes 215; a brighter-than-average window scales down.
            const float f = static_cast<float>(1.0 + (average - local) / 255.0);
            // The product is taken at full precision: a float product can round
            // up to the next whole number and truncate one too high.
            for (int c = 0; c < 3; ++c)
                out[4 * x + c] = static_cast<uchar>(std::min(255, TruncL(in[4 * x + c] * Extended(f))));
            // The fourth byte is set to 0.
            out[4 * x + 3] = 0;
        }
    }
    return result;
}

QImage StrokePictureEdge(const QImage &source, QColor colour, int thickness)
{
    if (source.isNull()) return QImage();
    // copy() makes a separate picture, so painting never alters the source's data.
    QImage picture = As32Bit(source).copy();
    const int w = picture.width(), h = picture.height();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The pen, twice the thickness wide, is centred on lines through the corners, so about
    // `thickness` pixels of it fall inside the picture.
    painter.setPen(QPen(colour, 2 * thickness, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPoint line[] = {QPoint(0, 0), QPoint(w, 0), QPoint(w, h), QPoint(0, h), QPoint(0, 0)};
    painter.drawPolyline(line, 5);
    painter.end();
    return picture;
}

PictureResult ResizeMaptoolPicture(const QImage &picture, int width, int height)
{
    if (picture.isNull()) return {PictureOutcome::NoPicture, {}};
    // Sizes below 2 are refused before the limits are checked.
    if (width < 2 || height < 2) return {PictureOutcome::TooSmall, {}};
    if (!FitsPictureLimits(width, height)) return {PictureOutcome::TooLarge, {}};
    QImage result = ResampleBitmap(As32Bit(picture), width, height);
    // A failed resample is reported as TooLarge.
    if (result.isNull()) return {PictureOutcome::TooLarge, {}};
    return {PictureOutcome::Done, result};
}

QImage RectifyQuadPicture(const std::array<QPoint, 4> &quad, const QImage &piece, const ProgressFn &progress)
{
    QImage input = piece;
    const QImage rectified = RectifyQuad(input, quad, progress);
    if (rectified.isNull()) return QImage();
    // The rectified picture is cut to the quad's bounding box; corners spanning (0, 0) to (99, 49)
    // give 100 by 50.
    const QPoint low = MinCornerOfPoints(quad.data(), 4), high = MaxCornerOfPoints(quad.data(), 4);
    // A picture of our own, so the library's memory goes back at once.
    QImage result = CropBitmap(rectified, 0, 0, high.x() - low.x() + 1, high.y() - low.y() + 1);
    return result;
}

PictureResult CorrectPerspective(const QImage &picture, const std::array<QPoint, 4> &quad,
                                 const ProgressFn &progress)
{
    if (picture.isNull()) return {PictureOutcome::NoPicture, {}};
    const QPoint low = MinCornerOfPoints(quad.data(), 4), high = MaxCornerOfPoints(quad.data(), 4);
    // Computed in 64 bits so extreme corners cannot overflow before the side check.
    const int64_t width = int64_t(high.x()) - low.x() + 1, height = int64_t(high.y()) - low.y() + 1;
    if (width > kMaxCorrectionSide || height > kMaxCorrectionSide) return {PictureOutcome::TooLarge, {}};
    // Only the bounding box is cut out, and the corners are shifted so its low corner becomes the
    // origin.
    const QImage piece = CropBitmap(As32Bit(picture), low.x(), low.y(), int(width), int(height));
    std::array<QPoint, 4> moved = quad;
    for (QPoint &p : moved) p -= low;
    QImage result = RectifyQuadPicture(moved, piece, progress);
    // A null result from the rectification is reported as CopyFailed.
    if (result.isNull()) return {PictureOutcome::CopyFailed, {}};
    return {PictureOutcome::Done, result};
}

}  // namespace tav

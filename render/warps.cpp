/*
 * Wraps the bound imaging library's quad warps, its mesh warp and its point mappings so they work
 * on Qt pictures and points. Each warp first makes the picture 32-bit, then passes the library a
 * view of its pixels and the quad corners, and adopts the returned picture in that format.
 * Progress reaches the caller's callback through a file-level pointer that a scope object sets for
 * the length of one call. The point mappings copy points into the library's type, call one of
 * three entries through a member pointer, and copy the results back only when the low byte of the
 * result is nonzero. The region helpers build rectangles in a quad's plane and carry them into the
 * image with these mappings.
 */
#include "render/warps.h"

#include "render/imaging_library.h"
#include "platform/numbers.h"
#include "platform/prompts.h"
#include "scene/geometry.h"
#include "scene/quad_fit.h"

namespace tav {

namespace {

// The library takes a plain C callback; the caller's callback is reached
// through this one for the length of a call (one thread, calls may nest).
const WarpProgress *g_progress = nullptr;

// The library always gets 0 back, whatever the caller's callback returns. When no scope is open or
// the callback is empty, nothing is called.
int ForwardProgress(double fraction)
{
    if (!g_progress || !*g_progress) return 0;
    try {
        (*g_progress)(fraction);
    } catch (...) {
        // Nothing may unwind through the library's frames; a progress display
        // that fails does not stop the warp.
    }
    return 0;
}

class ProgressScope {
public:
    // The outer pointer is saved so that nested scopes restore it as each one closes.
    explicit ProgressScope(const WarpProgress &progress) : saved_(g_progress) { g_progress = &progress; }
    ~ProgressScope() { g_progress = saved_; }
    // A copy's destructor would restore the saved pointer a second time, so copying is refused.
    ProgressScope(const ProgressScope &) = delete;
    ProgressScope &operator=(const ProgressScope &) = delete;
    // With an empty callback the library gets a null callback and makes no progress calls at all.
    TavProgress Callback() const { return *g_progress ? ForwardProgress : nullptr; }

private:
    const WarpProgress *saved_;
};

std::array<TavPoint, 4> ToLibrary(const QuadPoints &quad)
{
    std::array<TavPoint, 4> out;
    for (size_t i = 0; i < 4; ++i) out[i] = TavPoint{quad[i].x(), quad[i].y()};
    return out;
}

std::vector<TavPoint> ToLibrary(std::span<const QPoint> points)
{
    std::vector<TavPoint> out;
    out.reserve(points.size());
    for (const QPoint &p : points) out.push_back(TavPoint{p.x(), p.y()});
    return out;
}

bool Is32Bit(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

void Make32Bit(QImage &picture)
{
    if (picture.isNull() || Is32Bit(picture.format())) return;
    // The caller's picture is replaced by the converted one, so the caller keeps the 32-bit form
    // after the warp.
    picture = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

QImage WarpWith(TavWarpFn ImagingFunctions::*which, QImage &picture, const QuadPoints &quad,
                const WarpProgress &progress)
{
    const ImagingFunctions *library = Imaging();
    // Returns early, before the picture is converted, so a failed lookup leaves the caller's
    // picture as it was.
    if (!library || picture.isNull()) return QImage();
    Make32Bit(picture);
    // The view is taken after the conversion, so it describes the 32-bit pixels that the library
    // reads.
    const TavPicture view = LibraryView(picture);
    const auto corners = ToLibrary(quad);
    // The scope closes when this function returns, which puts back any outer callback even if the
    // adoption throws.
    ProgressScope scope(progress);
    return AdoptLibraryPicture((library->*which)(corners.data(), &view, scope.Callback()), picture.format());
}

using PointsCall = TavPointsFn ImagingFunctions::*;

uint32_t MapWith(PointsCall which, std::span<const QPoint> points, std::span<QPoint> out, const QuadPoints &quad)
{
    const ImagingFunctions *library = Imaging();
    // An output shorter than the input gives 0, which callers read as failure, and the output is
    // left untouched.
    if (!library || out.size() < points.size()) return 0;
    const std::vector<TavPoint> in = ToLibrary(points);
    // The output buffer starts as a copy of the input, so it has the same length as the count
    // passed to the library.
    std::vector<TavPoint> mapped = in;
    const auto corners = ToLibrary(quad);
    const uint32_t result = (library->*which)(in.data(), mapped.data(), int32_t(in.size()), corners.data());
    // Only the low byte is tested; a result of 0x100, for example, counts as failure and leaves
    // out unchanged.
    if (result & 0xFF)
        for (size_t i = 0; i < mapped.size(); ++i) out[i] = QPoint(mapped[i].x, mapped[i].y);
    return result;
}

QPoint MapOne(PointsCall which, QPoint point, const QuadPoints &quad)
{
    QPoint out = point;
    // The result is not checked: out starts as the point itself, so a failed mapping returns the
    // point unchanged.
    MapWith(which, std::span<const QPoint>(&point, 1), std::span<QPoint>(&out, 1), quad);
    return out;
}

}  // namespace

QImage WarpToQuad(QImage &picture, const QuadPoints &quad, const WarpProgress &progress)
{
    return WarpWith(&ImagingFunctions::transform, picture, quad, progress);
}

QImage WarpToQuadQuiet(QImage &picture, const QuadPoints &quad)
{
    return WarpWith(&ImagingFunctions::transform, picture, quad, {});
}

QImage WarpMapToQuad(QImage &picture, const QuadPoints &quad, const WarpProgress &progress)
{
    return WarpWith(&ImagingFunctions::TransformMap, picture, quad, progress);
}

QImage RectifyQuad(QImage &picture, const QuadPoints &quad, const WarpProgress &progress)
{
    return WarpWith(&ImagingFunctions::atransform, picture, quad, progress);
}

QImage WarpToMesh(int columns, int rows, const std::vector<QPoint> &source, const std::vector<QPoint> &edited,
                  const QImage &picture, const WarpProgress &progress)
{
    const ImagingFunctions *library = Imaging();
    // Zero columns or rows give a count of 0, so only empty grids pass the size check below.
    if (!library || picture.isNull() || columns < 0 || rows < 0) return QImage();
    // The product is taken in size_t so that large grids, such as 50000 by 50000, do not overflow
    // int.
    const size_t count = size_t(columns) * size_t(rows);
    if (source.size() != count || edited.size() != count) return QImage();
    // The caller's picture stays as it is; only a copy is converted.
    QImage input = picture;
    Make32Bit(input);
    const TavPicture view = LibraryView(input);
    const std::vector<TavPoint> from = ToLibrary(source), to = ToLibrary(edited);
    ProgressScope scope(progress);
    return AdoptLibraryPicture(
        library->TransformMesh(from.data(), to.data(), columns, rows, &view, scope.Callback()), input.format());
}

std::vector<QPoint> MapOutlineToQuad(const TavPolygon &region, const QuadPoints &quad)
{
    std::vector<QPoint> out = region.points;
    // When the mapping fails, out keeps the copy made above.
    PsTransPoint(region.points, out, quad);
    return out;
}

uint32_t AutoFitQuad(const TavPolygon &region, QuadPoints &out)
{
    QuadPoints fitted;
    if (!FitQuadToRegion(region, fitted)) return 0;
    const QPoint lo = MinCornerOfPoints(fitted.data(), 4), hi = MaxCornerOfPoints(fitted.data(), 4);
    // The corners of the fitted quad's bounding box, in quad order, are treated as plane points
    // and carried into the image through the region's current quad.
    const QuadPoints rect = {lo, QPoint(hi.x(), lo.y()), hi, QPoint(lo.x(), hi.y())};
    QuadPoints mapped = fitted;
    const uint32_t ok = TransPoint(rect, mapped, region.quad);
    if (ok & 0xFF) out = mapped;
    return ok;
}

bool PlaceModelInRegion(const TavPolygon &surface, TavPolygon &model, int x, int y)
{
    if (surface.realWidth <= 0 || surface.realHeight <= 0) {
        ShowMessage(QStringLiteral("区域的实际尺寸不正确，请先设置区域的宽度和高度。"));
        return false;
    }
    // The drop point is moved into the surface's plane, and the rectangle's top-left corner is
    // placed there.
    const QPoint p = aTransPoint(QPoint(x, y), surface.quad);
    const QPoint box = RegionPixelSize(surface);
    // Example: a box 400 pixels wide, a model 50 wide and a surface 200 wide give w = 100,
    // covering p.x to p.x + 99.
    const int w = Trunc(static_cast<double>(box.x()) * model.realWidth / surface.realWidth);
    const int h = Trunc(static_cast<double>(box.y()) * model.realHeight / surface.realHeight);
    const QuadPoints rect = {QPoint(p.x(), p.y()), QPoint(p.x() + w - 1, p.y()), QPoint(p.x() + w - 1, p.y() + h - 1),
                             QPoint(p.x(), p.y() + h - 1)};
    QuadPoints mapped = rect;
    TransPoint(rect, mapped, surface.quad);
    model.quad = mapped;
    return true;
}

void MapRectToQuad(int x1, int y1, int x2, int y2, const TavPolygon &region, QuadPoints &out)
{
    const QPoint a = aTransPoint(QPoint(x1, y1), region.quad);
    const QPoint b = aTransPoint(QPoint(x2, y2), region.quad);
    // The two given points stay as corners; the other two are the plane rectangle's remaining
    // corners, (b.x, a.y) and (a.x, b.y), mapped back into the image.
    out = {QPoint(x1, y1), TransPoint(QPoint(b.x(), a.y()), region.quad), QPoint(x2, y2),
           TransPoint(QPoint(a.x(), b.y()), region.quad)};
}

uint32_t MapRectAroundPoint(int x, int y, int width, int height, const QuadPoints &quad, QuadPoints &out)
{
    const QPoint p = aTransPoint(QPoint(x, y), quad);
    // A width of 5 gives halfW 2, so the rectangle runs from p.x - 2 to p.x + 2.
    const int halfW = width / 2, halfH = height / 2;
    out = {QPoint(p.x() - halfW, p.y() - halfH), QPoint(p.x() + halfW, p.y() - halfH),
           QPoint(p.x() + halfW, p.y() + halfH), QPoint(p.x() - halfW, p.y() + halfH)};
    // A separate copy is needed because out is both the input and the output of the mapping.
    const QuadPoints plane = out;
    return TransPoint(plane, out, quad);
}

uint32_t TransPoint(std::span<const QPoint> points, std::span<QPoint> out, const QuadPoints &quad)
{
    return MapWith(&ImagingFunctions::TransPoint, points, out, quad);
}

uint32_t aTransPoint(std::span<const QPoint> points, std::span<QPoint> out, const QuadPoints &quad)
{
    return MapWith(&ImagingFunctions::aTransPoint, points, out, quad);
}

uint32_t PsTransPoint(std::span<const QPoint> points, std::span<QPoint> out, const QuadPoints &quad)
{
    return MapWith(&ImagingFunctions::PsTransPoint, points, out, quad);
}

QPoint TransPoint(QPoint point, const QuadPoints &quad) { return MapOne(&ImagingFunctions::TransPoint, point, quad); }

QPoint aTransPoint(QPoint point, const QuadPoints &quad)
{
    return MapOne(&ImagingFunctions::aTransPoint, point, quad);
}

}  // namespace tav

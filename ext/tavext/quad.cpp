// Quads, perspectives and the banded warp shared by the warps.
#include "ext/tavext/internal.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace tavext {

std::array<cv::Point2d, 4> Quad::BoxCorners() const
{
    const double x0 = double(minX), y0 = double(minY), x1 = double(maxX), y1 = double(maxY);
    return {cv::Point2d(x0, y0), cv::Point2d(x1, y0), cv::Point2d(x1, y1), cv::Point2d(x0, y1)};
}

bool StrictlyConvex(const std::array<cv::Point2d, 4> &c)
{
    int positive = 0, negative = 0;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2d a = c[(i + 1) % 4] - c[i];
        const cv::Point2d b = c[(i + 2) % 4] - c[(i + 1) % 4];
        const double turn = a.cross(b);
        if (turn > 0) ++positive;
        else if (turn < 0) ++negative;
    }
    return positive == 4 || negative == 4;
}

bool ReadQuad(const TavPoint quad[4], Quad &out)
{
    if (!quad) return false;
    out.minX = out.maxX = quad[0].x;
    out.minY = out.maxY = quad[0].y;
    for (int i = 0; i < 4; ++i) {
        out.corners[i] = cv::Point2d(quad[i].x, quad[i].y);
        out.minX = std::min<int64_t>(out.minX, quad[i].x);
        out.maxX = std::max<int64_t>(out.maxX, quad[i].x);
        out.minY = std::min<int64_t>(out.minY, quad[i].y);
        out.maxY = std::max<int64_t>(out.maxY, quad[i].y);
    }
    return StrictlyConvex(out.corners);
}

bool Perspective(const std::array<cv::Point2d, 4> &from, const std::array<cv::Point2d, 4> &to, cv::Matx33d &out)
{
    // The eight equations of a perspective with its last coefficient 1, solved
    // in double precision (OpenCV's own helper takes single-precision points).
    cv::Matx<double, 8, 8> a = cv::Matx<double, 8, 8>::zeros();
    cv::Matx<double, 8, 1> b;
    for (int i = 0; i < 4; ++i) {
        const double x = from[i].x, y = from[i].y, u = to[i].x, v = to[i].y;
        const int r = i * 2;
        a(r, 0) = x; a(r, 1) = y; a(r, 2) = 1; a(r, 6) = -x * u; a(r, 7) = -y * u;
        a(r + 1, 3) = x; a(r + 1, 4) = y; a(r + 1, 5) = 1; a(r + 1, 6) = -x * v; a(r + 1, 7) = -y * v;
        b(r) = u;
        b(r + 1) = v;
    }
    cv::Matx<double, 8, 1> h;
    if (!cv::solve(a, b, h, cv::DECOMP_LU)) return false;
    out = cv::Matx33d(h(0), h(1), h(2), h(3), h(4), h(5), h(6), h(7), 1.0);
    for (int i = 0; i < 9; ++i)
        if (!std::isfinite(out.val[i])) return false;
    return std::abs(cv::determinant(out)) > 1e-12;
}

namespace {

// Stripes of rows warped on OpenCV's threads. The calling thread takes its
// share of stripes too and reports the rows done after each of its own, so
// progress comes on the caller's thread without stopping the others.
class WarpStripes : public cv::ParallelLoopBody {
public:
    WarpStripes(const cv::Mat &src, cv::Mat &dst, const cv::Matx33d &dstToSrc, int stripeRows, TavProgress progress)
        : src_(src), dst_(dst), dstToSrc_(dstToSrc), stripeRows_(stripeRows), progress_(progress),
          caller_(std::this_thread::get_id())
    {
    }

    void operator()(const cv::Range &stripes) const override
    {
        for (int s = stripes.start; s < stripes.end; ++s) {
            const int y0 = s * stripeRows_;
            const int y1 = std::min(dst_.rows, y0 + stripeRows_);
            cv::Mat part = dst_.rowRange(y0, y1);
            const cv::Matx33d shift(1, 0, 0, 0, 1, y0, 0, 0, 1);
            // Nested inside the parallel loop, OpenCV runs this call on the current thread alone.
            cv::warpPerspective(src_, part, dstToSrc_ * shift, part.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                                cv::BORDER_CONSTANT, cv::Scalar::all(0));
            const int done = rowsDone_.fetch_add(y1 - y0) + (y1 - y0);
            if (progress_ && std::this_thread::get_id() == caller_ && done < dst_.rows)
                progress_(double(done) / dst_.rows);
        }
    }

private:
    const cv::Mat &src_;
    cv::Mat &dst_;
    cv::Matx33d dstToSrc_;
    int stripeRows_;
    TavProgress progress_;
    std::thread::id caller_;
    mutable std::atomic<int> rowsDone_{0};
};

}  // namespace

void WarpInto(const cv::Mat &src, cv::Mat &dst, const cv::Matx33d &dstToSrc, TavProgress progress)
{
    // About 64 K pixels a stripe, as OpenCV divides its own warps.
    const int stripeRows = std::max(1, (1 << 16) / std::max(1, dst.cols));
    const int stripes = (dst.rows + stripeRows - 1) / stripeRows;
    cv::parallel_for_(cv::Range(0, stripes), WarpStripes(src, dst, dstToSrc, stripeRows, progress), stripes);
    if (progress) progress(1.0);
}

}  // namespace tavext

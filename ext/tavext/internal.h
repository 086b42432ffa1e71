#pragma once
// Shared pieces of the library's sources; nothing here is exported.
#include "ext/tavext/tavext.h"

#include <opencv2/core.hpp>

#include <array>
#include <memory>

namespace tavext {

// Counts a call of one of the twelve named functions.
void CountCall();

// Whether a picture handed in can be read: positive size within the limit,
// pixels present, stride wide enough.
bool Readable(const TavPicture *picture);
// Whether the library may create a picture of this size.
bool SizeAllowed(int64_t width, int64_t height);

// A CV_8UC4 header over the picture's pixels (no copy).
cv::Mat View(const TavPicture *picture);

// A new tightly packed picture; zeroed only when asked (warps write every
// pixel themselves). None beyond the size limit or when memory runs out.
TavPicture *NewPicture(int32_t width, int32_t height, bool zeroed);
void FreePicture(TavPicture *picture);

struct PictureDeleter {
    void operator()(TavPicture *p) const { FreePicture(p); }
};
// Frees a result under construction when a later step throws or fails.
using PicturePtr = std::unique_ptr<TavPicture, PictureDeleter>;

// A quad read from the caller with its bounding box.
struct Quad {
    std::array<cv::Point2d, 4> corners;  // TL, TR, BR, BL
    int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    int64_t BoxWidth() const { return maxX - minX + 1; }
    int64_t BoxHeight() const { return maxY - minY + 1; }
    // Corners of the bounding box in the order TL, TR, BR, BL.
    std::array<cv::Point2d, 4> BoxCorners() const;
};

// False for a quad that is not strictly convex (three corners on a line,
// crossed or dented), which no perspective can produce.
bool ReadQuad(const TavPoint quad[4], Quad &out);
bool StrictlyConvex(const std::array<cv::Point2d, 4> &corners);

// The perspective carrying `from` onto `to`, corner by corner; false when it
// does not exist.
bool Perspective(const std::array<cv::Point2d, 4> &from, const std::array<cv::Point2d, 4> &to, cv::Matx33d &out);

// Fills dst, whose pixel (u, v) shows src at dstToSrc * (u, v, 1), bilinear,
// black outside src, on OpenCV's threads; progress (or none) hears the
// fraction of rows done on the calling thread, 1 at the end.
void WarpInto(const cv::Mat &src, cv::Mat &dst, const cv::Matx33d &dstToSrc, TavProgress progress);

// Runs a body that must not let an exception cross the C boundary.
template <typename T, typename F>
T Guarded(T failure, F &&body)
{
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

}  // namespace tavext

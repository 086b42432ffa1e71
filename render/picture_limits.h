#pragma once
// Bounds on values read from documents before they size a picture: a region
// whose picture would exceed them has nothing to paint.
#include <algorithm>
#include <cstdint>

namespace tav {

// The imaging library's own limit; nothing larger can be warped or blurred.
constexpr int kMaxPictureSide = 16384;
constexpr int64_t kMaxPicturePixels = int64_t(100) * 1000 * 1000;

constexpr int kMaxBlurRadius = 50;
constexpr int kMaxHighlightRadius = 500;

inline bool FitsPictureLimits(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

inline int ClampBlurRadius(int r) { return std::clamp(r, 0, kMaxBlurRadius); }
inline int ClampHighlightRadius(int r) { return std::clamp(r, 0, kMaxHighlightRadius); }

}  // namespace tav

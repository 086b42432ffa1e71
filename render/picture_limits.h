#pragma once
// Bounds on values read from documents before they size a picture: a region
// whose picture would exceed them has nothing to paint.
#include "platform/picture_limits.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace tav {

constexpr int kMaxBlurRadius = 50;
constexpr int kMaxHighlightRadius = 500;

// Sums of positions and offsets read from documents, held in the 32-bit range.
inline int ClampedSum(int64_t a, int64_t b)
{
    return static_cast<int>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}

inline int ClampBlurRadius(int r) { return std::clamp(r, 0, kMaxBlurRadius); }
inline int ClampHighlightRadius(int r) { return std::clamp(r, 0, kMaxHighlightRadius); }

}  // namespace tav

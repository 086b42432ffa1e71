#pragma once
// Bounds on every picture the programs decode or build: a side of the imaging
// library's limit, a pixel count, and one budget of decoded pixels per
// document read.
#include <cstdint>

namespace tav {

// The imaging library's own limit; nothing larger can be warped or blurred.
constexpr int kMaxPictureSide = 16384;
constexpr int64_t kMaxPicturePixels = int64_t(100) * 1000 * 1000;

// Decoded pixels one document may hold in all pictures together (photo,
// textures, light maps, angle pictures): twice the largest single picture,
// about 800 MB of 32-bit pixels. A 12-megapixel photo with forty regions
// dressed in 2-megapixel materials takes less than half of it.
constexpr int64_t kDocumentPixelBudget = int64_t(200) * 1000 * 1000;

inline bool FitsPictureLimits(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

}  // namespace tav

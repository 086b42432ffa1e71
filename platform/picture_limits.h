#pragma once
// Bounds on every picture the programs decode or build: a side of the imaging
// library's limit, a pixel count, and one budget of decoded pixels per
// document read. They are set from the memory the authoring window may hold
// for one document (docs/ARCHITECTURE.md gives the measured peak).
#include <cstdint>

namespace tav {

// The imaging library's own limit; nothing larger can be warped or blurred.
constexpr int kMaxPictureSide = 16384;
// A 48-megapixel camera photo (8000 x 6000, 8160 x 6120) with room to spare.
constexpr int64_t kMaxPicturePixels = int64_t(50) * 1000 * 1000;

// The window holds a document's photo three times (the photo, the scene
// picture painted from it and the renderer's spare frame) and every other
// picture once, so the photo is charged three times.
constexpr int kPhotoCopies = 3;

// Pixels one document may hold in all pictures together (the photo as
// charged, textures, light maps, angle pictures): the largest photo and 30
// megapixels more, about 720 MB of 32-bit pixels in the window. A 48-megapixel
// photo keeps 36 megapixels for its materials; a 12-megapixel photo with forty
// regions dressed in 2-megapixel materials takes three quarters of it.
constexpr int64_t kDocumentPixelBudget = kPhotoCopies * kMaxPicturePixels + int64_t(30) * 1000 * 1000;

// Pictures only ever shown small (list thumbnails, model previews, template
// thumbnails, about 200 pixels wide) are held to this after any reduction
// their decoder offers.
constexpr int64_t kMaxThumbnailPixels = int64_t(4) * 1000 * 1000;

inline bool FitsPictureLimits(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

}  // namespace tav

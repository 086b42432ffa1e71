// The picture handle: creation, release and views for OpenCV.
#include "ext/tavext/internal.h"

#include <atomic>
#include <cstring>
#include <new>

namespace tavext {

namespace {
// The counter is a plain tally that orders no other data, so relaxed atomics suffice for calls
// made on several threads.
std::atomic<int32_t> g_calls{0};
}

void CountCall() { g_calls.fetch_add(1, std::memory_order_relaxed); }

bool SizeAllowed(int64_t width, int64_t height)
{
    // Each side is checked before the product, so the 64-bit multiply cannot overflow. 16384 x
    // 16384 passes the side test but fails the 100-million-pixel total.
    return width > 0 && height > 0 && width <= TAVEXT_MAX_SIDE && height <= TAVEXT_MAX_SIDE &&
           width * height <= TAVEXT_MAX_PIXELS;
}

bool Readable(const TavPicture *picture)
{
    return picture && picture->pixels && SizeAllowed(picture->width, picture->height) &&
           int64_t(picture->stride) >= int64_t(picture->width) * 4;
}

cv::Mat View(const TavPicture *picture)
{
    // The header borrows the caller's pixels with their stride, so the picture must outlive the
    // Mat.
    return cv::Mat(picture->height, picture->width, CV_8UC4, picture->pixels, size_t(picture->stride));
}

TavPicture *NewPicture(int32_t width, int32_t height, bool zeroed)
{
    if (!SizeAllowed(width, height)) return nullptr;
    auto *picture = new (std::nothrow) TavPicture{width, height, width * 4, nullptr};
    if (!picture) return nullptr;
    // By the size limit this is at most 400 million bytes.
    const size_t bytes = size_t(width) * size_t(height) * 4;
    // fastMalloc aligns rows for OpenCV's vector code; it throws when memory runs out.
    try {
        picture->pixels = static_cast<unsigned char *>(cv::fastMalloc(bytes));
    } catch (...) {
        delete picture;
        return nullptr;
    }
    // Unzeroed memory holds arbitrary bytes; a caller that leaves pixels unwritten must ask for
    // zeroing.
    if (zeroed) std::memset(picture->pixels, 0, bytes);
    return picture;
}

void FreePicture(TavPicture *picture)
{
    if (!picture) return;
    cv::fastFree(picture->pixels);
    delete picture;
}

}  // namespace tavext

extern "C" {

// The exported create always zeroes, so a new picture starts black with X at 0.
TavPicture *TavPictureCreate(int32_t width, int32_t height) { return tavext::NewPicture(width, height, true); }

void TavPictureFree(TavPicture *picture) { tavext::FreePicture(picture); }

int32_t TavExtCallCount(void) { return tavext::g_calls.load(std::memory_order_relaxed); }

}

// Blur, relief, resampling and mask fill.
#include "ext/tavext/internal.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace tavext {

namespace {

// Kernels far wider than any caller asks for would only burn time.
constexpr int32_t kMaxBlurRadius = 1000;

// A new picture of the same width and height, left unzeroed because each caller below writes every
// pixel of it before returning. It is null when allocation fails, even for a readable input.
PicturePtr SameSize(const TavPicture *picture)
{
    return PicturePtr(NewPicture(picture->width, picture->height, false));
}

TavPicture *Blur(const TavPicture *picture, int32_t radius, double sigma)
{
    // The largest accepted radius, 1000, gives a kernel 2001 pixels wide. A NaN or infinite sigma
    // is refused before OpenCV sees it.
    if (!Readable(picture) || radius < 0 || radius > kMaxBlurRadius || !std::isfinite(sigma)) return nullptr;
    PicturePtr out = SameSize(picture);
    if (!out) return nullptr;
    cv::Mat dst = View(out.get());
    // A radius of 0 would mean a 1 x 1 kernel, so the pixels are copied instead.
    if (radius == 0) {
        View(picture).copyTo(dst);
    } else {
        // For example, radius 3 gives a 7 x 7 kernel. The same sigma is used both ways, so the
        // blur is round. BORDER_REFLECT_101 mirrors the image about its edge pixel without
        // repeating that pixel.
        const cv::Size kernel(2 * radius + 1, 2 * radius + 1);
        cv::GaussianBlur(View(picture), dst, kernel, sigma, sigma, cv::BORDER_REFLECT_101);
    }
    return out.release();
}

TavPicture *Relief(const TavPicture *picture, int32_t mode)
{
    if (!Readable(picture) || (mode != 0 && mode != 1)) return nullptr;
    PicturePtr out = SameSize(picture);
    if (!out) return nullptr;
    cv::Mat grey;
    // The grey conversion weighs only B, G and R; byte X plays no part in the relief.
    cv::cvtColor(View(picture), grey, cv::COLOR_BGRA2GRAY);
    // A diagonal emboss whose weights sum to 0: a flat area gives exactly the
    // neutral 128, a slope rises or falls from it with the light's side.
    cv::Matx33f kernel(-1, -1, 0, -1, 0, 1, 0, 1, 1);
    // Negating the kernel swaps the bright and dark sides of every slope, which turns raised into
    // sunken.
    if (mode == 1) kernel = -kernel;
    cv::Mat relief;
    // The 128 is added after the weighted sum, and CV_8U saturates the result. For example, three
    // lower-right neighbours each 10 brighter than the three upper-left ones give 128 + 30 = 158.
    // Replicated borders keep flat edges at 128.
    cv::filter2D(grey, relief, CV_8U, kernel, cv::Point(-1, -1), 128.0, cv::BORDER_REPLICATE);
    const cv::Mat zero = cv::Mat::zeros(relief.size(), CV_8U);
    cv::Mat dst = View(out.get());
    // dst already has the merged size and type, so merge writes straight into the new picture's
    // pixels: grey into B, G and R, and 0 into X.
    cv::merge(std::vector<cv::Mat>{relief, relief, relief, zero}, dst);
    return out.release();
}

TavPicture *Scale(const TavPicture *picture, int32_t width, int32_t height)
{
    if (!Readable(picture) || !SizeAllowed(width, height)) return nullptr;
    PicturePtr out(NewPicture(width, height, false));
    if (!out) return nullptr;
    cv::Mat dst = View(out.get());
    // INTER_AREA averages the source pixels it drops and is used only when neither side grows. A
    // mixed change, such as wider but shorter, uses linear interpolation.
    const bool shrinking = width <= picture->width && height <= picture->height;
    cv::resize(View(picture), dst, dst.size(), 0, 0, shrinking ? cv::INTER_AREA : cv::INTER_LINEAR);
    return out.release();
}

TavPicture *FillByMask(const TavPicture *picture, const TavPicture *mask, uint32_t color)
{
    // The mask may have its own stride; only its size has to match the picture's.
    if (!Readable(picture) || !Readable(mask) || mask->width != picture->width || mask->height != picture->height)
        return nullptr;
    PicturePtr out = SameSize(picture);
    if (!out) return nullptr;
    cv::Mat dst = View(out.get());
    View(picture).copyTo(dst);
    cv::Mat black;
    // The result is 255 where B, G and R are all 0, whatever byte X holds.
    cv::inRange(View(mask), cv::Scalar(0, 0, 0, 0), cv::Scalar(0, 0, 0, 255), black);
    cv::Mat marked;
    cv::bitwise_not(black, marked);
    // 0x00RRGGBB is split into B, G and R; for example, 0x00FF8000 gives B 0x00, G 0x80, R 0xFF.
    // The top byte is ignored and X becomes 0.
    dst.setTo(cv::Scalar(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF, 0), marked);
    return out.release();
}

}  // namespace

}  // namespace tavext

extern "C" {

TavPicture *GaussBlur(const TavPicture *picture, int32_t radius)
{
    // The call is counted even when the arguments are then refused.
    tavext::CountCall();
    // Sigma 0 lets OpenCV derive it from the kernel width.
    return tavext::Guarded<TavPicture *>(nullptr, [&] { return tavext::Blur(picture, radius, 0.0); });
}

TavPicture *GaussBlurCV2(const TavPicture *picture, int32_t radius, double sigma)
{
    tavext::CountCall();
    // An exception thrown by OpenCV or by allocation becomes a null result here.
    return tavext::Guarded<TavPicture *>(nullptr, [&] { return tavext::Blur(picture, radius, sigma); });
}

TavPicture *GetBumpMap(const TavPicture *picture, int32_t mode)
{
    tavext::CountCall();
    return tavext::Guarded<TavPicture *>(nullptr, [&] { return tavext::Relief(picture, mode); });
}

TavPicture *ScaleMapCV(const TavPicture *picture, int32_t width, int32_t height)
{
    tavext::CountCall();
    return tavext::Guarded<TavPicture *>(nullptr, [&] { return tavext::Scale(picture, width, height); });
}

TavPicture *FillBitmapByMask(const TavPicture *picture, const TavPicture *mask, uint32_t color)
{
    tavext::CountCall();
    return tavext::Guarded<TavPicture *>(nullptr, [&] { return tavext::FillByMask(picture, mask, color); });
}

}

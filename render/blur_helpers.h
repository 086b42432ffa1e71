#pragma once
// The blurs around the imaging library's GaussBlurCV2. They differ on
// purpose in how they treat the picture's border: stretched over the margin,
// set in a white margin and shrunk back, or set in a white margin and kept
// larger. Each leaves its picture as it was when the library is not bound or
// refuses.
#include <QImage>

namespace tav {

// The library's blur with the given radius and sigma; null when it cannot run.
QImage GaussBlurPicture(const QImage &picture, int radius, double sigma);

// In place: the picture stretched to (W + 2r) x (H + 2r), blurred with radius
// and sigma r, and its middle W x H cut back out. Always true.
bool BlurBitmapStretched(QImage &bitmap, int r);

// In place: the picture set at (r, r) on a white (W + 2r) x (H + 2r) picture,
// blurred with radius and sigma r, and resampled back to W x H.
void BlurBitmapInMargin(QImage &bitmap, int r);

// An image with alpha flattened onto white; other pictures as 32-bit copies.
QImage ImageToBitmap(const QImage &image);

// A new picture r larger on every side: the image on opaque white, blurred
// with radius and sigma r.
QImage BlurImageWithMargin(const QImage &image, int r);

}  // namespace tav

#pragma once
// Per-pixel picture operations under the renderer and the material tools:
// bilinear resampling, the foreshortening stretch, light maps, cross-fades,
// tints, mirrors, reflections, the quarter turn and cropping.
//
// Inputs are read, never changed; each operation returns a new picture. A
// picture that is not 32 bits per pixel is read as its Format_RGB32
// conversion; RGB32, ARGB32 and ARGB32_Premultiplied are taken as they are
// (the same byte layout B, G, R, X), and a result has the format of its first
// picture argument, except CropBitmap, which always gives Format_RGB32.
// Pixels that are blended or multiplied get byte 3 set to 0; copied pixels
// keep all four bytes. Luminance weighs bytes 0, 1 and 2 in memory order
// with 0.299, 0.587 and 0.114.
//
// An empty picture, or a size of 0 or less, gives an empty result. A second
// picture (light, over, reflected source) that is empty covers no pixel, so
// the result is a copy of the base.
#include <QImage>
#include <cstdint>
#include <functional>

namespace tav {

// Fills the target (already sized) from the source. Corner pixels take the
// source's corners exactly; every pixel is rounded half up. A target of one
// row or column takes the source's first row or column. An empty target or
// source is left as it is.
void ResampleBilinear(QImage &target, const QImage &source);

// A copy when the size is the source's, else ResampleBilinear into a new picture.
QImage ResampleBitmap(const QImage &source, int width, int height);

// The picture stretched unsmoothed to exactly width x height: each pixel
// takes the source pixel its position falls in (source x = x * sw / width,
// likewise down), as a plain stretch blit does. Null for an empty size.
QImage StretchToBitmap(const QImage &source, int width, int height);

// Stretches the picture within its own size so that the local scale runs
// linearly from fx at the left edge to 2 - fx at the right (fy top to bottom).
QImage RemapBitmap(const QImage &source, float fx, float fy);

// Base times the luminance of the light map read at (x + dx, y + dy), scaled
// by factor and capped at 255. Pixels whose light position is outside the
// light map keep the base pixel.
QImage ApplyLightMap(const QImage &base, const QImage &light, int dx, int dy, float factor);
// Told of a result's rows [first, end) as soon as they are final, on the
// thread that wrote them, while they are still in that processor's cache;
// calls for different rows may come at once from several threads. Only the
// result's pixels (constBits) may be read from it there.
using RowsDone = std::function<void(const QImage &result, int first, int end)>;

// The same, written into `reuse` when that picture is held nowhere else and
// has the result's size and format (a picture about to be replaced by the
// result); the bytes are those of ApplyLightMap. rowsDone, when given, is
// told of every row of the result once.
QImage ApplyLightMapReusing(QImage reuse, const QImage &base, const QImage &light, int dx, int dy, float factor,
                            const RowsDone &rowsDone = {});

// over × weight + base × (1 - weight) where over, read at (x + dx, y + dy),
// covers the base; elsewhere the base pixel.
QImage CrossFadeBitmaps(const QImage &base, const QImage &over, int dx, int dy, float weight);

// The source multiplied by the colour (0x00BBGGRR: red to byte 2, blue to
// byte 0). White leaves the colour bytes unchanged.
QImage TintBitmap(const QImage &source, uint32_t colour);

QImage MirrorBitmapHorizontally(const QImage &source);
QImage FlipBitmapVertically(const QImage &source);

// The source flipped top to bottom (BlendFlippedReflection) or mirrored left
// to right (BlendReflection), cross-faded onto the base.
QImage BlendFlippedReflection(const QImage &base, const QImage &source, int dx, int dy, float weight);
QImage BlendReflection(const QImage &base, const QImage &source, int dx, int dy, float weight);

// A quarter turn counter-clockwise: the source's top row becomes the result's
// left column, read from bottom to top.
QImage RotateBitmap90(const QImage &source);

// The rectangle (x, y, width, height) of the source, right and bottom edges
// excluded. Parts of the rectangle outside the source stay white.
QImage CropBitmap(const QImage &source, int x, int y, int width, int height);

}  // namespace tav

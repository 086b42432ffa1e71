#pragma once
// The pattern generator's picture operations: each takes the picture and
// gives a new one; the caller replaces its picture by the result.
#include "platform/bitmap.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <array>
#include <functional>

namespace tav {

// The mirror and copy commands that build repeatable tiles: the picture and a
// second part side by side (2W × H) or one over the other (W × 2H).
enum class TileCopy {
    MirrorLeft,        // "左镜像": left-right mirror | picture
    MirrorRight,       // "右镜像": picture | left-right mirror
    MirrorUp,          // "上镜像": top-bottom flip over the picture
    MirrorDown,        // "下镜像": picture over its top-bottom flip
    CopyRight,         // "右复制": picture | picture
    CopyDown,          // "下复制": picture over picture
    MirrorCopyRight,   // "镜右复制": picture | top-bottom flip
    MirrorCopyDown,    // "镜下复制": picture over its left-right mirror
};
QImage TileCopyPicture(const QImage &picture, TileCopy kind);

// Mean luminance of every pixel, summed in double precision, truncated; 0
// for an empty picture.
int AverageLuminance(const QImage &picture);
// Mean luminance, truncated, of the pixels in columns max(0, x − 5) to
// min(W, x + 5) − 1 and rows max(0, y − 5) to min(H, y + 5) − 1.
int WindowLuminance(const QImage &picture, int x, int y);
// Light correction: every pixel scaled by 1 + (A − L) / 255, A the whole
// picture's mean luminance and L its window's (read from the source, never
// the result); bytes truncated and capped at 255, the fourth byte 0.
QImage EqualizeLighting(const QImage &picture);

// The edge stroke: a closed line round the picture's border in the colour,
// `thickness` pixels of it inside the picture (the pen is twice as wide),
// drawn without smoothing with round ends and joins.
QImage StrokePictureEdge(const QImage &picture, QColor colour, int thickness);

// Why a picture operation gave no picture.
enum class PictureOutcome { Done, NoPicture, TooSmall, TooLarge, CopyFailed };

// The picture resampled to width × height; a size below 2 either way is
// refused (TooSmall), as the resampling needs two pixels to interpolate, and
// one beyond the imaging library's limits (TooLarge).
struct PictureResult {
    PictureOutcome outcome = PictureOutcome::Done;
    QImage picture;
};
PictureResult ResizeMaptoolPicture(const QImage &picture, int width, int height);

// The perspective correction: the quad's bounding box cut from the picture
// (white where it reaches outside), refused above 2000 pixels either way, and
// the quad's content stretched over the whole box through the imaging
// library. CopyFailed when the library gives no picture (not bound, or a
// quad it refuses: crossed, dented or flat).
constexpr int kMaxCorrectionSide = 2000;
using ProgressFn = std::function<int(double)>;
PictureResult CorrectPerspective(const QImage &picture, const std::array<QPoint, 4> &quad,
                                 const ProgressFn &progress = {});

// The library call itself: the quad, in the piece's pixels, stretched over a
// new picture of the quad's box size; null when the library gives none.
QImage RectifyQuadPicture(const std::array<QPoint, 4> &quad, const QImage &piece, const ProgressFn &progress);

}  // namespace tav

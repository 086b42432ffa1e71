#ifndef TAVEXT_H
#define TAVEXT_H
/*
 * TavExtDll: the imaging library of the programs (libTavExtDll.so).
 *
 * It does the per-pixel warps, the point mappings between an image and a
 * quad's plane, the blur and the relief map. The programs load it at start by
 * its absolute path in the program folder and look its functions up by name.
 *
 * Pictures cross the boundary as TavPicture: width x height pixels of 32 bits,
 * bytes B, G, R, X in memory, rows top to bottom, `stride` bytes apart. Byte X
 * is treated like the colour bytes (interpolated, blurred), so a scene
 * picture keeps its byte X and a picture with real alpha keeps its alpha.
 *
 * Ownership: the library keeps nothing it is given. Every picture it returns
 * is new, tightly packed (stride = width * 4) and owned by the caller, who
 * releases it with TavPictureFree. A caller may pass a TavPicture of its own
 * that merely points into its own pixels.
 *
 * A quad is four points in the order top-left, top-right, bottom-right,
 * bottom-left. Its plane is the rectangle of its bounding box (min corner to
 * max corner, image coordinates). Warps and mappings refuse (return none or
 * 0) a quad that is not strictly convex: three corners on a line, a crossed
 * ("bow-tie") or a dented quad.
 *
 * Size limit: a picture the library reads or creates is at most
 * TAVEXT_MAX_SIDE pixels on each side and TAVEXT_MAX_PIXELS pixels in all; a
 * request beyond it (a quad read from a downloaded document can be anything)
 * returns none.
 *
 * Progress: the long calls take a callback or none. It is called on the
 * caller's thread, between parts of the work, with the fraction done (0..1);
 * its result is ignored.
 */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TAVEXT_MAX_SIDE 16384
#define TAVEXT_MAX_PIXELS (100 * 1000 * 1000)
#define TAVEXT_MAX_GRID_LINES 20

typedef struct TavPicture {
    int32_t width;
    int32_t height;
    int32_t stride;         /* bytes from one row to the next, at least width * 4 */
    unsigned char *pixels;  /* B, G, R, X per pixel */
} TavPicture;

typedef struct TavPoint {
    int32_t x;
    int32_t y;
} TavPoint;

typedef int (*TavProgress)(double fraction);

/* A new picture, every byte 0 (black, byte X 0); none beyond the size limit. */
typedef TavPicture *(*TavPictureCreateFn)(int32_t width, int32_t height);
/* Releases a picture the library returned; none is allowed. */
typedef void (*TavPictureFreeFn)(TavPicture *picture);

/* transform, TransformMap: the whole picture carried onto the quad. The result
 * has the quad's box size (max - min + 1 each way) with the box's min corner
 * at pixel (0, 0); the picture's corner pixels land on the quad's corners;
 * outside the quad it is black (every byte 0). Bilinear interpolation. */
typedef TavPicture *(*TavWarpFn)(const TavPoint quad[4], const TavPicture *picture, TavProgress progress);

/* TransformMesh: each cell of the source grid carried onto the same cell of
 * the edited grid. Both grids are columns x rows points, row by row, in the
 * picture's pixels; 2..TAVEXT_MAX_GRID_LINES lines each way. The result has
 * the edited grid's box size, its min corner at (0, 0); black outside the
 * cells. Cells without area are left black. */
typedef TavPicture *(*TavMeshFn)(const TavPoint *source, const TavPoint *edited, int32_t columns,
                                 int32_t rows, const TavPicture *picture, TavProgress progress);

/* TransPoint: points of the quad plane to where transform carries those
 * pixels; aTransPoint: the inverse; PsTransPoint: the points' own bounding
 * box carried onto the quad. Results are rounded to the nearest pixel. The
 * result's low byte is 1 on success; on failure (a refused quad, a point
 * carried to infinity, a points' box without area) it is 0 and out is left
 * as it was. points and out may be the same array. */
typedef uint32_t (*TavPointsFn)(const TavPoint *points, TavPoint *out, int32_t count, const TavPoint quad[4]);

/* GaussBlurCV2: Gaussian blur with a (2 radius + 1) wide kernel and the given
 * sigma, borders mirrored; the same picture size. Radius 0 gives a copy. */
typedef TavPicture *(*TavBlurCV2Fn)(const TavPicture *picture, int32_t radius, double sigma);
/* GaussBlur: the same blur with the sigma derived from the radius. */
typedef TavPicture *(*TavBlurFn)(const TavPicture *picture, int32_t radius);

/* GetBumpMap: a grey relief of the picture's luminance, lit from the top left
 * (mode 0, raised) or from the bottom right (mode 1, sunken); 128 where the
 * picture is flat; byte X 0. */
typedef TavPicture *(*TavBumpFn)(const TavPicture *picture, int32_t mode);

/* ScaleMapCV: the picture resampled to width x height. */
typedef TavPicture *(*TavScaleFn)(const TavPicture *picture, int32_t width, int32_t height);

/* FillBitmapByMask: a copy of the picture in which every pixel whose mask
 * pixel is not black (any of B, G, R nonzero) becomes colour (0x00RRGGBB,
 * byte X 0). The mask must have the picture's size. */
typedef TavPicture *(*TavFillFn)(const TavPicture *picture, const TavPicture *mask, uint32_t color);

#ifdef TAVEXT_BUILD
#define TAVEXT_API __attribute__((visibility("default")))
TAVEXT_API TavPicture *TavPictureCreate(int32_t width, int32_t height);
TAVEXT_API void TavPictureFree(TavPicture *picture);
TAVEXT_API TavPicture *transform(const TavPoint quad[4], const TavPicture *picture, TavProgress progress);
TAVEXT_API TavPicture *TransformMap(const TavPoint quad[4], const TavPicture *picture, TavProgress progress);
/* atransform: the inverse warp. The picture is the quad's box cut from a
 * larger picture and the quad is given in its pixels; the result, of the
 * quad's box size, holds the quad's area stretched over the whole rectangle. */
TAVEXT_API TavPicture *atransform(const TavPoint quad[4], const TavPicture *picture, TavProgress progress);
TAVEXT_API TavPicture *TransformMesh(const TavPoint *source, const TavPoint *edited, int32_t columns,
                                     int32_t rows, const TavPicture *picture, TavProgress progress);
TAVEXT_API uint32_t TransPoint(const TavPoint *points, TavPoint *out, int32_t count, const TavPoint quad[4]);
TAVEXT_API uint32_t aTransPoint(const TavPoint *points, TavPoint *out, int32_t count, const TavPoint quad[4]);
TAVEXT_API uint32_t PsTransPoint(const TavPoint *points, TavPoint *out, int32_t count, const TavPoint quad[4]);
TAVEXT_API TavPicture *GaussBlur(const TavPicture *picture, int32_t radius);
TAVEXT_API TavPicture *GaussBlurCV2(const TavPicture *picture, int32_t radius, double sigma);
TAVEXT_API TavPicture *GetBumpMap(const TavPicture *picture, int32_t mode);
TAVEXT_API TavPicture *ScaleMapCV(const TavPicture *picture, int32_t width, int32_t height);
TAVEXT_API TavPicture *FillBitmapByMask(const TavPicture *picture, const TavPicture *mask, uint32_t color);
/* How many of the twelve named functions have been called; exported only by
 * the test builds of the library. */
TAVEXT_API int32_t TavExtCallCount(void);
#endif

#ifdef __cplusplus
}
#endif

#endif

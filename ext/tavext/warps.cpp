// The perspective warps: a picture onto a quad, a quad's area back onto its
// box, and a picture through a mesh of cells.
#include "ext/tavext/internal.h"

#include <opencv2/imgproc.hpp>

#include <vector>

namespace tavext {

namespace {

// The last pixel sits at width - 1, so corner pixel centres map exactly onto the quad's corners.
std::array<cv::Point2d, 4> RectCorners(double width, double height)
{
    return {cv::Point2d(0, 0), cv::Point2d(width - 1, 0), cv::Point2d(width - 1, height - 1),
            cv::Point2d(0, height - 1)};
}

TavPicture *WarpOntoQuad(const TavPoint quadPoints[4], const TavPicture *picture, TavProgress progress)
{
    Quad quad;
    // The box size is computed in 64 bits as max - min + 1, so extreme corner coordinates cannot
    // overflow before the size limit refuses them.
    if (!Readable(picture) || !ReadQuad(quadPoints, quad) || !SizeAllowed(quad.BoxWidth(), quad.BoxHeight()))
        return nullptr;
    cv::Mat src = View(picture);
    // A picture one pixel across has no extent to stretch: repeat that pixel
    // once so its corners are distinct.
    if (src.cols < 2 || src.rows < 2) {
        cv::Mat grown;
        // Replication adds one row below or one column to the right; a 1 x 1 picture becomes 2 x 2
        // of its colour. Otherwise RectCorners would give coincident corners and no perspective.
        cv::copyMakeBorder(src, grown, 0, src.rows < 2 ? 1 : 0, 0, src.cols < 2 ? 1 : 0, cv::BORDER_REPLICATE);
        src = grown;
    }
    std::array<cv::Point2d, 4> target = quad.corners;
    // Corners are moved so that the box's min corner is pixel (0, 0) of the result.
    for (auto &p : target) p -= cv::Point2d(double(quad.minX), double(quad.minY));
    cv::Matx33d dstToSrc;
    // The matrix is solved from result to source because WarpInto looks up a source point for each
    // result pixel. Pixels outside the quad fall outside the source and come out black.
    if (!Perspective(target, RectCorners(src.cols, src.rows), dstToSrc)) return nullptr;
    // The casts are exact because SizeAllowed has already bounded both sides.
    PicturePtr out(NewPicture(int32_t(quad.BoxWidth()), int32_t(quad.BoxHeight()), false));
    if (!out) return nullptr;
    cv::Mat dst = View(out.get());
    WarpInto(src, dst, dstToSrc, progress);
    return out.release();
}

TavPicture *WarpQuadOntoBox(const TavPoint quadPoints[4], const TavPicture *picture, TavProgress progress)
{
    Quad quad;
    if (!Readable(picture) || !ReadQuad(quadPoints, quad) || !SizeAllowed(quad.BoxWidth(), quad.BoxHeight()))
        return nullptr;
    const int32_t width = int32_t(quad.BoxWidth()), height = int32_t(quad.BoxHeight());
    cv::Matx33d dstToSrc;
    // The quad stays in the picture's own pixels, unshifted, because the picture is the box cut
    // out.
    if (!Perspective(RectCorners(width, height), quad.corners, dstToSrc)) return nullptr;
    PicturePtr out(NewPicture(width, height, false));
    if (!out) return nullptr;
    cv::Mat dst = View(out.get());
    WarpInto(View(picture), dst, dstToSrc, progress);
    return out.release();
}

std::array<cv::Point2d, 4> Cell(const TavPoint *grid, int32_t columns, int32_t c, int32_t r, cv::Point2d shift)
{
    // For example, with 3 columns, cell (1, 0) uses grid indices 1, 2, 5 and 4, in the order TL,
    // TR, BR, BL.
    const TavPoint &tl = grid[r * columns + c], &tr = grid[r * columns + c + 1];
    const TavPoint &br = grid[(r + 1) * columns + c + 1], &bl = grid[(r + 1) * columns + c];
    return {cv::Point2d(tl.x, tl.y) - shift, cv::Point2d(tr.x, tr.y) - shift, cv::Point2d(br.x, br.y) - shift,
            cv::Point2d(bl.x, bl.y) - shift};
}

TavPicture *WarpThroughMesh(const TavPoint *source, const TavPoint *edited, int32_t columns, int32_t rows,
                            const TavPicture *picture, TavProgress progress)
{
    // Grid lines are limited to 2..20 each way, so count is at most 400 and every index fits
    // easily. Both arrays must hold columns x rows points.
    if (!source || !edited || !Readable(picture) || columns < 2 || rows < 2 || columns > TAVEXT_MAX_GRID_LINES ||
        rows > TAVEXT_MAX_GRID_LINES)
        return nullptr;
    const int32_t count = columns * rows;
    int64_t minX = edited[0].x, minY = edited[0].y, maxX = minX, maxY = minY;
    for (int32_t i = 1; i < count; ++i) {
        minX = std::min<int64_t>(minX, edited[i].x);
        maxX = std::max<int64_t>(maxX, edited[i].x);
        minY = std::min<int64_t>(minY, edited[i].y);
        maxY = std::max<int64_t>(maxY, edited[i].y);
    }
    if (!SizeAllowed(maxX - minX + 1, maxY - minY + 1)) return nullptr;
    // Zeroed because cells may cover only part of the box; whatever no cell reaches stays black.
    PicturePtr out(NewPicture(int32_t(maxX - minX + 1), int32_t(maxY - minY + 1), true));
    if (!out) return nullptr;
    cv::Mat dst = View(out.get());
    const cv::Mat src = View(picture);
    const cv::Point2d origin{double(minX), double(minY)};
    const cv::Rect whole(0, 0, dst.cols, dst.rows);
    for (int32_t r = 0; r + 1 < rows; ++r) {
        for (int32_t c = 0; c + 1 < columns; ++c) {
            const auto target = Cell(edited, columns, c, r, origin);
            const auto from = Cell(source, columns, c, r, cv::Point2d());
            std::vector<cv::Point> outline;
            // The outline is rounded to whole pixels and then drives the area test, the mask and
            // the bounding box.
            for (const auto &p : target) outline.emplace_back(cvRound(p.x), cvRound(p.y));
            // A cell with less than half a pixel of area, such as a collapsed edited cell, is
            // skipped and left black, as is one with no perspective.
            if (std::abs(cv::contourArea(outline)) < 0.5) continue;
            cv::Matx33d dstToSrc;
            if (!Perspective(target, from, dstToSrc)) continue;
            const cv::Rect box = cv::boundingRect(outline) & whole;
            if (box.empty()) continue;
            cv::Mat mask = cv::Mat::zeros(box.size(), CV_8U);
            std::vector<std::vector<cv::Point>> polygon{outline};
            // The offset of -box.tl() draws the outline in the box's own coordinates.
            cv::fillPoly(mask, polygon, cv::Scalar(255), cv::LINE_8, 0, -box.tl());
            cv::Mat piece(box.size(), CV_8UC4);
            // Pixel (u, v) of piece is result pixel (u + box.x, v + box.y). The shift is applied
            // before dstToSrc for that reason.
            const cv::Matx33d shift(1, 0, box.x, 0, 1, box.y, 0, 0, 1);
            // No progress is reported inside a cell; it is reported once per row of cells below.
            WarpInto(src, piece, dstToSrc * shift, nullptr);
            // Only the masked pixels are copied. Along an edge shared by two cells, the later cell
            // overwrites the earlier one.
            piece.copyTo(dst(box), mask);
        }
        // For example, 5 grid rows make 4 rows of cells, reported as 0.25, 0.5, 0.75 and 1.
        if (progress) progress(double(r + 1) / (rows - 1));
    }
    return out.release();
}

}  // namespace

}  // namespace tavext

extern "C" {

TavPicture *transform(const TavPoint quad[4], const TavPicture *picture, TavProgress progress)
{
    tavext::CountCall();
    return tavext::Guarded<TavPicture *>(nullptr, [&] { return tavext::WarpOntoQuad(quad, picture, progress); });
}

// Light pictures take the same warp: black outside the quad adds no light.
TavPicture *TransformMap(const TavPoint quad[4], const TavPicture *picture, TavProgress progress)
{
    tavext::CountCall();
    // This runs exactly the same warp as transform.
    return tavext::Guarded<TavPicture *>(nullptr, [&] { return tavext::WarpOntoQuad(quad, picture, progress); });
}

TavPicture *atransform(const TavPoint quad[4], const TavPicture *picture, TavProgress progress)
{
    tavext::CountCall();
    return tavext::Guarded<TavPicture *>(nullptr, [&] { return tavext::WarpQuadOntoBox(quad, picture, progress); });
}

TavPicture *TransformMesh(const TavPoint *source, const TavPoint *edited, int32_t columns, int32_t rows,
                          const TavPicture *picture, TavProgress progress)
{
    tavext::CountCall();
    return tavext::Guarded<TavPicture *>(
        nullptr, [&] { return tavext::WarpThroughMesh(source, edited, columns, rows, picture, progress); });
}

}

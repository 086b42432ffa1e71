/*
 * Edits a region's outline vertex by vertex, keeping region.points and the edit state's EditPoints
 * in step. Hits are tested on shown positions within 2 view pixels. An insertion finds its segment
 * by the triangle-length test, then raises every contour end from the affected contour on. A
 * deletion refuses to leave a contour under three points. Each writer first checks that the copy
 * and the region hold the same number of points.
 */
#include "forge/vertex_editing.h"

#include "platform/numbers.h"

#include <cmath>
#include <cstdlib>

namespace tav {

namespace {

// Contour i starts one past the end of contour i-1, and contour 0 starts at 0.
int ContourStart(const TavPolygon &r, int i) { return i == 0 ? 0 : r.contourEnds[size_t(i - 1)] + 1; }

int ContourCount(const TavPolygon &r)
{
    // A stored count that is negative or larger than the ends array is clamped, so indexing stays
    // inside contourEnds.
    return std::clamp<int>(r.contourCount, 0, static_cast<int>(r.contourEnds.size()));
}

bool OnSegment(QPoint p, QPoint u, QPoint v)
{
    const auto dist = [](QPoint a, QPoint b) {
        // The differences are squared in 64 bits so large coordinates cannot overflow.
        const int64_t dx = a.x() - b.x(), dy = a.y() - b.y();
        return static_cast<float>(std::sqrt(static_cast<float>(dx * dx + dy * dy)));
    };
    const float sum = dist(p, u) + dist(p, v);
    // For example, with u(0,0) and v(10,0): p(5,1) gives 10.198-10, which truncates to 0, so it is
    // on the segment; p(5,5) gives 4.14, which truncates to 4, so it is off.
    return std::abs(Trunc(sum - dist(u, v))) <= 2;
}

bool NearShown(QPoint point, QPoint offset, QPoint view, float zoom)
{
    // The shown position is (offset+point)*zoom, and each axis is tested on its own, so the hit
    // area is a 5×5 square.
    return std::abs(Trunc(view.x() - (offset.x() + point.x()) * zoom)) <= 2 &&
           std::abs(Trunc(view.y() - (offset.y() + point.y()) * zoom)) <= 2;
}

void SetPoints(TavPolygon &region, const std::vector<QPoint> &points)
{
    region.points = points;
    region.pointCount = static_cast<int32_t>(points.size());
}

}  // namespace

int VertexUnderPoint(const std::vector<QPoint> &points, QPoint offset, QPoint view, float zoom)
{
    int found = -1;
    // The loop does not stop at a hit, so the last matching vertex wins; DeleteVertexAt takes the
    // first instead.
    for (size_t j = 0; j < points.size(); ++j)
        if (NearShown(points[j], offset, view, zoom)) found = static_cast<int>(j);
    return found;
}

int FindInsertIndex(const TavPolygon &region, const std::vector<QPoint> &points, QPoint p)
{
    const int n = static_cast<int>(points.size());
    for (int i = 0; i < ContourCount(region); ++i) {
        const int a = ContourStart(region, i), b = region.contourEnds[size_t(i)];
        // A contour whose range is reversed or runs past the points is skipped.
        if (a < 0 || b >= n || a > b) continue;
        // Segments are tried in order, including the closing one from the end back to the start.
        // For example, in contour 0..3, a point on segment 1–2 gives 2, and a point on the closing
        // segment gives 4.
        for (int j = a; j < b; ++j)
            if (OnSegment(p, points[size_t(j)], points[size_t(j + 1)])) return j + 1;
        if (OnSegment(p, points[size_t(b)], points[size_t(a)])) return b + 1;
    }
    return -1;
}

int ContourOfInsertIndex(const TavPolygon &region, const std::vector<QPoint> &points, QPoint p)
{
    const int k = FindInsertIndex(region, points, p);
    for (int i = 0; i < ContourCount(region); ++i) {
        const int b = region.contourEnds[size_t(i)];
        // The index is recomputed here. For example, with ends {3,7}: k=2 gives contour 0; k=4,
        // the closing segment of contour 0, gives 0 through b+1==k; k=5 gives 1; k=8 gives 1.
        if ((i == 0 && b > k) || (i > 0 && b > k && region.contourEnds[size_t(i - 1)] < k) || b == k || b + 1 == k)
            return i;
    }
    return -1;
}

VertexEdit InsertVertexAt(TavPolygon &region, OutlineEditState &edit, QPoint p)
{
    // The outline is shown at a shadow region's offset; the point is taken back to it.
    if (region.kind == kShadowRegion) p -= QPoint(region.offsetX, region.offsetY);
    // Esc may have shortened the copy; written back, it would drop the
    // region's last point under its contour ends.
    if (edit.EditPoints.size() != region.points.size()) return VertexEdit::Nothing;
    const int k = FindInsertIndex(region, edit.EditPoints, p);
    if (k < 0) return VertexEdit::Nothing;
    // A point already in the outline is not added a second time.
    if (IndexOfPoint(edit.EditPoints, p.x(), p.y()) >= 0) return VertexEdit::Nothing;
    const int c = ContourOfInsertIndex(region, edit.EditPoints, p);
    if (c < 0) return VertexEdit::Refused;
    edit.EditPoints.insert(edit.EditPoints.begin() + k, p);
    SetPoints(region, edit.EditPoints);
    // Ends from contour c onward rise by one, so ends {3,7} with an insert at 5 become {3,8}.
    for (int i = c; i < static_cast<int>(region.contourEnds.size()); ++i) ++region.contourEnds[size_t(i)];
    for (int i = c; i < static_cast<int>(edit.EditContourEnds.size()); ++i) ++edit.EditContourEnds[size_t(i)];
    return VertexEdit::Done;
}

VertexEdit DeleteVertexAt(TavPolygon &region, OutlineEditState &edit, QPoint view, float zoom)
{
    const QPoint offset(region.offsetX, region.offsetY);
    int vertex = -1;
    // Unlike VertexUnderPoint, this takes the first vertex in range, and it always applies the
    // region offset.
    for (size_t i = 0; i < edit.EditPoints.size() && vertex < 0; ++i)
        if (NearShown(edit.EditPoints[i], offset, view, zoom)) vertex = static_cast<int>(i);
    // The hit, or -1, is recorded before any refusal.
    edit.CurrentVertex = vertex;
    if (vertex < 0 || vertex >= static_cast<int>(edit.EditPoints.size()) ||
        edit.EditPoints.size() != region.points.size())
        return VertexEdit::Nothing;
    int c = 0;
    // The contour is found from ends[q-1] < vertex <= ends[q]; when no q matches, c stays 0. With
    // ends {3,7}, vertex 5 falls in contour 1.
    for (size_t q = 1; q < edit.EditContourEnds.size(); ++q)
        if (edit.EditContourEnds[q - 1] < vertex && vertex <= edit.EditContourEnds[q]) {
            c = static_cast<int>(q);
            break;
        }
    const int start = c == 0 ? 0 : edit.EditContourEnds[size_t(c - 1)] + 1;
    const int end = c < static_cast<int>(edit.EditContourEnds.size()) ? edit.EditContourEnds[size_t(c)]
                                                                       : static_cast<int>(edit.EditPoints.size()) - 1;
    // A contour of three points or fewer keeps all of them.
    if (end - start + 1 <= 3) {
        edit.CurrentVertex = 0;
        return VertexEdit::Refused;
    }
    edit.EditPoints.erase(edit.EditPoints.begin() + vertex);
    SetPoints(region, edit.EditPoints);
    // With ends {3,7}, deleting vertex 5 leaves {3,6}.
    for (int i = c; i < static_cast<int>(region.contourEnds.size()); ++i) --region.contourEnds[size_t(i)];
    for (int i = c; i < static_cast<int>(edit.EditContourEnds.size()); ++i) --edit.EditContourEnds[size_t(i)];
    edit.CurrentVertex = 0;
    return VertexEdit::Done;
}

bool MoveCurrentVertex(TavPolygon &region, OutlineEditState &edit, QPoint view, float zoom)
{
    const int v = edit.CurrentVertex;
    // An index past either array writes nothing.
    if (v < 0 || v >= static_cast<int>(edit.EditPoints.size()) || v >= static_cast<int>(region.points.size()))
        return false;
    // The view point is divided by zoom, the offset taken off, then truncated. For example,
    // (100,60) at zoom 2 with offset (10,0) gives (40,30).
    const QPoint p(Trunc(view.x() / zoom - region.offsetX), Trunc(view.y() / zoom - region.offsetY));
    edit.EditPoints[size_t(v)] = p;
    // Both arrays get the same point, so the copy and the region stay equal.
    region.points[size_t(v)] = p;
    return true;
}

bool OutlineIsConsistent(const TavPolygon &region)
{
    const int n = static_cast<int>(region.points.size());
    if (region.pointCount != n) return false;
    const int count = ContourCount(region);
    // This fails both for a stored count out of range and for one that disagrees with the clamped
    // count.
    if (count != region.contourCount) return false;
    int start = 0;
    for (int i = 0; i < count; ++i) {
        const int end = region.contourEnds[size_t(i)];
        // A reversed end also fails here, so the ends rise by at least three each time.
        if (end - start + 1 < 3) return false;
        start = end + 1;
    }
    // An outline with no contours passes whatever its points; otherwise the last end must be the
    // last point.
    return count == 0 || region.contourEnds[size_t(count - 1)] == n - 1;
}

}  // namespace tav

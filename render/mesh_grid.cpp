/*
 * Keeps the mesh editor's divider lines and grids in step as lines are loaded, added or removed,
 * and maps points between the picture as shown and its pixels. Every change to the lines ends in
 * RebuildSourceGrid, which sorts them and rebuilds SourceGrid row-major, so SourceGrid holds
 * Rows() x Columns() points. EditedGrid is only resized by BeginPerspectiveEdit and thinned by
 * RemoveNodeLines, so after a line is added ReadyToAccept stays false until perspective edit
 * begins again. Both mapping directions use one scale for both axes.
 */
#include "render/mesh_grid.h"

#include "platform/numbers.h"
#include "platform/picture_limits.h"

#include <algorithm>

namespace tav {

void MeshGrid::Reset(QSize picture)
{
    ColumnLines.clear();
    RowLines.clear();
    SourceGrid.clear();
    EditedGrid.clear();
    // An empty picture leaves no lines, so Columns() and Rows() are 0 and no grid can be built.
    if (picture.isEmpty()) return;
    ColumnLines = {0, picture.width()};
    RowLines = {0, picture.height()};
}

void MeshGrid::Load(const TavPolygonMesh &mesh)
{
    ColumnLines.clear();
    RowLines.clear();
    // The stored source grid is row-major, so the first row gives the column x's and each row's
    // first point gives its y: with 3 columns the row y's come from source[0], source[3],
    // source[6].
    for (int c = 0; c < mesh.columns; ++c) ColumnLines.push_back(mesh.source[size_t(c)].x());
    for (int r = 0; r < mesh.rows; ++r) RowLines.push_back(mesh.source[size_t(r) * size_t(mesh.columns)].y());
    // The grids are taken as stored, not rebuilt, so the lines are not re-sorted here.
    SourceGrid = mesh.source;
    EditedGrid = mesh.edited;
}

namespace {

LineDrop AddLine(std::vector<int> &lines, int at, int side, MeshGrid &grid)
{
    // The count is tested before the position, so a full list reports TooMany even for a drop
    // outside the picture.
    if (int(lines.size()) >= kMaxMeshLines) return LineDrop::TooMany;
    // A drop on the last pixel (side - 1) is taken; the far border at side, which Reset adds,
    // cannot be dropped again.
    if (at < 0 || at > side - 1) return LineDrop::Outside;
    lines.push_back(at);
    grid.RebuildSourceGrid();
    return LineDrop::Added;
}

}  // namespace

LineDrop MeshGrid::AddRowLine(int y, QSize picture) { return AddLine(RowLines, y, picture.height(), *this); }
LineDrop MeshGrid::AddColumnLine(int x, QSize picture) { return AddLine(ColumnLines, x, picture.width(), *this); }

void MeshGrid::RebuildSourceGrid()
{
    // New lines are appended at the end; sorting restores ascending order, and equal lines stay
    // side by side as a zero-width cell.
    std::sort(ColumnLines.begin(), ColumnLines.end());
    std::sort(RowLines.begin(), RowLines.end());
    SourceGrid.clear();
    for (const int y : RowLines)
        for (const int x : ColumnLines) SourceGrid.emplace_back(x, y);
}

void MeshGrid::BeginPerspectiveEdit()
{
    RebuildSourceGrid();
    // Only the counts are compared: with equal counts the edited positions survive even if the
    // lines moved.
    if (EditedGrid.size() != SourceGrid.size()) EditedGrid = SourceGrid;
}

void MeshGrid::RemoveNodeLines(int node, bool row, bool column)
{
    const int columns = Columns(), rows = Rows();
    // Rejects nodes outside the grid; columns == 0 also keeps the divisions below from dividing by
    // zero.
    if (node < 0 || columns == 0 || node >= columns * rows) return;
    const int nodeRow = node / columns, nodeColumn = node % columns;
    // Border rows are kept: with 4 rows a node in row 0 or 3 gives -1, so no row is removed.
    const int goneRow = row && nodeRow != 0 && nodeRow != rows - 1 ? nodeRow : -1;
    const int goneColumn = column && nodeColumn != 0 && nodeColumn != columns - 1 ? nodeColumn : -1;
    if (goneColumn >= 0) ColumnLines.erase(ColumnLines.begin() + goneColumn);
    if (goneRow >= 0) RowLines.erase(RowLines.begin() + goneRow);
    RebuildSourceGrid();
    std::vector<QPoint> kept;
    // The edited grid still has the old layout, so its points are filtered by the old column count
    // taken before the erase.
    for (size_t i = 0; i < EditedGrid.size(); ++i) {
        if (int(i % size_t(columns)) == goneColumn || int(i / size_t(columns)) == goneRow) continue;
        kept.push_back(EditedGrid[i]);
    }
    EditedGrid = std::move(kept);
}

namespace {

double DisplayScale(QSize shown, QSize picture)
{
    // A shown size of zero or less gives scale 1, and points map unchanged.
    if (shown.width() <= 0 || shown.height() <= 0) return 1.0;
    // The larger ratio wins: a 2000x1000 picture shown at 500x400 gives max(4, 2.5) = 4, so
    // display (100, 50) maps to (400, 200).
    return std::max(double(picture.width()) / shown.width(), double(picture.height()) / shown.height());
}

}  // namespace

QPoint DisplayToPicturePoint(QPoint p, QSize shown, QSize picture)
{
    const double s = DisplayScale(shown, picture);
    return QPoint(Trunc(p.x() * s), Trunc(p.y() * s));
}

QPoint PictureToDisplayPoint(QPoint p, QSize shown, QSize picture)
{
    const double s = DisplayScale(shown, picture);
    // A picture of no width and height gives s = 0; the point is returned as it is.
    if (s <= 0) return p;
    return QPoint(Trunc(p.x() / s), Trunc(p.y() / s));
}

QSize ZoomedPictureSize(QSize shown, QSize picture, double factor)
{
    if (picture.isEmpty()) return shown;
    int width = Trunc(shown.width() * factor);
    // Truncation can swallow a small zoom: width 5 times 1.1 is 5.5, which truncates to 5 and is
    // raised to 6.
    if (factor > 1) width = std::max(width, shown.width() + 1);
    width = std::clamp(width, 1, kMaxPictureSide);
    // The height follows the picture's proportions, not the shown ones: an 800x600 picture at
    // width 440 gets height 330.
    const int height = std::clamp(Trunc(double(picture.height()) * width / picture.width()), 1, kMaxPictureSide);
    return QSize(width, height);
}

}  // namespace tav

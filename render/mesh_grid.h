#pragma once
// The perspective mesh editor's grid without widgets: the divider lines of
// the mesh picture, the source grid they make and the edited grid the
// author drags, all in pixels of the region's outline box, and the mapping
// between those pixels and the picture as shown.
#include "scene/side_records.h"

#include <QPoint>
#include <QSize>
#include <vector>

namespace tav {

inline const QString kTooManyRowLines = QStringLiteral("竖向分格线数不能超过");
inline const QString kTooManyColumnLines = QStringLiteral("横向分格线数不能超过");

enum class LineDrop { Added, Outside, TooMany };

struct MeshGrid {
    std::vector<int> ColumnLines;  // x of every vertical line, ascending
    std::vector<int> RowLines;     // y of every horizontal line, ascending
    std::vector<QPoint> SourceGrid;  // row-major: (ColumnLines[c], RowLines[r])
    std::vector<QPoint> EditedGrid;  // where each source point lands

    int Columns() const { return int(ColumnLines.size()); }
    int Rows() const { return int(RowLines.size()); }

    // Everything emptied; with a picture of w x h the lines become [0, w]
    // and [0, h] (the far borders one past the last pixel).
    void Reset(QSize picture);
    // Lines and grids of a stored mesh, which must fit the limits.
    void Load(const TavPolygonMesh &mesh);
    // A divider dropped at y (x) of a picture of the size; equal positions
    // are kept twice.
    LineDrop AddRowLine(int y, QSize picture);
    LineDrop AddColumnLine(int x, QSize picture);
    // Lines sorted; SourceGrid made again from them.
    void RebuildSourceGrid();
    // Entering perspective edit: the edited grid starts over from the source
    // grid when their counts differ.
    void BeginPerspectiveEdit();
    // Removes the row and/or column line through the node (never a border),
    // keeping the edited positions of the remaining nodes.
    void RemoveNodeLines(int node, bool row, bool column);
    // The laying buttons' test.
    bool ReadyToAccept() const { return !EditedGrid.empty() && EditedGrid.size() == SourceGrid.size(); }
};

// The picture shown at `shown` pixels for a picture of `picture` pixels:
// s = max(picture width / shown width, picture height / shown height).
QPoint DisplayToPicturePoint(QPoint p, QSize shown, QSize picture);
QPoint PictureToDisplayPoint(QPoint p, QSize shown, QSize picture);

// "缩小" (factor 0.9) and "放大" (1.1): the shown width times the factor,
// the height after the picture's proportions. Held to at least one pixel
// (a picture zoomed to nothing could not be shown or mapped) and at most the
// picture limits; zooming in grows by at least one pixel.
QSize ZoomedPictureSize(QSize shown, QSize picture, double factor);

}  // namespace tav

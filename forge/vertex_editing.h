#pragma once
// Editing the selected region's outline vertex by vertex: the vertex under
// the pointer, inserting a point on a segment, deleting a vertex and moving
// one. The region's arrays and the edit state's copies change together, so
// the outline keeps its invariants: contour ends rising, the last end the
// last point, no contour under three points.
#include "forge/outline_editing.h"
#include "scene/region.h"

#include <QPoint>
#include <vector>

namespace tav {

inline const QString kInsertElsewhere = QStringLiteral("请在别的线段插入点！");
inline const QString kKeepThisVertex = QStringLiteral("请不要删除该点！");

// The last vertex shown within 2 view pixels of the view point (the outline
// shown at the model offset), -1 when none.
int VertexUnderPoint(const std::vector<QPoint> &points, QPoint offset, QPoint view, float zoom);

// Index before which a picture point on a segment of the region's contours is
// inserted; -1 when it lies on no segment.
int FindInsertIndex(const TavPolygon &region, const std::vector<QPoint> &points, QPoint p);
// The contour that insert index falls into, -1 when none.
int ContourOfInsertIndex(const TavPolygon &region, const std::vector<QPoint> &points, QPoint p);

enum class VertexEdit { Done, Nothing, Refused };

// Inserts the picture point (a shadow region's offset taken off first).
// Refused (with kInsertElsewhere to show) when no contour takes the index.
VertexEdit InsertVertexAt(TavPolygon &region, OutlineEditState &edit, QPoint p);

// Deletes the vertex shown at the view point. Refused (kKeepThisVertex) when
// its contour would keep fewer than three points.
VertexEdit DeleteVertexAt(TavPolygon &region, OutlineEditState &edit, QPoint view, float zoom);

// The drag step: the current vertex goes to the picture point of the view
// point (model offset taken off). A stale current vertex writes nothing.
bool MoveCurrentVertex(TavPolygon &region, OutlineEditState &edit, QPoint view, float zoom);

// True when the outline keeps its invariants.
bool OutlineIsConsistent(const TavPolygon &region);

}  // namespace tav

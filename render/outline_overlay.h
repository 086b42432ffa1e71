#pragma once
// The outline overlay of a main window: a transparent pixel buffer of the
// view's size on which outlines are drawn one pixel wide, without
// anti-aliasing, in the exact outline colour. The buffer is kept while the
// view keeps its size. What was drawn is remembered as the small tiles its
// lines pass through, not as their bounding box: clearing and repainting
// touch only those tiles, so a selection changing from one large region to
// another costs the outlines' length, not their area.
//
// Also the drawings on it: a selected region's outline where the region
// really shows (a model through its perspective, offset and scale, a shadow
// region at its offset), one part of a composite, the outline being drawn
// with its rubber band, and the laying band.
#include "render/warps.h"
#include "scene/region.h"

#include <QImage>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <vector>

namespace tav {

class Scene;

class OutlineOverlay {
public:
    // Keeps the buffer when the size stays; a new size starts clear.
    void SetSize(QSize size);
    QSize Size() const { return size_; }
    // Null until something is drawn.
    const QImage &Image() const { return image_; }

    // Everything drawn since the last clear made transparent again.
    void Clear();
    // Through the view points, one pixel wide; closed joins the last point
    // back to the first. colour is 0x00BBGGRR.
    void DrawPolyline(const QPolygon &points, bool closed, uint32_t colour, bool dotted = false);
    // True when the pixel was drawn in that colour (a white outline counts too).
    bool IsDrawnAt(int x, int y, uint32_t colour) const;
    // The area changed since the last call, for the widget's repaint.
    QRegion TakeChanged();

private:
    // Marks the tiles under `area` (widened by the rasterizer's pixel of
    // slack) as drawn and changed.
    void MarkDrawn(QRect area);
    // The buffer made on first use; false when there is no memory for it.
    bool Allocate();
    // Marked tiles of a record, row by row.
    struct Tiles {
        std::vector<uint8_t> marked;
        int top = 0, bottom = -1;  // the tile rows holding marks
        bool Any() const { return top <= bottom; }
        void Mark(size_t at, int row);
        // The bounds only: the caller has zeroed the marks.
        void Unmark();
    };
    // The runs of marked tiles, row by row, as the rectangles of a region.
    std::vector<QRect> TileRuns(const Tiles &tiles) const;

    QSize size_;
    QImage image_;
    int columns_ = 0, rows_ = 0;  // tiles across and down
    Tiles drawn_;                 // tiles holding drawn pixels
    Tiles changed_;               // tiles changed since the last TakeChanged
};

// A picture point as the view shows it at the zoom: each coordinate times z,
// truncated toward zero.
QPoint PictureToView(QPoint p, float zoom);
// A view point as a picture point: each coordinate over z, truncated.
QPoint ViewToPicture(QPoint v, float zoom);

// Clears the overlay and draws the region's contours where it shows. A model
// whose quad is not its outline box is drawn through the quad while
// `throughQuad` is set (the vertex handle idle). True when the move handle
// goes with the drawing (a shadow region).
bool DrawRegionOutline(OutlineOverlay &overlay, const TavPolygon &region, float zoom, uint32_t colour,
                       bool throughQuad);
// Clears the overlay and draws only the contours of one part of a composite
// model, with its parent's transform. True when the parent is a model (the
// move handle goes with it).
bool DrawPartOutline(OutlineOverlay &overlay, const Scene &scene, const TavPolygon &part, float zoom,
                     uint32_t colour, bool throughQuad);

// Clears the overlay and draws the outline being drawn: each closed contour
// back to its first point, then the open points continued to the view point
// v (the rubber band).
void DrawPendingOutline(OutlineOverlay &overlay, const std::vector<QPoint> &points,
                        const std::vector<int32_t> &contourEnds, QPoint v, float zoom, uint32_t colour);

// Clears the overlay and draws the four picture points as a closed black
// dotted polygon.
void DrawBandOutline(OutlineOverlay &overlay, const QuadPoints &corners, float zoom);

}  // namespace tav

namespace tav {

// The perspective quad's colour (magenta).
inline constexpr uint32_t kQuadColour = 0xFF00FF;

// Clears the overlay and joins the four view points in the quad colour.
void DrawQuadOutline(OutlineOverlay &overlay, const std::array<QPoint, 4> &viewCorners);

}  // namespace tav

#pragma once
// Painting an opaque picture through a region's outline as the anti-aliased
// painter does, without its cost per pixel. The painter puts the picture's
// own pixel, all four bytes, wherever the outline covers a pixel fully, and
// blends it with the target's pixel by its rule where the outline covers it
// partly. Which pixels are covered, and how much, is found once by letting
// the painter fill the outline on a coverage picture, and kept with the
// region (dying with it) while its outline and placement stay the same; a
// paint then copies the fully covered runs and blends the edge pixels.
#include "scene/region.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <memory>
#include <vector>

namespace tav {

// The target pixels an anti-aliased fill through the points may reach: the
// points' box, each point being the centre of its pixel, within the target
// rectangle.
QRect PaintedArea(const std::vector<QPoint> &points, QRect target);

struct MeasuredCoverage;

// The fill of an outline on one target, its coverage found on the calling
// thread, to be painted piece by piece: pieces of different rows may be
// painted at once from several threads. The target must stay as it is
// (not resized, not shared, not detached) while the fill is in use.
class CoverageFill {
public:
    // `points` are the outline points as placed.
    CoverageFill(const TavPolygon &region, const std::vector<QPoint> &points, QImage &target);
    // Whether the fill writes the picture as the painter would: an opaque
    // picture on a scene picture. Other pictures are left to the painter.
    bool Follows(const QImage &picture) const;
    // The target pixels the fill may reach.
    QRect Area() const { return area_; }
    // Writes the target pixels of the fill inside `clip` (all of them with
    // a null clip), the picture tiled from `origin`; only for pictures it
    // follows.
    void Paint(const QImage &picture, QPoint origin, QRect clip = QRect()) const;

private:
    std::shared_ptr<const MeasuredCoverage> coverage_;
    uchar *bits_ = nullptr;
    qsizetype stride_ = 0;
    QImage::Format format_ = QImage::Format_Invalid;
    QRect area_;
};

// Fills the region's contours (one path, alternate rule: not for models,
// whose contours are filled one by one) with the picture tiled from
// `origin`, anti-aliased, on the target; `points` are the outline points
// as placed. With a clip rectangle only the target pixels inside it are
// written, each exactly as the whole fill writes it.
void PaintThroughCoverage(const TavPolygon &region, const std::vector<QPoint> &points, const QImage &picture,
                          QPoint origin, QImage &target, QRect clip = QRect());

}  // namespace tav

#pragma once
// TavPolygon, the region record: one outlined surface of the room photo (a
// wall, a floor, a shadow, an inserted model). Documents store it as a
// 1220-byte record (region_record.h); in memory it owns its arrays and its
// three pictures as values.
#include "platform/bitmap.h"

#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tav {

enum RegionKind : uint8_t {
    kPlainRegion = 0,
    kModelRegion = 1,
    kShadowRegion = 2,
    kRenderedLikeModel = 3,
    kPictureModel = 4,
};

struct TavPolygon;
// What a kept shadow mask was made from, and the painter's coverage of an
// outline (the renderer's own records).
struct ShadowMaskSource;
struct MeasuredCoverage;
using RegionPtr = std::shared_ptr<TavPolygon>;
// A reference that may outlive its region: lock() gives nothing once the
// region is destroyed, so it is never dereferenced after that.
using RegionRef = std::weak_ptr<TavPolygon>;

// A region's last rendering kept as what it was made from instead of its
// pixels, which are made again wherever it is painted (the same bytes). The
// pictures it holds are shared, not copied, so it keeps what it was made
// from however the region changes after. Never stored.
class RenderingSource {
public:
    RenderingSource();
    virtual ~RenderingSource() = default;
    RenderingSource(const RenderingSource &) = delete;
    RenderingSource &operator=(const RenderingSource &) = delete;
    virtual QImage Picture() const = 0;
    const qint64 key;  // unique to this rendering, never a picture's cache key
};

// A plain region's rendering when that is its texture lit by the photo and
// nothing more.
class LitRendering final : public RenderingSource {
public:
    LitRendering(QImage texture, QImage photo, QPoint at, float factor);
    QImage Picture() const override;
    const QImage texture;
    const QImage photo;
    const QPoint at;     // the photo pixel under the texture's (0, 0)
    const float factor;  // BrightnessFactor at the render
};

constexpr int kRegionNameBytes = 50;       // stored field; text at most 49 bytes
constexpr int kPartsInfoBytes = 1024;      // stored field; text at most 1023 bytes
constexpr int kDefaultShadowOffset = 10;
constexpr int kPictureModelShadowOffset = 5;
constexpr uint32_t kDefaultShadowColor = 0x808080;

// A number unique within the run. Copies of a record get a new one: a copy is
// a different region.
struct RegionSerial {
    RegionSerial();
    RegionSerial(const RegionSerial &) : RegionSerial() {}
    RegionSerial &operator=(const RegionSerial &) { return *this; }
    uint32_t value;
};

struct TavPolygon {
    // The region's identity wherever a region is passed as a number.
    RegionSerial serial;

    QString name;                        // at most 49 GBK bytes when stored
    int32_t pointCount = 0;
    int32_t realWidth = 0;               // millimetres
    int32_t realHeight = 0;
    std::vector<QPoint> points;          // photo pixels, all contours in a row
    std::array<QPoint, 4> quad{};        // top-left, top-right, bottom-right, bottom-left
    QImage texture;
    std::vector<int32_t> contourEnds;    // index of each contour's last point
    int32_t contourCount = 0;
    int32_t brightness = 0;              // -100..400
    int32_t reflection = 0;              // plain: reflection %, model: transparency %
    QString partsInfo;                   // at most 1023 GBK bytes when stored
    int32_t blur = 0;                    // 0..50
    uint8_t kind = kPlainRegion;
    int32_t offsetX = 0;                 // model offset
    int32_t offsetY = 0;
    QImage lightMap;
    // Of a shadow region: what the mask in its light map was made from, so
    // that a render makes the mask again only when that changes. Never stored.
    std::shared_ptr<const ShadowMaskSource> lightMapSource;
    int32_t scaleX = 100;                // percent
    int32_t scaleY = 100;
    QImage cached;                       // last rendering, never stored
    // The last rendering as what it was made from, with `cached` null (a
    // plain region lit and nothing more, a model). Either this or `cached`
    // or neither.
    std::shared_ptr<const RenderingSource> rendering;
    // The painter's coverage of the outline as last placed, kept while the
    // outline and its placement stay (a cache the renderer fills as it
    // paints, hence changeable through a const region). Never stored.
    mutable std::shared_ptr<const MeasuredCoverage> keptCoverage;
    uint8_t mixFlag = 1;
    RegionRef parent;                    // composite model this is a part of
    uint8_t meshFlag = 1;                // plain: 1 = no mesh; models: casts drop shadow
    int32_t shadowOffsetX = kDefaultShadowOffset;
    int32_t shadowOffsetY = kDefaultShadowOffset;
    int32_t shadowBlur = kDefaultShadowOffset;
    uint32_t shadowColor = kDefaultShadowColor;  // 0x00BBGGRR
    int32_t bump = 0;                    // 0 none, 1 raised, 2 sunken
    int32_t highlightRadius = 0;         // 0..500

    bool IsModelKind() const { return kind == kModelRegion || kind == kRenderedLikeModel || kind == kPictureModel; }
    bool HasParent() const { return !parent.expired(); }
    RegionPtr Parent() const { return parent.lock(); }
    // Sets the points and a single contour over all of them.
    void SetSingleContour(std::vector<QPoint> outline);
};

RegionPtr NewRegion();

// The region's last rendering, kept as pixels or as what it was lit from.
bool HasRendering(const TavPolygon &region);
// Changes whenever the last rendering does; 0 without one.
qint64 RenderingKey(const TavPolygon &region);
// The pixels of the last rendering (lit now when kept as its sources).
QImage RenderingPicture(const TavPolygon &region);
void ForgetRendering(TavPolygon &region);

}  // namespace tav

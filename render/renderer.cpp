#include "render/renderer.h"

#include "platform/bitmap.h"
#include "platform/numbers.h"
#include "platform/picture_memory.h"
#include "render/coverage_paint.h"
#include "render/model_rendering.h"
#include "render/picture_limits.h"
#include "render/region_effects.h"
#include "render/region_painting.h"
#include "scene/geometry.h"
#include "scene/row_bands.h"
#include "scene/scene.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tav {

namespace {

const QString kProgressCaption = QStringLiteral("处理进度");

// The renderer whose pass is running; the imaging library's progress calls
// carry no context and are routed to it.
RegionRenderer *g_active = nullptr;

}  // namespace

class RegionRenderer::ActiveScope {
public:
    explicit ActiveScope(RegionRenderer *renderer) : saved_(g_active) { g_active = renderer; }
    ~ActiveScope() { g_active = saved_; }
    ActiveScope(const ActiveScope &) = delete;
    ActiveScope &operator=(const ActiveScope &) = delete;

private:
    RegionRenderer *saved_;
};

// A pass forgets the last one's record when it starts and records itself
// when it ends, so a pass cut short by an exception leaves nothing trusted.
class RegionRenderer::PassScope {
public:
    explicit PassScope(RegionRenderer *renderer) : renderer_(renderer) { renderer_->last_ = FrameRecord(); }
    ~PassScope() { renderer_->dirty_.reset(); }
    PassScope(const PassScope &) = delete;
    PassScope &operator=(const PassScope &) = delete;
    void Done() { renderer_->last_ = RecordFrame(renderer_->scene_, renderer_->view_.ScenePicture()); }

private:
    RegionRenderer *renderer_;
};

int ShowRenderProgress(double fraction) { return g_active ? g_active->ShowRenderProgress(fraction) : 0; }

namespace {

// A plain region whose render is its texture lit by the photo and nothing
// more, painted through its coverage: the light and the paint can go row by
// row together, each few rows painted while still in the processor's cache.
bool LitAndPaintedAtOnce(const TavPolygon &r, const QImage &frame, uint32_t ambientColour)
{
    return r.kind == kPlainRegion && r.mixFlag != 0 && ClampBlurRadius(r.blur) == 0 &&
           ClampHighlightRadius(r.highlightRadius) <= 0 && r.bump <= 0 && r.reflection <= 0 &&
           ambientColour == kNoAmbientTint && frame.format() == QImage::Format_RGB32 && !r.texture.isNull() &&
           r.texture.format() == QImage::Format_RGB32;
}

// The pixels of `area` from one picture into another of the same layout.
void CopyArea(uchar *to, const uchar *from, qsizetype stride, QRect area)
{
    const qsizetype left = 4 * qsizetype(area.left());
    for (int y = area.top(); y <= area.bottom() && !area.isEmpty(); ++y)
        std::memcpy(to + stride * y + left, from + stride * y + left, size_t(4) * size_t(area.width()));
}

// The frame rows [from, to), taken wide, within the frame.
QRect FrameRows(QRect frame, int64_t from, int64_t to)
{
    from = std::max<int64_t>(from, frame.top());
    to = std::min<int64_t>(to, int64_t(frame.bottom()) + 1);
    if (from >= to) return QRect();
    return QRect(frame.left(), int(from), frame.width(), int(to - from));
}

}  // namespace

RegionRenderer::RegionRenderer(Scene &scene, RenderView &view, RenderSettings settings)
    : scene_(scene), view_(view), settings_(settings)
{
}

RegionRenderer::~RegionRenderer()
{
    if (g_active == this) g_active = nullptr;
}

int RegionRenderer::ShowRenderProgress(double fraction)
{
    if (settings_.progressCaption) view_.SetProgressCaption(kProgressCaption);
    view_.SetProgressPosition(TruncL(Extended(fraction) * 1000 * 0.1L));
    return 0;
}

WarpProgress RegionRenderer::Progress()
{
    return [this](double fraction) { return ShowRenderProgress(fraction); };
}

QImage &RegionRenderer::ScenePicture()
{
    QImage &picture = view_.ScenePicture();
    if (picture.isNull()) picture = scene_.background;
    return picture;
}

void RegionRenderer::StartFromBackground()
{
    QImage &picture = view_.ScenePicture();
    const QImage &photo = scene_.background;
    // The picture of the previous pass is overwritten where it lies: a fresh
    // frame would cost a page fault for every page of it on each pass.
    if (!photo.isNull() && picture.isDetached() && picture.size() == photo.size() &&
        picture.format() == photo.format() && picture.bytesPerLine() == photo.bytesPerLine() &&
        picture.constBits() != photo.constBits()) {
        std::memcpy(picture.bits(), photo.constBits(), size_t(photo.sizeInBytes()));
        return;
    }
    // Regions will paint on it: it gets memory of its own now rather than
    // when first written, where the copy would take fresh memory page by
    // page. Without regions it stays the photo itself.
    if (!photo.isNull() && scene_.RegionCount() > 0 && photo.format() == QImage::Format_RGB32) {
        QImage own = NewLargePicture(photo.width(), photo.height(), photo.format());
        if (!own.isNull() && own.bytesPerLine() == photo.bytesPerLine()) {
            std::memcpy(own.bits(), photo.constBits(), size_t(photo.sizeInBytes()));
            picture = std::move(own);
            return;
        }
    }
    picture = photo;
}

void RegionRenderer::StartFromBackground(QRect area)
{
    QImage &picture = view_.ScenePicture();
    const QImage &photo = scene_.background;
    area &= photo.rect();
    if (area.isEmpty()) return;
    uchar *to = picture.bits();
    const uchar *from = photo.constBits();
    const qsizetype stride = photo.bytesPerLine();
    ForRowBands(area.height(), int64_t(area.width()) * area.height(), [&](int first, int end) {
        CopyArea(to, from, stride, QRect(area.left(), area.top() + first, area.width(), end - first));
    });
}

void RegionRenderer::StartFromBackground(const QRegion &area)
{
    for (const QRect &rect : area) StartFromBackground(rect);
}

void RegionRenderer::RenderRegion(const RegionPtr &region)
{
    const std::optional<QRegion> background = std::exchange(deferredBackground_, std::nullopt);
    if (region && !region->HasParent() && LitAndPaintedAtOnce(*region, ScenePicture(), scene_.AmbientColor)) {
        ActiveScope active(this);
        RenderLitRegion(region, region->texture, background);
        return;
    }
    if (background) StartFromBackground(*background);
    if (!region || region->HasParent()) return;
    ActiveScope active(this);
    switch (region->kind) {
    case kPictureModel:
        RenderPictureModel(*this, region);
        return;
    case kModelRegion:
    case kRenderedLikeModel:
        RenderModelRegion(*this, region);
        return;
    case kPlainRegion:
    case kShadowRegion:
        break;
    default:
        return;
    }
    RegionWork work;
    work.picture = region->texture;
    work.boxMin = RegionMinCorner(*region);
    work.boxSize = RegionPixelSize(*region);
    if (region->kind == kShadowRegion) {
        if (!ShadowRegionStep(*region, ScenePicture(), scene_.ValueAdjusting, work)) return;
    } else {
        if (!PlainRegionStep(*region, scene_.background, work, &spare_)) return;
        ApplyHighlight(*region, work);
        ApplyBump(*region, work);
        ApplyReflection(*region, ScenePicture(), view_.ReflectionBlur(), work);
    }
    QImage &scenePicture = ScenePicture();
    PaintRegionPicture(*region, work.picture, scenePicture, scenePicture, scene_.AmbientColor);
    region->cached = work.picture;
    region->rendering.reset();
}

void RegionRenderer::RenderLitRegion(const RegionPtr &region, QImage picture, const std::optional<QRegion> &background)
{
    QImage &frame = ScenePicture();
    const QRect bounds = frame.rect();
    const RegionPlacement placement = PlaceRegion(*region, region->points);
    const QPoint origin = placement.origin;
    // The fill reads the lit picture tiled from its origin: the frame rows
    // [top, bottom) read the same picture rows, the rows around them (the
    // edges' anti-aliasing) others, so those are painted once it is whole.
    const int64_t top = origin.y(), bottom = int64_t(origin.y()) + picture.height();
    const QRect above = FrameRows(bounds, bounds.top(), top), below = FrameRows(bounds, bottom, int64_t(bounds.bottom()) + 1);
    if (background) {
        StartFromBackground(*background & above);
        StartFromBackground(*background & below);
    }
    const CoverageFill fill(*region, placement.points, frame);
    uchar *to = frame.bits();
    const uchar *from = scene_.background.constBits();
    const qsizetype stride = frame.bytesPerLine();
    const RowsDone paintRows = [&](const QImage &lit, int first, int end) {
        const QRect rows = FrameRows(bounds, top + first, top + end);
        if (rows.isEmpty()) return;
        if (background)
            for (const QRect &rect : *background & rows) CopyArea(to, from, stride, rect);
        fill.Paint(lit, origin, rows);
    };
    const QPoint boxMin = RegionMinCorner(*region);
    const float factor = BrightnessFactor(*region);
    // The lit picture is painted as it is made and let go after: it is
    // written into memory the renderer keeps for the next lit region.
    const QImage lit = ApplyLightMapReusing(LitScratch(picture.width(), picture.height()), picture,
                                            scene_.background, boxMin.x(), boxMin.y(), factor, paintRows);
    // (A null clip would paint the whole fill.)
    if (!above.isEmpty()) fill.Paint(lit, origin, above);
    if (!below.isEmpty()) fill.Paint(lit, origin, below);
    // Kept as what it was lit from: lighting it again where a later pass
    // repaints it costs little more than copying it, and keeping its pixels
    // would hold a second picture of every lit region's size.
    region->cached = QImage();
    region->rendering = std::make_shared<const LitRendering>(std::move(picture), scene_.background, boxMin, factor);
}

void RegionRenderer::ReserveLitMemory(qsizetype bytes)
{
    if (bytes <= 0 || (litMemory_ && litMemory_->Size() >= bytes)) return;
    litMemory_.reset();
    litMemory_ = std::make_unique<LargeMemory>(bytes);
}

QImage RegionRenderer::LitScratch(int width, int height)
{
    const qsizetype bytes = qsizetype(width) * height * 4;
    if (width <= 0 || height <= 0) return QImage();
    ReserveLitMemory(bytes);
    if (!litMemory_->Data()) return QImage();
    return QImage(reinterpret_cast<uchar *>(litMemory_->Data()), width, height, qsizetype(width) * 4,
                  QImage::Format_RGB32);
}

void RegionRenderer::RepaintRegion(const RegionPtr &region)
{
    if (!region || region->HasParent()) return;
    ActiveScope active(this);
    QImage &scenePicture = ScenePicture();
    // Wholly outside the area being rebuilt, its pixels (and its shadow's)
    // are already there; painting them again would darken or blend twice.
    const QRect area = dirty_ ? RegionFrameArea(scene_, *region, scenePicture.rect()) : QRect();
    if (dirty_ && (area.isEmpty() || !dirty_->intersects(area))) return;
    if (region->kind == kPictureModel) {
        RenderPictureModel(*this, region);
        return;
    }
    if (region->kind == kModelRegion) {
        if (settings_.shadowRenderedOnRepaint)
            RenderModelShadow(*this, region);
        else
            RepaintModelShadow(*this, region);
    }
    if (!HasRendering(*region)) return;
    if (region->kind == kModelRegion && !IsQuadBoundingBox(*region)) {
        const std::vector<QPoint> outline = MapOutlineToQuad(*region, region->quad);
        PaintRegionCache(*region, scenePicture, scenePicture, scene_.AmbientColor, &outline);
    } else {
        if (!dirty_ || !RepaintsClipped(*region)) {
            PaintRegionCache(*region, scenePicture, scenePicture, scene_.AmbientColor);
            return;
        }
        // Within the rebuilt area only, piece by piece.
        for (const QRect &clip : *dirty_ & area)
            PaintRegionCache(*region, scenePicture, scenePicture, scene_.AmbientColor, nullptr, clip);
    }
}

void RegionRenderer::RerenderRegion(const RegionPtr &region)
{
    ActiveScope active(this);
    const int k = scene_.FindRegionIndex(region);
    const FrameRecord last = std::move(last_);
    PassScope pass(this);
    dirty_ = DirtyFrameArea(last, scene_, view_.ScenePicture(), region, k);
    if (dirty_ && FirstToPaintIn(*dirty_, k))
        // Most often the edited region is the first to paint in the area,
        // and its paint covers most of it: the photo is copied in just
        // before that paint, while the rows are in the processor's cache.
        deferredBackground_ = dirty_;
    else if (dirty_)
        StartFromBackground(*dirty_);
    else
        StartFromBackground();
    const bool shadowEdited = region && region->kind == kShadowRegion;
    for (int i = 0; i < scene_.RegionCount(); ++i) {
        // Held here: a render may change the list.
        const RegionPtr entry = scene_.RegionAt(i);
        if (entry == region) {
            RenderRegion(entry);
            // A render that did not start the area leaves it to be started now.
            if (deferredBackground_) StartFromBackground(*std::exchange(deferredBackground_, std::nullopt));
        }
        else if (!shadowEdited && entry->kind == kShadowRegion && i > k) {
            if (!KeptOutsideArea(*entry)) RenderRegion(entry);
        }
        else
            RepaintRegion(entry);
        ShowRenderProgress(double(i + 1) / scene_.RegionCount());
    }
    pass.Done();
}

bool RegionRenderer::KeptOutsideArea(const TavPolygon &region) const
{
    // One that reads and paints only outside the area being rebuilt would
    // render there the pixels it left: they are kept.
    if (!dirty_) return false;
    const QRect area = RegionFrameArea(scene_, region, view_.ScenePicture().rect());
    return !area.isEmpty() && !dirty_->intersects(area);
}

bool RegionRenderer::FirstToPaintIn(const QRegion &area, int index) const
{
    if (index < 0 || index >= scene_.RegionCount()) return false;
    const QRect frame = view_.ScenePicture().rect();
    for (int i = 0; i < index; ++i)
        if (area.intersects(RegionFrameArea(scene_, *scene_.RegionAt(i), frame))) return false;
    return true;
}

void RegionRenderer::RenderAllRegions()
{
    ActiveScope active(this);
    PassScope pass(this);
    StartFromBackground();
    if (settings_.progressCaption) view_.SetProgressCaption(kProgressCaption);
    // The memory lit regions are written into is made once for the largest
    // of them. A renderer's first pass (a document's first render, where its
    // memory peaks) gives it back to the system once the last of them is
    // painted, before the models, whose pictures are made and let go in
    // turn, need memory of their own; a renderer that renders again keeps
    // it, warm, for the next pass.
    int lastLit = -1;
    qsizetype largestLit = 0;
    for (int i = 0; i < scene_.RegionCount(); ++i) {
        const RegionPtr region = scene_.RegionAt(i);
        if (region && !region->HasParent() && LitAndPaintedAtOnce(*region, ScenePicture(), scene_.AmbientColor)) {
            lastLit = i;
            largestLit = std::max(largestLit, region->texture.sizeInBytes());
        }
    }
    const bool firstPass = !renderedAll_;
    renderedAll_ = true;
    ReserveLitMemory(largestLit);
    for (int i = 0; i < scene_.RegionCount(); ++i) {
        RenderRegion(scene_.RegionAt(i));
        if (firstPass && i == lastLit && i + 1 < scene_.RegionCount()) {
            litMemory_.reset();
            ReturnKeptMemory();
        }
        ShowRenderProgress(double(i + 1) / scene_.RegionCount());
    }
    pass.Done();
}

void RegionRenderer::RepaintAllRegions()
{
    ActiveScope active(this);
    PassScope pass(this);
    StartFromBackground();
    for (int i = 0; i < scene_.RegionCount(); ++i) {
        RepaintRegion(scene_.RegionAt(i));
        ShowRenderProgress(double(i + 1) / scene_.RegionCount());
    }
    pass.Done();
}

void RegionRenderer::RenderBlurredRegion(const RegionPtr &region)
{
    if (!region || region->kind == kModelRegion) return;
    const int r = ClampBlurRadius(region->blur);
    if (r == 0) return;
    ActiveScope active(this);
    const QPoint box = RegionPixelSize(*region);
    RegionWork work;
    work.boxMin = RegionMinCorner(*region);
    work.boxSize = box;
    work.picture = SoftBlurredPatch(*region, scene_.background, r, QSize(box.x(), box.y()));
    if (work.picture.isNull()) return;
    ApplyReflection(*region, ScenePicture(), 0, work);
    QImage &scenePicture = ScenePicture();
    PaintRegionPicture(*region, work.picture, scenePicture, scene_.background, scene_.AmbientColor);
    region->cached = work.picture;
    region->rendering.reset();
}

}  // namespace tav

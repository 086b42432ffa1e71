#pragma once
// The region renderer: rebuilds the scene picture from the background photo
// and the regions of the scene, in list order (list order is drawing order).
//
// Each region keeps its texture and its cached picture (the last full
// rendering). A full render computes the cached picture and paints it; a
// repaint paints the cache. After an edit of one region, RerenderRegion
// renders that region and every shadow region after it (unless the edited
// region is itself a shadow region) and repaints the others from their caches.
//
// Every pass starts from the background photo and paints onto the view's
// scene picture in place. After an edit, when the picture of the renderer's
// last pass is still as that pass left it, only the area the edit can change
// is started from the photo and painted; every region is still rendered or
// repainted by the rule above, and one that lies wholly outside the area
// keeps its pixels there (a shadow region after the edited one that reads
// and paints only outside it keeps its cached picture too, which a render
// would make again byte for byte).
#include "platform/picture_memory.h"
#include "render/frame_record.h"
#include "render/render_view.h"
#include "render/warps.h"
#include "scene/region.h"

namespace tav {

class Scene;

// The steps in which the programs' renderings differ. tavforge resamples
// smoothly, names the progress in its caption and repaints a model's shadow
// from the mask it keeps; tavdesk stretches unsmoothed to exactly the size
// asked, leaves the caption alone and draws a repainted model's shadow as a
// render does, so a changed blur or colour shows at once (the kept mask is
// made again only when its source changed, so an unchanged one costs no blur).
struct RenderSettings {
    // A model's percent scale and a lamp's flat glow: StretchToBitmap instead
    // of ResampleBitmap.
    bool unsmoothedStretch = false;
    // Progress reports also write the caption "处理进度".
    bool progressCaption = true;
    // A model's repaint draws its shadow with RenderModelShadow instead of
    // RepaintModelShadow.
    bool shadowRenderedOnRepaint = false;
};
inline constexpr RenderSettings kForgeRendering{};
inline constexpr RenderSettings kDeskRendering{true, false, true};

class RegionRenderer {
public:
    RegionRenderer(Scene &scene, RenderView &view, RenderSettings settings = kForgeRendering);
    virtual ~RegionRenderer();
    RegionRenderer(const RegionRenderer &) = delete;
    RegionRenderer &operator=(const RegionRenderer &) = delete;

    Scene &scene() const { return scene_; }
    RenderView &view() const { return view_; }
    const RenderSettings &settings() const { return settings_; }

    // Full render and paint of one region by its kind; parts of composite
    // models are never painted on their own.
    virtual void RenderRegion(const RegionPtr &region);
    // Paints one region from its cached picture (picture models are always
    // rendered fully).
    virtual void RepaintRegion(const RegionPtr &region);

    // Rebuilds the scene picture after a change of the region, which need not
    // be in the list (then every shadow region is rendered).
    void RerenderRegion(const RegionPtr &region);
    void RenderAllRegions();
    void RepaintAllRegions();

    // Burn-in render of a blurred region: its soft-edged, blurred patch of the
    // photo is painted and cached. Models and unblurred regions: nothing.
    void RenderBlurredRegion(const RegionPtr &region);

    // Shows "处理进度" and sets the bar to the fraction in percent; returns 0.
    int ShowRenderProgress(double fraction);
    // ShowRenderProgress as a callback for the warps.
    WarpProgress Progress();

    // The scene picture, first made a copy of the background photo when empty.
    QImage &ScenePicture();

private:
    class ActiveScope;
    class PassScope;
    // The scene picture := the background photo.
    void StartFromBackground();
    // Within the area only.
    void StartFromBackground(QRect area);
    void StartFromBackground(const QRegion &area);
    // A plain region lit from the photo and painted in one sweep; `background`
    // is an area still to be started from the photo, row by row just before
    // the region's paint reaches it.
    // Whether no region before the one at `index` paints in the area.
    bool FirstToPaintIn(const QRegion &area, int index) const;
    // Whether a shadow region after the edited one keeps its pixels in a
    // pass that rebuilds an area, as the area's reckoning decided.
    bool KeptOutsideArea(const TavPolygon &region) const;
    void RenderLitRegion(const RegionPtr &region, QImage picture, const std::optional<QRegion> &background);
    // A picture of the size over memory the renderer keeps for the next
    // lit region (null when there is none): valid until the next call.
    QImage LitScratch(int width, int height);
    void ReserveLitMemory(qsizetype bytes);
    Scene &scene_;
    RenderView &view_;
    RenderSettings settings_;
    FrameRecord last_;
    // During a pass that rebuilds only an area: that area.
    std::optional<QRegion> dirty_;
    // The area not yet started from the photo when the edited region is the
    // first to paint in it: started as the region's render reaches it.
    std::optional<QRegion> deferredBackground_;
    // A lit region's replaced picture that an undo step still held; its
    // memory serves a later render once the step lets it go.
    QImage spare_;
    // What a lit region is written into while it is painted; it keeps no
    // picture of its own (its lit rendering is what it was lit from).
    std::unique_ptr<LargeMemory> litMemory_;
    // Whether a full pass has run: the first gives the lit regions' memory
    // back before its models.
    bool renderedAll_ = false;
};

// The progress callback handed to the imaging library: ShowRenderProgress of
// the renderer whose pass is running; 0 and nothing shown outside a pass.
int ShowRenderProgress(double fraction);

}  // namespace tav

#pragma once
// What the document readers and writers need from the layers above the scene
// (the renderer, lamps, the window's blur burn-in). The programs pass their
// implementation; tests pass a fake, so documents are read and written
// without widgets.
#include "scene/side_records.h"

#include <QImage>
#include <memory>

namespace tav {

class Scene;

class DocumentServices {
public:
    virtual ~DocumentServices() = default;
    // Renders every region of the scene again, in list order.
    virtual void RenderAllRegions(Scene &scene) = 0;
    // A lamp light from its stored record with its glow sprite built; the
    // caller sets the owner.
    virtual std::unique_ptr<TLightObject> LightFromStored(const SLightObject &record) = 0;
    // True when any region's blur is above 0.
    virtual bool AnyRegionBlurred(const Scene &scene) = 0;
    // Burns the blurred regions into the photo and leaves the window as after
    // a burn-in (selection cleared, blur controls off, regions rendered again).
    virtual void BurnInBlurredRegions(Scene &scene) = 0;
    // Called as an opened document is about to replace the scene's regions;
    // never for a refused document. The window ends its editing and
    // selection of them.
    virtual void ReplacingScene(Scene &) {}
};

}  // namespace tav

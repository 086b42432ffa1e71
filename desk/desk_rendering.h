#pragma once
// What the renderer and the document code need of the design program's
// window: its scene picture and progress bar, and its document services.
#include "scene/document_services.h"
#include "view/scene_view.h"

namespace tav::desk {

class TFormMain;

// The scene picture of Image2, LabelPro and ProgressBar1.
class DeskRenderView : public SceneRenderView {
public:
    explicit DeskRenderView(TFormMain &window);
};

// The design program keeps blurred regions as they are: it never offers to
// burn them into the photo.
class DeskDocumentServices : public DocumentServices {
public:
    explicit DeskDocumentServices(TFormMain &window) : window_(window) {}
    void RenderAllRegions(Scene &scene) override;
    std::unique_ptr<TLightObject> LightFromStored(const SLightObject &record) override;
    bool AnyRegionBlurred(const Scene &) override { return false; }
    void BurnInBlurredRegions(Scene &) override {}

private:
    TFormMain &window_;
};

}  // namespace tav::desk

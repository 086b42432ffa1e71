#pragma once
// What the renderer and the document code need of the design program's
// window: its scene picture and progress bar, and its document services.
#include "render/render_view.h"
#include "scene/document_services.h"

namespace tav::desk {

class TFormMain;

// The scene picture of Image2, LabelPro and ProgressBar1.
class DeskRenderView : public RenderView {
public:
    explicit DeskRenderView(TFormMain &window) : window_(window) {}
    QImage &ScenePicture() override;
    void SetProgressCaption(const QString &caption) override;
    void SetProgressPosition(int position) override;
    // The effect dialog's reflection blur while it is shown.
    int ReflectionBlur() const override;

private:
    TFormMain &window_;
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
    // The selection goes with the regions an opened document replaces.
    void ReplacingScene(Scene &) override;

private:
    TFormMain &window_;
};

}  // namespace tav::desk

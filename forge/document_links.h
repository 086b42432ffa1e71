#pragma once
// The window's link to the template documents and pattern files: reads and
// writes through the scene's document code and brings the view in step
// afterwards; model files open as the scene and the selection saves as a
// model file; the template library opens its browser and reads the template
// picked. The editing tools' part is the window's own (ForgeEditingLinks).
#include "forge/forge_neighbours.h"
#include "render/render_view.h"
#include "scene/document_services.h"

#include <functional>

namespace tav {

// The renderer's view of the window: the scene picture of Image2, LabelPro
// and ProgressBar1.
class FormMainRenderView : public RenderView {
public:
    explicit FormMainRenderView(TFormMain &window) : window_(window) {}
    QImage &ScenePicture() override;
    void SetProgressCaption(const QString &caption) override;
    void SetProgressPosition(int position) override;
    // The effect dialog's reflection blur while it is shown.
    int ReflectionBlur() const override;

private:
    TFormMain &window_;
};

// What the document code needs from the window's side.
class ForgeDocumentServices : public DocumentServices {
public:
    // `replacing` runs as an opened document is about to replace the scene.
    explicit ForgeDocumentServices(TFormMain &window, std::function<void()> replacing = {})
        : window_(window), replacing_(std::move(replacing))
    {
    }
    // Renders the scene into the window's scene picture and shows it.
    void RenderAllRegions(Scene &scene) override;
    // The light with its stored values and its glow sprite rebuilt.
    std::unique_ptr<TLightObject> LightFromStored(const SLightObject &record) override;
    bool AnyRegionBlurred(const Scene &scene) override;
    // The burn-in, then the window as after one and the scene rendered again.
    void BurnInBlurredRegions(Scene &scene) override;
    void ReplacingScene(Scene &scene) override;

private:
    TFormMain &window_;
    std::function<void()> replacing_;
};

class ForgeDocumentLinks : public ForgeNeighbours {
public:
    bool LoadTemplateDocument(TFormMain &window, const QString &path) override;
    bool SaveTemplateDocument(TFormMain &window, const QString &path) override;
    bool OpenModelAsDocument(TFormMain &window, const QString &path) override;
    bool SaveSelectionAsModel(TFormMain &window, const QString &path) override;
    std::optional<QImage> ReadPatternFile(TFormMain &window, const QString &path, int32_t &tolerance) override;
    void ToolButtonSampleClick(TFormMain &window) override;
};

}  // namespace tav

#pragma once
// The window's link to the template documents and pattern files: reads and
// writes through the scene's document code and brings the view in step
// afterwards; model files open as the scene and the selection saves as a
// model file; the template library opens its browser and reads the template
// picked. The editing tools' part is the window's own (ForgeEditingLinks).
#include "forge/forge_neighbours.h"
#include "render/lamp_light.h"
#include "view/scene_view.h"

#include <functional>

namespace tav {

// The renderer's view of the window: the scene picture of Image2, LabelPro
// and ProgressBar1.
using FormMainRenderView = SceneRenderView;

// What the document code needs from the window's side.
class ForgeDocumentServices : public LampDocumentServices {
public:
    // `replacing` runs as an opened document is about to replace the scene.
    explicit ForgeDocumentServices(TFormMain &window, std::function<void()> replacing = {})
        : window_(window), replacing_(std::move(replacing))
    {
    }
    // Renders the scene into the window's scene picture and shows it.
    void RenderAllRegions(Scene &scene) override;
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

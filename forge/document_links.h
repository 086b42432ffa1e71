#pragma once
// The window's link to the template documents and pattern files: reads and
// writes through the scene's document code and brings the view in step
// afterwards. Model files, the template library and the editing tools are
// not linked yet and do nothing.
#include "forge/forge_neighbours.h"
#include "scene/document_services.h"

namespace tav {

// What the document code needs from the window's side.
class ForgeDocumentServices : public DocumentServices {
public:
    explicit ForgeDocumentServices(TFormMain &window) : window_(window) {}
    // Until the region renderer joins, the scene picture is the photo.
    void RenderAllRegions(Scene &scene) override;
    // The light keeps its stored values; its glow comes with the lamp tools.
    std::unique_ptr<TLightObject> LightFromStored(const SLightObject &record) override;
    // Without the burn-in there is nothing to offer: blurs are saved as they are.
    bool AnyRegionBlurred(const Scene &scene) override;
    void BurnInBlurredRegions(Scene &scene) override;

private:
    TFormMain &window_;
};

class ForgeDocumentLinks : public PendingNeighbours {
public:
    bool LoadTemplateDocument(TFormMain &window, const QString &path) override;
    bool SaveTemplateDocument(TFormMain &window, const QString &path) override;
    std::optional<QImage> ReadPatternFile(TFormMain &window, const QString &path, int32_t &tolerance) override;
};

}  // namespace tav

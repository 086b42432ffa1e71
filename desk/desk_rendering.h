#pragma once
// What the document code needs of the design program's window: its document
// services. The renderer's view of the window is its scene view's.
#include "render/lamp_light.h"

namespace tav::desk {

class TFormMain;

// The design program keeps blurred regions as they are: it never offers to
// burn them into the photo.
class DeskDocumentServices : public LampDocumentServices {
public:
    explicit DeskDocumentServices(TFormMain &window) : window_(window) {}
    void RenderAllRegions(Scene &scene) override;
    bool AnyRegionBlurred(const Scene &) override { return false; }
    void BurnInBlurredRegions(Scene &) override {}
    // The selection goes with the regions an opened document replaces.
    void ReplacingScene(Scene &) override;

private:
    TFormMain &window_;
};

}  // namespace tav::desk

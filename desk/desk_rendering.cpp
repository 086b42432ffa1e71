#include "desk/desk_rendering.h"

#include "desk/form_main.h"
#include "render/lamp_light.h"
#include "render/renderer.h"

namespace tav::desk {

DeskRenderView::DeskRenderView(TFormMain &window) : SceneRenderView(window.view()) {}

void DeskDocumentServices::RenderAllRegions(Scene &scene)
{
    if (&scene == &window_.scene()) {
        window_.Renderer().RenderAllRegions();
    } else {
        DeskRenderView view(window_);
        RegionRenderer(scene, view, kDeskRendering).RenderAllRegions();
    }
    window_.ShowScenePicture();
}

std::unique_ptr<TLightObject> DeskDocumentServices::LightFromStored(const SLightObject &record)
{
    return tav::LightFromStored(record);
}

}  // namespace tav::desk

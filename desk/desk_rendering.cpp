/*
 * Renders regions for the design window: its own scene through its standing renderer, any other
 * scene through a one-off renderer over a view of the window; replacing a scene clears the
 * selection.
 */
#include "desk/desk_rendering.h"

#include "desk/form_main.h"
#include "render/lamp_light.h"
#include "render/renderer.h"

namespace tav::desk {

void DeskDocumentServices::RenderAllRegions(Scene &scene)
{
    if (&scene == &window_.scene()) {
        window_.Renderer().RenderAllRegions();
    } else {
        SceneRenderView view(window_);
        RegionRenderer(scene, view, kDeskRendering).RenderAllRegions();
    }
    window_.ShowScenePicture();
}

void DeskDocumentServices::ReplacingScene(Scene &) { window_.ClearSelection(); }

}  // namespace tav::desk

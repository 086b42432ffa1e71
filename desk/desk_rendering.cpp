#include "desk/desk_rendering.h"

#include "desk/form_main.h"
#include "render/form_effect.h"
#include "render/lamp_light.h"
#include "render/renderer.h"

#include <QLabel>
#include <QProgressBar>

namespace tav::desk {

QImage &DeskRenderView::ScenePicture() { return window_.scenePicture; }

void DeskRenderView::SetProgressCaption(const QString &caption) { window_.LabelPro->setText(caption); }

void DeskRenderView::SetProgressPosition(int position) { window_.ProgressBar1->setValue(position); }

int DeskRenderView::ReflectionBlur() const { return window_.FormEffect ? window_.FormEffect->ReflectionBlur() : 0; }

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

void DeskDocumentServices::ReplacingScene(Scene &) { window_.ClearSelection(); }

std::unique_ptr<TLightObject> DeskDocumentServices::LightFromStored(const SLightObject &record)
{
    return tav::LightFromStored(record);
}

}  // namespace tav::desk

#include "view/scene_view_form.h"

#include "render/form_effect.h"

namespace tav {

SceneViewForm::SceneViewForm(SceneViewSettings settings) : view_(scene_, settings)
{
    // The window's handlers are reached only once the window is made: the
    // view's events come from its shown controls.
    view_.hooks.firstShown = [this] { FormShow(); };
    view_.hooks.resized = [this] { FormResize(); };
    view_.hooks.reflectionBlur = [this] { return FormEffect ? FormEffect->ReflectionBlur() : 0; };
    view_.hooks.handleReleased = [this](int k, Qt::MouseButton button, bool inside) { node1MouseUp(k, button, inside); };
    view_.hooks.moveHandleMoved = [this](Qt::MouseButtons held, int x, int y) { NodeMoveMouseMove(held, x, y); };
    view_.hooks.moveHandleReleased = [this] { NodeMoveMouseUp(); };
}

}  // namespace tav

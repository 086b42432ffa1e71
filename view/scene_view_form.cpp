#include "view/scene_view_form.h"

#include "platform/errors.h"
#include "render/form_effect.h"
#include "view/screen_fit.h"

#include <utility>

namespace tav {

Q_LOGGING_CATEGORY(lcStartup, "tav.startup", QtWarningMsg)

SceneViewForm::SceneViewForm(SceneViewSettings settings) : view_(scene_, settings)
{
    // The window's handlers are reached only once the window is made: the
    // view's events come from its shown controls.
    view_.hooks.firstShown = [this] { FormShow(); };
    view_.hooks.firstPainted = [this] { FirstPainted(); };
    view_.hooks.resized = [this] { FormResize(); };
    view_.hooks.reflectionBlur = [this] { return FormEffect ? FormEffect->ReflectionBlur() : 0; };
    view_.hooks.handleReleased = [this](int k, Qt::MouseButton button, bool inside) { node1MouseUp(k, button, inside); };
    view_.hooks.moveHandleMoved = [this](Qt::MouseButtons held, int x, int y) { NodeMoveMouseMove(held, x, y); };
    view_.hooks.moveHandleReleased = [this] { NodeMoveMouseUp(); };
    view_.hooks.entryKeyed = [this] { ListBoxPolyClick(); };
}

void SceneViewForm::OpenWithinScreen(QSize size)
{
    openSize_ = size;
    FitWindowOnScreen(*view_.clientArea->window(), size);
}

void SceneViewForm::FirstPainted()
{
    qCInfo(lcStartup, "main window painted");
    // Only now has a window manager framed the window; fitted before what
    // follows lays itself out in the working area (the start document is
    // centred there).
    if (!openSize_.isEmpty()) FitWindowOnScreen(*view_.clientArea->window(), openSize_);
    RunGuarded([this] { AfterFirstPaint(); });
    firstPaintDone_ = true;
    for (std::function<void()> &step : std::exchange(afterFirstPaint_, {})) step();
}

void SceneViewForm::RunAfterFirstPaint(std::function<void()> step)
{
    if (firstPaintDone_)
        step();
    else
        afterFirstPaint_.push_back(std::move(step));
}

}  // namespace tav

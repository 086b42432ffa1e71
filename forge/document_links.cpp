#include "forge/document_links.h"
#include "catalog/form_sample.h"
#include "platform/prompts.h"
#include "render/lamp_light.h"

#include "forge/form_main.h"
#include "render/picture_image.h"

#include <QLabel>
#include <QProgressBar>
#include "render/blur_burn_in.h"
#include "render/form_effect.h"
#include "render/model_insertion.h"
#include "render/renderer.h"
#include "scene/model_file.h"
#include "scene/pattern_file.h"
#include "scene/template_document.h"

namespace tav {

void ForgeDocumentServices::RenderAllRegions(Scene &scene)
{
    // The view lets go of the picture it shows, which nothing paints before
    // the render ends: the render then writes into that picture's memory
    // when it has the photo's size, and never holds two.
    window_.Image2->SetPicture(QImage());
    // The window's own renderer: only a renderer's first pass gives the memory
    // that pictures left back to the system, so the memory the replaced
    // document leaves stays for the next one to be read into, as tavdesk's
    // does (a renderer of its own for each document would give it back at
    // every render, and every read would take fresh memory).
    if (&scene == &window_.scene()) {
        window_.Renderer().RenderAllRegions();
    } else {
        FormMainRenderView view(window_);
        RegionRenderer(scene, view).RenderAllRegions();
    }
    window_.Image2->SetPicture(window_.scenePicture);
}

bool ForgeDocumentServices::AnyRegionBlurred(const Scene &scene) { return tav::AnyRegionBlurred(scene); }

void ForgeDocumentServices::BurnInBlurredRegions(Scene &scene)
{
    FormMainRenderView view(window_);
    tav::BurnInBlurredRegions(scene, view);
    window_.BlurBurnedIn();
    RenderAllRegions(scene);
}

void ForgeDocumentServices::ReplacingScene(Scene &)
{
    if (replacing_) replacing_();
}

bool ForgeDocumentLinks::LoadTemplateDocument(TFormMain &window, const QString &path)
{
    ForgeDocumentServices services(window, [this, &window] { ResetEditState(window); });
    // A refused document leaves the view, its zoom and the caption as they
    // were.
    if (!tav::LoadTemplateDocument(window.scene(), services, path)) return false;
    window.DocumentOpened();
    return true;
}

bool ForgeDocumentLinks::SaveTemplateDocument(TFormMain &window, const QString &path)
{
    ForgeDocumentServices services(window);
    return tav::SaveTemplateDocument(window.scene(), services, path);
}

bool ForgeDocumentLinks::OpenModelAsDocument(TFormMain &window, const QString &path)
{
    ForgeDocumentServices services(window, [this, &window] { ResetEditState(window); });
    if (!tav::OpenModelAsDocument(window.scene(), services, path)) return false;
    window.DocumentOpened();
    return true;
}

bool ForgeDocumentLinks::SaveSelectionAsModel(TFormMain &window, const QString &path)
{
    ForgeDocumentServices services(window);
    return tav::SaveSelectionAsModel(window.scene(), services, window.SelectedEntries(), window.scenePicture, path);
}

std::optional<QImage> ForgeDocumentLinks::ReadPatternFile(TFormMain &, const QString &path, int32_t &tolerance)
{
    return tav::ReadPatternFile(path, tolerance);
}

void ForgeDocumentLinks::ToolButtonSampleClick(TFormMain &window)
{
    if (!FormSample) {
        ShowMessage(QStringLiteral("模板库窗口尚未建立。"));
        return;
    }
    if (prompts().ShowModal(*FormSample) != 1) return;
    LoadTemplateDocument(window, FormSample->TemplatePath);
}

}  // namespace tav

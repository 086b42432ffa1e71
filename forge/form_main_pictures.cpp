// The picture-model commands of the authoring window: inserting a PNG file as
// a picture model, adding, turning and deleting its angle pictures (the
// context menu, and the edge handles node7 and node8, which are a selected
// picture model's angle buttons), and the light dialog of lamps.
#include "forge/form_main.h"
#include "platform/guarded_connect.h"

#include "platform/errors.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "render/form_light.h"
#include "render/picture_models.h"
#include "scene/region_ops.h"

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>

namespace tav {

namespace {

// After an angle picture changed: the quad follows it, then the scene and
// the handles.
void AngleChanged(TFormMain &window, const RegionPtr &region)
{
    window.RerenderRegion(region);
    window.neighbours().PlaceQuadHandles(window);
}

}  // namespace

void TFormMain::BuildPictureCommands()
{
    ConnectGuarded(NAddFrame, &QAction::triggered, this, &TFormMain::NAddFrameClick);
    ConnectGuarded(NDelFrame, &QAction::triggered, this, &TFormMain::NDelFrameClick);
    ConnectGuarded(NFrameNext, &QAction::triggered, this, &TFormMain::node8Click);
    ConnectGuarded(NLightSet, &QAction::triggered, this, &TFormMain::NLightSetClick);

    FormLight = new TFormLight(this);
    FormLight->RerenderRegion = [this](const RegionPtr &region) { RerenderRegion(region); };
}

void TFormMain::InsertPngModel(const QString &path)
{
    const RegionPtr model = MakePngModel(path);
    if (!model) return;
    scene_.AppendRegion(model);
    RerenderRegion(model);
}

void TFormMain::NAddFrameClick()
{
    const RegionPtr region = scene_.RegionAt(CurrentEntry());
    if (!region || region->kind != kPictureModel) return;
    FileDialogRequest request;
    request.filter = QStringLiteral("打开png模型文件 (*.png)");
    const QStringList chosen = prompts().ChooseFiles(request);
    if (chosen.isEmpty()) return;
    for (const QString &path : chosen) AddAnglePicture(scene_, region, path);
    SetPictureModelQuad(*region);
    AngleChanged(*this, region);
}

void TFormMain::node7Click()
{
    const RegionPtr region = scene_.CurrentRegion.lock();
    if (StepAnglePicture(scene_, region, false)) AngleChanged(*this, region);
}

void TFormMain::node8Click()
{
    const RegionPtr region = scene_.CurrentRegion.lock();
    if (StepAnglePicture(scene_, region, true)) AngleChanged(*this, region);
}

void TFormMain::NDelFrameClick()
{
    const RegionPtr region = scene_.CurrentRegion.lock();
    switch (DeleteAnglePicture(scene_, region)) {
    case AngleDeletion::NotApplicable:
        return;
    case AngleDeletion::OnlyOne:
        ShowMessage(QStringLiteral("已经只有一个角度，不能删除。"));
        return;
    case AngleDeletion::Deleted:
        AngleChanged(*this, region);
        return;
    }
}

void TFormMain::NLightSetClick() { FormLight->EditLightOf(scene_, view_.ItemRegion()); }

}  // namespace tav

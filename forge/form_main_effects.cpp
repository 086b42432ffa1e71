// The shadow and effect dialogs of the authoring window: "阴影设置" of the
// scene's context menu on a model or picture model, "特效" of the product
// panel on a plain region, and the scene-wide "开启阴影" switch. The dialogs
// act on the scene through the window's renderer and laying.
#include "forge/form_main.h"
#include "platform/guarded_connect.h"

#include "platform/errors.h"
#include "platform/prompts.h"
#include "render/form_effect.h"
#include "render/form_mesh.h"
#include "render/form_shadow.h"
#include "render/material_laying.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace tav {

void TFormMain::BuildEffectCommands()
{
    // The dialogs' callbacks reach back into the window. The effect dialog reads the focused list
    // entry, or null on an empty list, and LayAgain lays the product again and redraws.
    FormShadow = new TFormShadow(scene_, this);
    FormShadow->RerenderRegion = [this](const RegionPtr &region) { RerenderRegion(region); };
    FormEffect = new TFormEffect(this);
    FormEffect->CurrentRegion = [this]() -> RegionPtr {
        return ListBoxPoly->count() == 0 ? nullptr : scene_.RegionAt(ItemIndex());
    };
    FormEffect->RerenderRegion = [this](const RegionPtr &region) { RerenderRegion(region); };
    FormEffect->LayAgain = [this](const RegionPtr &region) {
        ProRender(Renderer(), productPanel(), region, LayingSwitches());
        ShowScenePicture();
    };

    // The shadow switch goes into the region menu just before the blur item and starts from the
    // scene's flag.
    NShadowState = new QAction(QStringLiteral("开启阴影"), MenuRegion);
    NShadowState->setObjectName(QStringLiteral("NShadowState"));
    NShadowState->setCheckable(true);
    NShadowState->setChecked(scene_.ShadowsEnabled);
    MenuRegion->insertAction(NBlurOnOff, NShadowState);
    // The handler sets the mark itself, as the menu item did.
    connect(NShadowState, &QAction::triggered, this, [this] {
        // Triggering a checkable action has already flipped its mark, and flipping it back lets
        // NShadowStateClick make the one flip. For example, off becomes on by the trigger, off
        // here, then on in the handler, so ShadowsEnabled becomes true.
        NShadowState->setChecked(!NShadowState->isChecked());
        RunGuarded([this] { NShadowStateClick(); });
    });
    ConnectGuarded(NSetShadow, &QAction::triggered, this, &TFormMain::NSetShadowClick);
    connect(SpeedButtonEffect, &QAbstractButton::clicked, this,
            [this] { RunGuarded([this] { SpeedButtonEffectClick(); }); });

    FormMesh = new TFormMesh(this);
    N29 = ToolsMenu()->addAction(QStringLiteral("透视网格"));
    // The mesh tool button exists only when a toolbar of that name is found; the menu items open
    // the same handler either way.
    if (auto *bar = findChild<QToolBar *>(QStringLiteral("ToolBar1"))) {
        ToolButtonMesh = AddToolButton(bar, QStringLiteral("透视网格"), QStyle::SP_FileDialogDetailedView);
        ToolButtonMesh->setObjectName(QStringLiteral("ToolButtonMesh"));
        ConnectGuarded(ToolButtonMesh, &QToolButton::clicked, this, &TFormMain::NTransMeshClick);
    }
    for (QAction *opens : {N29, NTransMesh})
        ConnectGuarded(opens, &QAction::triggered, this, &TFormMain::NTransMeshClick);
    ConnectGuarded(NDelMesh, &QAction::triggered, this, &TFormMain::NDelMeshClick);
}

// A missing action or mesh dialog counts as switched off.
LayingOptions TFormMain::LayingSwitches() const
{
    LayingOptions options;
    options.autoPerspective = NAutoTrans && NAutoTrans->isChecked();
    options.fastLaying = FormMesh && FormMesh->FastLaying;
    return options;
}

void TFormMain::NSetShadowClick()
{
    const RegionPtr region = scene_.CurrentRegion.lock();
    // Only a model or picture model has shadow settings; any other selection, or none, does
    // nothing.
    if (!region || (region->kind != kModelRegion && region->kind != kPictureModel)) return;
    FormShadow->Region = region;
    prompts().ShowModal(*FormShadow);
    // The dialog holds the region only while it is shown.
    FormShadow->Region.reset();
}

void TFormMain::SpeedButtonEffectClick() { FormEffect->OpenForRegion(view_.ItemRegion()); }

void TFormMain::NShadowStateClick()
{
    NShadowState->setChecked(!NShadowState->isChecked());
    scene_.ShadowsEnabled = NShadowState->isChecked();
    RepaintAllRegions();
}

}  // namespace tav

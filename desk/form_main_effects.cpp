// The effect dialog of the design program: "特效" on the focused plain
// region, and the dialog's offsets laying that region again.
#include "desk/form_main.h"

#include "platform/guarded_connect.h"
#include "render/form_effect.h"

#include <QListWidget>
#include <QToolButton>

namespace tav::desk {

void TFormMain::ConnectEffectDialog()
{
    if (!FormEffect) return;
    FormEffect->CurrentRegion = [this] { return ListBoxPoly->count() > 0 ? scene_.RegionAt(ItemIndex()) : nullptr; };
    FormEffect->LayAgain = [this](const RegionPtr &region) { LayMaterial(region); };
    FormEffect->RerenderRegion = [this](const RegionPtr &region) { RerenderRegion(region); };
    ConnectGuarded(SpeedButtonEffect, &QToolButton::clicked, this, &TFormMain::SpeedButtonEffectClick);
}

void TFormMain::SpeedButtonEffectClick() { FormEffect->OpenForRegion(view_.ItemRegion()); }

}  // namespace tav::desk

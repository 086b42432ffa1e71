// The tile-laying link's side of the design program: the request command and
// the laying of a reply with the window's product panel.
#include "desk/form_main.h"

#include "placement/tile_laying_link.h"
#include "placement/tile_laying_listener.h"
#include "platform/prompts.h"

#include <QCheckBox>

namespace tav::desk {

void TFormMain::SpeedButtonPuzhuanClick()
{
    if (!tileLayingListener->Listen()) {
        ShowMessage(QStringLiteral("无法建立接收铺贴设计结果的连接。"));
        return;
    }
    RequestTileLayout(scene_, ItemIndex(), tileLayingListener->SocketName());
}

void TFormMain::ApplyTileLayout(const QString &reply)
{
    tav::ApplyTileLayout(scene_, reply, *ImageParts, *CheckBoxFit, [this](const RegionPtr &r) { LayMaterial(r); });
}

}  // namespace tav::desk

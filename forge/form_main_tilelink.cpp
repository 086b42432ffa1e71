// The tile-laying link's side of the authoring window: the request command
// and the laying of a reply with the window's product panel.
#include "forge/form_main.h"

#include "render/picture_image.h"
#include "placement/tile_laying_link.h"
#include "placement/tile_laying_listener.h"
#include "platform/prompts.h"

#include <QCheckBox>
#include <QListWidget>

namespace tav {

void TFormMain::ToolButtonPuzhuanClick()
{
    if (!tileLayingListener->Listen()) {
        ShowMessage(QStringLiteral("无法建立接收铺贴设计结果的连接。"));
        return;
    }
    RequestTileLayout(scene_, ListBoxPoly->currentRow(), tileLayingListener->SocketName());
}

void TFormMain::ApplyTileLayout(const QString &reply)
{
    tav::ApplyTileLayout(scene_, reply, *ImageParts, *CheckBoxFit,
                         [this](const RegionPtr &region) { LayCurrentProduct({region}); });
}

}  // namespace tav

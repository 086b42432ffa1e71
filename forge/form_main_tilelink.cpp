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

namespace {

class WindowTileLaying : public TileLayingWindow {
public:
    explicit WindowTileLaying(TFormMain &w) : w_(w) {}
    void SetLaidPicture(const QImage &picture) override
    {
        w_.ImageParts->SetPicture(picture);
        w_.CheckBoxFit->setChecked(true);
    }
    void LayProduct(const RegionPtr &region) override { w_.LayCurrentProduct({region}); }

private:
    TFormMain &w_;
};

}  // namespace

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
    WindowTileLaying laying(*this);
    tav::ApplyTileLayout(scene_, reply, laying);
}

}  // namespace tav

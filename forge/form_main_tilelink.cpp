// The tile-laying link's side of the authoring window: the request command
// and the laying of a reply through the window's product panel.
#include "forge/form_main.h"

#include "forge/document_links.h"
#include "forge/picture_image.h"
#include "placement/tile_laying_link.h"
#include "placement/tile_laying_listener.h"
#include "platform/prompts.h"
#include "render/material_laying.h"
#include "render/renderer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace tav {

namespace {

// What laying reads of the window's product controls.
class WindowProductPanel : public ProductPanel {
public:
    explicit WindowProductPanel(TFormMain &w) : w_(w) {}
    QImage Picture() const override { return w_.ImageParts->Picture(); }
    QString WidthText() const override { return w_.EditPartsWidth->text(); }
    QString HeightText() const override { return w_.EditPartsHeight->text(); }
    QString RotationText() const override { return w_.ComboBoxRot->currentText(); }
    bool Mirror() const override { return w_.CheckBoxMirror->isChecked(); }
    bool WholeFit() const override { return w_.CheckBoxFit->isChecked(); }
    bool EnvironmentColour() const override { return w_.RadioButtonBack->isChecked(); }
    // The swatch holds no colour of its own yet: white tints nothing.
    uint32_t SwatchColour() const override { return 0xFFFFFF; }
    QPoint EffectOffsets() const override { return {}; }

private:
    TFormMain &w_;
};

class WindowTileLaying : public TileLayingWindow {
public:
    explicit WindowTileLaying(TFormMain &w) : w_(w) {}
    void SetLaidPicture(const QImage &picture) override
    {
        w_.ImageParts->SetPicture(picture);
        w_.CheckBoxFit->setChecked(true);
    }
    void LayProduct(const RegionPtr &region) override
    {
        WindowProductPanel panel(w_);
        FormMainRenderView view(w_);
        RegionRenderer renderer(w_.scene(), view);
        ProRender(renderer, panel, region);
        w_.Image2->SetPicture(w_.scenePicture);
    }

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

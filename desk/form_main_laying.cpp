// Laying the current material in the design program: the panel laying reads
// and "开始铺贴" over the selected regions.
#include "desk/form_main.h"

#include "placement/product_choice.h"
#include "platform/errors.h"
#include "platform/guarded_connect.h"
#include "platform/prompts.h"
#include "render/form_effect.h"
#include "render/material_laying.h"
#include "render/picture_image.h"
#include "render/product_panel.h"
#include "render/renderer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QToolButton>
#include <QVariant>

namespace tav::desk {

namespace {

// Shown when the product picture is empty.
const QString kChooseProductFirst = QStringLiteral("请先选产品。");
const QString kModelNotLaid = QStringLiteral("当前为模型产品，不能铺贴。");
const QString kSelectRegionFirst = QStringLiteral("请先选中一个区域。");
const QString kHintLaid = QStringLiteral("铺贴完成，如果满意，可以点击保存效果图");

// Reads the product panel's controls at each call, so laying sees their values at that moment; a
// checked "环境色" button means the colour is only a tint.
class DeskProductPanel : public ProductPanel {
public:
    explicit DeskProductPanel(TFormMain &window) : w_(window) {}
    QImage Picture() const override { return w_.ImageParts->Picture(); }
    QString WidthText() const override { return w_.EditPartsWidth->text(); }
    QString HeightText() const override { return w_.EditPartsHeight->text(); }
    QString RotationText() const override { return w_.ComboBoxRot->currentText(); }
    bool Mirror() const override { return w_.CheckBoxMirror->isChecked(); }
    bool WholeFit() const override { return w_.CheckBoxFit->isChecked(); }
    bool EnvironmentColour() const override { return w_.RadioButtonBack->isChecked(); }
    uint32_t SwatchColour() const override { return w_.SwatchColor(); }
    // Without the effect dialog, the offsets are (0,0).
    QPoint EffectOffsets() const override { return w_.FormEffect ? w_.FormEffect->Offsets() : QPoint(); }

private:
    TFormMain &w_;
};

}  // namespace

const ProductPanel &TFormMain::productPanel() const
{
    // Built on the first call and reused after; the const_cast is there because the panel keeps a
    // non-const reference to the window.
    if (!productPanel_) productPanel_ = std::make_unique<DeskProductPanel>(const_cast<TFormMain &>(*this));
    return *productPanel_;
}

void TFormMain::LayMaterial(const RegionPtr &region)
{
    // The progress callback sets the label and repaints, so the label shows while the lay runs.
    tav::LayMaterial(Renderer(), productPanel(), region, productInfo, [this] {
        LabelPro->setText(QStringLiteral("处理进度"));
        repaint();
    });
    ShowScenePicture();
}

void TFormMain::BitBtnApplyClick()
{
    // The checks run in order: a product picture, a product that is not a model, a focused and
    // selected region, then a non-empty background, which returns without a message.
    if (ImageParts->Picture().isNull()) {
        ShowMessage(kChooseProductFirst);
        return;
    }
    if (productKind == kProductModel) {
        ShowMessage(kModelNotLaid);
        return;
    }
    const std::vector<int> selected = SelectedEntries();
    if (ItemIndex() < 0 || selected.empty()) {
        ShowMessage(kSelectRegionFirst);
        return;
    }
    if (scene_.background.width() == 0 || scene_.background.height() == 0) return;
    LabelPro->setText(QStringLiteral("处理进度"));
    repaint();
    // RegionsToLay turns the selected rows into the regions to lay, and each one is laid and shown
    // in turn.
    for (const RegionPtr &region : RegionsToLay(scene_, selected)) LayMaterial(region);
    LabelHelp->setText(kHintLaid);
}

}  // namespace tav::desk

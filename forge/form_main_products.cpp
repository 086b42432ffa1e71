// Product choice in the authoring window: the material and model picks, the
// laying of the current material on the selected regions, the curtain
// designer, and the tools menu's batch pattern files, catalogue manager and
// package builder. The picks themselves are shared code (placement/product_choice.h);
// here they are put into the window's product panel.
#include "forge/form_main.h"
#include "platform/guarded_connect.h"

#include "catalog/form_load_type.h"
#include "catalog/form_product_ie.h"
#include "catalog/form_sel_parts.h"
#include "catalog/form_upate.h"
#include "forge/document_links.h"
#include "forge/form_main_product.h"
#include "render/picture_image.h"
#include "placement/product_choice.h"
#include "platform/errors.h"
#include "platform/program_launch.h"
#include "platform/prompts.h"
#include "platform/user_change.h"
#include "render/material_laying.h"
#include "render/renderer.h"
#include "scene/pattern_file.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

namespace tav {

namespace {

const QString kHintLaid = QStringLiteral("铺贴完成，如果满意，可以点击保存效果图");
const QString kPatternFilter = QStringLiteral("选择jpg文件 (*.jpg);;选择bmp文件 (*.bmp)");
// Passed unchanged to WritePatternFile for every file NMToh2dClick converts.
constexpr int32_t kBatchTolerance = 50;

// A pick's product becomes the window's current product.
void SetCurrentProduct(TFormMain &w, const ChosenProduct &product)
{
    // Picture, info and size are taken over for both kinds; only the following steps depend on the
    // kind.
    w.ImageParts->SetPicture(product.picture);
    w.productInfo = product.info;
    w.EditPartsWidth->setText(QString::number(product.size.width));
    w.EditPartsHeight->setText(QString::number(product.size.height));
    // A material clears whole-fit and takes its reflection, 0 when it has none; any other kind
    // disables apply and effect, since BitBtnApplyClick refuses to lay models.
    if (product.kind == kProductMaterial) {
        w.CheckBoxFit->setChecked(false);
        // Set by code, so the focused region keeps its reflection.
        UserChangeGate::SetByCode(w.TrackBarReflect, product.reflection.value_or(0));
        // The edit shows the slider's value rather than the raw reflection, so a value QSlider
        // clamps (say 150 against a maximum of 100) shows as 100.
        w.EditReflect->setText(QString::number(w.TrackBarReflect->value()));
    } else {
        w.BitBtnApply->setEnabled(false);
        w.SpeedButtonEffect->setEnabled(false);
    }
    // BitBtnApplyClick checks this kind before laying anything.
    w.productKind = product.kind;
    w.LabelHelp->setText(kHintProductChosen);
}

}  // namespace

void TFormMain::BuildProductChoice()
{
    // The group's layout is taken to be a QFormLayout; form is used below without a null check.
    auto *form = qobject_cast<QFormLayout *>(GroupBoxProduct->layout());
    ImageParts->setToolTip(QStringLiteral("拖拽产品到场景"));

    BitBtnParts = new QPushButton(QStringLiteral("选择材料"), GroupBoxProduct);
    BitBtnParts->setObjectName(QStringLiteral("BitBtnParts"));
    BitBtnModel = new QPushButton(QStringLiteral("选择模型"), GroupBoxProduct);
    BitBtnModel->setObjectName(QStringLiteral("BitBtnModel"));
    auto *picks = new QHBoxLayout;
    picks->setSpacing(2);
    picks->addWidget(BitBtnParts);
    picks->addWidget(BitBtnModel);
    // "开始铺贴" and "特效" join the pick buttons in one row: the catalogue
    // below keeps the room.
    for (int row = 0; row < form->rowCount(); ++row) {
        // Only spanning items are searched, for the nested row layout holding BitBtnApply; its two
        // buttons are added to picks before removeRow drops that row.
        QLayoutItem *item = form->itemAt(row, QFormLayout::SpanningRole);
        auto *buttons = item ? qobject_cast<QHBoxLayout *>(item->layout()) : nullptr;
        if (!buttons || buttons->indexOf(BitBtnApply) < 0) continue;
        picks->addWidget(BitBtnApply);
        picks->addWidget(SpeedButtonEffect);
        form->removeRow(row);
        break;
    }
    // Inserted after the old row is removed, so index 1 counts only the rows that remain and the
    // pick row is always second.
    form->insertRow(1, picks);

    // The image, the material button and the N32 context action all lead to the same
    // ImagePartsClick.
    ConnectGuarded(ImageParts, &TImage::clicked, this, &TFormMain::ImagePartsClick);
    ConnectGuarded(BitBtnParts, &QPushButton::clicked, this, &TFormMain::ImagePartsClick);
    ConnectGuarded(BitBtnModel, &QPushButton::clicked, this, &TFormMain::BitBtnModelClick);
    ConnectGuarded(BitBtnApply, &QPushButton::clicked, this, &TFormMain::BitBtnApplyClick);
    N32 = new QAction(QStringLiteral("选择材料"), ImageParts);
    N32->setObjectName(QStringLiteral("N32"));
    ImageParts->addAction(N32);
    // A right-click on ImageParts then shows the actions added to it, such as N32.
    ImageParts->setContextMenuPolicy(Qt::ActionsContextMenu);
    ConnectGuarded(N32, &QAction::triggered, this, &TFormMain::ImagePartsClick);

    ToolButtonCurtain->setText(QStringLiteral("窗帘设计"));
    ToolButtonCurtain->setEnabled(true);
    ConnectGuarded(ToolButtonCurtain, &QToolButton::clicked, this, &TFormMain::ToolButtonCurtainClick);

    // Batch conversion, the catalogue manager and the package builder are appended to the tools
    // menu.
    NMToh2d = ToolsMenu()->addAction(QStringLiteral("批量转h2d"));
    N40 = ToolsMenu()->addAction(QStringLiteral("添加产品"));
    N41 = ToolsMenu()->addAction(QStringLiteral("样板房打包"));
    NMToh2d->setObjectName(QStringLiteral("NMToh2d"));
    N40->setObjectName(QStringLiteral("N40"));
    N41->setObjectName(QStringLiteral("N41"));
    ConnectGuarded(NMToh2d, &QAction::triggered, this, &TFormMain::NMToh2dClick);
    ConnectGuarded(N40, &QAction::triggered, this, &TFormMain::N40Click);
    ConnectGuarded(N41, &QAction::triggered, this, &TFormMain::N41Click);
}

void TFormMain::ImagePartsClick()
{
    if (!FormSelParts) {
        ShowMessage(QStringLiteral("产品库尚未打开。"));
        return;
    }
    // A cancelled pick gives no value and leaves the current product as it was.
    if (const std::optional<ChosenProduct> product = PickLocalMaterial(*FormSelParts))
        SetCurrentProduct(*this, *product);
}

void TFormMain::BitBtnModelClick()
{
    // PickModel needs all three catalogue dialogs, so a missing one stops before any pick.
    if (!FormLoadType || !FormSelParts || !FormProductIE) {
        ShowMessage(QStringLiteral("产品库尚未打开。"));
        return;
    }
    FormMainRenderView view(*this);
    const std::optional<ChosenProduct> product =
        PickModel(*FormLoadType, *FormSelParts, *FormProductIE, view, [this] {
            LabelHelp->setText(kHintDownloading);
            repaint();
        });
    if (product) SetCurrentProduct(*this, *product);
}

void TFormMain::BitBtnApplyClick()
{
    // Order of refusals: a model product first, then no selected list row, then an empty
    // background.
    if (productKind == kProductModel) {
        ShowMessage(QStringLiteral("当前为模型产品，不能铺贴。"));
        return;
    }
    if (ListBoxPoly->currentRow() < 0) {
        ShowMessage(QStringLiteral("请先选中一个区域。"));
        return;
    }
    // A background with zero width or height returns silently, before the progress label is
    // touched.
    if (scene_.background.width() == 0 || scene_.background.height() == 0) return;
    LabelPro->setText(QStringLiteral("处理进度"));
    // Painted immediately because laying runs before control goes back to the event loop.
    LabelPro->repaint();
    LayCurrentProduct(RegionsToLay(scene_, SelectedEntries()));
    LabelHelp->setText(kHintLaid);
}

void TFormMain::LayCurrentProduct(const std::vector<RegionPtr> &regions)
{
    // With nothing to lay, Image2 keeps its old picture.
    if (regions.empty()) return;
    // Each region is rendered in turn with the same panel and switches; Image2 takes scenePicture
    // once, after all of them.
    for (const RegionPtr &region : regions) ProRender(Renderer(), productPanel(), region, LayingSwitches());
    Image2->SetPicture(scenePicture);
}

void TFormMain::ToolButtonCurtainClick()
{
    // The designer is an outside program; whether it is there is its own affair.
    StartProgramFromFolder(QStringLiteral("curtain"), {}, MissingProgram::Ignore);
}

void TFormMain::NMToh2dClick()
{
    FileDialogRequest request;
    request.filter = kPatternFilter;
    const QStringList files = prompts().ChooseFiles(request);
    if (files.isEmpty()) return;
    int written = 0;
    for (const QString &file : files) {
        const QFileInfo info(file);
        const QString suffix = info.suffix();
        // The output sits beside the input: "a.tile.jpg" has suffix "jpg", chopping 4 characters
        // leaves "a.tile", written as "a.tile.h2d"; a name without suffix keeps its whole name.
        const QString base = suffix.isEmpty() ? info.fileName() : info.fileName().chopped(suffix.size() + 1);
        if (WritePatternFile(info.dir().filePath(base + QStringLiteral(".h2d")), file, kBatchTolerance)) ++written;
    }
    // The count is of files written, which can be fewer than the files chosen.
    ShowMessage(QStringLiteral("生成%1个h2d文件.").arg(written));
}

void TFormMain::N40Click()
{
    if (!FormSelParts) {
        ShowMessage(QStringLiteral("产品库尚未打开。"));
        return;
    }
    OpenSelParts(*FormSelParts, 0);
}

void TFormMain::N41Click() { ShowUpdatePackageBuilder(); }

}  // namespace tav

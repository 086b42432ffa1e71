// How a product becomes the design program's current product: the material
// and model picks of the catalogue and the web, and the material editor on
// the product picture. The picks are shared code (placement/product_choice.h);
// here the result is put into the panel as this window describes it.
#include "desk/form_main.h"

#include "catalog/form_load_type.h"
#include "catalog/form_product_ie.h"
#include "catalog/form_sel_parts.h"
#include "catalog/product_files.h"
#include "desk/desk_rendering.h"
#include "placement/form_matedit.h"
#include "placement/product_choice.h"
#include "platform/errors.h"
#include "platform/file_writing.h"
#include "platform/guarded_connect.h"
#include "platform/input_state.h"
#include "platform/numbers.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "platform/user_change.h"
#include "render/picture_image.h"
#include "scene/lamp_kinds.h"
#include "scene/model_file.h"
#include "scene/region_hits.h"
#include "scene/text_helpers.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

namespace tav::desk {

namespace {

const QString kCatalogueClosed = QStringLiteral("产品库尚未打开。");
const QString kChooseMaterialFirst = QStringLiteral("请先选择材料产品。");
const QString kChooseLampFirst = QStringLiteral("请先选择灯具。");
// The value ShowModal returns when the material editor is accepted; any other result leaves the
// product picture unchanged.
constexpr int kModalOk = 1;

// A size part of the editor's PartsSpecs: its integer value, else 600.
QString SizePartText(const QStringList &parts, int index)
{
    bool number = false;
    // An index past the list leaves number false, so parts {"800"} with index 1 give "600", while
    // " 1200 " is trimmed and gives "1200".
    const int value = index < parts.size() ? parts[index].trimmed().toInt(&number) : 0;
    return QString::number(number ? value : 600);
}

}  // namespace

// Fixed at build time by TAV_LIGHTING_EDITION. It decides the window title and whether the add
// button opens the lamp light instead of the material editor.
bool TFormMain::LightingEdition()
{
#ifdef TAV_LIGHTING_EDITION
    return true;
#else
    return false;
#endif
}

QString TFormMain::ApplicationTitle()
{
    return LightingEdition() ? QStringLiteral("黛蔻琪灯具展示系统") : kApplicationTitle;
}

// Web products fill the seller label and leave the price label as it was; local ones fill price
// and brand. Materials clear the fit box and take the product's reflection, or 0 when it has none.
// Every other kind disables the apply and effect buttons. productKind is written after the panel
// is filled.
void TFormMain::SetCurrentProduct(const ChosenProduct &product)
{
    ImageParts->SetPicture(product.picture);
    productInfo = product.info;
    if (product.fromWeb) {
        LabelName->setText(QStringLiteral("名称：") + product.name);
        LabelNumber->setText(QStringLiteral("编号：") + product.number);
        LabelFact->setText(QStringLiteral("销售商：") + product.seller);
    } else {
        LabelName->setText(QStringLiteral("名称：") + product.name);
        LabelNumber->setText(QStringLiteral("编号：") + product.number);
        LabelPrice->setText(QStringLiteral("价格：") + product.price);
        LabelFact->setText(QStringLiteral("品牌：") + product.seller);
    }
    ShowProductSize(product.size);
    if (product.kind == kProductMaterial) {
        CheckBoxFit->setChecked(false);
        // Set by code, so the focused region keeps its reflection.
        UserChangeGate::SetByCode(TrackBarReflect, product.reflection.value_or(0));
        // The box is filled from the slider rather than from the product, so it shows the value
        // after QSlider has clamped it to its range.
        EditReflect->setText(QString::number(TrackBarReflect->value()));
    } else {
        BitBtnApply->setEnabled(false);
        SpeedButtonEffect->setEnabled(false);
    }
    productKind = product.kind;
    LabelHelp->setText(kHintProductChosen);
}

void TFormMain::ShowProductSize(SizeMm size)
{
    EditPartsWidth->setText(QString::number(size.width));
    EditPartsHeight->setText(QString::number(size.height));
}

// Needs the local part picker; without it a message says the catalogue is not open. A cancelled
// pick, an empty optional, leaves the current product as it was.
void TFormMain::BitBtnPartsClick()
{
    if (!FormSelParts) {
        ShowMessage(kCatalogueClosed);
        return;
    }
    if (const std::optional<ChosenProduct> product = PickLocalMaterial(*FormSelParts)) SetCurrentProduct(*product);
}

// All three catalogue forms must exist. The callback sets the downloading hint and repaints at
// once, so the hint shows before the pick goes on downloading.
void TFormMain::BitBtnModelClick()
{
    if (!FormLoadType || !FormSelParts || !FormProductIE) {
        ShowMessage(kCatalogueClosed);
        return;
    }
    SceneRenderView view(*this);
    ModelPickOptions options;
    options.readPreview = ReadModelThumbnail;
    options.downloadCaption = DownloadCaption::EveryPacket;
    const std::optional<ChosenProduct> product = PickModel(
        *FormLoadType, *FormSelParts, *FormProductIE, view,
        [this] {
            LabelHelp->setText(kHintDownloading);
            repaint();
        },
        options);
    if (product) SetCurrentProduct(*product);
}

// Opens the material editor on the product picture with the current colour tolerance. Only an
// accepted editor replaces the picture, which BitBtnApplyClick then applies at once.
void TFormMain::BitBtnBzqClick()
{
    if (!FormMatedit) return;
    FormMatedit->SetPictures(ImageParts->Picture());
    FormMatedit->EditTolerance->setText(QString::number(colourTolerance));
    if (prompts().ShowModal(*FormMatedit) != kModalOk) return;
    ImageParts->SetPicture(FormMatedit->EditedPicture());
    BitBtnApplyClick();
}

// In the lighting edition this button edits the lamp light instead. Otherwise it needs a product
// picture and runs the material editor as BitBtnBzqClick does, then rewrites the labels from the
// editor before applying.
void TFormMain::SpeedButtonAddClick()
{
    if (LightingEdition()) {
        ShowLampLight();
        return;
    }
    if (ImageParts->Picture().isNull()) {
        ShowMessage(kChooseMaterialFirst);
        return;
    }
    if (!FormMatedit) return;
    FormMatedit->SetPictures(ImageParts->Picture());
    FormMatedit->EditTolerance->setText(QString::number(colourTolerance));
    if (prompts().ShowModal(*FormMatedit) != kModalOk) return;
    ImageParts->SetPicture(FormMatedit->EditedPicture());
    // This program's editor gives no result text, so the product-info text
    // becomes empty; the name is the editor's name field.
    const QString result;
    // With no name field the name part of the label is left empty.
    const QString name = FormMatedit->EditPartsName ? FormMatedit->EditPartsName->text() : QString();
    LabelName->setText(QStringLiteral("名称：") + name);
    LabelNumber->setText(QStringLiteral("编号：") + GetParamValue(QStringLiteral("PartsNumber"), result));
    LabelPrice->setText(QStringLiteral("价格："));
    LabelFact->setText(QStringLiteral("品牌："));
    productInfo = result;
    if (!result.isEmpty()) {
        QStringList size;
        SplitToList(GetParamValue(QStringLiteral("PartsSpecs"), result), QLatin1Char('*'), size);
        if (!size.isEmpty()) EditPartsWidth->setText(SizePartText(size, 0));
        if (size.size() > 1) EditPartsHeight->setText(SizePartText(size, 1));
        const QString number = GetParamValue(QStringLiteral("PartsNumber"), result);
        const QString file = GetParamValue(QStringLiteral("file"), result);
        // A number that is no plain file name would write outside the folder.
        if (IsPlainFileName(number) && QFileInfo(file).isFile()) {
            QDir().mkpath(ProgramPath(QStringLiteral("\\product\\xjpg")));
            const QString target = ProductFile(kProductXjpgFolder, number, QStringLiteral(".jpg"));
            // The older picture stays unless the new one is copied whole.
            CopyFileWhole(file, target);
        }
    }
    // Applied whether or not the editor gave product details.
    BitBtnApplyClick();
}

// The current region must be a lamp model; otherwise a message asks for a lamp first.
void TFormMain::ShowLampLight()
{
    const RegionPtr current = scene_.CurrentRegion.lock();
    if (!current || !IsLampModel(*current)) {
        ShowMessage(kChooseLampFirst);
        return;
    }
    NLightSetClick();
}

}  // namespace tav::desk

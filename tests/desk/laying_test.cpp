// Product choice and laying in the design program: the picks put into the
// panel, "开始铺贴" over a mixed selection, the reflection and offset bars
// acting on the user's changes only, and the tile-laying designer's reply.
#include "desk_fixture.h"
#include "support/local_http_server.h"

#include "catalog/form_load_type.h"
#include "catalog/form_product_ie.h"
#include "catalog/form_sel_parts.h"
#include "catalog/web_service.h"
#include "placement/form_matedit.h"
#include "placement/product_choice.h"
#include "placement/tile_laying_link.h"
#include "placement/tile_laying_listener.h"
#include "platform/bitmap.h"
#include "platform/gbk.h"
#include "platform/input_state.h"
#include "platform/prompts.h"
#include "platform/user_change.h"
#include "render/form_effect.h"
#include "render/picture_image.h"
#include "scene/model_file.h"
#include "scene/pattern_file.h"
#include "scene/region_ops.h"
#include "support/scene_view_cases.h"

#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocalSocket>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace tav::desk::testing {
namespace {

QImage Stripes()
{
    QImage picture(60, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) picture.setPixel(x, y, (x / 10) % 2 ? qRgb(200, 30, 30) : qRgb(30, 30, 200));
    return picture;
}

QByteArray JpegBytes(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(90, 140, 60));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 100);
    return bytes;
}

class DeskLayingTest : public DeskWindowTest {
protected:
    void SetUp() override
    {
        DeskWindowTest::SetUp();
        UsePhoto(QSize(400, 300));
        window->ImageParts->SetPicture(Stripes());
        window->productKind = kProductMaterial;
        window->productInfo = QStringLiteral("PartsName=条纹&PartsNumber=S1");
    }
    void Select(const std::vector<int> &rows, int focus)
    {
        window->ListBoxPoly->clearSelection();
        for (int row : rows) window->ListBoxPoly->item(row)->setSelected(true);
        window->SetItemIndex(focus);
        window->scene().CurrentRegion = window->scene().RegionAt(focus);
    }
    ScriptedPrompts prompts;
};

TEST_F(DeskLayingTest, ApplyLaysOnlyTheEligibleRegionsInListOrder)
{
    RegionPtr wall = Add(InMetres(Box("墙", kPlainRegion, QRect(10, 10, 120, 90))));
    wall->quad = {QPoint(14, 10), QPoint(129, 16), QPoint(125, 99), QPoint(10, 92)};
    RegionPtr model = Add(InMetres(Box("柜", kModelRegion, QRect(150, 20, 80, 60))));
    model->partsInfo = QStringLiteral("PartsName=柜");
    RegionPtr shadow = Add(InMetres(Box("影", kShadowRegion, QRect(250, 20, 60, 60))));
    RegionPtr parent = Add(InMetres(Box("组合", kModelRegion, QRect(20, 150, 100, 100))));
    RegionPtr part = Add(InMetres(Box("件", kModelRegion, QRect(20, 150, 50, 100))));
    part->parent = parent;
    Render();
    const QImage shadowBefore = shadow->texture, parentBefore = parent->texture, partBefore = part->texture;

    // The three refusals, as the panel words them.
    window->ImageParts->SetPicture(QImage());
    window->BitBtnApplyClick();
    window->ImageParts->SetPicture(Stripes());
    window->productKind = kProductModel;
    window->BitBtnApplyClick();
    window->productKind = kProductMaterial;
    window->BitBtnApplyClick();
    EXPECT_EQ(prompts.Texts(), QStringList({QStringLiteral("请先选产品。"), QStringLiteral("当前为模型产品，不能铺贴。"),
                                            QStringLiteral("请先选中一个区域。")}));
    EXPECT_TRUE(window->scene().undoStack.empty());

    Select({0, 1, 2, 3, 4}, 0);
    window->ProgressBar1->setValue(0);
    window->BitBtnApplyClick();
    EXPECT_EQ(window->LabelHelp->text(), QStringLiteral("铺贴完成，如果满意，可以点击保存效果图"));
    // The plain wall is warped into its quad and takes the product text; the
    // single model takes the tile unwarped and keeps its own; the shadow, the
    // composite and its part (not the current region) are passed over.
    ASSERT_EQ(window->scene().undoStack.size(), 2u);
    EXPECT_EQ(window->scene().undoStack[0]->targetRegion.lock(), wall);
    EXPECT_EQ(window->scene().undoStack[1]->targetRegion.lock(), model);
    EXPECT_EQ(wall->partsInfo, window->productInfo);
    EXPECT_EQ(wall->mixFlag, 1);
    EXPECT_EQ(model->partsInfo, QStringLiteral("PartsName=柜"));
    EXPECT_EQ(model->texture.size(), QSize(80, 60));
    EXPECT_EQ(model->texture.pixel(5, 5), Stripes().scaled(48, 40).pixel(5, 5));
    EXPECT_EQ(shadow->texture, shadowBefore);
    EXPECT_EQ(parent->texture, parentBefore);
    EXPECT_EQ(part->texture, partBefore);
    // The design program leaves the bar where the warp put it.
    EXPECT_GT(window->ProgressBar1->value(), 0);

    // The current part of a composite is laid, one undo step restoring it.
    Select({3, 4}, 4);
    window->BitBtnApplyClick();
    ASSERT_EQ(window->scene().undoStack.size(), 3u);
    EXPECT_NE(part->texture, partBefore);
    window->UndoLastStep();
    EXPECT_EQ(part->texture, partBefore);
}

TEST_F(DeskLayingTest, LayingKeepsTheProductTextOnlyWhenAPictureWasLaid)
{
    RegionPtr wall = Add(InMetres(Box("墙", kPlainRegion, QRect(10, 10, 120, 90))));
    Render();
    // Longer than the field: cut at a character boundary to 1023 GBK bytes.
    window->productInfo = QStringLiteral("PartsName=") + QString(600, QChar(0x74F7));
    window->LayMaterial(wall);
    EXPECT_LE(ToGbk(wall->partsInfo).size(), 1023);
    EXPECT_TRUE(window->productInfo.startsWith(wall->partsInfo));
    EXPECT_EQ(window->LabelPro->text(), QStringLiteral("处理进度"));

    // A region whose real size gives no tile: nothing laid, no step, text kept.
    wall->realWidth = 0;
    const QString kept = wall->partsInfo;
    const size_t steps = window->scene().undoStack.size();
    window->productInfo = QStringLiteral("PartsName=新");
    window->LayMaterial(wall);
    EXPECT_EQ(wall->partsInfo, kept);
    EXPECT_EQ(window->scene().undoStack.size(), steps);
}

TEST_F(DeskLayingTest, ReflectionAndOffsetsActOncePerUserChangeOnly)
{
    RegionPtr parent = Add(InMetres(Box("组合", kModelRegion, QRect(20, 150, 100, 100))));
    RegionPtr part = Add(InMetres(Box("件", kModelRegion, QRect(20, 150, 50, 100))));
    part->parent = parent;
    RegionPtr wall = Add(InMetres(Box("墙", kPlainRegion, QRect(10, 10, 120, 90))));
    Render();
    FakeInputState input;

    // Set by code (a material pick): the bar moves, the region does not.
    Select({1}, 1);
    ChosenProduct product;
    product.picture = Stripes();
    product.info = QStringLiteral("PartsSpecs=800*abc&FanSheXiShu=40");
    product.size = ParseSizeText(QStringLiteral("800*abc"));
    product.reflection = 40;
    window->CheckBoxFit->setChecked(true);
    window->SetCurrentProduct(product);
    EXPECT_EQ(window->TrackBarReflect->value(), 40);
    EXPECT_EQ(window->EditReflect->text(), "40");
    EXPECT_EQ(window->EditPartsWidth->text(), "800");
    EXPECT_EQ(window->EditPartsHeight->text(), "600");
    EXPECT_FALSE(window->CheckBoxFit->isChecked());
    EXPECT_EQ(part->reflection, 0);

    // The user's change reaches the part and its parent; a drag acts at its end.
    input.focused.insert(window->TrackBarReflect);
    input.leftButtonDown = true;
    window->TrackBarReflect->setValue(55);
    EXPECT_EQ(part->reflection, 0);
    input.leftButtonDown = false;
    emit window->TrackBarReflect->sliderReleased();
    EXPECT_EQ(part->reflection, 55);
    EXPECT_EQ(parent->reflection, 55);

    // The effect dialog's offsets lay the focused plain region again, once
    // per user change, never for a value set by code or a model in focus.
    TFormEffect effect(window.get());
    window->FormEffect = &effect;
    window->ConnectEffectDialog();
    effect.show();
    Select({2}, 2);
    input.focused = {effect.TrackBarOffsetX};
    effect.TrackBarOffsetX->setValue(20);
    EXPECT_EQ(window->scene().undoStack.size(), 1u);
    UserChangeGate::SetByCode(effect.TrackBarOffsetX, 30);
    EXPECT_EQ(window->scene().undoStack.size(), 1u);
    Select({0}, 0);
    effect.TrackBarOffsetX->setValue(40);
    EXPECT_EQ(window->scene().undoStack.size(), 1u);
    effect.hide();
    window->FormEffect = nullptr;
}

// The user's road beside the values set above: the brightness and
// reflection bars paged by a press on their groove act once, on release.
TEST_F(DeskWindowTest, AGroovePressOnASidePanelBarActsOnReleaseAsTavforgesDoes)
{
    tav::testing::CheckGroovePressesActOnRelease(
        *window, [this](const QImage &photo) { UsePhoto(photo); },
        {{window->TrackBarLight, kPlainRegion, &TavPolygon::brightness},
         {window->TrackBarReflect, kModelRegion, &TavPolygon::reflection}});
}

// The wheel over a side panel's bar without the focus moves nothing; on a
// focused bar it acts at once.
TEST_F(DeskWindowTest, TheWheelOverASidePanelBarMovesItOnlyWithTheFocus)
{
    tav::testing::CheckTheWheelMovesOnlyAFocusedBar(
        *window, [this](const QImage &photo) { UsePhoto(photo); },
        {{window->TrackBarLight, kPlainRegion, &TavPolygon::brightness, window->EditLighten},
         {window->TrackBarReflect, kModelRegion, &TavPolygon::reflection, window->EditReflect}});
}

// The wheel over the zoom bar without the focus zooms nothing; on a focused
// bar it zooms at once.
TEST_F(DeskWindowTest, TheWheelOverTheZoomBarZoomsOnlyWithTheFocus)
{
    tav::testing::CheckTheWheelZoomsOnlyWithTheFocus(*window, [this](const QImage &photo) { UsePhoto(photo); });
}

// "特效" opens the effect dialog for a focused plain region only.
TEST_F(DeskLayingTest, EffectButtonOpensTheDialogForAPlainRegion)
{
    Add(InMetres(Box("柜", kModelRegion, QRect(150, 20, 80, 60))));
    Add(InMetres(Box("墙", kPlainRegion, QRect(10, 10, 120, 90))));
    Render();
    TFormEffect effect(window.get());
    window->FormEffect = &effect;
    window->ConnectEffectDialog();
    QStringList opened;
    prompts.modals.push_back([&opened](QDialog &dialog) {
        opened << dialog.objectName();
        return 0;
    });
    Select({0}, 0);
    window->SpeedButtonEffect->setEnabled(true);
    window->SpeedButtonEffect->click();
    EXPECT_EQ(prompts.Texts(), QStringList({kSelectPlainRegionFirst}));
    EXPECT_TRUE(opened.isEmpty());
    Select({1}, 1);
    window->SpeedButtonEffect->setEnabled(true);
    window->SpeedButtonEffect->click();
    EXPECT_EQ(opened.size(), 1);
    window->FormEffect = nullptr;
}

TEST_F(DeskLayingTest, TileLayingReplyOverTheSocketLaysTheNamedRegion)
{
    RegionPtr wall = Add(InMetres(Box("墙", kPlainRegion, QRect(10, 10, 120, 90))));
    RegionPtr gone = Add(InMetres(Box("旧墙", kPlainRegion, QRect(200, 10, 120, 90))));
    Render();
    ASSERT_TRUE(window->tileLayingListener->Listen());
    QFile map(Path("laid.jpg"));
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    map.write(JpegBytes(QSize(50, 50)));
    map.close();
    const auto reply = [&](const RegionPtr &region) {
        QLocalSocket socket;
        socket.connectToServer(window->tileLayingListener->SocketName());
        ASSERT_TRUE(socket.waitForConnected(-1));
        // In the designer's code page, as it writes the path.
        socket.write(ToGbk("mapfile=" + Path("laid.jpg") + "&nodeid=" + QString::number(TileLayingNodeId(*region)) +
                           "&binfile=b1.bin"));
        socket.flush();
        socket.disconnectFromServer();
    };
    const int32_t goneId = TileLayingNodeId(*gone);
    window->scene().RemoveRegion(gone);
    const size_t before = window->scene().undoStack.size();
    reply(wall);
    // QTRY_COMPARE would report to QtTest, not to this test, and end it quietly.
    while (wall->partsInfo != QStringLiteral("binfile=b1.bin")) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(window->CheckBoxFit->isChecked());
    EXPECT_EQ(window->scene().undoStack.size(), before + 1);

    // A reply for a deleted region changes nothing.
    const QImage texture = wall->texture;
    window->ApplyTileLayout("mapfile=" + Path("laid.jpg") + "&nodeid=" + QString::number(goneId) + "&binfile=x");
    EXPECT_EQ(window->scene().undoStack.size(), before + 1);
    EXPECT_EQ(wall->texture, texture);
}

TEST_F(DeskLayingTest, MaterialEditingTakesTheEditorsEmptyResultThenLays)
{
    TFormMatedit editor(TFormMatedit::Options{true});
    FormMatedit = &editor;
    window->ImageParts->SetPicture(QImage());
    window->SpeedButtonAddClick();
    EXPECT_EQ(prompts.Texts(), QStringList({QStringLiteral("请先选择材料产品。")}));

    // With nothing selected the edited picture stays the product and laying says why it did nothing.
    window->ImageParts->SetPicture(Stripes());
    window->LabelPrice->setText(QStringLiteral("价格：12"));
    prompts.modals.push_back([](QDialog &) { return 1; });
    window->SpeedButtonAddClick();
    EXPECT_EQ(window->ImageParts->Picture().size(), Stripes().size());
    EXPECT_TRUE(window->productInfo.isEmpty());
    // The name is the editor's own name field.
    EXPECT_EQ(window->LabelName->text(), QStringLiteral("名称：新材料"));
    EXPECT_EQ(window->LabelNumber->text(), QStringLiteral("编号："));
    EXPECT_EQ(window->LabelPrice->text(), QStringLiteral("价格："));
    EXPECT_EQ(window->LabelFact->text(), QStringLiteral("品牌："));
    EXPECT_EQ(window->productKind, kProductMaterial);
    EXPECT_EQ(prompts.Texts().last(), QStringLiteral("请先选中一个区域。"));
    FormMatedit = nullptr;
}

// The web model pick on a server of the test's own.
class DeskWebPickTest : public DeskLayingTest {
protected:
    void SetUp() override
    {
        DeskLayingTest::SetUp();
        QDir().mkpath(Path("db"));
        CreateProductDatabase(Path("db/product.cdb"));
        module = std::make_unique<TDataModule_Manager>();
        selParts = std::make_unique<TFormSelParts>();
        SetWebServiceAddress(server.Address());
        // A model file the model reader takes: a kept file is checked before use.
        RegionPtr chair = MakePictureRegion(QImage(QSize(8, 6), QImage::Format_RGB32), QStringLiteral("chair"));
        server.SetBytes("/shop/c2d/M1.c2d", WriteModelBytes({NormalizeModelCopy(*chair)}, nullptr));
        server.SetPage("/shop/xjpg/M1.jpg", JpegBytes(QSize(40, 30)));
        FormLoadType = &loadType;
        FormProductIE = &productIE;
        FormSelParts = selParts.get();
    }
    void TearDown() override
    {
        FormLoadType = nullptr;
        FormProductIE = nullptr;
        FormSelParts = nullptr;
        SetWebServiceAddress(QString());
        selParts.reset();
        module.reset();
        DeskLayingTest::TearDown();
    }
    void Pick(const QString &file, const QString &number)
    {
        prompts.modals.push_back([this](QDialog &) {
            loadType.RadioButtonWeb->setChecked(true);
            return 1;
        });
        prompts.modals.push_back([=, this](QDialog &) {
            productIE.PicUrl = server.Address() + "/shop/c2d/" + file;
            productIE.ProductText = QStringLiteral("PartsName=椅&PartsNumber=") + number +
                                    QStringLiteral("&SalesName=乙&PartsSpecs=450*800");
            return 1;
        });
        window->BitBtnModelClick();
    }

    ::tav::testing::LocalHttpServer server;
    TFormLoadType loadType;
    TFormProductIE productIE;
    std::unique_ptr<TDataModule_Manager> module;
    std::unique_ptr<TFormSelParts> selParts;
};

TEST_F(DeskWebPickTest, FetchesWithTheAddressRewriteOnceAndRefusesFailures)
{
    window->LabelPrice->setText(QStringLiteral("价格：9"));
    window->BitBtnApply->setEnabled(true);
    Pick("M1.c2d", "M1");
    EXPECT_TRUE(QFileInfo(Path("product/c2d/M1.c2d")).isFile());
    EXPECT_TRUE(QFileInfo(Path("product/xjpg/M1.jpg")).isFile());
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_EQ(server.requests[1].path, QByteArray("/shop/xjpg/M1.jpg"));
    EXPECT_EQ(window->LabelName->text(), QStringLiteral("名称：椅"));
    EXPECT_EQ(window->LabelNumber->text(), QStringLiteral("编号：M1"));
    EXPECT_EQ(window->LabelFact->text(), QStringLiteral("销售商：乙"));
    EXPECT_EQ(window->LabelPrice->text(), QStringLiteral("价格：9"));
    EXPECT_EQ(window->EditPartsWidth->text(), "450");
    EXPECT_EQ(window->productKind, kProductModel);
    EXPECT_FALSE(window->BitBtnApply->isEnabled());
    EXPECT_FALSE(window->SpeedButtonEffect->isEnabled());
    EXPECT_EQ(window->ImageParts->Picture().size(), QSize(40, 30));
    EXPECT_EQ(window->LabelPro->text(), QStringLiteral("下载进度"));

    // Present files are taken without a request.
    Pick("M1.c2d", "M1");
    EXPECT_EQ(server.requests.size(), 2);
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join("|").toStdString();

    // A missing model leaves no file; a hostile name fetches nothing.
    Pick("M2.c2d", "M2");
    EXPECT_FALSE(QFileInfo::exists(Path("product/c2d/M2.c2d")));
    Pick("M1.c2d", "../M3");
    EXPECT_FALSE(QFileInfo::exists(Path("product/M3.jpg")));
    EXPECT_EQ(prompts.Texts(), QStringList({QStringLiteral("下载失败,请咨询在线客服。"),
                                            QStringLiteral("产品图片下载失败，请咨询在线客服。")}));
    EXPECT_EQ(window->productKind, kProductModel);
}

}  // namespace
}  // namespace tav::desk::testing

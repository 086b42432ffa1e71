// Product choice in the authoring window on a fixture catalogue: the
// material and local model picks, laying the current material on the
// selected regions, the tools menu's batch pattern files and catalogue
// manager, and the catalogue tabs.
#include "forge_window_fixture.h"
#include "scene/document_fixture.h"

#include "catalog/data_module.h"
#include "catalog/form_load_type.h"
#include "catalog/form_product_ie.h"
#include "catalog/form_sel_parts.h"
#include "catalog/form_upate.h"
#include "catalog/product_list.h"
#include "catalog/product_schema.h"
#include "forge/form_main.h"
#include "platform/bitmap.h"
#include "platform/input_state.h"
#include "platform/program_launch.h"
#include "platform/prompts.h"
#include "platform/user_change.h"
#include "scene/model_file.h"
#include "scene/pattern_file.h"
#include "scene/region_ops.h"
#include "support/held_catalogue_road.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace tav::testing {
namespace {

// Searches the whole tree, nested nodes included, for an item whose caption matches exactly, and
// returns the first match or nullptr.
QTreeWidgetItem *FindItem(QTreeWidget *tree, const QString &caption)
{
    const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// The list's item texts in list order, for comparing the order in which a view shows its products.
QStringList Captions(const QListWidget *list)
{
    QStringList captions;
    for (int i = 0; i < list->count(); ++i) captions << list->item(i)->text();
    return captions;
}

// Fixture with a catalogue of four sub-types and two material types, the picker, load-type and
// product forms reachable through their globals, and a shown window.
class ProductWindowTest : public ForgeFolderTest {
protected:
    void SetUp() override
    {
        ForgeFolderTest::SetUp();
        module = NewCatalogue();
        // Sub-types 10 and 11 sit under master type 1 with PartsSubType 2, and 20 and 21 under
        // master type 2 with PartsSubType 1. The material pick uses the first pair and the model
        // pick the second.
        Run("insert into TablePartsSubType (PSTypeID, PSTypeName, PSTypeMemo, PMTypeID, ParentID, PartsSubType) "
            "values (10, '瓷砖', '', 1, -1, 2), (11, '木地板', '', 1, -1, 2), (20, '木门', '门', 2, -1, 1), "
            "(21, '沙发', '', 2, -1, 1)");
        // Material type 1 has the numeric reflection '30'. Type 2 has 'x', which is not a number
        // and lets a test check how such a value is handled.
        Run("insert into TableMatType (MatTypeID, MatTypeName, FanSheXiShu) values (1, '瓷', '30'), (2, '木', 'x')");
        // The picker is heap-held so that a test can replace it; whenever it does, the global must
        // be pointed at the new one.
        selParts = std::make_unique<TFormSelParts>();
        FormSelParts = selParts.get();
        FormLoadType = &loadType;
        FormProductIE = &productIE;
        // The window is built with the advert browser switched off.
        TFormMain::Options options;
        options.advertBrowser = false;
        window = std::make_unique<TFormMain>(options);
        window->show();
        // Prompts raised while the window was being built are dropped, so each test counts only
        // its own.
        prompts.records.clear();
    }
    void TearDown() override
    {
        // The window goes first, then the globals are cleared, and only then are the forms and the
        // catalogue module they point to destroyed.
        window.reset();
        FormSelParts = nullptr;
        FormLoadType = nullptr;
        FormProductIE = nullptr;
        selParts.reset();
        module.reset();
        // Unsets TAV_REGISTRY so that a value left in the environment does not reach the next
        // test.
        qunsetenv("TAV_REGISTRY");
        ForgeFolderTest::TearDown();
    }
    // Runs one SQL statement on the catalogue module, passing params with it.
    void Run(const char *statement, const QVariantList &params = {})
    {
        module->RunSqlCommand(QString::fromUtf8(statement), params);
    }
    // Which files AddPart writes next to the database row: none, the photo only, or the photo and
    // a pattern file.
    enum Files { NoFiles, Photo, PhotoAndPattern };
    // A product with its photo (the picker's picture) and, for a material, its pattern file.
    void AddPart(int id, const QString &number, const QString &name, const QString &specs, int subType, int matType,
                 Files files = PhotoAndPattern)
    {
        // Price 9 and seller 1 are fixed for every part; the seller's name shows in productInfo.
        module->RunSqlCommand(QStringLiteral("insert into TableParts (PartsID, PartsNumber, PartsName, PartsSpecs, "
                                             "PartsPrice, PSTypeID, SalesID, MatTypeID) values (?, ?, ?, ?, 9, ?, 1, ?)"),
                              {id, number, name, specs, subType, matType});
        if (files == NoFiles) return;
        QDir().mkpath(Path("product/jpg"));
        QDir().mkpath(Path("product/maps"));
        QImage photo(120, 90, QImage::Format_RGB32);
        // The photo's red channel varies with the id, so different products get different
        // pictures. All photos are 120×90, the size that the picker's image and the list icons are
        // checked against.
        photo.fill(QColor(10 * id % 250, 80, 160));
        ASSERT_TRUE(SaveJpeg(photo, Path("product/jpg/" + number + ".jpg")));
        if (files == PhotoAndPattern) {
            // The pattern file is named after the part number and refers to that part's JPEG.
            ASSERT_TRUE(WritePatternFile(Path("product/maps/" + number + ".h2d"), Path("product/jpg/" + number + ".jpg"), 10));
        }
    }
    // The picker answers with the product of that caption in that category.
    void PickInCatalogue(const QString &category, const QString &product)
    {
        // The handler drives the real picker: it fills it, chooses the category node, selects the
        // one product with that caption and presses the select button. Returning form.result()
        // makes the answer whatever the select button set.
        prompts.modals.push_back([this, category, product](QDialog &) {
            TFormSelParts &form = *selParts;
            form.FormShow();
            form.TreeViewParts->setCurrentItem(FindItem(form.TreeViewParts, category));
            const auto items = form.ListView1->findItems(product, Qt::MatchExactly);
            EXPECT_EQ(items.size(), 1);
            form.ListView1->clearSelection();
            form.ListView1->setCurrentItem(items.value(0));
            form.BitBtnSelectClick();
            return form.result();
        });
    }
    void ChooseSource(bool web)
    {
        // Answers the load-type dialog with the web or the local source, and accepts it by
        // returning 1.
        prompts.modals.push_back([this, web](QDialog &) {
            (web ? loadType.RadioButtonWeb : loadType.RadioButtonLocal)->setChecked(true);
            return 1;
        });
    }
    // The window's start done, its library offer called off: the tests that
    // wait for windows would meet them in their middle.
    void StartWindow()
    {
        // After the start, the timer is stopped and start-up prompts are cleared, so the tests
        // count only prompts raised by their own actions.
        ShowStarted(*window);
        window->TimerShowWeb->stop();
        prompts.records.clear();
    }
    // These controls are looked up by object name and return null if no child has that name.
    QSlider *Reflect() { return window->findChild<QSlider *>(QStringLiteral("TrackBarReflect")); }
    QLineEdit *ReflectText() { return window->findChild<QLineEdit *>(QStringLiteral("EditReflect")); }
    QPushButton *Apply() { return window->findChild<QPushButton *>(QStringLiteral("BitBtnApply")); }
    QToolButton *Effect() { return window->findChild<QToolButton *>(QStringLiteral("SpeedButtonEffect")); }

    ScriptedPrompts prompts;
    std::unique_ptr<TDataModule_Manager> module;
    std::unique_ptr<TFormSelParts> selParts;
    TFormLoadType loadType;
    TFormProductIE productIE;
    std::unique_ptr<TFormMain> window;
};

TEST_F(ProductWindowTest, MaterialPickFillsTheProductPanel)
{
    AddPart(1, "T1", "米黄 & 砖", "800*400", 10, 1);
    AddPart(2, "W1", "橡木", "bad", 11, 2);
    // Fit is ticked and the kind set beforehand so that the checks can show the material pick
    // unticks the one and sets the other to 2.
    window->CheckBoxFit->setChecked(true);
    window->productKind = kModelRegion;
    // The reflection moves by code: a region listening to the user's changes hears nothing.
    FakeInputState input;
    input.focused.insert(Reflect());
    int userChanges = 0;
    // Counts only changes that the gate treats as the user's; the pick sets the reflection to 30
    // while the reader counts 0.
    UserChangeGate::Attach(Reflect(), [&](int) { ++userChanges; });

    PickInCatalogue("瓷砖", "米黄 & 砖");
    window->ImagePartsClick();
    // SelMode 2 is the picker's material mode; the model pick below sets 1.
    EXPECT_EQ(selParts->SelMode, 2);
    EXPECT_EQ(window->ImageParts->Picture().size(), QSize(120, 90));
    // Joined as it is, the "&" of the name included.
    EXPECT_EQ(window->productInfo,
              QStringLiteral("PartsName=米黄 & 砖&PartsNumber=T1&SalesName=甲商家&PartsSpecs=800*400&FanSheXiShu=30"));
    // The specs "800*400" split at the asterisk into width 800 and height 400.
    EXPECT_EQ(window->EditPartsWidth->text(), "800");
    EXPECT_EQ(window->EditPartsHeight->text(), "400");
    EXPECT_FALSE(window->CheckBoxFit->isChecked());
    EXPECT_EQ(Reflect()->value(), 30);
    EXPECT_EQ(ReflectText()->text(), "30");
    EXPECT_EQ(userChanges, 0);
    EXPECT_EQ(window->productKind, 2);
    EXPECT_EQ(window->LabelHelp->text(), QStringLiteral("你可以拖拽产品图片到场景了"));

    // A bad size gives 600 each way, a reflection that is no number 0.
    PickInCatalogue("木地板", "橡木");
    window->ImagePartsClick();
    EXPECT_EQ(window->EditPartsWidth->text(), "600");
    EXPECT_EQ(window->EditPartsHeight->text(), "600");
    EXPECT_EQ(Reflect()->value(), 0);
    EXPECT_EQ(ReflectText()->text(), "0");
    EXPECT_TRUE(window->productInfo.endsWith("&FanSheXiShu=x"));

    // A cancelled picker changes nothing.
    const QString info = window->productInfo;
    window->EditPartsWidth->setText("1234");
    window->CheckBoxFit->setChecked(true);
    // A handler that returns 2 leaves the picker unaccepted; the product text, the edited width
    // and the ticked Fit box all stay.
    prompts.modals.push_back([](QDialog &) { return 2; });
    window->ImagePartsClick();
    EXPECT_EQ(window->productInfo, info);
    EXPECT_EQ(window->EditPartsWidth->text(), "1234");
    EXPECT_TRUE(window->CheckBoxFit->isChecked());
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join("|").toStdString();
}

TEST_F(ProductWindowTest, LocalModelPickNeedsItsFileAndTakesItsPreview)
{
    // The door part gets only its photo and no c2d model file, so the first local pick finds no
    // model.
    AddPart(1, "M1", "木门一", "900*2100", 20, 1, Photo);
    window->CheckBoxFit->setChecked(true);
    // Apply and Effect are enabled beforehand so that the successful pick can be seen disabling
    // them.
    Apply()->setEnabled(true);
    Effect()->setEnabled(true);

    ChooseSource(false);
    PickInCatalogue("木门", "木门一");
    // The failed pick shows one message, leaves productKind at 2 and productInfo empty, and leaves
    // Apply enabled.
    window->BitBtnModelClick();
    EXPECT_EQ(loadType.windowTitle(), QStringLiteral("产品调用方式"));
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("二维模型不存在。")});
    EXPECT_EQ(window->productKind, 2);
    EXPECT_TRUE(window->productInfo.isEmpty());
    EXPECT_TRUE(Apply()->isEnabled());

    // Without its JPEG the model shows the preview of its model file.
    const RegionPtr door = InMetres(Box("门", kModelRegion, QRect(0, 0, 30, 70)));
    door->lightMap = door->texture;
    std::vector<TavPolygon> records{NormalizeModelCopy(*door)};
    QDir().mkpath(Path("product/c2d"));
    WriteAll(Path("product/c2d/M1.c2d"), WriteModelBytes(records, nullptr));
    const QImage preview = LoadModelPreview(Path("product/c2d/M1.c2d"));
    ASSERT_FALSE(preview.isNull());
    prompts.records.clear();
    ChooseSource(false);
    PickInCatalogue("木门", "木门一");
    window->BitBtnModelClick();
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join("|").toStdString();
    EXPECT_EQ(selParts->SelMode, 1);
    EXPECT_EQ(window->ImageParts->Picture().size(), preview.size());
    // A model's product text carries the sub-type's memo and name where a material's carries the
    // reflection value.
    EXPECT_EQ(window->productInfo, QStringLiteral("PartsName=木门一&PartsNumber=M1&SalesName=甲商家&PartsSpecs=900*2100"
                                                  "&PSTypeMemo=门&PSTypeName=木门"));
    EXPECT_EQ(window->EditPartsWidth->text(), "900");
    EXPECT_EQ(window->EditPartsHeight->text(), "2100");
    EXPECT_EQ(window->productKind, 1);
    EXPECT_FALSE(Apply()->isEnabled());
    EXPECT_FALSE(Effect()->isEnabled());
    // Unlike the material pick, the model pick leaves Fit ticked.
    EXPECT_TRUE(window->CheckBoxFit->isChecked());
    EXPECT_EQ(window->LabelHelp->text(), QStringLiteral("你可以拖拽产品图片到场景了"));

    // With its JPEG the thumbnail is the product picture.
    QImage thumbnail(40, 20, QImage::Format_RGB32);
    thumbnail.fill(Qt::red);
    QDir().mkpath(Path("product/xjpg"));
    ASSERT_TRUE(SaveJpeg(thumbnail, Path("product/xjpg/M1.jpg")));
    ChooseSource(false);
    PickInCatalogue("木门", "木门一");
    window->BitBtnModelClick();
    EXPECT_EQ(window->ImageParts->Picture().size(), QSize(40, 20));
}

TEST_F(ProductWindowTest, WebModelWithItsFilesPresentIsTakenWithoutADownload)
{
    // The model file is named after the last part of the URL (sofa.c2d) and the thumbnail after
    // the part number (S7), so the pick finds both without fetching.
    QDir().mkpath(Path("product/c2d"));
    // A kept file must be one the model reader takes, or it is fetched again.
    RegionPtr sofa = Box(QStringLiteral("沙发"), kModelRegion, QRect(0, 0, 10, 10));
    WriteAll(Path("product/c2d/sofa.c2d"), WriteModelBytes({NormalizeModelCopy(*sofa)}, nullptr));
    QImage thumbnail(44, 33, QImage::Format_RGB32);
    thumbnail.fill(Qt::yellow);
    QDir().mkpath(Path("product/xjpg"));
    ASSERT_TRUE(SaveJpeg(thumbnail, Path("product/xjpg/S7.jpg")));
    const QString text = QStringLiteral("PartsName=沙发&PartsNumber=S7&SalesName=丙&PartsSpecs=2000*900");
    ChooseSource(true);
    prompts.modals.push_back([&](QDialog &) {
        // Nothing listens there: any request would fail the pick.
        productIE.PicUrl = QStringLiteral("http://127.0.0.1:1/c2d/sofa.c2d");
        productIE.ProductText = text;
        return 1;
    });
    // Fit is ticked beforehand to show that a web model pick leaves it ticked.
    window->CheckBoxFit->setChecked(true);
    window->BitBtnModelClick();
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join("|").toStdString();
    EXPECT_EQ(window->ImageParts->Picture().size(), QSize(44, 33));
    EXPECT_EQ(window->productInfo, text);
    EXPECT_EQ(window->EditPartsWidth->text(), "2000");
    EXPECT_EQ(window->EditPartsHeight->text(), "900");
    EXPECT_EQ(window->productKind, 1);
    EXPECT_FALSE(Apply()->isEnabled());
    EXPECT_TRUE(window->CheckBoxFit->isChecked());
    EXPECT_EQ(window->LabelHelp->text(), QStringLiteral("你可以拖拽产品图片到场景了"));
}

TEST_F(ProductWindowTest, LayingActsOnTheRegionsThePanelAllows)
{
    Scene &scene = window->scene();
    QImage photo(200, 100, QImage::Format_RGB32);
    photo.fill(QColor(200, 180, 150));
    scene.background = photo;
    // Five regions: a plain one, a shadow, a composite model, a part of that composite, and a
    // single model.
    const RegionPtr wall = InMetres(Box("墙", kPlainRegion, QRect(0, 0, 100, 100)));
    const RegionPtr shadow = InMetres(Box("影", kShadowRegion, QRect(10, 10, 20, 20)));
    const RegionPtr parent = InMetres(Box("柜", kModelRegion, QRect(110, 10, 60, 60)));
    const RegionPtr part = InMetres(Box("门", kModelRegion, QRect(110, 10, 30, 60)));
    const RegionPtr single = InMetres(Box("椅", kModelRegion, QRect(150, 50, 30, 30)));
    part->parent = parent;
    for (const RegionPtr &r : {wall, shadow, parent, part, single}) scene.AppendRegion(r, r->name);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    window->ImageParts->SetPicture(picture);
    // The region list takes several entries, as the selection tools make it.
    window->ListBoxPoly->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto select = [&](std::initializer_list<int> entries) {
        window->ListBoxPoly->clearSelection();
        for (int entry : entries) {
            // NoUpdate moves the current row without clearing the selection, so each entry is
            // added to the selection as the loop goes.
            window->ListBoxPoly->setCurrentRow(entry, QItemSelectionModel::NoUpdate);
            window->ListBoxPoly->item(entry)->setSelected(true);
        }
    };
    // The target region of each undo step, in stack order: one step for each region that was laid.
    auto targets = [&] {
        std::vector<RegionPtr> laid;
        for (const auto &step : scene.undoStack) laid.push_back(step->targetRegion.lock());
        return laid;
    };

    // Kind 1 is a model product and is refused with a message. Kind 2 with no current row is
    // refused with a second message, and neither adds a step.
    window->productKind = 1;
    select({0});
    window->BitBtnApplyClick();
    window->productKind = 2;
    window->ListBoxPoly->setCurrentRow(-1);
    window->BitBtnApplyClick();
    EXPECT_EQ(prompts.Texts(), (QStringList{QStringLiteral("当前为模型产品，不能铺贴。"), QStringLiteral("请先选中一个区域。")}));
    EXPECT_TRUE(scene.undoStack.empty());

    // A plain region, a shadow region and a part that is not the current region: the plain region only.
    select({0, 1, 3});
    window->BitBtnApplyClick();
    EXPECT_EQ(targets(), std::vector<RegionPtr>{wall});
    EXPECT_EQ(window->LabelHelp->text(), QStringLiteral("铺贴完成，如果满意，可以点击保存效果图"));

    // The current part is laid (its step records its composite), a single
    // model too; the composite itself never.
    scene.CurrentRegion = part;
    select({2, 3, 4});
    window->BitBtnApplyClick();
    EXPECT_EQ(targets(), (std::vector<RegionPtr>{wall, parent, single}));
    // The second step targets the composite rather than the part, and what it saved has the
    // composite's texture size.
    EXPECT_EQ(scene.undoStack[1]->saved->texture.size(), parent->texture.size());
    // Still the two earlier messages: the later laying raises no new prompt.
    EXPECT_EQ(prompts.Texts().size(), 2);

    // Without a photo nothing is laid and nothing said.
    scene.background = QImage();
    select({0});
    window->BitBtnApplyClick();
    EXPECT_EQ(scene.undoStack.size(), 3u);
    EXPECT_EQ(prompts.Texts().size(), 2);
}

// The pattern file's image kind and tolerance from its header.
std::pair<int, int32_t> PatternHeader(const QString &path)
{
    const QByteArray bytes = ReadAll(path);
    // Fewer than 20 bytes cannot hold both fields, so the pair is (-1, -1).
    if (bytes.size() < 20) return {-1, -1};
    int32_t tolerance = 0;
    // The tolerance is the four bytes starting at offset 16, copied in host byte order, and the
    // kind is the unsigned byte at offset 12.
    memcpy(&tolerance, bytes.constData() + 16, 4);
    return {static_cast<uint8_t>(bytes[12]), tolerance};
}

TEST_F(ProductWindowTest, ToolsMenuWritesPatternFilesAndOpensTheManager)
{
    // a.jpg is one solid colour, which survives JPEG compression, so only its size and header are
    // checked.
    QImage a(30, 20, QImage::Format_RGB32);
    a.fill(QColor(30, 60, 90));
    ASSERT_TRUE(SaveJpeg(a, Path("a.jpg")));
    // b.bmp varies by column and row, so the pixel-by-pixel comparison below would catch swapped
    // axes or a flipped image.
    QImage b(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) b.setPixel(x, y, qRgb(x * 30, y * 40, 77));
    ASSERT_TRUE(b.save(Path("b.bmp"), "BMP"));
    // Of the three chosen files the missing one is skipped, so the report counts 2 and no
    // missing.h2d is written.
    prompts.fileLists.push_back({Path("a.jpg"), Path("b.bmp"), Path("missing.jpg")});
    window->NMToh2dClick();
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("生成2个h2d文件.")});
    // The JPEG source gives image kind 1 and the bitmap gives 0; both take tolerance 50.
    EXPECT_EQ(PatternHeader(Path("a.h2d")), std::make_pair(1, 50));
    EXPECT_EQ(PatternHeader(Path("b.h2d")), std::make_pair(0, 50));
    int32_t tolerance = 0;
    const std::optional<QImage> readA = ReadPatternFile(Path("a.h2d"), tolerance);
    ASSERT_TRUE(readA);
    EXPECT_EQ(readA->size(), QSize(30, 20));
    EXPECT_EQ(tolerance, 50);
    const std::optional<QImage> readB = ReadPatternFile(Path("b.h2d"), tolerance);
    ASSERT_TRUE(readB);
    ASSERT_EQ(readB->size(), QSize(7, 5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(readB->pixel(x, y) & 0xFFFFFF, b.pixel(x, y) & 0xFFFFFF) << x << "," << y;
    EXPECT_FALSE(QFileInfo::exists(Path("missing.h2d")));

    // A cancelled dialog writes and says nothing.
    prompts.records.clear();
    // With no file list queued the open dialog counts as cancelled.
    window->NMToh2dClick();
    EXPECT_TRUE(prompts.Texts().isEmpty());

    // "添加产品": the manager in mode 0.
    int modeShown = -1;
    prompts.modals.push_back([&](QDialog &dialog) {
        modeShown = static_cast<TFormSelParts &>(dialog).SelMode;
        // The handler reads the picker's mode while it is shown, then closes it with 2.
        return 2;
    });
    window->N40->trigger();
    EXPECT_EQ(modeShown, 0);

    // The curtain designer starts bare from the program folder; a missing one is passed over.
    RecordingLauncher launcher;
    window->ToolButtonCurtainClick();
    EXPECT_TRUE(launcher.starts.empty());
    Touch("curtain");
    // The file is made readable and executable for its owner, so the second click finds a program
    // to start.
    QFile(Path("curtain")).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    window->ToolButtonCurtainClick();
    ASSERT_EQ(launcher.starts.size(), 1u);
    EXPECT_EQ(launcher.starts[0].path, Path("curtain"));
    EXPECT_TRUE(launcher.starts[0].arguments.isEmpty());
    EXPECT_EQ(launcher.starts[0].workingFolder, dir.path());
    EXPECT_TRUE(prompts.Texts().isEmpty());

    // "样板房打包": the package builder.
    TFormUpate builder;
    // The builder is reachable through the global only for the duration of the trigger.
    FormUpate = &builder;
    prompts.modals.push_back([](QDialog &) { return 2; });
    window->N41->trigger();
    FormUpate = nullptr;
    ASSERT_FALSE(prompts.records.empty());
    EXPECT_EQ(prompts.records.back().kind, "modal");
    // The last record is a modal whose text is the builder's object name, which shows that the
    // builder itself was shown.
    EXPECT_EQ(prompts.records.back().text, builder.objectName());
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

TEST_F(ProductWindowTest, CatalogueTabsFillTheirTreeOnceAndListByCaption)
{
    AddPart(1, "T1", QStringLiteral("张"), "600*600", 10, 1);
    AddPart(2, "T2", QStringLiteral("阿"), "600*600", 10, 1);
    AddPart(3, "T3", QStringLiteral("白"), "600*600", 10, 1);
    // The EditShowMat box is visible until the material tab is first visited, and the visit hides
    // it.
    EXPECT_FALSE(window->EditShowMat->isHidden());
    window->PageControlRight->setCurrentWidget(window->TabSheetMat);
    EXPECT_TRUE(window->MatTreeFilled);
    EXPECT_TRUE(window->EditShowMat->isHidden());
    ASSERT_EQ(window->TreeViewParts->topLevelItemCount(), 1);
    EXPECT_EQ(window->TreeViewParts->currentItem()->text(0), QStringLiteral("瓷砖"));
    // In pinyin order, each item with its own product.
    EXPECT_EQ(Captions(window->ListViewParts), (QStringList{"阿", "白", "张"}));
    // Item 0 ("阿") is part 2 and item 2 ("张") is part 1, so each item keeps its own product id
    // whatever the sort order.
    EXPECT_EQ(ItemPartsId(window->ListViewParts->item(0)), "2");
    EXPECT_EQ(ItemPartsId(window->ListViewParts->item(2)), "1");
    // The icons take the 120×90 size of the product photos.
    EXPECT_EQ(window->ListViewParts->iconSize(), QSize(120, 90));
    EXPECT_FALSE(window->ListViewParts->item(0)->icon().isNull());

    // A second visit reads nothing: a category added meanwhile is not shown.
    Run("insert into TablePartsMasterType (PMTypeID, PMTypeName, PMTypeMemo) values (5, '墙面', '5')");
    Run("insert into TablePartsSubType (PSTypeID, PSTypeName, PSTypeMemo, PMTypeID, ParentID, PartsSubType) "
        "values (50, '墙纸', '', 5, -1, 2)");
    window->PageControlRight->setCurrentWidget(window->TabSheetPoly);
    window->PageControlRight->setCurrentWidget(window->TabSheetMat);
    EXPECT_EQ(window->TreeViewParts->topLevelItemCount(), 1);
    EXPECT_EQ(Captions(window->ListViewParts).size(), 3);

    // Emptying a tree chooses no node: the list stays as it is.
    window->TreeViewParts->clear();
    EXPECT_EQ(Captions(window->ListViewParts).size(), 3);

    // The model tab lists a master type's models up to the limit, none past it.
    window->PageControlRight->setCurrentWidget(window->TabSheetModel);
    EXPECT_TRUE(window->ModelTreeFilled);
    ASSERT_EQ(window->TreeViewModel->topLevelItemCount(), 1);
    // kMasterListLimit parts, alternating between sub-types 20 and 21, both under master type 2,
    // which fill the list exactly to the limit.
    for (int i = 0; i < kMasterListLimit; ++i)
        AddPart(100 + i, QStringLiteral("M%1").arg(i), QStringLiteral("模型%1").arg(i), "600*600", i % 2 ? 20 : 21, 1,
                NoFiles);
    window->TreeViewModel->setCurrentItem(FindItem(window->TreeViewModel, QStringLiteral("家具")));
    EXPECT_EQ(window->ListViewModel->count(), kMasterListLimit);
    // One part more puts the master type past the limit. TreeViewModelChange reads it again, and
    // the list becomes empty rather than cut short.
    AddPart(999, "M999", "模型999", "600*600", 20, 1, NoFiles);
    window->TreeViewModelChange();
    EXPECT_EQ(window->ListViewModel->count(), 0);
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join("|").toStdString();
}

// A product database held by another program after a good start: the
// catalogue dialog and the catalogue tabs tell it in the program's words and
// read again once it is free.
TEST_F(ProductWindowTest, AHeldDatabaseIsToldInTheProgramsWordsAndThePickGoesThroughOnceItIsFree)
{
    AddPart(1, "T1", QStringLiteral("米黄"), "800*400", 10, 1);
    AddPart(2, "W1", QStringLiteral("橡木"), "800*400", 11, 1);
    AddPart(3, "W2", QStringLiteral("枫木"), "800*400", 11, 1);
    // The start is done and the web timer stopped before the database is held, so only the pick
    // meets the held database.
    StartWindow();
    // "选择材料" stands on the material tab.
    auto *tabs = window->PageControlRight->findChild<QTabBar *>();
    ASSERT_NE(tabs, nullptr);
    // The tab is clicked on the tab bar itself, as a person would, rather than set through the
    // page control.
    ClickLeftAt(tabs, tabs->tabRect(window->PageControlRight->indexOf(window->TabSheetMat)).center());
    for (const auto &c : HeldCatalogueCases()) {
        SCOPED_TRACE(c.name);
        // A new picker for each case so that nothing carries over between cases. The global is
        // cleared first because assigning the new picker destroys the old one.
        FormSelParts = nullptr;
        selParts = std::make_unique<TFormSelParts>();
        FormSelParts = selParts.get();
        // Cleared so that the check after each case sees only that case's pick.
        window->productInfo.clear();
        HeldCatalogueRoad road(*selParts, prompts, Path("db/product.cdb"), QStringLiteral("木地板"),
                               QStringLiteral("橡木"));
        // The road runs the case with this action, which clicks the product button to open the
        // picker.
        road.Run(c, [this] {
            ASSERT_TRUE(window->BitBtnParts->isVisible());
            ClickLeftAt(window->BitBtnParts, window->BitBtnParts->rect().center());
        });
        // Every case ends with the same oak pick, W1 of material type 1, so the reflection in the
        // text is 30.
        EXPECT_EQ(window->productInfo,
                  QStringLiteral("PartsName=橡木&PartsNumber=W1&SalesName=甲商家&PartsSpecs=800*400&FanSheXiShu=30"));
    }
}

TEST_F(ProductWindowTest, AHeldDatabaseLeavesTheCatalogueTabsToBeReadAgain)
{
    AddPart(1, "T1", QStringLiteral("米黄"), "800*400", 10, 1);
    AddPart(2, "W1", QStringLiteral("橡木"), "800*400", 11, 1);
    AddPart(3, "W2", QStringLiteral("枫木"), "800*400", 11, 1);
    StartWindow();
    auto *tabs = window->PageControlRight->findChild<QTabBar *>();
    ASSERT_NE(tabs, nullptr);
    // Chooses a tab by clicking its rectangle on the tab bar.
    const auto visit = [&](QWidget *tab) {
        const int index = window->PageControlRight->indexOf(tab);
        ClickLeftAt(tabs, tabs->tabRect(index).center());
    };
    // Clicks the centre of the category's node; if no node has that caption, nothing is clicked.
    const auto chooseCategory = [&](const QString &caption) {
        QTreeWidgetItem *node = FindItem(window->TreeViewParts, caption);
        if (node) ClickLeftAt(window->TreeViewParts->viewport(), window->TreeViewParts->visualItemRect(node).center());
    };
    // What the person is told while another program holds the database, and the error output.
    const auto whileHeld = [&](const std::function<void()> &act) {
        // While act runs, the database is held by another program; the hold ends when the inner
        // scope closes. Standard error is captured for the whole time, and the checks require
        // exactly the held message and a "database is locked" line in it.
        prompts.records.clear();
        ::testing::internal::CaptureStderr();
        {
            HeldByAnotherProgram held(Path("db/product.cdb"));
            EXPECT_TRUE(held.held());
            act();
        }
        const QString errors = QString::fromStdString(::testing::internal::GetCapturedStderr());
        EXPECT_EQ(prompts.Texts(), QStringList{kDatabaseHeldMessage}) << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("database is locked"))) << errors.toStdString();
        prompts.records.clear();
    };

    // The tab's first visit: no tree; the next visit reads it.
    whileHeld([&] { visit(window->TabSheetMat); });
    // The failed first visit leaves no tree. Leaving the tab and coming back reads it, and the
    // list shows the single product of the current category.
    EXPECT_EQ(window->TreeViewParts->topLevelItemCount(), 0);
    visit(window->TabSheetPoly);
    visit(window->TabSheetMat);
    EXPECT_EQ(Captions(window->ListViewParts), QStringList{QStringLiteral("米黄")});

    // A category chosen while held lists nothing, not the category before;
    // choosing it again lists it.
    whileHeld([&] { chooseCategory(QStringLiteral("木地板")); });
    EXPECT_EQ(window->ListViewParts->count(), 0);
    chooseCategory(QStringLiteral("木地板"));
    // The two floor products, listed in pinyin order.
    EXPECT_EQ(Captions(window->ListViewParts), (QStringList{QStringLiteral("枫木"), QStringLiteral("橡木")}));
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join("|").toStdString();
}

}  // namespace
}  // namespace tav::testing

// Products dropped on the photo through the window's drop handler, with the
// program's own editing, rendering and catalogue code: materials from the
// product picture and the catalogue list, models standing in a wall's plane,
// replacing a model or lamp, or centred, decorative lines, and the
// decoration library of the curtain build.
#include "forge_window_fixture.h"
#include "scene/document_fixture.h"

#include "catalog/data_module.h"
#include "catalog/product_schema.h"
#include "forge/form_main.h"
#include "render/picture_image.h"
#include "placement/product_choice.h"
#include "platform/bitmap.h"
#include "platform/program_launch.h"
#include "platform/prompts.h"
#include "render/form_image_size.h"
#include "render/form_input.h"
#include "render/material_laying.h"
#include "render/model_insertion.h"
#include "scene/geometry.h"
#include "scene/model_file.h"
#include "scene/pattern_file.h"
#include "scene/region_ops.h"
#include "support/mouse_on_controls.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QTabWidget>

namespace tav::testing {
namespace {

QByteArray ModelBytes(const std::vector<RegionPtr> &regions)
{
    std::vector<TavPolygon> records;
    for (const RegionPtr &r : regions) records.push_back(NormalizeModelCopy(*r));
    return WriteModelBytes(records, nullptr);
}

// A model region of a w x h picture at (x, y) with its real size.
RegionPtr ModelPart(const QString &name, QRect box, int realWidth, int realHeight, QColor colour)
{
    RegionPtr r = Box(name, kModelRegion, box);
    r->texture.fill(colour);
    r->lightMap = r->texture;
    r->realWidth = realWidth;
    r->realHeight = realHeight;
    return r;
}

QStringList Captions(const QListWidget *list)
{
    QStringList captions;
    for (int i = 0; i < list->count(); ++i) captions << list->item(i)->text();
    return captions;
}

// Distance of the point from the line through a and b.
double FromLine(QPoint p, QPoint a, QPoint b)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    return std::abs(dx * (p.y() - a.y()) - dy * (p.x() - a.x())) / std::hypot(dx, dy);
}

class DropWindowTest : public ForgeFolderTest {
protected:
    void SetUp() override
    {
        ForgeFolderTest::SetUp();
        module = NewCatalogue();
        Run("insert into TablePartsSubType (PSTypeID, PSTypeName, PSTypeMemo, PMTypeID, ParentID, PartsSubType) "
            "values (10, '瓷砖', '', 1, -1, 2), (20, '木门', '门', 2, -1, 1), (21, '沙发', '', 2, -1, 1), "
            "(22, '腰线', '装饰线', 2, -1, 1)");
        TFormMain::Options options;
        options.advertBrowser = false;
        window = std::make_unique<TFormMain>(options);
        window->show();
        const QImage photo = Picture(600, 700, QColor(200, 180, 150));
        window->scene().background = photo;
        window->Image2->SetPicture(photo);
        window->DocumentReplaced();
        prompts.records.clear();
    }
    void TearDown() override
    {
        window.reset();
        module.reset();
        qunsetenv("TAV_REGISTRY");
        ForgeFolderTest::TearDown();
    }
    void Run(const char *statement) { module->RunSqlCommand(QString::fromUtf8(statement)); }
    void AddPart(int id, const QString &number, const QString &name, const QString &specs, int subType)
    {
        module->RunSqlCommand(QStringLiteral("insert into TableParts (PartsID, PartsNumber, PartsName, PartsSpecs, "
                                             "PSTypeID, SalesID) values (?, ?, ?, ?, ?, 1)"),
                              {id, number, name, specs, subType});
    }
    // A plain region over the points (its outline and quad), a dark green texture.
    RegionPtr Wall(const QString &name, std::array<QPoint, 4> quad, int realWidth, int realHeight)
    {
        RegionPtr r = NewRegion();
        r->name = name;
        r->SetSingleContour({quad[0], quad[1], quad[2], quad[3]});
        r->quad = quad;
        r->realWidth = realWidth;
        r->realHeight = realHeight;
        const QPoint size = RegionPixelSize(*r);
        r->texture = QImage(size.x(), size.y(), QImage::Format_RGB32);
        r->texture.fill(Qt::darkGreen);
        window->scene().AppendRegion(r);
        return r;
    }
    RegionPtr BoxWall(QRect box, int realWidth, int realHeight)
    {
        return Wall(QStringLiteral("墙面"), {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()},
                    realWidth, realHeight);
    }
    void SaveModel(const QString &relative, const std::vector<RegionPtr> &regions)
    {
        QDir().mkpath(QFileInfo(Path(relative)).absolutePath());
        WriteAll(Path(relative), ModelBytes(regions));
    }
    // The product picture as the current product of that kind and text.
    void CurrentProduct(int kind, const QString &info, const QString &width = "600", const QString &height = "600")
    {
        window->ImageParts->SetPicture(Picture(40, 30, QColor(30, 60, 220)));
        window->productKind = kind;
        window->productInfo = info;
        window->EditPartsWidth->setText(width);
        window->EditPartsHeight->setText(height);
    }
    QListWidgetItem *ListItem(QListWidget *list, const QString &partsId)
    {
        list->clear();
        auto *item = new QListWidgetItem(QStringLiteral("产品"), list);
        item->setData(Qt::UserRole, partsId);
        item->setSelected(true);
        return item;
    }
    void Drop(QObject *source, QPoint view) { window->Image1DragDrop(source, view.x(), view.y()); }
    Scene &scene() { return window->scene(); }
    std::vector<int> Selected()
    {
        std::vector<int> rows;
        for (int i = 0; i < window->ListBoxPoly->count(); ++i)
            if (window->ListBoxPoly->item(i)->isSelected()) rows.push_back(i);
        return rows;
    }
    QStringList ListTexts()
    {
        QStringList texts;
        for (int i = 0; i < window->ListBoxPoly->count(); ++i) texts << window->ListBoxPoly->item(i)->text();
        return texts;
    }
    // Answers the next size dialog with the two values, or cancels it.
    void AnswerSize(const QString &width, const QString &height, bool ok = true, QStringList *shown = nullptr)
    {
        prompts.modals.push_back([=](QDialog &dialog) {
            auto &size = static_cast<TFormImageSize &>(dialog);
            if (shown)
                *shown << size.windowTitle() << size.EditWidth->text() << size.EditHeight->text()
                       << size.LabelUnit1->text() << QString::number(size.CheckBoxSame->isChecked());
            if (!ok) return 2;
            size.EditWidth->setText(width);
            size.EditHeight->setText(height);
            size.ButtonOkClick();
            return size.result();
        });
    }

    ScriptedPrompts prompts;
    std::unique_ptr<TDataModule_Manager> module;
    std::unique_ptr<TFormMain> window;
};

TEST_F(DropWindowTest, MaterialFromThePictureTakesOneStepFromTheListTwo)
{
    const RegionPtr wall = BoxWall(QRect(10, 10, 200, 150), 2000, 1500);
    window->RenderAllRegions();
    const QImage before = wall->texture;

    // Nothing under the point, or no picture: nothing happens.
    CurrentProduct(kProductMaterial, QString());
    Drop(window->ImageParts, QPoint(400, 400));
    window->ImageParts->SetPicture(QImage());
    Drop(window->ImageParts, QPoint(50, 50));
    EXPECT_TRUE(scene().undoStack.empty());

    CurrentProduct(kProductMaterial, QString());
    Drop(window->ImageParts, QPoint(50, 50));
    EXPECT_NE(wall->texture, before);
    EXPECT_EQ(scene().undoStack.size(), 1u);
    window->UndoLastStep();
    EXPECT_EQ(wall->texture, before);

    // The same from the catalogue list: the panel takes the product and its
    // pattern file's tolerance, and two steps take the drop back.
    AddPart(5, "T1", QStringLiteral("米黄"), "800*400", 10);
    QDir().mkpath(Path("product/maps"));
    ASSERT_TRUE(SaveJpeg(Picture(40, 30, QColor(30, 60, 220)), Path("product/maps/T1.jpg")));
    ASSERT_TRUE(WritePatternFile(Path("product/maps/T1.h2d"), Path("product/maps/T1.jpg"), 33));
    window->CheckBoxFit->setChecked(true);
    ListItem(window->ListViewParts, "5");
    Drop(window->ListViewParts, QPoint(400, 400));  // nothing under the point: the panel stays
    EXPECT_TRUE(window->CheckBoxFit->isChecked());
    Drop(window->ListViewParts, QPoint(50, 50));
    EXPECT_EQ(window->productInfo, QStringLiteral("PartsName=米黄&PartsNumber=T1&PartsSpecs=800*400"));
    EXPECT_EQ(window->EditPartsWidth->text(), "800");
    EXPECT_EQ(window->EditPartsHeight->text(), "400");
    EXPECT_FALSE(window->CheckBoxFit->isChecked());
    EXPECT_EQ(window->productTolerance, 33);
    EXPECT_EQ(window->productKind, kProductMaterial);
    ASSERT_EQ(scene().undoStack.size(), 2u);
    EXPECT_NE(wall->texture, before);
    window->UndoLastStep();
    window->UndoLastStep();
    EXPECT_EQ(wall->texture, before);

    // A pattern file that gives no picture: the panel takes the product with
    // its picture empty, nothing is laid and nothing recorded.
    WriteAll(Path("product/maps/T1.h2d"), "not a pattern file");
    Drop(window->ListViewParts, QPoint(50, 50));
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("文件不合法。")});
    EXPECT_TRUE(window->ImageParts->Picture().isNull());
    EXPECT_TRUE(scene().undoStack.empty());
    EXPECT_EQ(wall->texture, before);

    // Without a pattern file or picture, or with a number that names no
    // file, nothing changes at all.
    AddPart(6, "T2", QStringLiteral("无图"), "100*100", 10);
    AddPart(7, "../T1", QStringLiteral("越界"), "100*100", 10);
    for (const char *id : {"6", "7", "99"}) {
        window->productInfo = QStringLiteral("before");
        ListItem(window->ListViewParts, id);
        Drop(window->ListViewParts, QPoint(50, 50));
        EXPECT_EQ(window->productInfo, QStringLiteral("before")) << id;
    }
    EXPECT_TRUE(scene().undoStack.empty());
    EXPECT_EQ(prompts.Texts().size(), 1);
}

TEST_F(DropWindowTest, MaterialOnACompositeChangesOnlyThePartUnderThePoint)
{
    SaveModel("m/pair.c2d", {ModelPart("a", QRect(0, 0, 60, 40), 600, 400, Qt::red),
                             ModelPart("b", QRect(80, 0, 60, 40), 600, 400, Qt::yellow)});
    ASSERT_EQ(InsertModelFile(scene(), Path("m/pair.c2d")), 3);
    window->RenderAllRegions();
    const RegionPtr a = scene().RegionAt(1), b = scene().RegionAt(2);
    const QImage aBefore = a->texture, bBefore = b->texture;

    CurrentProduct(kProductMaterial, QString());
    Drop(window->ImageParts, QPoint(100, 20));
    EXPECT_EQ(a->texture, aBefore);
    EXPECT_NE(b->texture, bBefore);
    ASSERT_EQ(scene().undoStack.size(), 1u);
    window->UndoLastStep();
    EXPECT_EQ(a->texture, aBefore);
    EXPECT_EQ(b->texture, bBefore);
    // Between the parts nothing is hit.
    Drop(window->ImageParts, QPoint(70, 20));
    EXPECT_TRUE(scene().undoStack.empty());
}

TEST_F(DropWindowTest, DoorStandsOnTheWallsBottomEdgeRightAfterTheWall)
{
    const RegionPtr wall = Wall(QStringLiteral("墙面"), {QPoint(100, 50), QPoint(500, 100), QPoint(500, 300), QPoint(100, 350)},
                                4000, 3000);
    const RegionPtr floor = BoxWall(QRect(0, 400, 600, 200), 6000, 2000);
    window->RenderAllRegions();
    SaveModel("product/c2d/D1.c2d", {ModelPart("door", QRect(0, 0, 40, 100), 900, 2100, Qt::darkRed)});
    const QString info = QStringLiteral("PartsName=木门&PartsNumber=D1&PSTypeMemo=门");
    CurrentProduct(kProductModel, info, "800", "2000");
    Drop(window->ImageParts, QPoint(150, 120));

    ASSERT_EQ(scene().RegionCount(), 3);
    const RegionPtr door = scene().RegionAt(1);
    EXPECT_EQ(ListTexts(), (QStringList{QStringLiteral("墙面"), QStringLiteral("木门"), QStringLiteral("墙面")}));
    EXPECT_EQ(door->name, QStringLiteral("木门"));
    EXPECT_EQ(door->partsInfo, info);
    EXPECT_EQ(door->realWidth, 800);
    EXPECT_EQ(door->realHeight, 2000);
    EXPECT_LE((door->quad[0] - QPoint(150, 120)).manhattanLength(), 2);
    EXPECT_LE(FromLine(door->quad[3], wall->quad[2], wall->quad[3]), 1.0);
    EXPECT_LE(FromLine(door->quad[2], wall->quad[2], wall->quad[3]), 1.0);
    EXPECT_GT(door->quad[3].y(), 300);  // stood down onto the edge, below where its height put it
    EXPECT_EQ(scene().CurrentRegion.lock(), door);
    EXPECT_EQ(Selected(), std::vector<int>{1});
    EXPECT_TRUE(scene().undoStack.empty());

    // A two-region model moves only its parent after the wall; its parts stay at the end.
    SaveModel("product/c2d/S2.c2d", {ModelPart("a", QRect(0, 0, 30, 20), 600, 400, Qt::red),
                                     ModelPart("b", QRect(40, 0, 30, 20), 600, 400, Qt::blue)});
    CurrentProduct(kProductModel, QStringLiteral("PartsName=组合&PartsNumber=S2&PSTypeMemo=柜"), "700", "300");
    Drop(window->ImageParts, QPoint(400, 200));
    ASSERT_EQ(scene().RegionCount(), 6);
    EXPECT_EQ(scene().RegionAt(1)->name, QStringLiteral("组合"));
    EXPECT_EQ(scene().RegionAt(4)->Parent(), scene().RegionAt(1));
    EXPECT_EQ(scene().RegionAt(5)->Parent(), scene().RegionAt(1));
    EXPECT_EQ(ListTexts().mid(4), (QStringList{"[S2]a", "[S2]b"}));

    // An empty memo, or a wall without real size, lets no model stand in the
    // plane: it is centred on the point, at the end of the list, with no message.
    CurrentProduct(kProductModel, QStringLiteral("PartsNumber=D1"));
    Drop(window->ImageParts, QPoint(300, 260));
    EXPECT_EQ(scene().FindRegionIndex(scene().CurrentRegion), 6);
    wall->realWidth = 0;
    CurrentProduct(kProductModel, info);
    Drop(window->ImageParts, QPoint(250, 280));
    const RegionPtr centred = scene().RegionAt(7);
    EXPECT_EQ(centred->offsetX, 250 - 20);
    EXPECT_EQ(centred->realWidth, 900);
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join("|").toStdString();
    EXPECT_FALSE(floor->HasParent());
}

TEST_F(DropWindowTest, ModelUnderThePointIsReplacedOnYesAndKeptOnNo)
{
    SaveModel("product/c2d/OLD.c2d", {ModelPart("a", QRect(0, 0, 50, 30), 600, 400, Qt::red),
                                      ModelPart("b", QRect(60, 0, 50, 30), 600, 400, Qt::blue)});
    SaveModel("product/c2d/NEW.c2d", {ModelPart("new", QRect(0, 0, 41, 21), 500, 300, Qt::green)});
    const RegionPtr wall = BoxWall(QRect(300, 300, 200, 200), 2000, 2000);
    ASSERT_EQ(InsertModelFile(scene(), Path("product/c2d/OLD.c2d")), 3);
    const RegionPtr old = scene().RegionAt(1), oldPart = scene().RegionAt(3);
    old->quad = {QPoint(10, 10), QPoint(130, 10), QPoint(130, 60), QPoint(12, 60)};
    old->offsetX = 7;
    old->offsetY = 9;
    old->scaleX = 150;
    old->scaleY = 80;
    window->RenderAllRegions();
    // Steps that act on the old model and its part, and one on the wall.
    CurrentProduct(kProductMaterial, QString());
    Drop(window->ImageParts, QPoint(350, 350));
    Drop(window->ImageParts, QPoint(80, 35));
    ASSERT_EQ(scene().undoStack.size(), 2u);
    scene().undoStack.push_back(TextureUndoStep(old));
    const auto oldId = old.get();

    // No: the new model is centred on the unrounded drop point and both stay.
    window->zoom = 2.0f;
    CurrentProduct(kProductModel, QStringLiteral("PartsName=新&PartsNumber=NEW&PSTypeMemo=柜"));
    prompts.answers = {Answer::No};
    Drop(window->ImageParts, QPoint(161, 71));
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].text, QStringLiteral("是要替换模型吗 ?"));
    EXPECT_EQ(prompts.records[0].caption, QStringLiteral("操作提示："));
    ASSERT_EQ(scene().RegionCount(), 5);
    const RegionPtr kept = scene().RegionAt(4);
    EXPECT_EQ(kept->offsetX, 60);  // trunc(80.5 - (41 / 2 + 0))
    EXPECT_EQ(kept->offsetY, 25);  // trunc(35.5 - (21 / 2 + 0))
    EXPECT_EQ(ListTexts().last(), QStringLiteral("新"));

    // Yes: quad, offsets and scales taken over, the old model and its parts
    // destroyed with the steps acting on them.
    prompts.answers = {Answer::Yes};
    Drop(window->ImageParts, QPoint(240, 100));
    ASSERT_EQ(scene().RegionCount(), 3);
    const RegionPtr taken = scene().RegionAt(1);
    EXPECT_EQ(taken->name, QStringLiteral("新"));
    EXPECT_EQ(taken->quad, (std::array<QPoint, 4>{QPoint(10, 10), QPoint(130, 10), QPoint(130, 60), QPoint(12, 60)}));
    EXPECT_EQ(taken->offsetX, 7);
    EXPECT_EQ(taken->offsetY, 9);
    EXPECT_EQ(taken->scaleX, 150);
    EXPECT_EQ(taken->scaleY, 80);
    EXPECT_EQ(scene().RegionAt(0), wall);
    EXPECT_EQ(scene().RegionAt(2), kept);
    EXPECT_FALSE(scene().Contains(oldId));
    EXPECT_EQ(oldPart.use_count(), 1);  // only this test holds it
    EXPECT_EQ(ListTexts(), (QStringList{QStringLiteral("墙面"), QStringLiteral("新"), QStringLiteral("新")}));
    EXPECT_EQ(Selected(), std::vector<int>{1});
    ASSERT_EQ(scene().undoStack.size(), 1u);
    while (!scene().undoStack.empty()) window->UndoLastStep();
    EXPECT_EQ(scene().RegionCount(), 3);
}

TEST_F(DropWindowTest, LampsHangStandAndReplaceAndPictureModelsAreSizedByTheWidth)
{
    // A picture model whose outline is 200 pixels across.
    auto lampFile = [this](const QString &number) {
        RegionPtr lamp = Region(QStringLiteral("灯"), kPictureModel);
        lamp->SetSingleContour({QPoint(0, 0), QPoint(199, 0), QPoint(199, 99), QPoint(0, 99)});
        lamp->texture = Picture(200, 100, QColor(250, 250, 0, 200), QImage::Format_ARGB32);
        SaveModel("product/c2d/" + number + ".c2d", {lamp});
    };
    lampFile("L1");
    lampFile("L2");

    CurrentProduct(kProductModel, QStringLiteral("PartsName=吊灯甲&PartsNumber=L1&PSTypeName=吊灯"), "1000");
    Drop(window->ImageParts, QPoint(300, 50));
    ASSERT_EQ(scene().RegionCount(), 1);
    const RegionPtr hanging = scene().RegionAt(0);
    EXPECT_EQ(hanging->kind, kPictureModel);
    EXPECT_EQ(hanging->scaleX, 100);  // 1000 mm at 5 mm a pixel over 200 pixels
    EXPECT_EQ(hanging->scaleY, 100);
    EXPECT_EQ(hanging->quad, (std::array<QPoint, 4>{QPoint(0, 0), QPoint(199, 0), QPoint(199, 99), QPoint(0, 99)}));
    EXPECT_EQ(hanging->offsetX, 200);
    EXPECT_EQ(hanging->offsetY, 50);
    EXPECT_EQ(hanging->meshFlag, 0);
    EXPECT_EQ(ListTexts(), QStringList{QStringLiteral("吊灯甲")});

    // A table lamp half as wide stands on the point.
    CurrentProduct(kProductModel, QStringLiteral("PartsNumber=L2&PSTypeName=台灯"), "500");
    Drop(window->ImageParts, QPoint(100, 600));
    const RegionPtr standing = scene().RegionAt(1);
    EXPECT_EQ(standing->scaleX, 50);
    EXPECT_EQ(standing->quad[2], QPoint(99, 49));
    EXPECT_EQ(standing->offsetY, 550);  // 600 - 0.5 * 100
    EXPECT_EQ(standing->meshFlag, 0);

    // A lamp dropped on a lamp replaces it on Yes, at its place.
    CurrentProduct(kProductModel, QStringLiteral("PartsNumber=L1&PSTypeName=吸顶灯"), "1000");
    prompts.answers = {Answer::Yes};
    Drop(window->ImageParts, QPoint(300, 80));
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].text, QStringLiteral("是否替换原灯具？"));
    ASSERT_EQ(scene().RegionCount(), 2);
    EXPECT_FALSE(scene().Contains(hanging.get()));
    EXPECT_EQ(scene().RegionAt(1)->offsetX, 200);
    EXPECT_EQ(scene().RegionAt(1)->offsetY, 50);
    EXPECT_EQ(scene().lamps.size(), 2u);

    // On a plain wall with an empty memo the factor is the wall's pixels per millimetre.
    BoxWall(QRect(0, 200, 400, 100), 3000, 500);  // 400 px over 3000 mm
    CurrentProduct(kProductModel, QStringLiteral("PartsNumber=L1"), "1000");
    Drop(window->ImageParts, QPoint(200, 250));
    EXPECT_EQ(scene().RegionAt(3)->scaleX, 66);
    EXPECT_EQ(scene().RegionAt(3)->meshFlag, 1);

    // The float factor 0.29 lies just under 0.29: times 100 it truncates to
    // 28 (a float product would round it up to 29), the picture's right
    // edge to 200 x 0.29 - 1 = 56.
    CurrentProduct(kProductModel, QStringLiteral("PartsNumber=L1"), "290");
    Drop(window->ImageParts, QPoint(500, 650));
    const RegionPtr narrow = scene().RegionAt(scene().RegionCount() - 1);
    EXPECT_EQ(narrow->scaleX, 28);
    EXPECT_EQ(narrow->scaleY, 28);
    EXPECT_EQ(narrow->quad[2], QPoint(56, 27));
}

TEST_F(DropWindowTest, CatalogueModelsAskTheObjectSize)
{
    AddPart(1, "C1", QStringLiteral("沙发"), "1500*900", 21);
    AddPart(2, "D2", QStringLiteral("门"), "900*2100", 20);
    AddPart(3, "..", QStringLiteral("坏"), "900*2100", 21);
    SaveModel("product/c2d/C1.c2d", {ModelPart("sofa", QRect(0, 0, 61, 31), 1800, 800, Qt::darkBlue)});
    SaveModel("product/c2d/D2.c2d", {ModelPart("door", QRect(0, 0, 30, 60), 900, 2100, Qt::darkRed)});
    const RegionPtr wall = BoxWall(QRect(100, 100, 301, 301), 3000, 3000);
    window->RenderAllRegions();

    // On nothing: the size is asked, the model keeps its own and is centred.
    QStringList shown;
    AnswerSize("2000", "1000", true, &shown);
    ListItem(window->ListViewModel, "1");
    Drop(window->ListViewModel, QPoint(50, 500));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("物体尺寸"), "1500", "900", QStringLiteral("毫米 "), "0"}));
    ASSERT_EQ(scene().RegionCount(), 2);
    EXPECT_EQ(scene().RegionAt(1)->realWidth, 1800);
    EXPECT_EQ(scene().RegionAt(1)->offsetX, 19);  // trunc(50 - 61 / 2)
    EXPECT_EQ(scene().RegionAt(1)->name, QStringLiteral("sofa"));

    // A door on the wall takes the typed size in its plane; a cancelled size inserts nothing.
    AnswerSize("", "", false);
    ListItem(window->ListViewModel, "2");
    Drop(window->ListViewModel, QPoint(150, 150));
    EXPECT_EQ(scene().RegionCount(), 2);
    AnswerSize("1000", "2000");
    Drop(window->ListViewModel, QPoint(150, 150));
    ASSERT_EQ(scene().RegionCount(), 3);
    const RegionPtr door = scene().RegionAt(1);
    EXPECT_EQ(door->realWidth, 1000);
    EXPECT_EQ(door->quad[0], QPoint(150, 150));
    EXPECT_EQ(door->quad[1], QPoint(249, 150));  // 301 px over 3000 mm: 100 px
    EXPECT_EQ(door->quad[3], QPoint(150, 400));  // stood on the wall's bottom edge
    // A number that names no file drops nothing.
    ListItem(window->ListViewModel, "3");
    Drop(window->ListViewModel, QPoint(150, 150));
    EXPECT_EQ(scene().RegionCount(), 3);
    EXPECT_TRUE(prompts.modals.empty());
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join("|").toStdString();
    EXPECT_TRUE(scene().undoStack.empty());
}

TEST_F(DropWindowTest, LinesPaintABandThatUndoTakesAway)
{
    const RegionPtr wall = BoxWall(QRect(10, 10, 300, 600), 1500, 3000);
    window->RenderAllRegions();
    const QImage before = wall->texture;
    RegionPtr line = ModelPart("line", QRect(0, 0, 40, 8), 400, 80, QColor(240, 0, 0));
    SaveModel("product/c2d/Y1.c2d", {line});
    CurrentProduct(kProductModel, QStringLiteral("PartsNumber=Y1&PSTypeMemo=装饰线"), "600", "100");

    // Off the wall nothing happens; on it a band 600 * 100 / 3000 pixels high.
    Drop(window->ImageParts, QPoint(400, 300));
    EXPECT_TRUE(scene().undoStack.empty());
    Drop(window->ImageParts, QPoint(100, 200));
    ASSERT_EQ(scene().undoStack.size(), 1u);
    EXPECT_EQ(scene().RegionCount(), 1);
    int reddish = 0;
    for (int y = 0; y < wall->texture.height(); ++y)
        if (qRed(wall->texture.pixel(150, y)) > 150) ++reddish;
    EXPECT_EQ(reddish, 20);
    window->UndoLastStep();
    EXPECT_EQ(wall->texture, before);

    // A line whose model file gives no picture lays nothing and records nothing.
    CurrentProduct(kProductModel, QStringLiteral("PartsNumber=NONE&PSTypeMemo=装饰线"), "600", "100");
    Drop(window->ImageParts, QPoint(100, 200));
    EXPECT_TRUE(scene().undoStack.empty());

    // From the catalogue list the height is asked, proposed from the product's size.
    AddPart(8, "Y1", QStringLiteral("腰线"), "3000*120", 22);
    ListItem(window->ListViewModel, "8");
    QString caption, proposal;
    prompts.modals.push_back([&](QDialog &dialog) {
        caption = dialog.windowTitle();
        proposal = static_cast<TFormInput &>(dialog).EditInput->text();
        return 2;
    });
    Drop(window->ListViewModel, QPoint(100, 200));
    EXPECT_EQ(caption, QStringLiteral("装饰线高度"));
    EXPECT_EQ(proposal, "120");
    EXPECT_TRUE(scene().undoStack.empty());
    prompts.modals.push_back([](QDialog &dialog) {
        static_cast<TFormInput &>(dialog).EditInput->setText("50");
        return 1;
    });
    Drop(window->ListViewModel, QPoint(100, 200));
    EXPECT_EQ(scene().undoStack.size(), 1u);
    EXPECT_EQ(scene().RegionCount(), 1);
}

class LibraryWindowTest : public DropWindowTest {
protected:
    void SetUp() override
    {
        DropWindowTest::SetUp();
        // The curtain build shows the tab.
        window->PageControlRight->setTabVisible(window->PageControlRight->indexOf(window->TabSheetCurtain), true);
    }
    // A library model aged by `age` seconds, with a picture beside it of that size.
    void Item(const QString &relative, int age, QSize jpeg = QSize(), QColor colour = Qt::darkCyan)
    {
        SaveModel(relative, {ModelPart("x", QRect(0, 0, 40, 30), 400, 80, colour)});
        if (jpeg.isValid()) {
            QImage picture(jpeg, QImage::Format_RGB32);
            picture.fill(colour);
            ASSERT_TRUE(SaveJpeg(picture, Path(relative).chopped(4) + ".jpg"));
        }
        QFile file(Path(relative));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime));
    }
    QListWidgetItem *Pick(const QString &caption)
    {
        const auto found = window->ListViewCurtain->findItems(caption, Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1);
        window->ListViewCurtain->clearSelection();
        if (!found.isEmpty()) found.first()->setSelected(true);
        return found.value(0);
    }
};

TEST_F(LibraryWindowTest, ListsNewestFirstAndMakesAndDeletesItems)
{
    Item("product/curtain/a.c2d", 10);
    Item("product/curtain/b.c2d", 20, QSize(400, 100), QColor(200, 40, 40));
    WriteAll(Path("product/curtain/c.c2d"), "no model");
    Item("product/curtain/d.c2d", 40);
    QFile c(Path("product/curtain/c.c2d"));
    ASSERT_TRUE(c.open(QIODevice::ReadWrite));
    ASSERT_TRUE(c.setFileTime(QDateTime::currentDateTime().addSecs(-30), QFileDevice::FileModificationTime));
    c.close();

    window->PageControlRight->setCurrentWidget(window->TabSheetCurtain);
    QListWidget *list = window->ListViewCurtain;
    EXPECT_EQ(Captions(list), (QStringList{"a", "b", "d"}));
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("文件格式不正确")});
    // Each item keeps its own picture: b's is 400 x 100 fitted as 120 x 30 at (0, 30).
    const QImage b = list->item(1)->icon().pixmap(120, 90).toImage();
    EXPECT_EQ(b.pixelColor(60, 10), QColor(Qt::white));
    EXPECT_LE(std::abs(b.pixelColor(60, 45).red() - 200), 8);
    EXPECT_EQ(list->item(2)->data(Qt::UserRole).toString(), Path("product/curtain/d.c2d"));

    // Curtains are made and edited by the designer.
    Touch("curtain");
    QFile(Path("curtain")).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    RecordingLauncher launcher;
    window->MenuItemNewCurtClick();
    Pick("d");
    window->MenuItemEditCurtClick();
    ASSERT_EQ(launcher.starts.size(), 2u);
    EXPECT_TRUE(launcher.starts[0].arguments.isEmpty());
    EXPECT_EQ(launcher.starts[1].arguments, QStringList{Path("product/curtain/d.c2d")});
    EXPECT_EQ(launcher.starts[1].workingFolder, dir.path());

    // Doors: the third item is 门2 at the typed size; its name is never taken twice.
    Item("product/door/门0.c2d", 10, QSize(30, 60));
    Item("product/door/门1.c2d", 20);
    window->ComboBoxPartsType->setCurrentText(QStringLiteral("门"));
    EXPECT_EQ(window->MenuItemNewCurt->text(), QStringLiteral("新建门"));
    EXPECT_FALSE(window->MenuItemEditCurt->isVisible());
    EXPECT_EQ(Captions(list), (QStringList{QStringLiteral("门0"), QStringLiteral("门1")}));
    ASSERT_TRUE(SaveJpeg(Picture(50, 100, Qt::darkYellow), Path("door.jpg")));
    QStringList shown;
    prompts.files = {Path("door.jpg")};
    AnswerSize("1200", "2100", true, &shown);
    window->MenuItemNewCurtClick();
    EXPECT_EQ(shown.mid(0, 3), (QStringList{QStringLiteral("物体尺寸"), "300", "100"}));
    int32_t width = 0, height = 0;
    ASSERT_TRUE(GetModelExtent(Path("product/door/门2.c2d"), width, height));
    EXPECT_EQ(width, 1200);
    EXPECT_EQ(height, 2100);
    EXPECT_EQ(Captions(list).first(), QStringLiteral("门2"));

    window->MenuItemEditCurtClick();
    EXPECT_EQ(launcher.starts.size(), 2u);
    Pick(QStringLiteral("门0"));
    window->NDelCurtFileClick();
    EXPECT_FALSE(QFileInfo::exists(Path("product/door/门0.c2d")));
    EXPECT_FALSE(QFileInfo::exists(Path("product/door/门0.jpg")));
    EXPECT_EQ(Captions(list).size(), 2);
    prompts.files = {Path("door.jpg")};
    AnswerSize("1200", "2100");
    window->MenuItemNewCurtClick();
    EXPECT_TRUE(QFileInfo::exists(Path("product/door/门3.c2d")));
    EXPECT_EQ(Captions(list).size(), 3);

    // A picture that cannot be read writes nothing.
    WriteAll(Path("bad.jpg"), "not a picture");
    prompts.files = {Path("bad.jpg")};
    AnswerSize("1200", "2100");
    window->MenuItemNewCurt->trigger();
    EXPECT_EQ(Captions(list).size(), 3);
    EXPECT_EQ(prompts.records.back().kind, "error");

    // Back to curtains: the tab refills from the category's folder.
    window->ComboBoxPartsType->setCurrentText(QStringLiteral("窗帘"));
    EXPECT_TRUE(window->MenuItemEditCurt->isVisible());
    EXPECT_EQ(Captions(list), (QStringList{"a", "b", "d"}));
}

// The wheel over the category while the item list has the focus leaves the
// category and the items shown; with the focus on it, a notch chooses the
// next category and its items are listed at once.
TEST_F(LibraryWindowTest, TheWheelOverTheCategoryWithoutTheFocusLeavesIt)
{
    Item("product/curtain/帘.c2d", 10);
    Item("product/yaoxian/线.c2d", 10);
    ShowActive(*window);
    window->PageControlRight->setCurrentWidget(window->TabSheetCurtain);
    QComboBox *category = window->ComboBoxPartsType;
    QListWidget *list = window->ListViewCurtain;
    ASSERT_TRUE(category->isVisible());
    ASSERT_EQ(category->currentText(), QStringLiteral("窗帘"));
    ASSERT_EQ(Captions(list), QStringList{QStringLiteral("帘")});
    list->setFocus();
    TurnWheelAt(category, category->rect().center(), -1);
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(category->currentText(), QStringLiteral("窗帘"));
    EXPECT_EQ(Captions(list), QStringList{QStringLiteral("帘")});
    EXPECT_EQ(window->MenuItemNewCurt->text(), QStringLiteral("新建窗帘"));

    category->setFocus();
    TurnWheelAt(category, category->rect().center(), -1);
    EXPECT_EQ(category->currentText(), QStringLiteral("装饰线"));
    EXPECT_EQ(Captions(list), QStringList{QStringLiteral("线")});
}

TEST_F(LibraryWindowTest, LibraryItemsDropAsModelsAndLines)
{
    const RegionPtr wall = BoxWall(QRect(100, 100, 301, 301), 3000, 3000);
    window->RenderAllRegions();
    Item("product/curtain/帘.c2d", 10);
    Item(QStringLiteral("product/door/门0.c2d"), 10);
    Item(QStringLiteral("product/yaoxian/线.c2d"), 10);

    // A curtain on the wall asks nothing and keeps its own size.
    window->PageControlRight->setCurrentWidget(window->TabSheetCurtain);
    Pick(QStringLiteral("帘"));
    Drop(window->ListViewCurtain, QPoint(150, 150));
    ASSERT_EQ(scene().RegionCount(), 2);
    EXPECT_EQ(scene().RegionAt(1)->realWidth, 400);
    EXPECT_EQ(scene().RegionAt(1)->quad[1], QPoint(189, 150));  // 301 px over 3000 mm: 40 px

    // A door is asked its size, proposed from its model file.
    window->ComboBoxPartsType->setCurrentText(QStringLiteral("门"));
    Pick(QStringLiteral("门0"));
    QStringList shown;
    AnswerSize("1000", "2000", true, &shown);
    Drop(window->ListViewCurtain, QPoint(200, 150));
    EXPECT_EQ(shown.mid(1, 2), (QStringList{"400", "80"}));
    ASSERT_EQ(scene().RegionCount(), 3);
    EXPECT_EQ(scene().RegionAt(1)->realWidth, 1000);
    EXPECT_EQ(scene().RegionAt(1)->quad[3].y(), 400);

    // A line proposes its model's height; cancelling records nothing.
    window->ComboBoxPartsType->setCurrentText(QStringLiteral("装饰线"));
    Pick(QStringLiteral("线"));
    FormInput().setWindowTitle(kFormInputCaption);
    QString proposal;
    prompts.modals.push_back([&](QDialog &dialog) {
        proposal = static_cast<TFormInput &>(dialog).EditInput->text();
        return 2;
    });
    Drop(window->ListViewCurtain, QPoint(120, 300));
    EXPECT_EQ(proposal, "80");
    EXPECT_EQ(FormInput().windowTitle(), QStringLiteral("装饰线高度"));
    EXPECT_TRUE(scene().undoStack.empty());
    prompts.modals.push_back([](QDialog &) { return 1; });
    Drop(window->ListViewCurtain, QPoint(120, 300));
    EXPECT_EQ(scene().undoStack.size(), 1u);
    // A height that is no number stops before anything is recorded.
    prompts.modals.push_back([](QDialog &dialog) {
        static_cast<TFormInput &>(dialog).EditInput->setText("abc");
        return 1;
    });
    EXPECT_FALSE(RunGuarded([&] { Drop(window->ListViewCurtain, QPoint(120, 300)); }));
    EXPECT_EQ(scene().undoStack.size(), 1u);
    EXPECT_EQ(prompts.records.back().kind, "error");
}

TEST_F(DropWindowTest, TheProductPictureStillClicksAndThePhotoTakesEveryDrag)
{
    // A press and a release closer than the drag distance is a click.
    const QPoint at(20, 20);
    QMouseEvent press(QEvent::MouseButtonPress, at, window->ImageParts->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(window->ImageParts, &press);
    const QPoint near = at + QPoint(QApplication::startDragDistance() - 1, 0);
    QMouseEvent move(QEvent::MouseMove, near, window->ImageParts->mapToGlobal(near), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(window->ImageParts, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, near, window->ImageParts->mapToGlobal(near), Qt::LeftButton,
                        Qt::NoButton, {});
    QApplication::sendEvent(window->ImageParts, &release);
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("产品库尚未打开。")});

    QMimeData data;
    data.setText("x");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window->Image1, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(window->Image1->acceptDrops());
}

}  // namespace
}  // namespace tav::testing

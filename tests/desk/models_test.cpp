// Models in the design program: inserting model files, thumbnails, the
// handles and their drags, reset, mirror, copy, the model menu and the
// arrow keys.
#include "desk_fixture.h"

#include "platform/input_state.h"
#include "platform/prompts.h"
#include "render/picture_image.h"
#include "scene/model_file.h"
#include "scene/scene.h"
#include "scene/template_document.h"
#include "support/scene_view_cases.h"

#include <QAction>
#include <QFrame>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <cmath>

namespace tav::desk::testing {
namespace {


// Fixture for model tests on an 800×600 photo. Regions are added straight to the scene or read
// back from model files written into the test directory.
class ModelsTest : public DeskWindowTest {
protected:
    void SetUp() override
    {
        DeskWindowTest::SetUp();
        UsePhoto(QSize(800, 600));
    }
    // Writes the records as a model file under the test directory and returns its full path.
    QString ModelFile(const QString &name, const std::vector<TavPolygon> &records)
    {
        Touch(name, WriteModelBytes(records, nullptr));
        return Path(name);
    }
    // Unless given, each record has a real size of 1000×1000.
    TavPolygon Record(const QString &name, uint8_t kind, QRect box, int realWidth = 1000, int realHeight = 1000)
    {
        TavPolygon r = *Box(name, kind, box);
        r.realWidth = realWidth;
        r.realHeight = realHeight;
        return r;
    }
    QStringList ListTexts() const
    {
        QStringList texts;
        for (int i = 0; i < window->ListBoxPoly->count(); ++i) texts << window->ListBoxPoly->item(i)->text();
        return texts;
    }
    // Selects the entry as a click on the list does.
    void SelectEntry(int index)
    {
        window->ListBoxPoly->clearSelection();
        window->SetItemIndex(index);
        window->ListBoxPoly->item(index)->setSelected(true);
        window->ListBoxPolyClick();
    }
    RegionPtr AddModel(QRect box)
    {
        auto model = Add(Box(QStringLiteral("沙发"), kModelRegion, box, Qt::darkRed));
        Render();
        return model;
    }
    // The picture model's contour and quad cover its whole picture, (0,0) to (w-1,h-1), at offset
    // (50,60). The later tests measure scale and offset changes from these values.
    RegionPtr AddPictureModel(int w, int h, const QString &partsInfo = QString())
    {
        auto picture = NewRegion();
        picture->name = QStringLiteral("画");
        picture->kind = kPictureModel;
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(QColor(30, 120, 60));
        picture->texture = image;
        picture->partsInfo = partsInfo;
        picture->offsetX = 50;
        picture->offsetY = 60;
        picture->SetSingleContour({{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}});
        picture->quad = {QPoint(0, 0), QPoint(w - 1, 0), QPoint(w - 1, h - 1), QPoint(0, h - 1)};
        Add(picture);
        Render();
        return picture;
    }
};

TEST_F(ModelsTest, InsertingModelFiles)
{
    ScriptedPrompts prompts;
    // A single record inserts just that region and returns 1. Although written as a plain record,
    // it arrives as a model region.
    EXPECT_EQ(window->InsertModelFile(ModelFile("one.c2d", {Record("柜门", kPlainRegion, QRect(0, 0, 40, 30))})), 1);
    ASSERT_EQ(window->scene().RegionCount(), 1);
    EXPECT_EQ(window->scene().RegionAt(0)->kind, kModelRegion);
    EXPECT_EQ(ListTexts(), QStringList{"柜门"});

    const QString three = ModelFile("a.b.c2d", {Record("x", kModelRegion, QRect(0, 0, 60, 30), 600, 300),
                                                 Record("y", kModelRegion, QRect(70, 0, 20, 90), 200, 900),
                                                 Record("z", kModelRegion, QRect(0, 40, 10, 10), 100, 100)});
    // Three records return 4: a parent named "a", the text before the first dot of "a.b.c2d",
    // followed by members prefixed "[a]".
    EXPECT_EQ(window->InsertModelFile(three), 4);
    EXPECT_EQ(ListTexts(), (QStringList{"柜门", "a", "[a]x", "[a]y", "[a]z"}));
    const RegionPtr parent = window->scene().RegionAt(1);
    // The parent's real size, 600×900, equals x's width and y's height, the largest of the three
    // members.
    EXPECT_EQ(parent->realWidth, 600);
    EXPECT_EQ(parent->realHeight, 900);
    EXPECT_EQ(window->scene().RegionAt(2)->Parent(), parent);

    // A missing file returns 0.
    EXPECT_EQ(window->InsertModelFile(Path("absent.c2d")), 0);
    // A model file of no regions inserts nothing and says nothing.
    EXPECT_EQ(window->InsertModelFile(ModelFile("none.c2d", {})), 0);
    Scene empty;
    empty.background = QImage(8, 8, QImage::Format_RGB32);
    Touch("room.tav", WriteTemplateDocument(empty));
    // A template document is refused with kBadDocument. The count stays at 5, the 1 + 4 regions
    // inserted earlier.
    EXPECT_EQ(window->InsertModelFile(Path("room.tav")), 0);
    EXPECT_EQ(prompts.Texts(), QStringList{kBadDocument});
    EXPECT_EQ(window->scene().RegionCount(), 5);
}

TEST_F(ModelsTest, ALongFileNameNamesTheCompositeWithinItsField)
{
    // Thirty 柜 are 60 GBK bytes. The composite's name keeps 24 of them, 48 bytes.
    const QString base = QString(30, QChar(u'柜'));  // 60 GBK bytes
    const QString path = ModelFile(base + ".c2d", {Record("x", kModelRegion, QRect(0, 0, 10, 10)),
                                                   Record("y", kModelRegion, QRect(20, 0, 10, 10))});
    ASSERT_EQ(window->InsertModelFile(path), 3);
    EXPECT_EQ(window->scene().RegionAt(0)->name, QString(24, QChar(u'柜')));
}

TEST_F(ModelsTest, ThumbnailsOfFilesThatAreNoModelsComeWithoutAMessage)
{
    Scene empty;
    empty.background = QImage(8, 8, QImage::Format_RGB32);
    Touch("room.tav", WriteTemplateDocument(empty));
    ScriptedPrompts prompts;
    // Asked for a thumbnail, a template document gives a null image and no prompt. The preview of
    // the same file reports kBadDocument.
    EXPECT_TRUE(ReadModelThumbnail(Path("room.tav")).isNull());
    EXPECT_TRUE(prompts.records.empty());
    EXPECT_TRUE(LoadModelPreview(Path("room.tav")).isNull());
    EXPECT_EQ(prompts.Texts(), QStringList{kBadDocument});
    // A first region without a light map is passed over.
    TavPolygon bare = Record("a", kModelRegion, QRect(0, 0, 20, 20));
    TavPolygon lit = Record("b", kModelRegion, QRect(0, 0, 30, 10));
    QImage light(30, 10, QImage::Format_RGB32);
    light.fill(QColor(200, 100, 50));
    lit.lightMap = light;
    // The first record has no light map, so the thumbnail comes from the second one's 30×10 map.
    const QImage thumbnail = ReadModelThumbnail(ModelFile("two.c2d", {bare, lit}));
    EXPECT_EQ(thumbnail.size(), QSize(30, 10));
}

TEST_F(ModelsTest, ShiftKeepsATopSideDragStraightWithItsSlantAndLength)
{
    auto model = AddModel(QRect(100, 100, 200, 150));
    // The top side slants from (100,100) down to (299,130), so a straight-up drag must keep that
    // slope.
    model->quad = {QPoint(100, 100), QPoint(299, 130), QPoint(299, 249), QPoint(100, 249)};
    SelectEntry(0);
    const QPoint a = window->node1->pos(), b = window->node2->pos();
    // Handle 4 is dragged by (7,-20) with Shift. The side's midpoint handle node5 must rise 20
    // pixels with no sideways move. The side's slope must stay within 0.02 and its length within
    // 1.5 pixels, with node5 halfway between node1 and node2.
    window->node1MouseMove(4, Qt::LeftButton, Qt::ShiftModifier, QPoint(7, -20));
    const QPoint a2 = window->node1->pos(), b2 = window->node2->pos(), m2 = window->node5->pos();
    EXPECT_NEAR(std::hypot(b2.x() - a2.x(), b2.y() - a2.y()), std::hypot(b.x() - a.x(), b.y() - a.y()), 1.5);
    EXPECT_NEAR((b2.y() - a2.y()) / double(b2.x() - a2.x()), (b.y() - a.y()) / double(b.x() - a.x()), 0.02);
    EXPECT_NEAR(a2.x() + b2.x(), 2 * m2.x(), 1);
    EXPECT_NEAR(a2.y() + b2.y(), 2 * m2.y(), 1);
    EXPECT_NEAR(m2.y(), (a.y() + b.y()) / 2 - 20, 1);
    EXPECT_NEAR(m2.x(), (a.x() + b.x()) / 2, 1);
    // The quad follows the handles at once; the picture renders on release.
    EXPECT_EQ(model->quad[0], window->HandleToImagePoint(0) - QPoint(model->offsetX, model->offsetY));
    window->node1MouseUp(4, Qt::LeftButton);
    EXPECT_LE((window->node5->pos() - m2).manhattanLength(), 2);
}

TEST_F(ModelsTest, APictureModelStaysUprightAndTakesItsScaleOnRelease)
{
    auto picture = AddPictureModel(400, 300);
    SelectEntry(0);
    // The 400×300 picture's handle 1 is moved by (-200,15). The handles stay axis-aligned: node2
    // level with node1, and node3 under node2.
    window->node1MouseMove(1, Qt::LeftButton, {}, QPoint(-200, 15));
    EXPECT_EQ(window->node2->y(), window->node1->y());
    EXPECT_EQ(window->node3->x(), window->node2->x());
    window->node1MouseUp(1, Qt::LeftButton);
    // Scales are percentages of the picture's size: 200/400 gives 50 and 285/300 gives 95. The
    // quad is reset to start at (0,0). The 15 pixels move into offsetY (60 to 75), while offsetX
    // stays 50.
    EXPECT_EQ(picture->scaleX, 50);
    EXPECT_EQ(picture->scaleY, 95);
    EXPECT_EQ(picture->quad[0], QPoint(0, 0));
    EXPECT_EQ(picture->offsetX, 50);
    EXPECT_EQ(picture->offsetY, 75);
}

// A picture model's side handle turns it on a click and moves its side on a
// drag, never both, pressed and moved as the mouse does on the handle.
TEST_F(ModelsTest, APictureModelsSideHandleTurnsOnAClickAndMovesOnADrag)
{
    // Three solid pictures are attached to the picture model as its angle record. The texture
    // starts as the first one, index 0.
    auto picture = AddPictureModel(60, 40);
    auto angles = std::make_unique<TavPolygonEx>();
    for (const QColor colour : {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200)}) {
        QImage angle(60, 40, QImage::Format_ARGB32);
        angle.fill(colour);
        angles->anglePictures.push_back(angle);
    }
    angles->owner = picture;
    picture->texture = angles->anglePictures[0];
    TavPolygonEx *record = angles.get();
    window->scene().angleRecords.push_back(std::move(angles));
    SelectEntry(0);
    ASSERT_TRUE(window->node8->isVisible());
    const QPoint inside(4, 4);
    // A press and release without movement turns the picture to the next angle, index 1.
    QTest::mouseClick(window->node8, Qt::LeftButton, {}, inside);
    EXPECT_EQ(record->currentIndex, 1);
    const QuadPoints clicked = picture->quad;
    const int scaleX = picture->scaleX, scaleY = picture->scaleY;

    // The handle follows the pointer, which stays inside it.
    QTest::mousePress(window->node8, Qt::LeftButton, {}, inside);
    // The move is built by hand so it carries the held left button while staying inside the
    // handle. The pointer ends at x = 4 + 21 = 25 within node8.
    QMouseEvent move(QEvent::MouseMove, QPointF(inside + QPoint(21, 3)),
                     QPointF(window->node8->mapToGlobal(inside + QPoint(21, 3))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(window->node8, &move);
    QTest::mouseRelease(window->node8, Qt::LeftButton, {}, inside);
    EXPECT_EQ(record->currentIndex, 1);
    // The pointer's place in the handle is how far the right side went.
    EXPECT_EQ(picture->scaleX, (clicked[1].x() + 25 + 1) * 100 / 60);
    EXPECT_GT(picture->scaleX, scaleX);
    EXPECT_EQ(picture->scaleY, scaleY);
}

TEST_F(ModelsTest, TheHandlesFollowThePictureWhenTheViewChangesUnderThem)
{
    tav::testing::CheckHandlesFollowThePicture(*window);
}

TEST_F(ModelsTest, DraggingPastTheBorderScrollsOnePixelPerMove)
{
    AddModel(QRect(100, 100, 200, 150));
    SelectEntry(0);
    const QPoint panel = window->PanelImage->pos();
    // A move far past the left border shifts the panel only one pixel right. A second, zero move
    // with the handle still there shifts it once more.
    window->node1MouseMove(0, Qt::LeftButton, {}, QPoint(-5000, 0));
    EXPECT_EQ(window->PanelImage->pos(), panel + QPoint(1, 0));
    window->node1MouseMove(0, Qt::LeftButton, {}, QPoint(0, 0));
    EXPECT_EQ(window->PanelImage->pos(), panel + QPoint(2, 0));
    // Without the left button nothing moves.
    window->node1MouseMove(0, Qt::NoButton, {}, QPoint(30, 0));
    EXPECT_EQ(window->PanelImage->pos(), panel + QPoint(2, 0));
}

TEST_F(ModelsTest, ResetKeepsTheOffset)
{
    auto model = AddModel(QRect(100, 100, 200, 150));
    model->quad = {QPoint(110, 100), QPoint(299, 130), QPoint(280, 249), QPoint(100, 249)};
    model->offsetX = 7;
    model->offsetY = 8;
    model->scaleX = 120;
    SelectEntry(0);
    // Reset squares the quad to the region's 200×150 box from (100,100) to (299,249) and sets both
    // scales to 100. It keeps the offset (7,8), and the handles stay shown.
    window->NResetModel->trigger();
    EXPECT_EQ(model->quad, (QuadPoints{QPoint(100, 100), QPoint(299, 100), QPoint(299, 249), QPoint(100, 249)}));
    EXPECT_EQ(model->scaleX, 100);
    EXPECT_EQ(model->scaleY, 100);
    EXPECT_EQ(QPoint(model->offsetX, model->offsetY), QPoint(7, 8));
    EXPECT_TRUE(window->node1->isVisible());
}

TEST_F(ModelsTest, CopiesGoFifteenPixelsOnAndTheCopyIsCurrent)
{
    auto model = AddModel(QRect(100, 100, 200, 150));
    SelectEntry(0);
    // The copy goes in as entry 1 and becomes the only selected entry.
    window->NCopyModel->trigger();
    ASSERT_EQ(window->scene().RegionCount(), 2);
    EXPECT_EQ(window->ItemIndex(), 1);
    EXPECT_EQ(window->SelectedEntries(), std::vector<int>{1});
    window->NCopyModel->trigger();
    ASSERT_EQ(window->scene().RegionCount(), 3);
    const RegionPtr second = window->scene().RegionAt(2);
    // The second copy is made from the first, so its offset is two 15-pixel steps: (30,30).
    EXPECT_EQ(QPoint(second->offsetX, second->offsetY), QPoint(30, 30));
    EXPECT_EQ(window->scene().CurrentRegion.lock(), second);
    EXPECT_EQ(ListTexts(), (QStringList{"沙发", "沙发", "沙发"}));
}

TEST_F(ModelsTest, MirrorTurnsTheEntrysOwnModel)
{
    const QString path = ModelFile("柜.c2d", {Record("x", kModelRegion, QRect(0, 0, 40, 30)),
                                              Record("y", kModelRegion, QRect(50, 0, 20, 30))});
    ASSERT_EQ(window->InsertModelFile(path), 3);
    const RegionPtr parent = window->scene().RegionAt(0), member = window->scene().RegionAt(1);
    const QuadPoints parentQuad = parent->quad;
    Render();
    SelectEntry(1);
    // Entry 1 is the member x, box 0..39 by 0..29. Its quad is flipped left to right, while the
    // parent's quad stays as inserted.
    window->NMirrorX->trigger();
    // A model is mirrored through its quad.
    EXPECT_EQ(member->quad, (QuadPoints{QPoint(39, 0), QPoint(0, 0), QPoint(0, 29), QPoint(39, 29)}));
    EXPECT_EQ(parent->quad, parentQuad);
}

TEST_F(ModelsTest, TheModelMenuFollowsTheKindOfTheCurrentRegion)
{
    AddModel(QRect(100, 100, 200, 150));
    AddPictureModel(40, 30);
    AddPictureModel(40, 30, QStringLiteral("PSTypeName=吸顶灯"));
    // Entry 0 is an ordinary model: mirror and reset are enabled, frame-next is not. The two
    // picture models are the reverse. Only the one whose partsInfo names PSTypeName=吸顶灯 shows the
    // light item. Copy, delete and shadow are enabled for all three.
    struct Case {
        int entry;
        bool mirrorAndReset, frameNext, light;
    };
    for (const Case c : {Case{0, true, false, false}, Case{1, false, true, false}, Case{2, false, true, true}}) {
        SCOPED_TRACE(c.entry);
        SelectEntry(c.entry);
        window->PopupMenuModelPopup();
        EXPECT_EQ(window->NMirrorX->isEnabled(), c.mirrorAndReset);
        EXPECT_EQ(window->NMirrorY->isEnabled(), c.mirrorAndReset);
        EXPECT_EQ(window->NResetModel->isEnabled(), c.mirrorAndReset);
        EXPECT_EQ(window->NFrameNext->isEnabled(), c.frameNext);
        EXPECT_EQ(window->NLightSet->isVisible(), c.light);
        EXPECT_TRUE(window->NCopyModel->isEnabled());
        EXPECT_TRUE(window->NDeleteModel->isEnabled());
        EXPECT_TRUE(window->NSetShadow->isEnabled());
    }
}

TEST_F(ModelsTest, ArrowKeysNudgeAModelAndOnlyLeftIsKeptFromTheList)
{
    auto model = AddModel(QRect(100, 100, 200, 150));
    AddModel(QRect(400, 100, 100, 100));
    auto picture = AddPictureModel(40, 30);
    SelectEntry(0);
    window->ListBoxPoly->setFocus();
    // Left moves the model one pixel left, and the list keeps entry 0. Alt+Left moves nothing.
    // processEvents runs pending events before the offsets are read.
    QTest::keyClick(window->ListBoxPoly, Qt::Key_Left);
    QCoreApplication::processEvents();
    EXPECT_EQ(model->offsetX, -1);
    EXPECT_EQ(window->ItemIndex(), 0);
    QTest::keyClick(window->ListBoxPoly, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(model->offsetX, -1);
    // Down nudges, and the list moves on to the next entry, which is selected.
    QTest::keyClick(window->ListBoxPoly, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(model->offsetY, 1);
    EXPECT_EQ(window->ItemIndex(), 1);
    EXPECT_EQ(window->scene().CurrentRegion.lock(), window->scene().RegionAt(1));
    // Picture models are not nudged.
    SelectEntry(2);
    // The picture model's offsetX stays at the 50 set by AddPictureModel.
    QTest::keyClick(window->ListBoxPoly, Qt::Key_Left);
    EXPECT_EQ(picture->offsetX, 50);
}

}  // namespace
}  // namespace tav::desk::testing

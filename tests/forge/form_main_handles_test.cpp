// Perspective handles, vertex handle and side panel on a shown window.
#include "forge_window_fixture.h"
#include "support/scene_view_cases.h"

#include "forge/form_main_product.h"
#include "forge/vertex_editing.h"
#include "platform/errors.h"
#include "platform/input_state.h"
#include "platform/numbers.h"
#include "scene/geometry.h"
#include "platform/prompts.h"
#include "platform/user_change.h"
#include "render/product_panel.h"
#include "render/region_transforms.h"
#include "scene/bitmap_ops.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

namespace tav::testing {
namespace {

class HandlesTest : public EditingWindowTest {
protected:
    void SetUp() override
    {
        EditingWindowTest::SetUp();
        QImage photo(240, 180, QImage::Format_RGB32);
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 240; ++x) photo.setPixel(x, y, qRgb(x, y, 128));
        UsePhoto(photo);
    }
    RegionPtr Add(const std::vector<QPoint> &outline, uint8_t kind = kPlainRegion, const QString &name = "r")
    {
        RegionPtr r = NewRegion();
        r->SetSingleContour(outline);
        r->kind = kind;
        r->name = name;
        r->realWidth = 1000;
        r->realHeight = 1000;
        ResetQuadToBounds(*r);
        const QPoint m = outline.front();
        r->texture = CropBitmap(window->scene().background, m.x(), m.y(), 81, 61);
        r->lightMap = r->texture;
        r->cached = r->texture;
        window->scene().AppendRegion(r, name);
        return r;
    }
    void Select(int index)
    {
        window->ListBoxPoly->clearSelection();
        window->ListBoxPoly->setCurrentRow(index);
        window->ListBoxPolyClick();
    }
    // Drags handle k so that its top-left corner moves by delta.
    void DragHandle(int k, QPoint delta, Qt::KeyboardModifiers keys = {})
    {
        window->node1MouseDown(k);
        window->node1MouseMove(k, Qt::LeftButton, keys, delta);
        window->node1MouseUp(k);
    }
    QPoint ViewOf(int handle) { return window->HandleToImagePoint(handle); }

    ScriptedPrompts prompts;
    FakeInputState input;
};

std::vector<QPoint> Box(int x0, int y0, int x1, int y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

TEST_F(HandlesTest, TheHandlesFollowThePictureWhenTheViewChangesUnderThem) { CheckHandlesFollowThePicture(*window); }

TEST_F(HandlesTest, CornerDragsReadTheQuadBackThroughTheZoom)
{
    const RegionPtr r = Add(Box(40, 30, 120, 90));
    Select(0);
    EXPECT_EQ(ViewOf(0), QPoint(40, 30));
    DragHandle(0, QPoint(60, 20) - ViewOf(0));
    EXPECT_EQ(r->quad[0], QPoint(60, 20));
    // The neighbouring edge handles are back at their midpoints.
    EXPECT_EQ(ViewOf(4), QPoint((60 + 120) / 2, (20 + 30) / 2));
    EXPECT_EQ(ViewOf(6), QPoint((60 + 40) / 2, (20 + 90) / 2));
    EXPECT_TRUE(window->quadOverlay.IsDrawnAt(60, 20, kQuadColour));

    window->TrackBarScale->setValue(200);
    Select(0);
    EXPECT_EQ(ViewOf(2), QPoint(240, 180));
    DragHandle(2, QPoint(-41, -1));  // view (199, 179)
    EXPECT_EQ(r->quad[2], QPoint(99, 89));
    // Releasing a plain region's handles renders nothing.
    EXPECT_EQ(r->cached, CropBitmap(window->scene().background, 40, 30, 81, 61));
}

TEST_F(HandlesTest, ModelOffsetAndPictureModelScale)
{
    const RegionPtr model = Add(Box(40, 30, 120, 90), kModelRegion);
    model->offsetX = 30;
    Select(0);
    EXPECT_TRUE(window->NodeMove->isVisible());
    EXPECT_EQ(ViewOf(0), QPoint(70, 30));
    DragHandle(0, QPoint(60, 20));  // view (130, 50)
    EXPECT_EQ(model->quad[0], QPoint(100, 50));

    // A 100-pixel picture whose quad spans 0..100 comes out at 101 %.
    RegionPtr picture = NewRegion();
    picture->kind = kPictureModel;
    picture->SetSingleContour(Box(0, 0, 100, 50));
    picture->texture = QImage(100, 50, QImage::Format_ARGB32);
    picture->texture.fill(Qt::red);
    picture->quad = {QPoint(0, 0), QPoint(100, 0), QPoint(100, 50), QPoint(0, 50)};
    picture->offsetX = 20;
    picture->offsetY = 10;
    window->scene().AppendRegion(picture, "pic");
    Select(1);
    EXPECT_EQ(window->LabelHelp->text(), QStringLiteral("旋转模型角度请按快捷键R,或点击左右按钮"));
    DragHandle(0, QPoint());
    EXPECT_EQ(picture->scaleX, 101);
    DragHandle(2, QPoint(-51, 5));
    EXPECT_EQ(picture->quad[0], QPoint(0, 0));
    EXPECT_EQ(picture->quad[1].y(), 0);   // upright
    EXPECT_EQ(picture->quad[3].x(), 0);
    EXPECT_EQ(picture->scaleX, Trunc((picture->quad[2].x() + 1) * 100.0 / 100));
    // The side handles of a picture model are its angle buttons: no drag.
    const QPoint before = ViewOf(6);
    DragHandle(6, QPoint(30, 0));
    EXPECT_EQ(ViewOf(6), before);
}

TEST_F(HandlesTest, VertexHandleDragsDeletesAndInserts)
{
    const RegionPtr r = Add(Box(40, 30, 120, 90), kShadowRegion);
    r->offsetX = r->offsetY = 10;
    Select(0);
    EXPECT_FALSE(window->node1->isVisible());
    ASSERT_TRUE(window->nodebutton->isVisible());
    EXPECT_EQ(window->nodebutton->pos(), QPoint(50 - 4, 40 - 4));
    // Hover over the third vertex, drag it 5 right and past the bottom edge.
    window->Image1MouseMove({}, {}, QPoint(131, 101), QPoint());
    EXPECT_EQ(window->edit.CurrentVertex, 2);
    window->nodeMouseDown({});
    window->Shape1MouseMove(Qt::LeftButton, QPoint(9, 500));
    EXPECT_EQ(r->points[2], QPoint(window->nodebutton->x() + 4 - 10, 179 - 10));
    window->nodebuttonMouseUp();
    EXPECT_EQ(r->quad[2], QPoint(r->points[2].x(), 169));  // a shadow's quad follows its outline

    // Ctrl on the drawn outline inserts a vertex where it is shown.
    const int before = r->pointCount;
    QTest::mouseClick(window->Image1, Qt::LeftButton, Qt::ControlModifier, QPoint(80, 40));
    EXPECT_EQ(r->pointCount, before + 1);
    EXPECT_EQ(r->points[1], QPoint(70, 30));
    EXPECT_EQ(r->contourEnds, std::vector<int32_t>{4});

    // Alt-click deletes after the question; a triangle's vertex is refused.
    window->Image1MouseMove({}, {}, QPoint(80, 40), QPoint());
    prompts.answers.push_back(Answer::Yes);
    window->nodeMouseDown(Qt::AltModifier);
    EXPECT_EQ(r->pointCount, before);
    window->Image1MouseMove({}, {}, QPoint(50, 40), QPoint());
    prompts.answers.push_back(Answer::Yes);
    window->nodeMouseDown(Qt::AltModifier);
    window->Image1MouseMove({}, {}, QPoint(130, 40), QPoint());
    prompts.answers.push_back(Answer::Yes);
    window->nodeMouseDown(Qt::AltModifier);
    EXPECT_EQ(r->pointCount, 3);
    EXPECT_EQ(prompts.Texts().last(), QStringLiteral("请不要删除该点！"));
}

TEST_F(HandlesTest, ArrowKeysAndInsertsAfterDragsAndEsc)
{
    const RegionPtr r = Add(Box(40, 30, 120, 90));
    Select(0);
    // Drag the third vertex 5 right; an arrow key then moves it one pixel
    // further, not by the handle's half size.
    window->Image1MouseMove({}, {}, QPoint(120, 90), QPoint());
    ASSERT_EQ(window->edit.CurrentVertex, 2);
    window->nodeMouseDown({});
    const QPoint grip(window->nodebutton->width() / 2, window->nodebutton->height() / 2);
    window->Shape1MouseMove(Qt::LeftButton, grip + QPoint(5, 0));
    EXPECT_EQ(r->points[2], QPoint(125, 90));
    window->nodebuttonMouseUp();
    QTest::keyClick(window->ListBoxPoly, Qt::Key_Right);
    EXPECT_EQ(r->points[2], QPoint(126, 90));
    EXPECT_EQ(window->nodebutton->pos() + grip, QPoint(126, 90));

    // Esc takes away the vertex under the handle: the arrow keys then move
    // no other vertex to where the handle stands.
    Select(0);
    window->Image1MouseMove({}, {}, QPoint(40, 90), QPoint());
    ASSERT_EQ(window->edit.CurrentVertex, 3);
    const std::vector<QPoint> kept = r->points;
    QTest::keyClick(window->ListBoxPoly, Qt::Key_Escape);
    QTest::keyClick(window->ListBoxPoly, Qt::Key_Right);
    EXPECT_EQ(r->points, kept);

    // Esc shortens the edit copy of the selected outline; a Ctrl-click on the
    // outline then must not write the shortened copy into the region.
    const RegionPtr two = Add(Box(140, 30, 220, 90));
    two->points.insert(two->points.end(), {QPoint(160, 50), QPoint(180, 50), QPoint(180, 70)});
    two->pointCount = 7;
    two->contourEnds = {3, 6};
    two->contourCount = 2;
    Select(1);
    QTest::keyClick(window->ListBoxPoly, Qt::Key_Escape);
    ASSERT_EQ(window->edit.EditPoints.size(), 6u);
    QTest::mouseClick(window->Image1, Qt::LeftButton, Qt::ControlModifier, QPoint(180, 30));
    EXPECT_EQ(two->pointCount, 7);
    EXPECT_EQ(two->points[6], QPoint(180, 70));
    EXPECT_TRUE(OutlineIsConsistent(*two));
}

TEST_F(HandlesTest, AModelsHandleReleaseShowsNoVertexHandle)
{
    Add(Box(10, 10, 60, 50));
    const RegionPtr model = Add(Box(100, 60, 180, 120), kModelRegion);
    Select(0);
    ASSERT_TRUE(window->nodebutton->isVisible());
    Select(1);
    EXPECT_FALSE(window->nodebutton->isVisible());
    DragHandle(2, QPoint(5, 5));
    // The handle left over from the plain region would drag the model's
    // vertex to where that region's vertex was.
    EXPECT_FALSE(window->nodebutton->isVisible());
    // A plain region's release still brings it back.
    Select(0);
    DragHandle(2, QPoint(5, 5));
    EXPECT_TRUE(window->nodebutton->isVisible());
    EXPECT_EQ(model->kind, kModelRegion);
}

TEST_F(HandlesTest, SidePanelActsOnlyOnTheAuthorsChanges)
{
    const RegionPtr r = Add(Box(40, 30, 120, 90));
    r->brightness = 50;
    Select(0);
    EXPECT_EQ(window->TrackBarLight->value(), 50);
    EXPECT_EQ(window->EditLighten->text(), QStringLiteral("50"));
    const qint64 cached = r->cached.cacheKey();
    // By code: nothing.
    UserChangeGate::SetByCode(window->TrackBarLight, 70);
    EXPECT_EQ(r->brightness, 50);
    // A drag acts at its end with the final value.
    input.focused << window->TrackBarLight;
    input.leftButtonDown = true;
    window->TrackBarLight->setValue(90);
    window->TrackBarLight->setValue(120);
    EXPECT_EQ(r->brightness, 50);
    EXPECT_EQ(r->cached.cacheKey(), cached);
    input.leftButtonDown = false;
    emit window->TrackBarLight->sliderReleased();
    EXPECT_EQ(r->brightness, 120);
    EXPECT_EQ(r->mixFlag, 1);
    EXPECT_NE(r->cached.cacheKey(), cached);
    // A focused arrow key acts at once.
    QTest::keyClick(window->TrackBarLight, Qt::Key_Right);
    EXPECT_EQ(r->brightness, 121);

    // Typing in a number box acts when the box has the focus.
    input.focused = {window->EditReflect};
    window->EditReflect->setText("80");
    window->EditReflectChange();
    EXPECT_EQ(r->reflection, 80);
    window->EditReflect->setText("");
    EXPECT_FALSE(RunGuarded([&] { window->EditReflectChange(); }));
    EXPECT_EQ(r->reflection, 80);

    // Width and height apply on Enter.
    window->EditPartW->setFocus();
    window->EditPartW->setText("2500");
    QTest::keyClick(window->EditPartW, Qt::Key_Return);
    EXPECT_EQ(r->realWidth, 2500);
    QTest::keyClick(window->EditPartW, Qt::Key_A);
    EXPECT_EQ(window->EditPartW->text(), QStringLiteral("2500"));
}

// The author's road beside the values set above: each track bar of the side
// panel paged by a press on its groove acts once, when the button comes up.
TEST_F(EditingWindowTest, AGroovePressOnASidePanelBarActsOnReleaseAsTavdesksDoes)
{
    CheckGroovePressesActOnRelease(*window, [this](const QImage &photo) { UsePhoto(photo); },
                                   {{window->TrackBarLight, kPlainRegion, &TavPolygon::brightness},
                                    {window->TrackBarReflect, kModelRegion, &TavPolygon::reflection},
                                    {window->TrackBarBlur, kPlainRegion, &TavPolygon::blur}});
}

// The wheel over a side panel's bar without the focus moves nothing; on a
// focused bar it acts at once.
TEST_F(EditingWindowTest, TheWheelOverASidePanelBarMovesItOnlyWithTheFocus)
{
    CheckTheWheelMovesOnlyAFocusedBar(
        *window, [this](const QImage &photo) { UsePhoto(photo); },
        {{window->TrackBarLight, kPlainRegion, &TavPolygon::brightness, window->EditLighten},
         {window->TrackBarReflect, kModelRegion, &TavPolygon::reflection, window->EditReflect},
         {window->TrackBarReflect, kPlainRegion, &TavPolygon::reflection, window->EditReflect},
         {window->TrackBarBlur, kPlainRegion, &TavPolygon::blur, window->EditBlur}});
}

// The wheel over the zoom bar without the focus zooms nothing; on a focused
// bar it zooms at once.
TEST_F(EditingWindowTest, TheWheelOverTheZoomBarZoomsOnlyWithTheFocus)
{
    CheckTheWheelZoomsOnlyWithTheFocus(*window, [this](const QImage &photo) { UsePhoto(photo); });
}

TEST_F(HandlesTest, KindsReactAsTheirTableSays)
{
    const RegionPtr model = Add(Box(40, 30, 120, 90), kModelRegion);
    const RegionPtr shadow = Add(Box(10, 10, 60, 60), kShadowRegion);
    const RegionPtr plain = Add(Box(130, 100, 200, 170));
    Select(0);
    EXPECT_EQ(window->LabelReflect->text(), QStringLiteral("透明"));
    window->TrackBarBlurChange(20);
    EXPECT_EQ(model->blur, 0);  // models take no blur
    Select(1);
    const qint64 cached = shadow->cached.cacheKey();
    window->TrackBarBlurChange(20);
    EXPECT_EQ(shadow->blur, 20);
    EXPECT_EQ(shadow->cached.cacheKey(), cached);  // stored, nothing rendered
    EXPECT_EQ(window->LabelReflect->text(), QStringLiteral("反射"));

    // "清除背景": a model does nothing, a plain region loses the photo's light.
    Select(0);
    window->N44Click();
    EXPECT_EQ(model->mixFlag, 1);
    Select(2);
    window->N44Click();
    EXPECT_EQ(plain->mixFlag, 0);
    EXPECT_FALSE(window->CheckBoxMix->isChecked());

    // The blur switch, and the burn-in turning it off.
    window->NBlurOnOff->trigger();
    EXPECT_FALSE(window->NBlurOnOff->isChecked());
    EXPECT_FALSE(window->TrackBarBlur->isEnabled());
    window->NBlurOnOff->trigger();
    EXPECT_TRUE(window->EditBlur->isEnabled());
    window->BlurBurnedIn();
    EXPECT_FALSE(window->NBlurOnOff->isChecked());
    EXPECT_FALSE(window->LabelBlur->isEnabled());
}

TEST_F(HandlesTest, ResetPerspectiveOfASkewedModelKeepsItsLook)
{
    const RegionPtr model = Add(Box(40, 30, 120, 90), kModelRegion);
    model->quad = {QPoint(40, 30), QPoint(120, 40), QPoint(110, 90), QPoint(50, 85)};
    model->scaleX = 150;
    Select(0);
    const QImage flat = model->texture;
    window->ToolButtonIniTransClick();  // answered No by default
    EXPECT_EQ(model->scaleX, 150);
    prompts.answers.push_back(Answer::Yes);
    window->ToolButtonIniTransClick();
    EXPECT_TRUE(IsQuadBoundingBox(*model));
    EXPECT_EQ(model->scaleX, 100);
    EXPECT_EQ(model->scaleY, 100);
    EXPECT_NE(model->texture, flat);  // the skew is in the picture now

    window->BitBtnClearClick();
    prompts.records.clear();
    window->ToolButtonIniTransClick();
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("请先选择区域。")});
}

TEST_F(HandlesTest, SwatchFillsSelectedRegionsOnlyAsForeground)
{
    const RegionPtr a = Add(Box(40, 30, 120, 90));
    const RegionPtr b = Add(Box(130, 100, 200, 170));
    Select(0);
    window->ListBoxPoly->item(1)->setSelected(true);
    prompts.colors.push_back(QColor(0, 128, 255));
    window->RadioButtonBack->setChecked(true);
    QTest::mouseClick(window->ShapeColor, Qt::LeftButton);
    EXPECT_EQ(window->productPanel().SwatchColour(), 0xFF8000u);
    EXPECT_TRUE(window->scene().undoStack.empty());

    window->RadioButtonFront->setChecked(true);
    prompts.colors.push_back(QColor(0, 128, 255));
    QTest::mouseClick(window->ShapeColor, Qt::LeftButton);
    EXPECT_EQ(window->scene().undoStack.size(), 2u);
    EXPECT_EQ(a->texture.pixel(5, 5) & 0xFFFFFF, 0x0080FFu);
    EXPECT_EQ(b->texture.pixel(5, 5) & 0xFFFFFF, 0x0080FFu);
    // Cancelled: nothing.
    QTest::mouseClick(window->ShapeColor, Qt::LeftButton);
    EXPECT_EQ(window->scene().undoStack.size(), 2u);
}

TEST_F(HandlesTest, OutlineColourRedrawsTheSelection)
{
    Add(Box(40, 30, 120, 90));
    Select(0);
    window->ListBoxPoly->item(0)->setSelected(true);
    prompts.colors.push_back(QColor(255, 255, 255));
    window->NEdgeColorClick();
    EXPECT_EQ(window->OutlineColor, 0xFFFFFFu);
    EXPECT_TRUE(window->OutlineColorChanged);
    EXPECT_TRUE(window->outlineOverlay.IsDrawnAt(40, 50, 0xFFFFFF));
    // A white outline is hit only where drawn.
    QTest::mouseClick(window->Image1, Qt::LeftButton, {}, QPoint(200, 170));
    EXPECT_TRUE(window->scene().CurrentRegion.expired());
}

}  // namespace
}  // namespace tav::testing

// The region list and the side panel: drawing order by dragging an entry,
// the brightness the user sets, the number boxes' keys and Ctrl+Z.
#include "desk_fixture.h"

#include "platform/input_state.h"
#include "platform/prompts.h"
#include "platform/user_change.h"
#include "render/material_laying.h"
#include "render/picture_image.h"
#include "scene/scene.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QTest>

namespace tav::desk::testing {
namespace {

// Two overlapping plain regions on a 300×200 photo: the grey wall, box (10,10) to (129,89), is
// entry 0 and the blue floor, box (60,60) to (179,139), is entry 1. Points such as (100,70) lie in
// both, so their colour shows which region is drawn on top.
class ListTest : public DeskWindowTest {
protected:
    void SetUp() override
    {
        DeskWindowTest::SetUp();
        UsePhoto(QSize(300, 200));
        wall = Add(Box(QStringLiteral("墙面"), kPlainRegion, QRect(10, 10, 120, 80), QColor(90, 90, 90)));
        floor = Add(Box(QStringLiteral("地面"), kPlainRegion, QRect(60, 60, 120, 80), QColor(40, 80, 160)));
        Render();
    }
    // Picks a region by a left press on the picture. In these tests (20,20) lies in the wall only
    // and (100,100) in the floor only.
    void Select(QPoint view) { QTest::mousePress(window->Image1, Qt::LeftButton, {}, view); }

    RegionPtr wall, floor;
};

TEST_F(ListTest, DraggingAnEntryChangesTheDrawingOrder)
{
    Select({20, 20});
    ASSERT_EQ(window->ItemIndex(), 0);
    // Copied before the drop because the drop redraws scenePicture. Before the drop the floor,
    // entry 1, covers the overlap.
    const QImage before = window->scenePicture.copy();
    // Dropping entry 0 at index 1 moves the wall behind the floor in the list, which puts it on
    // top in the picture. The selection moves with the wall, so the selected entry is now 1.
    window->ListBoxPolyDragDrop(1);
    EXPECT_EQ(window->scene().RegionAt(1), wall);
    EXPECT_EQ(window->ListBoxPoly->item(1)->text(), QStringLiteral("墙面"));
    EXPECT_EQ(window->SelectedEntries(), std::vector<int>{1});
    // Where they overlap the wall now lies on top.
    EXPECT_NE(window->scenePicture.pixel(100, 70), before.pixel(100, 70));
    EXPECT_EQ(window->scenePicture.pixel(100, 70), QColor(90, 90, 90).rgb());
}

TEST_F(ListTest, OnlyTheUsersBrightnessReachesTheRegion)
{
    FakeInputState input;
    Select({20, 20});
    // A value set by code moves the bar but leaves the wall's brightness at 0. Only a change made
    // while the fake input state reports the bar focused counts as the user's.
    UserChangeGate::SetByCode(window->TrackBarLight, 50);
    EXPECT_EQ(wall->brightness, 0);
    const QRgb before = window->scenePicture.pixel(20, 20);
    input.focused.insert(window->TrackBarLight);
    window->TrackBarLight->setValue(-50);
    EXPECT_EQ(wall->brightness, -50);
    EXPECT_EQ(window->EditLighten->text(), QStringLiteral("-50"));
    // A brightness of -50 must darken the wall, so its red channel drops below the value read
    // before the change.
    EXPECT_LT(qRed(window->scenePicture.pixel(20, 20)), qRed(before));
    // Typed into the box with the focus, the number moves the bar and acts.
    input.focused = {window->EditLighten};
    window->EditLighten->setText(QStringLiteral("-20"));
    // setText does not emit textEdited, so the test emits it as typing would.
    emit window->EditLighten->textEdited(window->EditLighten->text());
    EXPECT_EQ(window->TrackBarLight->value(), -20);
    EXPECT_EQ(wall->brightness, -20);
}

TEST_F(ListTest, NumberBoxesLetThroughOnlyTheirKeys)
{
    window->EditLighten->clear();
    // Of "-1a.2" the brightness box keeps the minus and the digits and drops the letter and the
    // point, giving "-12".
    QTest::keyClicks(window->EditLighten, "-1a.2");
    EXPECT_EQ(window->EditLighten->text(), QStringLiteral("-12"));
    window->EditReflect->clear();
    // The reflection box also drops the minus, so the same keys give "12".
    QTest::keyClicks(window->EditReflect, "-1a.2");
    EXPECT_EQ(window->EditReflect->text(), QStringLiteral("12"));
}

TEST_F(ListTest, CtrlZUndoesOncePerPressOfControl)
{
    ScriptedPrompts prompts;
    // Each delete is confirmed with Yes, leaving two undo steps and an empty scene.
    for (const QPoint at : {QPoint(100, 100), QPoint(20, 20)}) {
        Select(at);
        prompts.answers = {Answer::Yes};
        window->NDeleteModelClick();
    }
    ASSERT_EQ(window->scene().RegionCount(), 0);
    FakeInputState input;
    // controlPressed stands for a fresh press of Control. The first Ctrl+Z spends it, so the
    // second click undoes nothing and one region comes back. Setting it again lets the third click
    // restore the second region.
    input.controlDown = true;
    input.controlPressed = true;
    QTest::keyClick(window->ListBoxPoly, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(window->ListBoxPoly, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->scene().RegionCount(), 1);
    input.controlPressed = true;
    QTest::keyClick(window->ListBoxPoly, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->scene().RegionCount(), 2);
}

// The window sees its keys before the focused control, whichever it is:
// Ctrl+Z undoes from the number boxes as from the list.
TEST_F(ListTest, CtrlZUndoesWhereverTheFocusIsInTheWindow)
{
    QWidget *const controls[] = {window->ListBoxPoly, window->EditLighten, window->EditReflect,
                                 window->EditScaleZoom, window->EditPartsWidth};
    for (QWidget *control : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        // Each control starts with exactly one texture step, so an empty stack after one Ctrl+Z
        // shows the key was taken there.
        window->scene().undoStack.clear();
        window->scene().undoStack.push_back(TextureUndoStep(wall));
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus());
        QTest::keyClick(control, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(window->scene().undoStack.empty());
    }
}

}  // namespace
}  // namespace tav::desk::testing

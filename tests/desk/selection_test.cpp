// Selection by clicking the picture: the current region, the list's rows,
// the buttons, the pop-up menu, the hint, the outline and the handles, at
// zoom 1 and 0.5; the arrow keys' nudge whatever has the focus.
#include "desk_fixture.h"

#include "platform/prompts.h"
#include "render/model_insertion.h"
#include "render/outline_overlay.h"
#include "render/picture_image.h"
#include "render/region_list_commands.h"
#include "scene/scene.h"
#include "support/key_press_cases.h"
#include "support/scene_view_cases.h"

#include <QComboBox>

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace tav::desk::testing {
namespace {

// The order in which SetUp adds the regions: the composite comes before its two parts, so there
// are 8 rows in all.
enum Row { kWall, kFloor, kShadow, kModel, kPicture, kParent, kPartA, kPartB };

class SelectionTest : public DeskWindowTest {
protected:
    void SetUp() override
    {
        DeskWindowTest::SetUp();
        UsePhoto(QSize(400, 300));
        Add(Box(QStringLiteral("墙面"), kPlainRegion, QRect(10, 10, 210, 110)));
        Add(Box(QStringLiteral("地面"), kPlainRegion, QRect(10, 200, 150, 80)));
        auto shadow = Add(Box(QStringLiteral("阴影"), kShadowRegion, QRect(200, 150, 60, 40), Qt::black));
        // The shadow is drawn moved by (5, 4), so its outline passes (205, 154) and not (200,
        // 150).
        shadow->offsetX = 5;
        shadow->offsetY = 4;
        shadow->brightness = -30;
        auto model = Add(Box(QStringLiteral("沙发"), kModelRegion, QRect(230, 20, 80, 60)));
        model->reflection = 20;
        auto picture = NewRegion();
        picture->name = QStringLiteral("台灯");
        picture->kind = kPictureModel;
        QImage lamp(60, 50, QImage::Format_ARGB32);
        lamp.fill(QColor(200, 40, 40));
        picture->texture = lamp;
        // The lamp's contour and quad are in the texture's own coordinates; the offset puts it at
        // (300, 200) in the picture.
        picture->offsetX = 300;
        picture->offsetY = 200;
        picture->SetSingleContour({{0, 0}, {59, 0}, {59, 49}, {0, 49}});
        picture->quad = {QPoint(0, 0), QPoint(59, 0), QPoint(59, 49), QPoint(0, 49)};
        Add(picture);
        const std::vector<RegionPtr> parts = {Box("A", kModelRegion, QRect(20, 130, 40, 40)),
                                              Box("B", kModelRegion, QRect(80, 130, 40, 40))};
        Scene &scene = window->scene();
        // The composite is appended first, so it becomes row kParent and its parts follow as
        // kPartA and kPartB.
        scene.AppendRegion(BuildCompositeModel(parts, QStringLiteral("柜"), true));
        for (const RegionPtr &part : parts) scene.AppendRegion(part, RegionEntryText(scene, *part));
        // An empty result means the group was made; grouping the wall with the floor is why a
        // click on the wall selects both rows.
        ASSERT_TRUE(LinkGroup(scene, {kWall, kFloor}, QStringLiteral("组")).isEmpty());
        Render();
    }
    // Goes through the zoom bar, so the window's own zoom handling runs.
    void SetZoom(int percent) { window->TrackBarScale->setValue(percent); }
    // Converts a picture point to the view point at the current zoom, so the same cases serve
    // every zoom.
    QPoint View(QPoint picture) const { return PictureToView(picture, window->zoom); }
    // A press and a release at the same point, so no drag is made.
    void Click(QPoint picture, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(window->Image1, button, modifiers, View(picture));
        QTest::mouseRelease(window->Image1, button, modifiers, View(picture));
    }
    std::vector<int> Rows() const { return window->SelectedEntries(); }
    // The case table uses -1 when no region is current.
    int Current() const { return window->scene().FindRegionIndex(window->scene().CurrentRegion.lock()); }
    bool Outlined(QPoint picture) const
    {
        const QPoint v = View(picture);
        // True only where the overlay has the outline pen's colour at that view pixel.
        return window->outlineOverlay.IsDrawnAt(v.x(), v.y(), kOverlayPenColour);
    }
};

TEST_F(SelectionTest, ClicksSetTheCurrentRegionRowsMenuHintOutlineAndHandles)
{
    struct Case {
        const char *what;
        QPoint at;                   // picture point clicked
        int current;                 // -1: none
        std::vector<int> rows;
        bool model;                  // the model menu, else the scheme menu
        QString hint;
        std::vector<QPoint> outline; // picture points the outline passes
        std::vector<QPoint> clear;   // picture points it does not
        bool handles;
        bool moveHandle;
    };
    const std::vector<Case> cases = {
        {"plain region of a group", {60, 60}, kWall, {kWall, kFloor}, false, kHintRegionSelected, {{10, 10}, {219, 119}},
         {}, false, false},
        {"shadow region at its offset", {230, 170}, kShadow, {kShadow}, false, kHintRegionSelected, {{205, 154}},
         {{200, 150}}, false, true},
        {"model", {260, 50}, kModel, {kModel}, true, kHintModelSelected, {{230, 20}, {309, 79}}, {}, true, true},
        {"picture model", {320, 220}, kPicture, {kPicture}, true, kHintPictureModel, {}, {{300, 200}}, true, true},
        {"member of a composite", {40, 150}, kPartA, {kParent, kPartA, kPartB}, true, kHintModelSelected,
         {{20, 130}}, {{80, 130}}, true, true},
        // The hint stays the one the wall's click showed.
        {"outside every region", {390, 5}, -1, {}, false, kHintRegionSelected, {}, {{219, 119}}, false, false},
    };
    // Every case runs at 100% and again at 50%.
    for (const int percent : {100, 50}) {
        SetZoom(percent);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(percent) + "%");
            // Emptied so that the check shows the hint set by this case's clicks.
            window->LabelHelp->setText(QString());
            // The wall first, so that every click finds a selection to replace.
            Click({60, 60});
            Click(c.at);
            EXPECT_EQ(Current(), c.current);
            EXPECT_EQ(window->ItemIndex(), c.current);
            EXPECT_EQ(Rows(), c.rows);
            EXPECT_EQ(window->BitBtnApply->isEnabled(), c.current >= 0);
            EXPECT_EQ(window->SpeedButtonEffect->isEnabled(), c.current >= 0);
            EXPECT_EQ(window->Image1Popup, c.model ? window->PopupMenuModel : window->PopupMenu2);
            EXPECT_EQ(window->LabelHelp->text(), c.hint);
            for (const QPoint p : c.outline) EXPECT_TRUE(Outlined(p)) << p.x() << "," << p.y();
            for (const QPoint p : c.clear) EXPECT_FALSE(Outlined(p)) << p.x() << "," << p.y();
            EXPECT_EQ(window->node1->isVisible(), c.handles);
            EXPECT_EQ(window->NodeMove->isVisible(), c.moveHandle);
            // The model's reflection of 20 appears on the reflection bar under the label "透明".
            if (c.current == kModel) {
                EXPECT_EQ(window->LabelReflect->text(), QStringLiteral("透明"));
                EXPECT_EQ(window->TrackBarReflect->value(), 20);
            }
        }
    }
}

TEST_F(SelectionTest, CtrlClickAddsToTheRowsWhileTheOutlineFollowsTheClick)
{
    for (const int percent : {100, 50}) {
        SetZoom(percent);
        Click({60, 60});
        // Ctrl adds the model to the wall's group rows, while the model becomes current.
        Click({260, 50}, Qt::ControlModifier);
        EXPECT_EQ(Rows(), (std::vector<int>{kWall, kFloor, kModel}));
        EXPECT_EQ(Current(), kModel);
        EXPECT_TRUE(Outlined({230, 20}));
        // The outline moves to the model alone, even though the wall is still selected.
        EXPECT_FALSE(Outlined({10, 10}));
        // Outside with Ctrl: the rows stay, nothing is current.
        Click({390, 5}, Qt::ControlModifier);
        EXPECT_EQ(Rows(), (std::vector<int>{kWall, kFloor, kModel}));
        EXPECT_EQ(window->ItemIndex(), -1);
        EXPECT_FALSE(window->BitBtnApply->isEnabled());
        // The clear button empties every row.
        window->SpeedButtonClearClick();
        EXPECT_TRUE(Rows().empty());
    }
}

TEST_F(SelectionTest, ARightClickEmptiesTheOutlineAndOpensTheMenuTheLeftClickChose)
{
    for (const int percent : {100, 50}) {
        SetZoom(percent);
        Click({260, 50});
        ASSERT_TRUE(Outlined({230, 20}));
        // The right click on the wall keeps the model current, because the menu was chosen by the
        // earlier left click.
        Click({60, 60}, {}, Qt::RightButton);
        EXPECT_FALSE(Outlined({230, 20}));
        EXPECT_TRUE(window->node1->isVisible());
        EXPECT_EQ(Current(), kModel);
        EXPECT_TRUE(window->PopupMenuModel->isVisible());
        // Hidden so that the next zoom's pass starts without an open menu.
        window->PopupMenuModel->hide();
    }
}

TEST_F(SelectionTest, AtHalfZoomAClickAtViewPointHitsTwiceIt)
{
    SetZoom(50);
    // At 50%, the view point (101, 51) is the picture point (202, 102), inside the wall; only a
    // press is sent, so the band stays active.
    QTest::mousePress(window->Image1, Qt::LeftButton, {}, QPoint(101, 51));
    EXPECT_EQ(Current(), kWall);
    EXPECT_TRUE(window->bandActive);
    EXPECT_EQ(window->bandStart, QPoint(202, 102));
}

TEST_F(SelectionTest, TheZoomBarClearsTheOutlineAndKeepsTheRows)
{
    Click({260, 50});
    // Changing the zoom hides the handles and clears the outline and the current region, while the
    // rows and the item index stay.
    SetZoom(80);
    EXPECT_FALSE(window->node1->isVisible());
    EXPECT_FALSE(Outlined({230, 20}));
    EXPECT_EQ(Rows(), std::vector<int>{kModel});
    EXPECT_EQ(window->ItemIndex(), kModel);
    EXPECT_TRUE(window->scene().CurrentRegion.expired());
}

TEST_F(SelectionTest, DeletingAModelAsksAndClearsTheSelection)
{
    ScriptedPrompts prompts;
    Click({260, 50});
    prompts.answers = {Answer::No};
    // A No answer leaves all 8 regions.
    window->NDeleteModel->trigger();
    EXPECT_EQ(window->scene().RegionCount(), 8);
    prompts.answers = {Answer::Yes};
    // Yes removes the model's row, which leaves 7 regions and 7 list entries with nothing
    // selected.
    window->NDeleteModel->trigger();
    EXPECT_EQ(window->scene().RegionCount(), 7);
    EXPECT_EQ(window->ListBoxPoly->count(), 7);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(window->ItemIndex(), -1);
    EXPECT_EQ(prompts.records[0].text, kDeleteQuestion);
    EXPECT_EQ(prompts.records[0].caption, kPromptCaption);
    // A group member refuses.
    Click({60, 60});
    prompts.answers = {Answer::Yes};
    window->NDeleteModel->trigger();
    EXPECT_EQ(window->scene().RegionCount(), 7);
    EXPECT_EQ(prompts.Texts().back(), kGroupMemberInSelection);
    // Undo puts the model back.
    window->SpeedButtonUndo->click();
    EXPECT_EQ(window->scene().RegionCount(), 8);
}

// The cases both windows share: a click outside every region chooses none.
TEST_F(DeskWindowTest, AClickOutsideEveryRegionChoosesNone)
{
    UsePhoto(QSize(400, 300));
    // The shared check, run on this window with a 400 x 300 photo.
    tav::testing::CheckClicksOutsideEveryRegion(*window);
}

// The rotation box cannot use Right: the press goes on to its parents. The
// product's width box is a text box: it keeps its arrow keys.
TEST_F(DeskWindowTest, OneArrowPressNudgesAModelOnceWhateverHasTheFocus)
{
    UsePhoto(QSize(400, 300));
    // Each case pairs a focused widget and a key with the nudge it must make: Right in the
    // rotation box moves the model by (1, 0), and Up in the width box leaves it in place.
    tav::testing::CheckOneArrowPressNudgesOnce(
        *window, {{"Right in the rotation box", 0, window->ComboBoxRot, Qt::Key_Right, {1, 0}},
                  {"Up in the width box", 0, window->EditPartsWidth, Qt::Key_Up, {0, 0}}});
}

}  // namespace
}  // namespace tav::desk::testing

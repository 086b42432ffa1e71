// The window's picture-model commands: a PNG file inserted as a picture
// model, angle pictures added, turned (menu and edge handles) and deleted,
// and the light and shadow dialogs of a lamp.
#include "forge_window_fixture.h"
#include "scene/document_fixture.h"

#include "catalog/form_load_type.h"
#include "forge/form_main.h"
#include "platform/input_state.h"
#include "platform/prompts.h"
#include "render/form_light.h"
#include "render/form_shadow.h"
#include "render/up_down.h"
#include "support/mouse_on_controls.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>

namespace tav::testing {
namespace {

// Fixture for the picture tests: each test gets a shown window whose scene already has a solid
// 200×100 background photo, and a load-type form that the window reaches through the FormLoadType
// global.
class PictureWindowTest : public ForgeFolderTest {
protected:
    // The base SetUp runs first; the window is created and shown after it and before anything is
    // inserted.
    void SetUp() override
    {
        ForgeFolderTest::SetUp();
        window = NewWindow();
        window->show();
        // The background colour differs from the colour that Png writes, so a scene pixel of the
        // picture colour shows a model was drawn there.
        QImage photo(200, 100, QImage::Format_RGB32);
        photo.fill(QColor(200, 180, 150));
        window->scene().background = photo;
        // The global points at a member of this fixture, so TearDown must clear it before that
        // member is destroyed with the fixture.
        FormLoadType = &loadType;
    }
    void TearDown() override
    {
        // The global is cleared and the window destroyed before the base TearDown runs, so neither
        // outlives this fixture's members.
        FormLoadType = nullptr;
        window.reset();
        ForgeFolderTest::TearDown();
    }
    // Writes a solid opaque w×h picture of colour (40, 80, 120) into the test folder and returns
    // its path. EXPECT is used rather than ASSERT because gtest's ASSERT macros cannot be used in
    // a function that returns a value.
    QString Png(const QString &name, int w, int h)
    {
        QImage picture(w, h, QImage::Format_ARGB32);
        picture.fill(qRgba(40, 80, 120, 255));
        EXPECT_TRUE(picture.save(Path(name), "PNG"));
        return Path(name);
    }
    // Inserts the file through the model command with the local source.
    void Insert(const QString &path)
    {
        // The scripted modal answers the load-type dialog by choosing the local source and
        // returning 1. The file prompt then takes the queued path from its own queue.
        prompts.modals.push_back([this](QDialog &) {
            loadType.RadioButtonLocal->setChecked(true);
            return 1;
        });
        prompts.files.push_back(path);
        window->NInserModelClick();
    }
    // Sets the list row, the item's selection and the scene's CurrentRegion to the same entry. The
    // window's commands read the list and the current region separately: the tests clear
    // CurrentRegion alone to switch the angle commands off.
    void Select(int entry)
    {
        window->ListBoxPoly->setCurrentRow(entry);
        window->ListBoxPoly->item(entry)->setSelected(true);
        window->scene().CurrentRegion = window->scene().RegionAt(entry);
    }
    // Sends a left press and release at local (2, 2) through sendEvent. sendEvent is synchronous,
    // so the handle's handler has run when Click returns.
    void Click(QWidget *handle)
    {
        const QPointF at(2, 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, handle->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, handle->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &release);
    }
    // The index of the angle picture now shown for the entry's region, or -1 when AngleRecordOf
    // returns null for it.
    int Current(int entry)
    {
        const TavPolygonEx *angles = window->scene().AngleRecordOf(window->scene().RegionAt(entry).get());
        return angles ? angles->currentIndex : -1;
    }

    // Holds the scripted answers: modals, file names and file lists, each consumed by its own kind
    // of prompt, plus the records of what was shown.
    ScriptedPrompts prompts;
    TFormLoadType loadType;
    std::unique_ptr<TFormMain> window;
};

TEST_F(PictureWindowTest, PngFileIsInsertedAndTheSelectionStays)
{
    window->scene().AppendRegion(NewRegion(), QStringLiteral("墙"));
    Select(0);
    Insert(Png(QStringLiteral("plant.png"), 30, 20));
    // Entry 0 is the plain region; the picture model is appended after it as entry 1, and its list
    // caption is the file name.
    ASSERT_EQ(window->scene().RegionCount(), 2);
    EXPECT_EQ(window->scene().RegionAt(1)->kind, kPictureModel);
    EXPECT_EQ(window->ListBoxPoly->item(1)->text(), QStringLiteral("plant.png"));
    // The insert leaves entry 0 current and selected and does not select the new entry.
    EXPECT_EQ(window->CurrentEntry(), 0);
    EXPECT_FALSE(window->ListBoxPoly->item(1)->isSelected());
    EXPECT_EQ(window->scene().CurrentRegion.lock(), window->scene().RegionAt(0));
    EXPECT_EQ(window->scenePicture.pixel(5, 5), qRgb(40, 80, 120));
    EXPECT_TRUE(prompts.Texts().isEmpty());

    // A file that is no picture inserts nothing, silently.
    WriteAll(Path("bad.png"), "junk");
    Insert(Path("bad.png"));
    EXPECT_EQ(window->scene().RegionCount(), 2);
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

TEST_F(PictureWindowTest, AnglesAreAddedTurnedAndDeleted)
{
    Insert(Png(QStringLiteral("a.png"), 30, 20));
    Select(0);
    EXPECT_EQ(window->NAddFrame->text(), QStringLiteral("增加角度"));
    EXPECT_EQ(window->NFrameNext->text(), QStringLiteral("旋转角度"));
    EXPECT_EQ(window->NDelFrame->text(), QStringLiteral("删除角度"));
    // Cleared so that the check for "handles" sees only calls made by the add-angle command.
    log->calls.clear();
    // One file-list prompt brings two pictures at once: b is 31×20 and c is 32×24. With a, the
    // model then has three angles, and the last one added (c, index 2) becomes current, so quad[2]
    // takes c's size, (32, 24).
    prompts.fileLists.push_back({Png(QStringLiteral("b.png"), 31, 20), Png(QStringLiteral("c.png"), 32, 24)});
    window->NAddFrame->trigger();
    EXPECT_EQ(Current(0), 2);
    EXPECT_EQ(window->scene().RegionAt(0)->quad[2], QPoint(32, 24));
    EXPECT_TRUE(log->calls.contains(QStringLiteral("handles")));

    // From the last angle (2), the menu command wraps to 0. node7 steps back from 0 and wraps to
    // 2. node8 steps forward from 2 and wraps to 0, which is a again (30 wide).
    window->NFrameNext->trigger();
    EXPECT_EQ(Current(0), 0);
    Click(window->node7);
    EXPECT_EQ(Current(0), 2);
    Click(window->node8);
    EXPECT_EQ(Current(0), 0);
    EXPECT_EQ(window->scene().RegionAt(0)->texture.width(), 30);

    // Each delete removes the current angle: a goes, then b, with no message. The third delete,
    // with one angle left, is refused with a message, and c (32 wide) remains.
    window->NDelFrame->trigger();
    window->NDelFrame->trigger();
    EXPECT_TRUE(prompts.Texts().isEmpty());
    window->NDelFrame->trigger();
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("已经只有一个角度，不能删除。")});
    EXPECT_EQ(window->scene().RegionAt(0)->texture.width(), 32);

    // Without a selected picture model the handles are no angle buttons.
    window->scene().CurrentRegion.reset();
    Click(window->node8);
    EXPECT_EQ(Current(0), 0);
}

// R turns the selected picture model to its next angle picture wherever the
// focus is but in the name box, and the window shows it.
TEST_F(PictureWindowTest, RTurnsTheSelectedPictureModelToItsNextAngle)
{
    Insert(Png(QStringLiteral("a.png"), 30, 20));
    Select(0);
    // A red b.png makes the angle at index 1 recognisable in the scene picture and in Image2 by
    // its colour.
    QImage red(31, 20, QImage::Format_ARGB32);
    red.fill(qRgba(220, 30, 30, 255));
    ASSERT_TRUE(red.save(Path("b.png"), "PNG"));
    prompts.fileLists.push_back({Path("b.png"), Png(QStringLiteral("c.png"), 32, 24)});
    window->NAddFrame->trigger();
    ASSERT_EQ(Current(0), 2);

    // The fake input state reports the region list as the focused control, so the window's focus
    // check sees the list rather than the name box.
    FakeInputState input;
    input.focused << window->ListBoxPoly;
    window->ListBoxPoly->setFocus();
    // From index 2, the first R wraps to 0 (a, 30 wide). The second goes to 1 (b, 31 wide and
    // red), and both the scene picture and Image2 then show red at (5, 5).
    QTest::keyClick(window->ListBoxPoly, Qt::Key_R);
    EXPECT_EQ(Current(0), 0);
    EXPECT_EQ(window->scene().RegionAt(0)->texture.width(), 30);
    QTest::keyClick(window->ListBoxPoly, Qt::Key_R);
    EXPECT_EQ(Current(0), 1);
    EXPECT_EQ(window->scene().RegionAt(0)->texture.width(), 31);
    EXPECT_EQ(window->scenePicture.pixel(5, 5), qRgb(220, 30, 30));
    EXPECT_EQ(window->Image2->Picture().pixel(5, 5), qRgb(220, 30, 30));
    EXPECT_TRUE(window->ListBoxPoly->item(0)->isSelected());

    // Without a current region the key turns nothing.
    window->scene().CurrentRegion.reset();
    QTest::keyClick(window->ListBoxPoly, Qt::Key_R);
    EXPECT_EQ(Current(0), 1);
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

TEST_F(PictureWindowTest, TheLightDialogEditsTheSelectedLamp)
{
    Insert(Png(QStringLiteral("lamp.png"), 30, 20));
    Select(0);
    // Record count taken before the command, so the check below proves that no dialog or message
    // was shown while the region is not yet a lamp.
    const size_t before = prompts.records.size();
    window->NLightSet->trigger();  // no light yet: nothing
    EXPECT_EQ(prompts.records.size(), before);

    // Giving the region a lamp type in its parts info and rendering again is what adds it to
    // scene.lamps.
    window->scene().RegionAt(0)->partsInfo = QStringLiteral("PSTypeName=吸顶灯");
    window->RenderAllRegions();
    ASSERT_EQ(window->scene().lamps.size(), 1u);
    // The popup handler decides the light item's visibility; with a lamp selected it shows it.
    window->PopupMenu2Popup();
    EXPECT_TRUE(window->NLightSet->isVisible());
    EXPECT_EQ(window->NLightSet->text(), QStringLiteral("灯光设置"));

    // The dialog shows the lamp's radius of 2000 and the edit changes it to 1000. The handler
    // returns 0, yet the lamp takes the new radius, its glow sprite becomes 200 wide, and the
    // dialog's Light pointer is cleared afterwards.
    prompts.modals.push_back([](QDialog &dialog) {
        auto &form = static_cast<TFormLight &>(dialog);
        form.FormShow();
        EXPECT_EQ(form.EditRadius->text(), QStringLiteral("2000"));
        form.EditRadius->setText(QStringLiteral("1000"));
        return 0;
    });
    window->NLightSet->trigger();
    EXPECT_EQ(window->scene().lamps[0]->radius, 1000.0);
    EXPECT_EQ(window->scene().lamps[0]->glowSprite.width(), 200);
    EXPECT_EQ(window->FormLight->Light, nullptr);
    EXPECT_EQ(prompts.records.back().caption, QStringLiteral("灯光设置"));
}

// The wheel over an up-down's arrows never acts: a control moves by the wheel
// only while it has the focus, and the arrows never take it. With the focus
// on another control of the dialog or in the arrows' own number box, three
// notches over them leave the box, the value in force and the picture as
// they were, draw nothing again and leave the focus where it was.
TEST_F(PictureWindowTest, TheWheelOverTheLampsArrowsNeverActs)
{
    // The window is shown active first so that setFocus on the dialogs' controls can actually give
    // them focus.
    ShowActive(*window);
    Insert(Png(QStringLiteral("lamp.png"), 30, 20));
    const RegionPtr lamp = window->scene().RegionAt(0);
    lamp->partsInfo = QStringLiteral("PSTypeName=吸顶灯");
    window->RenderAllRegions();
    ASSERT_EQ(window->scene().lamps.size(), 1u);
    const TLightObject &light = *window->scene().lamps[0];
    Select(0);
    // One up-down under test: its arrows, the number box it drives, another control of the same
    // dialog to hold the focus, and a reader for the value in force.
    struct Row {
        TUpDown *arrows;
        QLineEdit *box;
        QWidget *elsewhere;  // another control of the dialog
        std::function<double()> inForce;
    };
    // Counts calls of the dialog's RerenderRegion while wheeling; any call would mean the picture
    // was drawn again.
    int draws = 0;
    const auto turnOverEachArrow = [&](auto &form, const std::vector<Row> &rows) {
        ShowActive(form);
        // The hook is wrapped so that each call is counted and then still passed on, and it is
        // restored before the dialog hides so that later use draws without being counted.
        const auto render = form.RerenderRegion;
        form.RerenderRegion = [&, render](const RegionPtr &r) {
            ++draws;
            render(r);
        };
        for (const Row &row : rows) {
            // Each row is tried twice: first with the focus on the other control, then on the
            // row's own box.
            for (QWidget *focus : {row.elsewhere, static_cast<QWidget *>(row.box)}) {
                SCOPED_TRACE(row.box->objectName().toStdString() +
                             (focus == row.box ? ", the focus in the box" : ", the focus elsewhere"));
                focus->setFocus();
                ASSERT_TRUE(focus->hasFocus());
                const double before = row.inForce();
                const QString shown = row.box->text();
                // A deep copy, so that the comparison after wheeling is against the picture as it
                // was, not a shared image that changed with it.
                const QImage frame = window->scenePicture.copy();
                // Three notches at the centre of the up arrow, then at the centre of the down
                // arrow.
                for (const TUpDown::Arrow arrow : {TUpDown::Arrow::Up, TUpDown::Arrow::Down})
                    TurnWheelAt(row.arrows, row.arrows->ArrowRect(arrow).center(), 3);
                EXPECT_TRUE(focus->hasFocus());
                EXPECT_EQ(row.box->text(), shown);
                EXPECT_EQ(row.inForce(), before);
                EXPECT_EQ(draws, 0);
                EXPECT_TRUE(window->scenePicture == frame);
            }
        }
        form.RerenderRegion = render;
        form.hide();
    };
    // The light dialog has one up-down. The shadow dialog below has two, both with the cast-shadow
    // box as the other control.
    prompts.modals.push_back([&](QDialog &dialog) {
        auto &form = static_cast<TFormLight &>(dialog);
        turnOverEachArrow(form, {{form.UpDownXpos, form.EditRadius, form.CheckBoxOn, [&] { return light.radius; }}});
        return 1;
    });
    window->NLightSetClick();
    prompts.modals.push_back([&](QDialog &dialog) {
        auto &form = static_cast<TFormShadow &>(dialog);
        turnOverEachArrow(form, {{form.UpDownXpos, form.EditXpos, form.CheckBoxCastShadow,
                                  [&] { return double(lamp->shadowOffsetX); }},
                                 {form.UpDownYpos, form.EditYpos, form.CheckBoxCastShadow,
                                  [&] { return double(lamp->shadowOffsetY); }}});
        return 1;
    });
    window->NSetShadowClick();
    // Both queued handlers were consumed, which proves that both dialogs were actually shown and
    // the loops ran.
    EXPECT_TRUE(prompts.modals.empty());
}

}  // namespace
}  // namespace tav::testing

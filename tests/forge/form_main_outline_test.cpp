// Outlining with the mouse, the region-settings and input dialogs, the
// selection on the photo and in the list, and the laying band, on a shown
// window with the program's own editing code.
#include "forge_window_fixture.h"

#include "catalog/data_module.h"
#include "catalog/product_schema.h"
#include "forge/forge_program.h"
#include "forge/form_trans.h"
#include "platform/errors.h"
#include "platform/gbk.h"
#include "platform/prompts.h"
#include "render/form_input.h"
#include "render/model_insertion.h"
#include "render/product_panel.h"
#include "render/region_transforms.h"
#include "scene/bitmap_ops.h"
#include "scene/region_ops.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tav::testing {
namespace {

QImage Photo(int w, int h)
{
    QImage photo(w, h, QImage::Format_RGB32);
    // Each channel comes from its own mix of x and y, so crops taken at different offsets compare
    // unequal. For example, pixel (20,30) is qRgb(20, 30, 230), since 20*7+30*3 = 230.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) photo.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y * 3) % 256));
    return photo;
}

// What the scripted region dialog types in. The defaults give a plain region (kind 0 clicks
// RadioButton0) of 3000 by 2800, without the selected region's perspective.
struct DialogEntries {
    QString name = QStringLiteral("墙面");
    QString width = QStringLiteral("3000");
    QString height = QStringLiteral("2800");
    int kind = 0;
    bool inherit = false;
};

// Each test starts from a 240 by 180 photo loaded in the editing window. prompts holds the queued
// answers and dialog scripts, and records each message the window shows.
class OutlineWindowTest : public EditingWindowTest {
protected:
    void SetUp() override
    {
        EditingWindowTest::SetUp();
        // Kept as a member so tests can crop expected textures from the same pixels.
        photo = Photo(240, 180);
        UsePhoto(photo);
    }

    // Press and release at a view point of the picture area.
    void Click(QPoint view, Qt::KeyboardModifiers keys = {})
    {
        // Sends real Qt press and release events to Image1, so the window's own mouse handlers
        // run. Tests that call Image1MouseDown directly skip the event path.
        QTest::mouseClick(window->Image1, Qt::LeftButton, keys, view);
    }
    // Scripts the answers for closing an outline: Yes (more contours) or No
    // with the dialog's entries.
    void ScriptNewRegion(const DialogEntries &entries)
    {
        // The No answers the question asked when a contour closes; only after it does the region
        // dialog open and the queued script fill it in.
        prompts.answers.push_back(Answer::No);
        prompts.modals.push_back([entries](QDialog &dialog) {
            // The script is handed the dialog as a QDialog and relies on it being the TTransForm.
            auto &form = static_cast<TTransForm &>(dialog);
            form.Editname->setText(entries.name);
            form.EditWidth->setText(entries.width);
            form.EditHeight->setText(entries.height);
            (entries.kind == 1 ? form.RadioButton1 : entries.kind == 2 ? form.RadioButton2 : form.RadioButton0)->click();
            form.CheckBoxTcopy->setChecked(entries.inherit);
            // RunGuarded keeps a refused entry from ending the test. The dialog result returned
            // here tells the caller whether BitBtn1Click accepted.
            RunGuarded([&] { form.BitBtn1Click(); });
            return form.result();
        });
    }
    // Outlines a polygon of picture points (zoom 1) and closes it on its first point.
    void Outline(const std::vector<QPoint> &points)
    {
        // A checked Start button is left alone, because clicking it again would uncheck it and
        // stop outlining partway through a run of contours.
        if (!window->SpeedButtonStart->isChecked()) window->SpeedButtonStart->click();
        for (const QPoint p : points) Click(p);
        // Clicking the first point again closes the contour. At zoom 1 view points and picture
        // points coincide.
        Click(points.front());
    }
    RegionPtr OutlineRegion(const std::vector<QPoint> &points, const DialogEntries &entries = {})
    {
        ScriptNewRegion(entries);
        Outline(points);
        // When the dialog accepted, the region just made is the last one in the scene.
        return window->scene().RegionAt(window->scene().RegionCount() - 1);
    }
    // Corners run from the top-left clockwise, which is the order a region stores them (see the
    // points check in the first test).
    static std::vector<QPoint> Box(int x0, int y0, int x1, int y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }
    // Reads each item's selection flag rather than the current row, because the list allows
    // several rows to be selected at once.
    QList<int> SelectedRows() const
    {
        QList<int> rows;
        for (int i = 0; i < window->ListBoxPoly->count(); ++i)
            if (window->ListBoxPoly->item(i)->isSelected()) rows << i;
        return rows;
    }

    ScriptedPrompts prompts;
    QImage photo;
};

TEST_F(OutlineWindowTest, AnOutlineBecomesARegionOfTheChosenKindNameAndSize)
{
    const RegionPtr r = OutlineRegion(Box(20, 30, 120, 110));
    ASSERT_EQ(window->scene().RegionCount(), 1);
    EXPECT_EQ(r->name, QStringLiteral("墙面"));
    EXPECT_EQ(r->realWidth, 3000);
    EXPECT_EQ(r->realHeight, 2800);
    EXPECT_EQ(r->kind, kPlainRegion);
    EXPECT_EQ(r->points, Box(20, 30, 120, 110));
    // 3 is the index of the last of the single contour's four points.
    EXPECT_EQ(r->contourEnds, std::vector<int32_t>{3});
    EXPECT_EQ(r->contourCount, 1);
    EXPECT_EQ(r->quad, (std::array<QPoint, 4>{QPoint(20, 30), QPoint(120, 30), QPoint(120, 110), QPoint(20, 110)}));
    // The crop is inclusive of both edges: 120-20+1 = 101 wide and 110-30+1 = 81 high.
    EXPECT_EQ(r->texture, CropBitmap(photo, 20, 30, 101, 81));
    EXPECT_EQ(r->cached, CropBitmap(photo, 20, 30, 101, 81));
    // The first message recorded is the Yes/No question asked when the contour closed.
    EXPECT_EQ(prompts.records.front().text, QStringLiteral("选择'是'继续描边，选择'否'结束生成区域。"));

    // Outlining is over; the region is listed, selected and outlined.
    EXPECT_FALSE(window->SpeedButtonStart->isChecked());
    EXPECT_TRUE(window->edit.OutlineInputClosed);
    EXPECT_EQ(window->ListBoxPoly->item(0)->text(), QStringLiteral("墙面"));
    EXPECT_EQ(SelectedRows(), QList<int>{0});
    EXPECT_EQ(window->scene().CurrentRegion.lock(), r);
    EXPECT_TRUE(window->outlineOverlay.IsDrawnAt(20, 30, window->OutlineColor));
    EXPECT_TRUE(window->outlineOverlay.IsDrawnAt(70, 110, window->OutlineColor));
    EXPECT_TRUE(window->node1->isVisible());
    EXPECT_TRUE(window->BitBtnApply->isEnabled());
    EXPECT_EQ(window->EditPartW->text(), QStringLiteral("3000"));
    EXPECT_EQ(window->LabelHelp->text(), QStringLiteral("提示：拖动区域四个角点，调整透视"));
    // Further clicks select instead of drawing.
    Click(QPoint(200, 170));
    EXPECT_EQ(window->scene().RegionCount(), 1);
    EXPECT_TRUE(window->scene().CurrentRegion.expired());
}

TEST_F(OutlineWindowTest, YesContinuesWithFurtherContours)
{
    // Three Yes answers, one per contour: each closed contour keeps outlining going, and no region
    // is made yet.
    for (int i = 0; i < 3; ++i) prompts.answers.push_back(Answer::Yes);
    for (int i = 0; i < 3; ++i) Outline(Box(10 + 50 * i, 10, 40 + 50 * i, 40));
    // Each box adds four points, so the contour ends accumulate as 3, 7 and 11.
    EXPECT_EQ(window->edit.EditContourEnds, (std::vector<int32_t>{3, 7, 11}));
    ScriptNewRegion({});
    Outline(Box(10, 100, 60, 150));
    ASSERT_EQ(window->scene().RegionCount(), 1);
    // The fourth contour, closed with No and accepted in the dialog, yields one region holding all
    // four contours.
    EXPECT_EQ(window->scene().RegionAt(0)->contourEnds, (std::vector<int32_t>{3, 7, 11, 15}));
    EXPECT_EQ(window->scene().RegionAt(0)->contourCount, 4);
}

// The pointer's picture position is divided at full precision and shown from
// its start, not as the single-precision tail of a long number.
TEST_F(OutlineWindowTest, ThePointerPositionReadsAsAPictureCoordinate)
{
    // A slider value of 150 gives zoom 1.5, as the assert confirms.
    window->TrackBarScale->setValue(150);
    ASSERT_FLOAT_EQ(window->zoom, 1.5f);
    window->Image1MouseMove({}, {}, QPoint(104, 3), QPoint());
    // 104 / 1.5 = 69.333…, shown starting from its first digit.
    EXPECT_EQ(window->Edit1->text(), QStringLiteral("69.3333333333333"));
    // 3 / 1.5 = 2 exactly, so no decimals are shown.
    EXPECT_EQ(window->Edit2->text(), QStringLiteral("2"));
    // The cursor at 0 keeps the start of the number in view.
    EXPECT_EQ(window->Edit1->cursorPosition(), 0);
}

// At the largest zoom the longest positions the boxes show stand whole in
// them: a fraction of a pixel before the picture's corner (a drag running
// past it) and the far corner of the largest picture. A text too long for
// its box scrolls when the cursor goes to its end.
TEST_F(OutlineWindowTest, TheLongestPointerPositionsStandWholeInTheirBoxes)
{
    // The slider's maximum gives zoom 3.
    window->TrackBarScale->setValue(window->TrackBarScale->maximum());
    ASSERT_FLOAT_EQ(window->zoom, 3.0f);
    // Returns the x position of the text cursor placed at a character position. The box is grabbed
    // first so its text has been laid out.
    const auto cursorLeft = [](QLineEdit *box, int position) {
        box->setCursorPosition(position);
        box->grab();  // the box places its text as it paints
        return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    };
    // (-1,-2) / 3 gives -0.333… and -0.666…, a fraction before the corner. 3*16384-1 over 3 gives
    // 16383.666…, the far corner of a picture 16384 pixels on a side.
    for (const QPoint view : {QPoint(-1, -2), QPoint(3 * 16384 - 1, 3 * 16384 - 2)}) {
        window->Image1MouseMove({}, {}, view, QPoint());
        for (QLineEdit *box : {window->Edit1, window->Edit2}) {
            const QString text = box->text();
            SCOPED_TRACE(text.toStdString());
            // At least 16 characters, so the case really is a long text.
            ASSERT_GE(text.size(), 16);
            const int start = cursorLeft(box, 0), end = cursorLeft(box, int(text.size()));
            // If the text had scrolled between the two cursor positions, their distance would
            // differ from the text's full width.
            EXPECT_NEAR(end - start, box->fontMetrics().horizontalAdvance(text), 1);
            // The text's end stays left of the box's content edge, so the whole text is visible.
            EXPECT_LT(end, box->contentsRect().right());
        }
    }
}

TEST_F(OutlineWindowTest, ZoomTwoClosesWithinOnePicturePixel)
{
    // At zoom 2 each picture point is clicked at twice its coordinates.
    window->TrackBarScale->setValue(200);
    ScriptNewRegion({});
    window->SpeedButtonStart->click();
    for (const QPoint p : Box(20, 20, 60, 60)) Click(p * 2);
    // From the first corner at view (40,40) this is 3 and 1 view pixels away, 1.5 picture pixels
    // horizontally. That is too far to close, so it becomes a fifth point.
    Click(QPoint(43, 41));  // 3 view pixels away: a new point
    EXPECT_EQ(window->edit.EditPoints.size(), 5u);
    EXPECT_EQ(window->scene().RegionCount(), 0);
    // 2 view pixels on each axis is one picture pixel from the first corner, close enough to close
    // the contour. The extra point is kept, giving pointCount 5.
    Click(QPoint(42, 38));
    ASSERT_EQ(window->scene().RegionCount(), 1);
    EXPECT_EQ(window->scene().RegionAt(0)->pointCount, 5);
    // At zoom 2 this view point is the picture corner (60,20), which confirms the outline is drawn
    // at the zoomed size.
    EXPECT_TRUE(window->outlineOverlay.IsDrawnAt(120, 40, window->OutlineColor));
}

// With "正交" ticked each click goes to the row or column of the point
// before it: the region keeps the straightened points, and its perspective
// frame is their box, not the box of where the pointer was pressed.
TEST_F(OutlineWindowTest, AnOrthogonalOutlineKeepsTheStraightenedPoints)
{
    // A wider photo, so clicks out to x = 830 land on it; the assert checks the view is that
    // large.
    UsePhoto(Photo(900, 320));
    ASSERT_TRUE(window->Image1->rect().contains(QPoint(830, 285)));
    QTest::mouseClick(window->CheckBoxOrth, Qt::LeftButton);
    ASSERT_TRUE(window->CheckBoxOrth->isChecked());
    // Traced: (800,225) moved far more in x, so it snaps to row 200. (830,260) moved more in y, so
    // it snaps to column 800. (600,285) moved more in x, so it snaps to row 260. Closing on
    // (600,200) then gives Box(600,200,800,260).
    const RegionPtr r = OutlineRegion({{600, 200}, {800, 225}, {830, 260}, {600, 285}});
    ASSERT_EQ(window->scene().RegionCount(), 1);
    EXPECT_EQ(r->points, Box(600, 200, 800, 260));
    EXPECT_EQ(r->contourEnds, std::vector<int32_t>{3});
    EXPECT_EQ(r->quad, (std::array<QPoint, 4>{QPoint(600, 200), QPoint(800, 200), QPoint(800, 260), QPoint(600, 260)}));
    // The crop is the straightened box: 800-600+1 = 201 by 260-200+1 = 61.
    EXPECT_EQ(r->texture, CropBitmap(Photo(900, 320), 600, 200, 201, 61));
    // The outline drawn for the new region ends at the corner.
    EXPECT_TRUE(window->outlineOverlay.IsDrawnAt(800, 230, window->OutlineColor));
    // (815,260) lies between the corner and the pressed point (830,260), so drawing it would mean
    // the unstraightened point was used.
    EXPECT_FALSE(window->outlineOverlay.IsDrawnAt(815, 260, window->OutlineColor));
}

TEST_F(OutlineWindowTest, CancelledDialogKeepsTheOutlineAndOutlining)
{
    // Only the No is queued and no script fills the dialog.
    prompts.answers.push_back(Answer::No);  // no dialog script: it is closed without OK
    Outline(Box(20, 20, 80, 80));
    EXPECT_EQ(window->scene().RegionCount(), 0);
    EXPECT_TRUE(window->SpeedButtonStart->isChecked());
    // The closed contour stays in the edit buffer, so outlining can go on from it.
    EXPECT_EQ(window->edit.EditContourEnds, std::vector<int32_t>{3});
    EXPECT_TRUE(window->outlineOverlay.IsDrawnAt(50, 20, window->OutlineColor));
    // A click outside the picture is refused with its message.
    window->Image1MouseDown(Qt::LeftButton, Qt::LeftButton, {}, QPoint(-3, 10), QPoint());
    EXPECT_EQ(prompts.Texts().last(), QStringLiteral("请在图上勾勒！"));
    // The right edge of the view is taken inside the photo.
    window->Image1MouseDown(Qt::LeftButton, Qt::LeftButton, {}, QPoint(window->Image1->width(), 10), QPoint());
    // x equal to the view width is one past its last column, and it is stored as 239, the last
    // column of the 240-wide photo.
    EXPECT_EQ(window->edit.EditPoints.back(), QPoint(239, 10));
}

TEST_F(OutlineWindowTest, KindsGetTheirPicturesAndInheritedPerspective)
{
    const RegionPtr wall = OutlineRegion(Box(10, 10, 100, 100));
    // A skewed quad, so inheriting it can be told apart from a fresh bounding quad.
    wall->quad = {QPoint(0, 0), QPoint(110, 5), QPoint(105, 100), QPoint(5, 95)};
    // Drawn while the wall is selected and inheriting: a plain region takes the wall's quad.
    DialogEntries inherit;
    inherit.inherit = true;
    // After creation the wall is still current (as the first test shows), so this region takes the
    // wall's quad.
    const RegionPtr patch = OutlineRegion(Box(20, 20, 40, 40), inherit);
    EXPECT_EQ(patch->quad, wall->quad);
    EXPECT_TRUE(window->TransForm->CheckBoxTcopy->isEnabled());

    // Reselects the wall through the list, since the patch became current when it was made.
    window->ListBoxPoly->setCurrentRow(0);
    window->ListBoxPolyClick();
    DialogEntries model = inherit;
    model.kind = 1;
    const RegionPtr m = OutlineRegion(Box(50, 50, 70, 80), model);
    EXPECT_EQ(m->kind, kModelRegion);
    // quad[2] is the box's own bottom-right corner, so a model region does not take the wall's
    // quad even with inherit set.
    EXPECT_EQ(m->quad[2], QPoint(70, 80));
    // The light map is the photo crop under the box, 21 by 31.
    EXPECT_EQ(m->lightMap, CropBitmap(photo, 50, 50, 21, 31));
    EXPECT_FALSE(window->TransForm->CheckBoxTcopy->isEnabled());  // "模型" turns it off

    DialogEntries shadow;
    shadow.kind = 2;
    const RegionPtr s = OutlineRegion(Box(150, 100, 200, 150), shadow);
    EXPECT_EQ(s->kind, kShadowRegion);
    EXPECT_EQ(s->mixFlag, 1);
    // The texture matches the box size: 200-150+1 = 51 on each side.
    EXPECT_EQ(s->texture.size(), QSize(51, 51));
    EXPECT_FALSE(window->node1->isVisible());  // shadow regions show no perspective handles
    EXPECT_TRUE(window->nodebutton->isVisible());
}

TEST_F(OutlineWindowTest, DialogRefusesEmptyOrZeroEntriesAndStaysOpen)
{
    // BitBtn1Click is called directly on the window's dialog without showing it. The scene and
    // outline it reads are set by hand.
    TTransForm &form = *window->TransForm;
    const std::vector<QPoint> outline = Box(0, 0, 5, 5);
    form.scene = &window->scene();
    form.outline = &outline;
    struct Case {
        const char *name, *width, *height;
        bool accepted;
    };
    // An empty name, zero width, zero height and non-numeric width are each refused. A negative
    // width is accepted and stored as -5, as checked below.
    for (const Case &c : std::vector<Case>{{"", "1", "1", false},
                                           {"a", "0", "1", false},
                                           {"a", "1", "0", false},
                                           {"a", "x1", "1", false},
                                           {"a", "-5", "1", true}}) {
        prompts.records.clear();
        // The result is reset so an earlier case's acceptance does not carry into this check.
        form.setResult(0);
        form.Editname->setText(QString::fromUtf8(c.name));
        form.EditWidth->setText(QString::fromUtf8(c.width));
        form.EditHeight->setText(QString::fromUtf8(c.height));
        const int before = window->scene().RegionCount();
        RunGuarded([&] { form.BitBtn1Click(); });
        EXPECT_EQ(form.result() == QDialog::Accepted, c.accepted) << c.width;
        EXPECT_EQ(window->scene().RegionCount(), before + (c.accepted ? 1 : 0));
        if (!c.accepted) {
            // Each refusal shows exactly one message.
            EXPECT_EQ(prompts.records.size(), 1u);
        }
    }
    EXPECT_EQ(window->scene().RegionAt(0)->realWidth, -5);
    // A long name is cut to its field.
    form.Editname->setText(QString(40, QChar(0x5899)));
    form.EditWidth->setText("1");
    form.BitBtn1Click();
    // The stored name keeps only the first 24 characters.
    EXPECT_EQ(window->scene().RegionAt(1)->name, QString(24, QChar(0x5899)));
}

TEST(FormInputTest, NumericCaptionsTakeDigitsAndAskByCaption)
{
    ScriptedPrompts prompts;
    // The shared input dialog is reused for each caption. The caption alone decides whether only
    // digits are taken.
    TFormInput &form = FormInput();
    for (const auto &[caption, numeric] : std::vector<std::pair<QString, bool>>{
             {QStringLiteral("腰线高度"), true}, {QStringLiteral("装饰线高度"), false}, {kFormInputCaption, false}}) {
        form.setWindowTitle(caption);
        form.EditInput->clear();
        form.setResult(0);
        // keyClicks types character by character, so in numeric mode the letters are filtered out
        // and "12" is left.
        QTest::keyClicks(form.EditInput, QStringLiteral("a1b2"));
        EXPECT_EQ(form.EditInput->text(), numeric ? QStringLiteral("12") : QStringLiteral("a1b2"));
        form.EditInput->clear();
        form.ButtonOkClick();
        // The empty-entry message depends on the mode.
        EXPECT_EQ(prompts.Texts().last(), numeric ? QStringLiteral("请输入数字。") : QStringLiteral("请输入文字。"));
        EXPECT_NE(form.result(), QDialog::Accepted);
        // setText skips key filtering, so even in numeric mode "x" stands and is accepted.
        form.EditInput->setText(QStringLiteral("x"));  // pasted text is kept
        form.ButtonOkClick();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
}

TEST_F(OutlineWindowTest, PhotoClicksSelectTheTopmostRegionAndCtrlAdds)
{
    OutlineRegion(Box(10, 10, 100, 100));
    OutlineRegion(Box(50, 50, 150, 150));
    OutlineRegion(Box(180, 10, 220, 50));
    // (70,70) lies inside both of the first two boxes. Row 1, the later region, is chosen.
    Click(QPoint(70, 70));
    EXPECT_EQ(SelectedRows(), QList<int>{1});
    EXPECT_EQ(window->scene().CurrentRegion.lock(), window->scene().RegionAt(1));
    // (150,100) is on region 1's right edge; (10,50), on region 0's left edge, is not drawn, so
    // only the selected region is outlined.
    EXPECT_TRUE(window->outlineOverlay.IsDrawnAt(150, 100, window->OutlineColor));
    EXPECT_FALSE(window->outlineOverlay.IsDrawnAt(10, 50, window->OutlineColor));
    // Selecting a region loads its points into the edit buffer.
    EXPECT_EQ(window->edit.EditPoints, Box(50, 50, 150, 150));

    Click(QPoint(200, 30), Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(), (QList<int>{1, 2}));
    // The Ctrl-clicked row becomes the item index while both rows stay selected.
    EXPECT_EQ(window->ItemIndex(), 2);
    // A click on the drawn outline keeps the selection.
    Click(QPoint(180, 30));
    EXPECT_EQ(SelectedRows(), (QList<int>{1, 2}));
    // A plain click on another region replaces the selection.
    Click(QPoint(20, 20));
    EXPECT_EQ(SelectedRows(), QList<int>{0});
    Click(QPoint(230, 170));
    EXPECT_TRUE(SelectedRows().isEmpty());
    EXPECT_TRUE(window->scene().CurrentRegion.expired());
    // With nothing selected, Apply is disabled.
    EXPECT_FALSE(window->BitBtnApply->isEnabled());
}

// The window active, as an author has it: the list box may take the focus
// during a click, which must not make an entry current on its own.
TEST_F(OutlineWindowTest, AClickOnEmptyPhotoClearsTheSelectionOfAnActiveWindow)
{
    OutlineRegion(Box(10, 10, 100, 100));
    OutlineRegion(Box(120, 10, 200, 100));
    // The event loop is spun until the window is active, so focus moves as it would for a user.
    window->activateWindow();
    while (!window->isActiveWindow()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QPoint empty(230, 170);
    const auto expectNothingSelected = [&](const char *step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(SelectedRows().isEmpty());
        EXPECT_EQ(window->ItemIndex(), -1);
        EXPECT_TRUE(window->scene().CurrentRegion.expired());
        EXPECT_FALSE(window->nodebutton->isVisible());
        EXPECT_FALSE(window->node1->isVisible());
        EXPECT_FALSE(window->BitBtnApply->isEnabled());
    };
    // Each step starts from the state left by BitBtnClearClick.
    window->BitBtnClearClick();
    Click(empty);
    expectNothingSelected("no prior selection");
    Click(QPoint(50, 50));
    ASSERT_EQ(SelectedRows(), QList<int>{0});
    Click(empty);
    expectNothingSelected("one selected");
    const auto selectBoth = [&] {
        Click(QPoint(50, 50));
        Click(QPoint(150, 50), Qt::ControlModifier);
        ASSERT_EQ(SelectedRows(), (QList<int>{0, 1}));
    };
    selectBoth();
    Click(empty);
    expectNothingSelected("two selected");
    // With Ctrl held the selection stays.
    selectBoth();
    // Ctrl on empty photo leaves both rows selected.
    Click(empty, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(), (QList<int>{0, 1}));

    // One wall selected, then empty photo: "开始铺贴" lays nothing.
    window->BitBtnClearClick();
    Click(QPoint(150, 50));
    Click(empty);
    QImage tile(20, 20, QImage::Format_RGB32);
    tile.fill(QColor(200, 30, 30));
    window->ImageParts->SetPicture(tile);
    std::vector<QImage> textures;
    // Snapshots each texture so nothing laid by Apply can pass unseen.
    for (const RegionPtr &r : window->scene().Regions()) textures.push_back(r->texture);
    prompts.records.clear();
    RunGuarded([&] { window->BitBtnApplyClick(); });
    for (int i = 0; i < window->scene().RegionCount(); ++i)
        EXPECT_EQ(window->scene().RegionAt(i)->texture, textures[size_t(i)]);
    // No undo entry means Apply found nothing to lay on.
    EXPECT_TRUE(window->scene().undoStack.empty());
}

TEST_F(OutlineWindowTest, GroupsAndCompositesAreSelectedTogether)
{
    OutlineRegion(Box(10, 10, 40, 40));
    OutlineRegion(Box(50, 10, 80, 40));
    auto group = std::make_unique<TavGroupPL>();
    // A group holding the first two regions. Clicking either one selects both.
    group->members = {window->scene().RegionAt(0), window->scene().RegionAt(1)};
    window->scene().groups.push_back(std::move(group));
    Click(QPoint(60, 20));
    EXPECT_EQ(SelectedRows(), (QList<int>{0, 1}));
    // The name field shows the region that was clicked, not the group's first member.
    EXPECT_EQ(window->EditEditName->text(), window->scene().RegionAt(1)->name);

    // A composite: a parent holding both parts' contours, then the parts.
    RegionPtr parent = NewRegion();
    parent->kind = kModelRegion;
    parent->points = Box(100, 100, 130, 130);
    for (QPoint p : Box(140, 100, 170, 130)) parent->points.push_back(p);
    parent->pointCount = 8;
    // Points 0–3 form the first contour and 4–7 the second.
    parent->contourEnds = {3, 7};
    parent->contourCount = 2;
    ResetQuadToBounds(*parent);
    // The parent lands at index 2 and the two parts at 3 and 4.
    window->scene().AppendRegion(parent, "chair");
    for (const auto &box : {Box(100, 100, 130, 130), Box(140, 100, 170, 130)}) {
        RegionPtr part = NewRegion();
        part->kind = kModelRegion;
        part->SetSingleContour(box);
        part->name = "part";
        ResetQuadToBounds(*part);
        part->parent = parent;
        window->scene().AppendRegion(part, "[chair]part");
    }
    // (150,110) lies in the second part's box (140–170), making RegionAt(4) current and selecting
    // its parent and sibling with it.
    Click(QPoint(150, 110));
    EXPECT_EQ(window->scene().CurrentRegion.lock(), window->scene().RegionAt(4));
    EXPECT_EQ(SelectedRows(), (QList<int>{2, 3, 4}));
    EXPECT_EQ(window->ItemIndex(), 4);
    // Only the clicked part is outlined: its right edge at x = 170 is drawn, while the first
    // part's left edge at x = 100 is not.
    EXPECT_TRUE(window->outlineOverlay.IsDrawnAt(170, 115, window->OutlineColor));
    EXPECT_FALSE(window->outlineOverlay.IsDrawnAt(100, 115, window->OutlineColor));
    EXPECT_TRUE(window->NodeMove->isVisible());
    EXPECT_FALSE(window->nodebutton->isVisible());
}

TEST_F(OutlineWindowTest, ListClickWhileOutliningOnlyEndsIt)
{
    OutlineRegion(Box(10, 10, 40, 40));
    window->SpeedButtonStart->click();
    // A new outline with one point pending.
    Click(QPoint(100, 100));
    window->ListBoxPoly->setCurrentRow(0);
    window->ListBoxPolyClick();
    EXPECT_FALSE(window->SpeedButtonStart->isChecked());
    EXPECT_TRUE(window->edit.OutlineInputClosed);
    EXPECT_TRUE(window->scene().CurrentRegion.expired());
    // The pending point stays in the buffer even though outlining has ended.
    EXPECT_EQ(window->edit.EditPoints.size(), 1u);
    // Only the second list click makes the region current.
    window->ListBoxPolyClick();
    EXPECT_EQ(window->scene().CurrentRegion.lock(), window->scene().RegionAt(0));
}

TEST_F(OutlineWindowTest, BandLaysTheCurrentMaterialWithOneUndoStep)
{
    const RegionPtr wall = OutlineRegion(Box(10, 10, 200, 150));
    QImage tile(20, 20, QImage::Format_RGB32);
    tile.fill(QColor(200, 30, 30));
    window->ImageParts->SetPicture(tile);
    // The tile is laid as 300 by 300 units of the region's 3000 by 2800.
    window->EditPartsWidth->setText("300");
    window->EditPartsHeight->setText("300");
    const QImage before = wall->texture;
    const auto drag = [&](QPoint from, QPoint to) {
        window->Image1MouseDown(Qt::LeftButton, Qt::LeftButton, {}, from, from);
        window->Image1MouseMove(Qt::LeftButton, {}, to, to);
        window->Image1MouseUp(Qt::LeftButton, {}, to);
    };
    // The drag is only one pixel high, so nothing is laid and no undo entry is pushed.
    drag(QPoint(50, 50), QPoint(120, 51));  // one pixel high: nothing
    EXPECT_TRUE(window->scene().undoStack.empty());
    EXPECT_EQ(wall->texture, before);

    drag(QPoint(60, 60), QPoint(120, 100));
    ASSERT_EQ(window->scene().undoStack.size(), 1u);
    // The single undo entry holds the texture as it was before laying.
    EXPECT_EQ(window->scene().undoStack[0]->saved->texture, before);
    EXPECT_NE(wall->texture, before);
    // The texture starts at the region's corner (10,10), so its pixel (80,60) is picture point
    // (90,70), inside the dragged box and carrying the tile colour (200,30,30).
    EXPECT_EQ(wall->texture.pixel(80, 60) & 0xFFFFFF, 0xC81E1Eu);
    EXPECT_FALSE(window->edit.BandArmed);
    // Sizes are read before anything changes.
    window->EditPartsWidth->setText("a");
    // RunGuarded returning false means the drag failed. No second undo entry shows that the sizes
    // were read before anything changed.
    EXPECT_FALSE(RunGuarded([&] { drag(QPoint(60, 60), QPoint(120, 100)); }));
    EXPECT_EQ(window->scene().undoStack.size(), 1u);
}

TEST_F(OutlineWindowTest, BandDropsAModelProductAfterItsSurface)
{
    const RegionPtr floor = OutlineRegion(Box(10, 10, 200, 150));
    OutlineRegion(Box(205, 10, 230, 40));
    RegionPtr model = NewRegion();
    model->kind = kModelRegion;
    model->SetSingleContour(Box(0, 0, 39, 29));
    ResetQuadToBounds(*model);
    model->texture = QImage(40, 30, QImage::Format_RGB32);
    model->texture.fill(Qt::blue);
    model->lightMap = model->texture;
    model->name = "rug";
    QDir().mkpath(Path("product/c2d"));
    // The product file the drags below look up: a blue 40 by 30 model region.
    ASSERT_TRUE(WriteRegionAsModel(*model, Path("product/c2d/M1.c2d")));
    window->ImageParts->SetPicture(QImage(8, 8, QImage::Format_RGB32));
    // Product kind 1 with the PartsNumber in productInfo makes a drag drop this model rather than
    // lay a material.
    window->productKind = 1;
    const auto drag = [&](QPoint from, QPoint to) {
        window->Image1MouseDown(Qt::LeftButton, Qt::LeftButton, {}, from, from);
        window->Image1MouseMove(Qt::LeftButton, {}, to, to);
        window->Image1MouseUp(Qt::LeftButton, {}, to);
    };
    // A number that could leave the folder names no file.
    window->productInfo = QStringLiteral("PartsNumber=../c2d/M1&PSTypeMemo=地毯");
    // The number is refused, so no region is added.
    drag(QPoint(40, 40), QPoint(120, 100));
    EXPECT_EQ(window->scene().RegionCount(), 2);

    // A 600-character PartsName tests the limit on stored product info.
    window->productInfo = QStringLiteral("PartsNumber=M1&PSTypeMemo=地毯&PartsName=") + QString(600, QChar(0x6BEF));
    drag(QPoint(40, 40), QPoint(120, 100));
    ASSERT_EQ(window->scene().RegionCount(), 3);
    // The rug goes in right after the floor, which pushes the small second region to index 2.
    const RegionPtr rug = window->scene().RegionAt(1);  // right after the floor
    EXPECT_EQ(rug->kind, kModelRegion);
    // The dropped model's quad spans the drag from its start to its end point.
    EXPECT_EQ(rug->quad[0], QPoint(40, 40));
    EXPECT_EQ(rug->quad[2], QPoint(120, 100));
    // The product info is kept within 1023 bytes in GBK.
    EXPECT_LE(GbkLength(rug->partsInfo), 1023);
    EXPECT_EQ(window->scene().CurrentRegion.lock(), rug);
    EXPECT_EQ(window->scene().RegionAt(0), floor);
}

TEST_F(OutlineWindowTest, ProductPanelDigitsAndItsReading)
{
    window->EditPartsWidth->clear();
    // Typed keys are filtered, so the letter is dropped.
    QTest::keyClicks(window->EditPartsWidth, "12a3");
    EXPECT_EQ(window->EditPartsWidth->text(), QStringLiteral("123"));
    window->CheckBoxMirror->setChecked(true);
    window->ComboBoxRot->setCurrentIndex(1);
    EXPECT_EQ(window->productPanel().WidthText(), QStringLiteral("123"));
    EXPECT_TRUE(window->productPanel().Mirror());
    // Combo index 1 reads as a rotation of 90.
    EXPECT_EQ(window->productPanel().RotationText(), QStringLiteral("90"));
    EXPECT_EQ(window->productPanel().SwatchColour(), 0xFFFFFFu);
    EXPECT_EQ(window->ImageParts->toolTip(), QStringLiteral("拖拽产品到场景"));
    EXPECT_EQ(window->RadioButtonFront->text(), QStringLiteral("前景色"));
    // Ctrl-click selection in the other tests depends on this extended selection mode.
    EXPECT_EQ(window->ListBoxPoly->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(ForgeFolderTest, StartProductWithoutAPlainNumberShowsNothing)
{
    // The newest material number holds "../", so it is not a plain number. A matching product file
    // exists, so only the number's form can keep it out.
    MakeNewestMaterialDatabase(QStringLiteral("../T-05"));
    Touch("product/T-05.h2d");
    log->pattern = QImage(4, 4, QImage::Format_RGB32);
    ForgeStart start;
    // No splash delay and no advert browser, so the window comes up at once.
    start.splashMilliseconds = 0;
    start.advertBrowser = false;
    start.neighbours = std::make_unique<RecordingNeighbours>(log);
    start.started = [&](TFormMain &window) {
        EXPECT_TRUE(window.ImageParts->Picture().isNull());
        // Closing from the event loop lets RunForge return once the check has run.
        QTimer::singleShot(0, &window, [&window] { window.close(); });
    };
    EXPECT_EQ(RunForge(std::move(start)), 0);
    // The recorded neighbour calls never include a pattern request.
    EXPECT_FALSE(log->calls.join(" ").contains("pattern"));
}

}  // namespace
}  // namespace tav::testing

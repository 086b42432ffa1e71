// The material editor's form: the fitting rule shared by view and clicks,
// the tolerance edit, the refusals and messages, and the user's scale.
#include "catalog/catalog_fixture.h"
#include "catalog/form_color.h"
#include "placement/fitted_picture.h"
#include "placement/form_matedit.h"
#include "platform/errors.h"
#include "platform/input_state.h"
#include "platform/prompts.h"
#include "support/dialog_enter.h"
#include "support/mouse_on_controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(PictureFitTest, ClicksMapThroughTheViewsFit)
{
    // Cases for the fitting rule shared by the view and clicks. For a 100 x 50 picture in a 200 x
    // 200 box, s is 0.5 picture pixels per view pixel and the shown picture is 200 x 100, leaving
    // a 50-pixel margin above and below. Click (10, 60) gives ((10) x 0.5, (60 - 50) x 0.5) = (5,
    // 5). Click (199, 149) gives 99.5 and 49.5, which are cut down to (99, 49).
    struct Case {
        // A nullopt position means the click falls on no picture pixel, whether in a margin or
        // past the far edge.
        QSize picture, box;
        QPoint at;
        std::optional<QPoint> position;
    };
    const Case cases[] = {
        // Reduced: s = 0.5, top margin 50.
        {{100, 50}, {200, 200}, {10, 40}, std::nullopt},  // in the top margin
        {{100, 50}, {200, 200}, {10, 60}, QPoint(5, 5)},
        {{100, 50}, {200, 200}, {199, 149}, QPoint(99, 49)},
        {{100, 50}, {200, 200}, {200, 150}, std::nullopt},  // on the far edge: beyond the picture
        {{100, 50}, {200, 200}, {100, 151}, std::nullopt},  // in the bottom margin
        // Enlarged: s = 0.2, left margin 25.
        {{10, 10}, {100, 50}, {24, 10}, std::nullopt},
        {{10, 10}, {100, 50}, {30, 10}, QPoint(1, 2)},
        {{10, 10}, {100, 50}, {74, 49}, QPoint(9, 9)},
        {{10, 10}, {100, 50}, {76, 10}, std::nullopt},
    };
    // The streamed coordinates name the failing click, since several cases share a picture and
    // box.
    for (const Case &c : cases) EXPECT_EQ(PicturePositionAt(c.picture, c.box, c.at), c.position) << c.at.x() << "," << c.at.y();
    // The same fit read directly: the picture's height fills the box, so top is 0 and only the
    // sides get margin.
    const PictureFit fit = FitPicture({10, 10}, {100, 50});
    EXPECT_FLOAT_EQ(fit.scale, 0.2f);
    EXPECT_EQ(fit.left, 25);
    EXPECT_EQ(fit.top, 0);
}

// 8 x 4: left half red-ish, right half dark.
QImage Pattern()
{
    // The left half (x < 4) is qRgb(200, 100, 50), whose low three bytes are 0xC86432. The colour
    // tests check that value to see that the untouched half is kept.
    QImage p(8, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) p.setPixel(x, y, x < 4 ? qRgb(200, 100, 50) : qRgb(10, 20, 30));
    return p;
}

class FormMateditTest : public ::testing::Test {
protected:
    // Pictures are set before showing. The form is shown so the view has its laid-out size before
    // ViewPointOf and the margin checks measure it.
    void SetUp() override
    {
        form.SetPictures(Pattern());
        form.show();
    }
    // A point of ImageMat over the picture position.
    QPoint ViewPointOf(QPoint p) const
    {
        // Scans every view pixel in row order and returns the first one that maps to picture
        // position p. If the picture is not shown, no pixel matches, the test is marked failed,
        // and (0, 0) comes back.
        for (int y = 0; y < form.ImageMat->height(); ++y)
            for (int x = 0; x < form.ImageMat->width(); ++x)
                if (form.ImageMat->PositionAt({x, y}) == p) return {x, y};
        ADD_FAILURE() << "no view point";
        return {};
    }

    // Holds the queued answers (colors, files, modals) that the form's dialogs use in turn, and
    // records each prompt shown. Being declared first, it is built before the form and destroyed
    // after it.
    ScriptedPrompts prompts;
    TFormMatedit form;
};

// One click with blue queued makes one entry. The swatch then reads 0xFF0000: the colour is held
// with red in the low byte, so blue (0, 0, 255) lands in the high byte. Hiding and showing again
// clears the entries and sets the swatch back to white.
TEST_F(FormMateditTest, ShowingEmptiesTheEntriesAndNamesTheSize)
{
    prompts.colors.push_back(QColor(0, 0, 255));
    form.ImageMatMouseDown(ViewPointOf({1, 1}));
    ASSERT_EQ(form.Editor().entries.size(), 1u);
    EXPECT_EQ(form.SwatchColor(), 0xFF0000u);
    form.hide();
    form.show();
    EXPECT_TRUE(form.Editor().entries.empty());
    EXPECT_EQ(form.SwatchColor(), 0xFFFFFFu);
    // The group box title carries the picture's width x height, here 8x4.
    EXPECT_EQ(form.GroupBoxTex->title(), QStringLiteral("原始花型(8x4)"));
}

// Clicking (6, 2) on the dark half with green queued recolours the whole dark half, including (7,
// 3), while the red-ish half keeps 0xC86432.
TEST_F(FormMateditTest, AColourClickOpensTheDialogOnTheEditedColour)
{
    prompts.colors.push_back(QColor(0, 255, 0));
    form.ImageMatMouseDown(ViewPointOf({6, 2}));
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].kind, QStringLiteral("color"));
    EXPECT_EQ(form.EditedPicture().pixel(7, 3) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(form.EditedPicture().pixel(0, 0) & 0xFFFFFF, 0xC86432u);

    // Cancelled: nothing changes.
    const QImage before = form.EditedPicture();
    // No colour is queued for this second click, so the colour dialog counts as cancelled. The
    // picture and the single entry must stay as they were.
    form.ImageMatMouseDown(ViewPointOf({1, 1}));
    EXPECT_EQ(form.EditedPicture(), before);
    EXPECT_EQ(form.Editor().entries.size(), 1u);
}

// The 8 x 4 picture is twice as wide as it is tall, so it fills the view's width and leaves margin
// above and below.
TEST_F(FormMateditTest, ClicksInTheMarginsAreIgnored)
{
    // The 8 x 4 picture fills the view's width; above it is margin.
    ASSERT_GT(FitPicture({8, 4}, form.ImageMat->size()).top, 1);
    // The top row and the bottom row of the view both lie in the margins checked above, so neither
    // click may open a prompt.
    form.ImageMatMouseDown({form.ImageMat->width() / 2, 0});
    form.ImageMatMouseDown({form.ImageMat->width() / 2, form.ImageMat->height() - 1});
    EXPECT_TRUE(prompts.records.empty());
}

TEST_F(FormMateditTest, ToleranceEdit)
{
    // The box caps its value at 255, both for a number in range of an int and for one that
    // overflows it, and keeps values within 0 to 255 as typed.
    form.EditTolerance->setText(QStringLiteral("300"));
    EXPECT_EQ(form.EditTolerance->text(), QStringLiteral("255"));
    form.EditTolerance->setText(QStringLiteral("99999999999"));
    EXPECT_EQ(form.EditTolerance->text(), QStringLiteral("255"));
    form.EditTolerance->setText(QStringLiteral("12"));
    EXPECT_EQ(form.EditTolerance->text(), QStringLiteral("12"));

    // Read when the operation runs: an empty text stops it with the conversion error.
    form.EditTolerance->setText(QString());
    prompts.colors.push_back(QColor(0, 0, 255));
    // An empty tolerance is read only when the click runs. The conversion error escapes through
    // RunGuarded, which returns false, and it happens before any entry is added or the picture is
    // touched.
    EXPECT_FALSE(RunGuarded([&] { form.ImageMatMouseDown(ViewPointOf({1, 1})); }));
    EXPECT_TRUE(form.Editor().entries.empty());
    EXPECT_EQ(form.EditedPicture(), form.Editor().source);
}

// Enter in the tolerance box presses no button: "初始效果" would undo the
// colours chosen so far.
TEST_F(FormMateditTest, EnterInTheToleranceBoxPressesNoButton)
{
    prompts.colors.push_back(QColor(0, 0, 255));
    form.ImageMatMouseDown(ViewPointOf({1, 1}));
    const QImage edited = form.EditedPicture();
    // PressedByEnter returns the texts of the buttons that Enter triggered, so an empty list means
    // no default button fired.
    EXPECT_EQ(testing::PressedByEnter(form, *form.EditTolerance), QStringList{});
    EXPECT_EQ(form.Editor().entries.size(), 1u);
    EXPECT_EQ(form.EditedPicture(), edited);
}

TEST_F(FormMateditTest, EntryCommandsWithoutEntriesAndOkWithoutPicture)
{
    // None of these three entry commands has an entry to act on, so each one shows kMateditNoEntry
    // exactly once.
    form.ShapeColorMouseDown();
    form.ImageWenliClick();
    form.TrackBarScaleChange(50);
    EXPECT_EQ(prompts.Texts(), QStringList(3, kMateditNoEntry));

    // A form with no pictures set refuses OK with kMateditNoPicture and leaves its result at 0,
    // while the form with a picture accepts.
    TFormMatedit empty;
    empty.SpeedButtonOKClick();
    EXPECT_EQ(prompts.Texts().last(), kMateditNoPicture);
    EXPECT_EQ(empty.result(), 0);
    form.SpeedButtonOKClick();
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
}

TEST_F(FormMateditTest, ATextureThatIsNoJpgOrBmpIsRefused)
{
    QTemporaryDir dir;
    QImage texture(4, 4, QImage::Format_RGB32);
    texture.fill(Qt::green);
    ASSERT_TRUE(texture.save(dir.filePath("t.png"), "PNG"));
    // With the Bmp option chosen, the clicked area asks for a texture file. A PNG is refused by a
    // message that names its path, and no entry is added.
    form.RadioButtonBmp->setChecked(true);
    prompts.files.push_back(dir.filePath("t.png"));
    form.ImageMatMouseDown(ViewPointOf({1, 1}));
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_TRUE(prompts.Texts()[0].contains(dir.filePath("t.png")));
    EXPECT_TRUE(form.Editor().entries.empty());
    EXPECT_EQ(form.EditedPicture(), form.Editor().source);
}

TEST_F(FormMateditTest, TheScaleActsOnlyOnTheUsersChange)
{
    QTemporaryDir dir;
    QImage texture(8, 4, QImage::Format_RGB32);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 4; ++y) texture.setPixel(x, y, qRgb(x * 30, y * 60, 0));
    ASSERT_TRUE(texture.save(dir.filePath("t.bmp"), "BMP"));
    form.RadioButtonBmp->setChecked(true);
    // Mix is turned off so the laid texture replaces the pixels outright. This lets the pixel at
    // (2, 1) be compared byte for byte with the file.
    form.CheckBoxMix->setChecked(false);
    prompts.files.push_back(dir.filePath("t.bmp"));
    form.ImageMatMouseDown(ViewPointOf({1, 1}));
    ASSERT_EQ(form.Editor().entries.size(), 1u);
    EXPECT_EQ(form.EditedPicture().pixel(2, 1), texture.pixel(2, 1));
    const QImage laid = form.EditedPicture();

    // While input lives, its focused set decides which control counts as having the focus. It
    // starts empty, so the next change counts as made by code.
    FakeInputState input;
    // A change made by code only updates the number shown in EditScale and leaves the laid picture
    // alone.
    form.TrackBarScale->setValue(50);  // without the focus: shown, not laid
    EXPECT_EQ(form.EditScale->text(), QStringLiteral("50"));
    EXPECT_EQ(form.EditedPicture(), laid);

    // Once the bar counts as focused, the change is taken as the user's: the entry's scale becomes
    // 200 and the texture is laid again at that scale.
    input.focused.insert(form.TrackBarScale);
    form.TrackBarScale->setValue(200);
    EXPECT_EQ(form.Editor().entries[0].scale, 200);
    const QImage twice = ScaledTexture(texture, 200);
    EXPECT_EQ(form.EditedPicture().pixel(3, 3), twice.pixel(3, 3));
    // (5, 0) lies in the dark half, which is outside the entry's area, so it keeps the pixel it
    // had before.
    EXPECT_EQ(form.EditedPicture().pixel(5, 0), laid.pixel(5, 0));  // the other area stays
}

// The wheel over the scale while another control has the focus moves
// neither the bar nor its box, and the texture keeps its scale and picture.
TEST_F(FormMateditTest, TheWheelOverTheScaleWithoutTheFocusMovesNothing)
{
    QTemporaryDir dir;
    QImage texture(8, 4, QImage::Format_RGB32);
    texture.fill(qRgb(200, 100, 0));
    ASSERT_TRUE(texture.save(dir.filePath("t.bmp"), "BMP"));
    form.RadioButtonBmp->setChecked(true);
    prompts.files.push_back(dir.filePath("t.bmp"));
    form.ImageMatMouseDown(ViewPointOf({1, 1}));
    ASSERT_EQ(form.Editor().entries.size(), 1u);
    // The window is made active and the test waits for it, so that setFocus below really moves the
    // keyboard focus.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const int scale = form.Editor().entries[0].scale;
    const QString shown = form.EditScale->text();
    const int position = form.TrackBarScale->value();
    const QImage laid = form.EditedPicture();
    form.EditTolerance->setFocus();
    // Three wheel notches over the centre of the bar, while the tolerance box has the focus.
    testing::TurnWheelAt(form.TrackBarScale, form.TrackBarScale->rect().center(), 3);
    EXPECT_TRUE(form.EditTolerance->hasFocus());
    EXPECT_EQ(form.TrackBarScale->value(), position);
    EXPECT_EQ(form.EditScale->text(), shown);
    EXPECT_EQ(form.Editor().entries[0].scale, scale);
    EXPECT_EQ(form.EditedPicture(), laid);
}

// tavdesk's editor, with the colour cards of a database holding one
// recommended colour.
class DeskMateditTest : public testing::CatalogTest {
protected:
    // One row is added to TableColorTj so the colour cards have exactly one colour, (240, 220,
    // 160). The global FormColor is pointed at a card form owned here.
    void SetUp() override
    {
        testing::CatalogTest::SetUp();
        module->RunSqlCommand(QStringLiteral("insert into TableColorTj (ColorNumber, ColorName, R, G, B) "
                                             "values ('T1', '米黄', 240, 220, 160)"));
        colours = std::make_unique<TFormColor>();
        FormColor = colours.get();
    }
    // FormColor is cleared before its form is destroyed, so the global never points at a deleted
    // form.
    void TearDown() override
    {
        FormColor = nullptr;
        colours.reset();
        testing::CatalogTest::TearDown();
    }
    // A first entry on the red-ish half, recoloured blue.
    static void MakeEntry(ScriptedPrompts &prompts, TFormMatedit &form)
    {
        prompts.colors.push_back(QColor(0, 0, 255));
        form.ImageMatMouseDown(form.ImageMat->rect().center() - QPoint(form.ImageMat->width() / 4, 0));
        ASSERT_EQ(form.Editor().entries.size(), 1u);
    }

    std::unique_ptr<TFormColor> colours;
};

TEST_F(DeskMateditTest, TheDesignProgramsEditorDiffersOnlyWhereItShould)
{
    ScriptedPrompts prompts;
    // Options{true} builds the design program's variant. Its title, size, OK text, colour card
    // button and fixed part fields are compared with the plain form's below.
    TFormMatedit form(TFormMatedit::Options{true});
    EXPECT_EQ(form.windowTitle(), QStringLiteral("材料图案编辑"));
    EXPECT_EQ(form.size(), QSize(812, 584));
    EXPECT_EQ(form.SpeedButtonOK->text(), QStringLiteral("应用到场景"));
    ASSERT_TRUE(form.SButtonColor);
    EXPECT_EQ(form.SButtonColor->text(), QStringLiteral("色卡"));
    EXPECT_EQ(form.EditPartsName->text(), QStringLiteral("新材料"));
    EXPECT_EQ(form.EditPartsSpecs->text(), QStringLiteral("600*600"));
    EXPECT_TRUE(form.EditPartsName->isReadOnly());
    EXPECT_TRUE(form.ResultText.isEmpty());
    form.show();
    EXPECT_FALSE(form.GroupBoxInfo->isVisible());

    // Without a picture "应用到场景" keeps the editor open; the card button
    // wants an entry first.
    form.SpeedButtonOK->click();
    form.SButtonColor->click();
    EXPECT_EQ(prompts.Texts(), (QStringList{kMateditNoEffectPicture, kMateditNoEntry}));
    EXPECT_TRUE(form.isVisible());

    // The texture view takes no click.
    form.SetPictures(Pattern());
    MakeEntry(prompts, form);
    // Records are cleared so that any prompt the texture view opened would show up on its own.
    prompts.records.clear();
    QTest::mouseClick(form.ImageWenli, Qt::LeftButton);
    EXPECT_TRUE(prompts.records.empty());

    // The default options build no card button and give the other title.
    TFormMatedit forge;
    EXPECT_EQ(forge.SButtonColor, nullptr);
    EXPECT_EQ(forge.windowTitle(), QStringLiteral("材料编辑"));
}

TEST_F(DeskMateditTest, TheColourCardAndTheColourDialogGiveTheSamePicture)
{
    ScriptedPrompts prompts;
    // Two identical forms, each with a blue entry on the red-ish half. One takes the new colour
    // from the colour dialog and the other from the cards.
    TFormMatedit byDialog(TFormMatedit::Options{true}), byCard(TFormMatedit::Options{true});
    for (TFormMatedit *form : {&byDialog, &byCard}) {
        form->SetPictures(Pattern());
        form->show();
        MakeEntry(prompts, *form);
    }
    prompts.colors.push_back(QColor(240, 220, 160));
    byDialog.ShapeColorMouseDown();
    // Plays the modal card dialog: it picks card 0, presses SpeedButton1, and returns the dialog's
    // result as its exec result.
    prompts.modals.push_back([](QDialog &dialog) {
        auto &cards = static_cast<TFormColor &>(dialog);
        cards.ShapeColor1MouseDown(0);
        cards.SpeedButton1Click();
        return cards.result();
    });
    byCard.SButtonColor->click();
    // The card row (240, 220, 160) is stored with red in the low byte: 0xA0DCF0.
    EXPECT_EQ(byCard.Editor().entries[0].newColor, 0xA0DCF0u);
    ASSERT_EQ(byCard.EditedPicture().size(), byDialog.EditedPicture().size());
    EXPECT_EQ(byCard.EditedPicture(), byDialog.EditedPicture());
    EXPECT_EQ(byCard.SwatchColor(), byDialog.SwatchColor());

    // Closed without OK, the cards change nothing.
    const QImage before = byCard.EditedPicture();
    // No modal is queued this time, so the card dialog closes without its OK and nothing may
    // change.
    byCard.SButtonColor->click();
    EXPECT_EQ(byCard.EditedPicture(), before);
}

}  // namespace
}  // namespace tav

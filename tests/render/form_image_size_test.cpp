// The size dialog: linked boxes, the keys they take and the size rule of OK.
#include "platform/input_state.h"
#include "platform/prompts.h"
#include "render/form_image_size.h"
#include "support/dialog_enter.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace tav {
namespace {

// Each test starts from a 1000 by 750 box pair with the ratio 4/3 set to match, so the ratio sums
// in the tests come out on round numbers.
class ImageSizeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The ratio is set directly, not read from the boxes, and the texts are written while no
        // box holds the focus, so neither write changes the other box.
        form.AspectRatio = 1000.0f / 750.0f;
        form.EditWidth->setText("1000");
        form.EditHeight->setText("750");
    }
    // Types the text into the box as the user would: the box has the focus.
    void Type(QLineEdit *box, const QString &text)
    {
        // The dialog links the boxes only when the changed box holds the focus in FakeInputState.
        // The focus is given just for this one setText and cleared afterwards, so later setText
        // calls count as set by code.
        input.focused = {box};
        box->setText(text);
        input.focused.clear();
    }
    FakeInputState input;
    TFormImageSize form;
};

TEST_F(ImageSizeTest, StartsAsDesigned)
{
    // A fresh dialog is used because the fixture's one has been changed; the designed start is a
    // linked 1000 by 1000 pair with ratio 1.
    TFormImageSize fresh;
    EXPECT_EQ(fresh.windowTitle(), QStringLiteral("图像尺寸"));
    EXPECT_EQ(fresh.EditWidth->text(), "1000");
    EXPECT_EQ(fresh.EditHeight->text(), "1000");
    EXPECT_TRUE(fresh.CheckBoxSame->isChecked());
    EXPECT_FLOAT_EQ(fresh.AspectRatio, 1.0f);
    EXPECT_EQ(fresh.ButtonOk->text(), QStringLiteral("确定"));
}

TEST_F(ImageSizeTest, TypedValuesKeepTheRatioRoundedHalfUp)
{
    Type(form.EditWidth, "800");
    // 800 / (4/3) gives exactly 600, and 300 × 4/3 gives exactly 400, so these two steps need no
    // rounding.
    EXPECT_EQ(form.EditHeight->text(), "600");
    Type(form.EditHeight, "300");
    EXPECT_EQ(form.EditWidth->text(), "400");
    // 333 / (4 / 3) = 249.75; 125 × 4 / 3 = 166.67.
    Type(form.EditWidth, "333");
    // 249.75 becomes 250 and 166.67 becomes 167, so each result is rounded to the nearest whole
    // number, not cut down.
    EXPECT_EQ(form.EditHeight->text(), "250");
    Type(form.EditHeight, "125");
    EXPECT_EQ(form.EditWidth->text(), "167");
}

TEST_F(ImageSizeTest, TextsSetByCodeOrUnlinkedChangeNothingElse)
{
    // With no focused box the change counts as set by code, and the height keeps 750.
    form.EditWidth->setText("800");  // no focus: set by code
    EXPECT_EQ(form.EditHeight->text(), "750");
    // Once the check box is cleared, even a typed change leaves the other box alone.
    form.CheckBoxSame->setChecked(false);
    Type(form.EditWidth, "400");
    EXPECT_EQ(form.EditHeight->text(), "750");
}

TEST_F(ImageSizeTest, AnEmptyBoxIsAConversionErrorAndChangesNothing)
{
    ScriptedPrompts prompts;
    // The empty text fails the integer conversion, the failure reaches the prompts as one error
    // record, and the height keeps its old value.
    Type(form.EditWidth, "");
    EXPECT_EQ(form.EditHeight->text(), "750");
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].kind, "error");
    EXPECT_TRUE(prompts.records[0].text.contains("is not a valid integer value"));
}

TEST_F(ImageSizeTest, OnlyDigitsAndBackspaceReachTheBoxes)
{
    // QChar(8) is backspace, which has to pass so the user can delete; each key that is let
    // through stays exactly as it was given.
    for (const QChar c : {QChar('0'), QChar('7'), QChar(8)}) {
        QChar key = c;
        form.EditWidthKeyPress(key);
        EXPECT_EQ(key, c);
    }
    // A full-width or other script's digit is no number the boxes can read.
    for (const QChar c : {QChar('a'), QChar('-'), QChar('.'), QChar(' '), QChar(0x4E00), QChar(0xFF11), QChar(0x0663)}) {
        QChar key = c;
        form.EditWidthKeyPress(key);
        // A refused key is turned into the null character; on failure the code point is printed to
        // show which key got through.
        EXPECT_TRUE(key.isNull()) << int(c.unicode());
    }
}

// The dialog names no default button: Enter in a box presses no "确定".
TEST_F(ImageSizeTest, EnterInABoxPressesNoButton)
{
    for (QLineEdit *box : {form.EditWidth, form.EditHeight}) {
        // PressedByEnter lists the buttons that Enter in the box pressed. An empty list and a
        // result of 0 mean the dialog stayed open and was not accepted.
        EXPECT_EQ(testing::PressedByEnter(form, *box), QStringList{});
        EXPECT_EQ(form.result(), 0);
    }
}

TEST_F(ImageSizeTest, OkRefusesOnlyWhenBothAreBelowOneHundredUnlessTheCaptionNamesABorderStrip)
{
    // In each case a caption and two texts are set and OK is clicked inside the modal run.
    // Accepted cases must return 1 with no prompt; refused ones return 0 with only the too-small
    // message. An empty width with height 50 is refused, but with height 500 it passes.
    const struct {
        const char *caption, *width, *height;
        bool accepted;
    } cases[] = {
        {"图像尺寸", "50", "500", true},    {"图像尺寸", "500", "50", true},  {"图像尺寸", "100", "99", true},
        {"图像尺寸", "50", "80", false},    {"图像尺寸", "99", "99", false},  {"图像尺寸", "", "50", false},
        {"物体尺寸", "50", "80", false},    {"花边尺寸", "50", "80", true},   {"选择花边", "0", "0", true},
        {"图像尺寸", "", "500", true},  // the caller's own conversion reports the empty box
    };
    for (const auto &c : cases) {
        ScriptedPrompts prompts;
        form.setWindowTitle(QString::fromUtf8(c.caption));
        form.EditWidth->setText(c.width);
        form.EditHeight->setText(c.height);
        // The scripted modal acts as the user: it clicks OK and returns whatever result the click
        // left, so ShowModal gives 1 only when OK accepted.
        prompts.modals = {[](QDialog &dialog) {
            auto &size = static_cast<TFormImageSize &>(dialog);
            size.ButtonOk->click();
            return size.result();
        }};
        // The same form is reused for every case, so its result is reset; a refused click then
        // leaves 0 and not the 1 from the case before.
        form.setResult(0);
        const int result = prompts.ShowModal(form);
        EXPECT_EQ(result, c.accepted ? 1 : 0) << c.caption << " " << c.width << "x" << c.height;
        EXPECT_EQ(prompts.Texts(), c.accepted ? QStringList() : QStringList{kImageSizeTooSmall}) << c.caption;
    }
}

}  // namespace
}  // namespace tav

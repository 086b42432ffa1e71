// The shadow and effect dialogs: values act at once and only when they
// change by the author's hand, a composite part is drawn through its parent,
// typed shadow values stay in the up-downs' range, and the effect dialog's
// passing values are read only while it is shown.
#include "region_test_support.h"

#include "platform/errors.h"
#include "platform/input_state.h"
#include "platform/prompts.h"
#include "render/form_effect.h"
#include "render/form_shadow.h"
#include "render/up_down.h"
#include "scene/scene.h"
#include "support/local_http_server.h"
#include "support/mouse_on_controls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <gtest/gtest.h>

namespace tav {
namespace {

using test::RectRegion;

class ShadowDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.RerenderRegion = [this](const RegionPtr &r) { rendered.push_back(r); };
    }
    Scene scene;
    TFormShadow form{scene};
    std::vector<RegionPtr> rendered;
    ScriptedPrompts prompts;
};

TEST_F(ShadowDialogTest, ChangedValuesRenderAtOnceUnchangedOnesNever)
{
    const RegionPtr model = RectRegion(kModelRegion, QRect(0, 0, 20, 20));
    scene.AppendRegion(model);
    form.Region = model;
    form.FormShow();
    EXPECT_EQ(form.EditXpos->text(), "10");
    EXPECT_TRUE(form.CheckBoxCastShadow->isChecked());

    form.EditXposExit(form.EditXpos);  // left unchanged
    EXPECT_TRUE(rendered.empty());

    form.EditXpos->setText("-25");
    form.EditXposExit(form.EditXpos);
    EXPECT_EQ(model->shadowOffsetX, -25);
    ASSERT_EQ(rendered.size(), 1u);
    EXPECT_EQ(rendered[0], model);

    // Typed values stay within the up-downs' range; the blur is never negative.
    struct Case {
        QLineEdit *box;
        const char *typed;
        int32_t TavPolygon::*field;
        int32_t stored;
    } cases[] = {{form.EditXpos, "99999999", &TavPolygon::shadowOffsetX, kShadowValueLimit},
                 {form.EditYpos, "-99999999", &TavPolygon::shadowOffsetY, -kShadowValueLimit},
                 {form.EditRadius, "-4", &TavPolygon::shadowBlur, 0},
                 {form.EditRadius, "40000", &TavPolygon::shadowBlur, kShadowValueLimit}};
    for (const Case &c : cases) {
        c.box->setText(c.typed);
        form.EditXposExit(c.box);
        EXPECT_EQ((*model).*c.field, c.stored) << c.typed;
        EXPECT_EQ(c.box->text(), QString::number(c.stored));
    }
    // A text that is no number raises the conversion error; the field stays.
    form.EditYpos->setText("-");
    EXPECT_THROW(form.EditXposExit(form.EditYpos), EConvertError);
    EXPECT_EQ(model->shadowOffsetY, -kShadowValueLimit);

    // The up-down's click writes its box and acts like leaving it.
    rendered.clear();
    form.UpDownYpos->setValue(7);
    EXPECT_EQ(form.EditYpos->text(), "7");
    EXPECT_EQ(model->shadowOffsetY, 7);
    EXPECT_EQ(rendered.size(), 1u);

    form.CheckBoxCastShadow->click();
    EXPECT_EQ(model->meshFlag, 0);
    EXPECT_FALSE(form.GroupBoxShadow->isEnabled());

    prompts.colors.push_back(QColor(0x10, 0x20, 0x30));
    form.ShadowColorMouseDown();
    EXPECT_EQ(model->shadowColor, 0x302010u);
    EXPECT_EQ(rendered.size(), 3u);

    // Only digits and "-" reach the offset boxes, only digits the blur box.
    for (const auto &[c, offset, blur] :
         std::vector<std::tuple<QChar, bool, bool>>{{'5', true, true}, {'-', true, false}, {'a', false, false},
                                                    {QChar(8), false, false}}) {
        QChar a = c, b = c;
        form.EditXposKeyPress(a);
        form.EditRadiusKeyPress(b);
        EXPECT_EQ(!a.isNull(), offset);
        EXPECT_EQ(!b.isNull(), blur);
    }
}

// Each up-down worked by the mouse: the upper arrow counts its box up by one,
// the lower one down, and the region's field follows and renders at once;
// a press starts from the number the box shows; the range's ends hold; an
// arrow held down counts on. The blur's row, hidden in the dialog, is shown
// for the mouse to reach it.
TEST_F(ShadowDialogTest, TheArrowsCountAsTheyPointAndActAtOnce)
{
    const RegionPtr model = RectRegion(kModelRegion, QRect(0, 0, 20, 20));
    scene.AppendRegion(model);
    form.Region = model;
    form.EditRadius->show();
    form.UpDownRadius->show();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    struct Row {
        TUpDown *arrows;
        QLineEdit *box;
        int32_t TavPolygon::*field;
    };
    const Row rows[] = {{form.UpDownXpos, form.EditXpos, &TavPolygon::shadowOffsetX},
                        {form.UpDownYpos, form.EditYpos, &TavPolygon::shadowOffsetY},
                        {form.UpDownRadius, form.EditRadius, &TavPolygon::shadowBlur}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.arrows->objectName().toStdString());
        const QPoint up = row.arrows->ArrowRect(TUpDown::Arrow::Up).center();
        const QPoint down = row.arrows->ArrowRect(TUpDown::Arrow::Down).center();
        int32_t &field = (*model).*row.field;
        ASSERT_EQ(field, 10);
        struct Step {
            const char *what;
            QPoint at;
            int32_t value;
            size_t renders;
        };
        rendered.clear();
        for (const Step &step : {Step{"up", up, 11, 1}, Step{"up", up, 12, 2}, Step{"down", down, 11, 3},
                                 Step{"down", down, 10, 4}, Step{"down", down, 9, 5}}) {
            SCOPED_TRACE(step.what);
            testing::ClickLeftAt(row.arrows, step.at);
            EXPECT_EQ(row.box->text(), QString::number(step.value));
            EXPECT_EQ(field, step.value);
            EXPECT_EQ(rendered.size(), step.renders);
        }
        // A number typed into the box counts on from there.
        row.box->setText(QStringLiteral("20"));
        testing::ClickLeftAt(row.arrows, up);
        EXPECT_EQ(field, 21);
        // The range's end holds.
        row.box->setText(QString::number(kShadowValueLimit));
        form.EditXposExit(row.box);
        rendered.clear();
        testing::ClickLeftAt(row.arrows, up);
        EXPECT_EQ(field, kShadowValueLimit);
        EXPECT_TRUE(rendered.empty());
        testing::ClickLeftAt(row.arrows, down);
        EXPECT_EQ(field, kShadowValueLimit - 1);
        // Held, the lower arrow counts on down, every step acting.
        rendered.clear();
        testing::PressLeftAt(row.arrows, down);
        testing::WaitFor([&] { return field <= kShadowValueLimit - 4; });
        testing::ReleaseLeftAt(row.arrows, down);
        EXPECT_EQ(row.box->text(), QString::number(field));
        EXPECT_EQ(rendered.size(), size_t(kShadowValueLimit - 1 - field));
        row.box->setText(QStringLiteral("10"));
        form.EditXposExit(row.box);
    }
    form.hide();
}

TEST_F(ShadowDialogTest, APartIsDrawnThroughItsParentAndTheFocusedValueCountsOnClosing)
{
    const RegionPtr parent = RectRegion(kModelRegion, QRect(0, 0, 40, 40));
    parent->texture = QImage(41, 41, QImage::Format_RGB32);
    parent->texture.fill(Qt::white);
    const RegionPtr part = RectRegion(kModelRegion, QRect(5, 5, 10, 10));
    part->parent = parent;
    scene.AppendRegion(parent);
    scene.AppendRegion(part);
    const QImage before = parent->texture.copy();
    part->texture = QImage(11, 11, QImage::Format_RGB32);
    part->texture.fill(Qt::red);
    form.Region = part;
    form.show();
    form.EditYpos->setText("3");
    FakeInputState input;
    input.focused.insert(form.EditYpos);
    form.done(QDialog::Accepted);
    EXPECT_EQ(part->shadowOffsetY, 3);
    ASSERT_EQ(rendered.size(), 1u);
    EXPECT_EQ(rendered[0], parent);
    // The parent's picture was drawn again from its parts, shadows included.
    EXPECT_NE(parent->texture, before);
}

TEST_F(ShadowDialogTest, EveryGroupShowsItsControlsWhole)
{
    form.show();
    for (QGroupBox *box : form.findChildren<QGroupBox *>())
        EXPECT_GE(box->height(), box->minimumSizeHint().height()) << box->title().toStdString();
    form.hide();
}

class EffectDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        region = RectRegion(kPlainRegion, QRect(0, 0, 30, 30));
        form.CurrentRegion = [this] { return current; };
        form.LayAgain = [this](const RegionPtr &r) {
            laid.push_back(r);
            offsetsSeen.push_back(form.Offsets());
        };
        form.RerenderRegion = [this](const RegionPtr &r) {
            rendered.push_back(r);
            blurSeen.push_back(form.ReflectionBlur());
        };
        current = region;
    }
    RegionPtr region, current;
    TFormEffect form;
    std::vector<RegionPtr> laid, rendered;
    std::vector<QPoint> offsetsSeen;
    std::vector<int> blurSeen;
    FakeInputState input;
    ScriptedPrompts prompts;
};

TEST_F(EffectDialogTest, OpeningActsNeverADragOnceAKeyAtOnce)
{
    region->highlightRadius = 120;
    region->bump = 2;
    form.ShowRegionEffects(*region);
    EXPECT_EQ(form.TrackBarSpecular->value(), 120);
    EXPECT_TRUE(form.BumpButtons->button(2)->isChecked());
    form.show();
    input.focused.insert(form.TrackBarOffsetX);
    form.TrackBarOffsetX->setValue(30);  // a key step
    EXPECT_EQ(form.EditOffsetX->text(), "30");
    ASSERT_EQ(laid.size(), 1u);
    EXPECT_EQ(offsetsSeen[0], QPoint(30, 0));
    form.hide();
    EXPECT_EQ(form.Offsets(), QPoint());

    // Shown again: offsets back to 0 without laying, whatever was set before.
    form.show();
    EXPECT_EQ(form.TrackBarOffsetX->value(), 0);
    EXPECT_EQ(form.EditOffsetX->text(), "0");
    EXPECT_EQ(laid.size(), 1u);

    // A drag lays once, when the button comes up.
    input.leftButtonDown = true;
    for (int v : {5, 10, 15}) form.TrackBarOffsetX->setValue(v);
    EXPECT_EQ(laid.size(), 1u);
    input.leftButtonDown = false;
    emit form.TrackBarOffsetX->sliderReleased();
    ASSERT_EQ(laid.size(), 2u);
    EXPECT_EQ(offsetsSeen[1], QPoint(15, 0));

    // Typing in the box moves the track bar and lays; the same value again does not.
    input.focused = {form.EditOffsetY};
    form.EditOffsetY->setText("40");
    form.EditOffsetChange(form.EditOffsetY);
    form.EditOffsetChange(form.EditOffsetY);
    EXPECT_EQ(form.TrackBarOffsetY->value(), 40);
    ASSERT_EQ(laid.size(), 3u);
    EXPECT_EQ(offsetsSeen[2], QPoint(15, 40));

    // The highlight: same rule, stored in the region.
    input.focused = {form.TrackBarSpecular};
    input.leftButtonDown = true;
    form.TrackBarSpecular->setValue(200);
    form.TrackBarSpecular->setValue(300);
    EXPECT_TRUE(rendered.empty());
    input.leftButtonDown = false;
    emit form.TrackBarSpecular->sliderReleased();
    EXPECT_EQ(region->highlightRadius, 300);
    EXPECT_EQ(rendered.size(), 1u);

    form.BumpButtons->button(1)->click();
    EXPECT_EQ(region->bump, 1);
    EXPECT_EQ(rendered.size(), 2u);
    form.hide();
}

// The groups keep their fixed places; each must still be tall enough for its
// caption and controls, or the relief choices and the highlight bar are cut.
TEST_F(EffectDialogTest, EveryGroupShowsItsControlsWhole)
{
    region->reflection = 40;
    form.show();
    for (QGroupBox *box : form.findChildren<QGroupBox *>())
        EXPECT_GE(box->height(), box->minimumSizeHint().height()) << box->title().toStdString();
    form.hide();
}

TEST_F(EffectDialogTest, ReflectionBlurActsOnlyOnAReflectingPlainRegion)
{
    form.show();
    EXPECT_EQ(form.height(), 185);
    EXPECT_FALSE(form.GroupBoxBlur->isEnabled());
    form.hide();

    region->reflection = 40;
    form.show();
    EXPECT_EQ(form.height(), 250);
    EXPECT_TRUE(form.GroupBoxBlur->isEnabled());
    input.focused = {form.EditBlur};
    form.EditBlur->setText("12");
    form.EditBlurChange();
    ASSERT_EQ(rendered.size(), 1u);
    EXPECT_EQ(blurSeen[0], 12);
    form.EditBlur->setText("x");
    EXPECT_THROW(form.EditBlurChange(), EConvertError);
    form.hide();
    EXPECT_EQ(form.ReflectionBlur(), 0);

    // A model or no region: nothing acts.
    for (const RegionPtr &other : {RectRegion(kModelRegion, QRect(0, 0, 9, 9)), RegionPtr()}) {
        current = other;
        form.show();
        input.focused = {form.TrackBarOffsetX, form.TrackBarSpecular, form.TrackBarBlur};
        form.TrackBarOffsetX->setValue(form.TrackBarOffsetX->value() + 1);
        form.TrackBarSpecular->setValue(form.TrackBarSpecular->value() + 1);
        form.TrackBarBlur->setValue(form.TrackBarBlur->value() + 1);
        form.BumpButtons->button(2)->click();
        form.hide();
    }
    EXPECT_TRUE(laid.empty());
    EXPECT_EQ(rendered.size(), 1u);
}

}  // namespace
}  // namespace tav

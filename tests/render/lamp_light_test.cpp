// Lamps: the light each lamp kind gets, its glow flat or in the perspective
// of the surface under it, rebuilding after a lamp moves, lights read from
// documents, and the light dialog.
#include "imaging_test_support.h"
#include "region_test_support.h"

#include "platform/prompts.h"
#include "render/form_light.h"
#include "render/lamp_light.h"
#include "render/renderer.h"
#include "render/sprites.h"
#include "render/up_down.h"
#include "scene/document_services.h"
#include "scene/bitmap_ops.h"
#include "scene/geometry.h"
#include "scene/scene.h"
#include "scene/stored_records.h"
#include "scene/template_document.h"
#include "support/local_http_server.h"
#include "support/mouse_on_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <cstring>
#include <limits>

namespace tav {
namespace {

using test::FlatPicture;

// The background fill 0xFF646464 has 0x64 = 100 in each channel, so any pixel no light reaches
// reads 100 in red, green and blue.
constexpr int kGrey = 100;

// Builds a picture-model rectangle of w x h whose texture is fully transparent, so the lamp itself
// leaves the picture unchanged and any difference comes from its light.
RegionPtr Lamp(const QString &kind, int w = 40, int h = 20)
{
    RegionPtr lamp = test::RectRegion(kPictureModel, QRect(0, 0, w, h));
    QImage picture(w, h, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    lamp->texture = picture;
    lamp->meshFlag = 0;
    // The kind goes last, after the type key, and must match exactly: a kind with a trailing space
    // is not taken as a lamp.
    lamp->partsInfo = QStringLiteral("PartsName=灯&PSTypeName=") + kind;
    return lamp;
}

// The light dialog on a ceiling lamp's light of 2000 mm, recording the
// lamps it renders again.
struct LightDialog {
    // The sprite is built for the 2000 mm radius before the form gets the light. The form's
    // rerender hook only records the region, so the checks can count how often the dialog asks for
    // a redraw.
    LightDialog()
    {
        light.owner = lamp;
        light.radius = 2000.0;
        BuildGlowSprite(light);
        form.RerenderRegion = [this](const RegionPtr &r) { rendered.push_back(r); };
        form.Light = &light;
    }
    // This runs before any member is destroyed, so the form no longer holds the light's address
    // during its own teardown.
    ~LightDialog() { form.Light = nullptr; }

    // The member order matters: the structured bindings below unpack these four in this order, and
    // the form is destroyed before the light and the lamp it points at.
    RegionPtr lamp = Lamp(QStringLiteral("吸顶灯"));
    TLightObject light;
    TFormLight form;
    std::vector<RegionPtr> rendered;
};

class LampTest : public test::ImagingTest {
protected:
    // A 600 x 500 background of grey 100 that no region covers.
    void SetUp() override
    {
        test::ImagingTest::SetUp();
        scene.background = FlatPicture(600, 500, 0xFF646464);
    }
    int Red(const QImage &p, int x, int y) { return qRed(p.pixel(x, y)); }
    // A wall lit by a wall lamp at (200, 100), the whole scene rendered.
    RegionPtr LitWall()
    {
        // The wall is appended first and the lamp second, so RegionAt(1) is the lamp in the checks
        // that use this helper.
        RegionPtr wall = test::RectRegion(kPlainRegion, QRect(0, 0, 300, 250));
        wall->texture = FlatPicture(300, 250, 0xFF3060A0);
        scene.AppendRegion(wall);
        RegionPtr lamp = Lamp(QStringLiteral("壁灯"));
        lamp->offsetX = 200;
        lamp->offsetY = 100;
        scene.AppendRegion(lamp);
        renderer.RenderAllRegions();
        return wall;
    }
    // Renders the same scene from scratch into a separate view and compares bytes. Any glow that
    // an incremental rerender left behind or forgot shows up as a difference.
    bool SameAsAFullRender()
    {
        OffscreenRenderView fresh;
        RegionRenderer whole(scene, fresh);
        whole.RenderAllRegions();
        return test::SameBytes(view.picture, fresh.picture);
    }

    Scene scene;
    OffscreenRenderView view;
    // Declared after scene and view, so both exist when the renderer binds to them.
    RegionRenderer renderer{scene, view};
};

// For a 200 x 300 lamp, the hanging and ceiling kinds put the light at the top centre and the
// table and floor kinds at the bottom centre. The wall kind puts it at the middle. The ceiling
// radius is 2000 and the others 1500.
TEST_F(LampTest, EachKindPlacesItsLight)
{
    const struct {
        const char *kind;
        QPoint at;
        double radius;
    } kinds[] = {{"吊灯", {100, 0}, 1500}, {"吸顶灯", {100, 0}, 2000}, {"台灯", {100, 300}, 1500},
                 {"落地灯", {100, 300}, 1500}, {"壁灯", {100, 150}, 1500}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.kind);
        TLightObject light;
        // Light x and y come out in the lamp's own unscaled pixels; the owner's place and scale
        // are not involved.
        SetUpLampLight(light, *Lamp(QString::fromUtf8(k.kind), 200, 300));
        EXPECT_EQ(QPoint(light.x, light.y), k.at);
        EXPECT_EQ(light.radius, k.radius);
    }
    // A table lamp of 200 x 300 at (1000, 400) and 50 %.
    RegionPtr table = Lamp(QStringLiteral("台灯"), 200, 300);
    table->offsetX = 1000;
    table->offsetY = 400;
    table->scaleX = table->scaleY = 50;
    TLightObject light;
    // LampPoint reads the offset and scale from the owner, so the owner must be set. Bottom centre
    // (100, 300) at 50 % gives (50, 150); adding the offset (1000, 400) gives (1050, 550).
    light.owner = table;
    SetUpLampLight(light, *table);
    EXPECT_EQ(LampPoint(light), QPoint(1050, 550));
}

TEST_F(LampTest, OnlyLampsGetALight)
{
    // Neither this kind with a trailing space nor the path-like parts info below makes a lamp. No
    // light is created, and the transparent textures leave the background as it was.
    scene.AppendRegion(Lamp(QStringLiteral("吊灯 ")));
    RegionPtr plain = Lamp(QString());
    plain->partsInfo = QStringLiteral("/home/a/lamp.png");
    scene.AppendRegion(plain);
    renderer.RenderAllRegions();
    EXPECT_TRUE(scene.lamps.empty());
    EXPECT_TRUE(test::SameBytes(view.picture, scene.background));
}

// A 40 x 20 ceiling lamp at (200, 100): its light sits at (20, 0), so the lamp point is (220,
// 100).
TEST_F(LampTest, CeilingLampGlowsFlatWhereNoSurfaceHasAPerspective)
{
    RegionPtr lamp = Lamp(QStringLiteral("吸顶灯"));
    lamp->offsetX = 200;
    lamp->offsetY = 100;
    scene.AppendRegion(lamp);
    renderer.RenderAllRegions();
    ASSERT_EQ(scene.lamps.size(), 1u);
    const TLightObject &light = *scene.lamps[0];
    EXPECT_EQ(light.owner.lock(), lamp);
    // A 2000 mm radius gives a 400-pixel square sprite (2 x 2000 / 10), and glowRadius is 400.
    EXPECT_EQ(light.glowSprite.size(), QSize(400, 400));
    EXPECT_EQ(light.glowRadius, 400.0);

    // Lamp point (220, 100); the sprite squashed to 400 x 300 at (20, -50).
    const QImage &p = view.picture;
    // At the lamp point, the glow added to grey 100 takes red above 200.
    EXPECT_GT(Red(p, 220, 100), 200);
    EXPECT_EQ(qBlue(p.pixel(220, 100)), kGrey);  // a yellow light adds no blue
    // 210 pixels to the right is past the squashed sprite's 200-pixel half-width, so the grey is
    // untouched.
    EXPECT_EQ(Red(p, 430, 100), kGrey);
    // Squashed to three quarters of its height.
    const int across = Red(p, 300, 100) - kGrey, down = Red(p, 220, 160) - kGrey;
    EXPECT_GT(across, 10);
    EXPECT_NEAR(across, down, 4);
    // 30 pixels down counts as 40 across after the squash, so it is dimmer than 30 across.
    EXPECT_LT(Red(p, 220, 130), Red(p, 250, 100));

    // A lamp at the far end of the coordinates lights nothing.
    lamp->offsetY = std::numeric_limits<int32_t>::min();
    renderer.RerenderRegion(lamp);
    EXPECT_TRUE(test::SameBytes(view.picture, scene.background));
    // Put back, so the switched-off check below starts from the lit place.
    lamp->offsetY = 100;

    // Switched off, no glow; the light stays.
    scene.lamps[0]->on = false;
    renderer.RerenderRegion(lamp);
    EXPECT_TRUE(test::SameBytes(view.picture, scene.background));
    EXPECT_EQ(scene.lamps.size(), 1u);
}

// Rerendering the moved lamp and then the wall must clear the glow from the wall at the lamp's old
// place.
TEST_F(LampTest, MovedLampLeavesNoGlowBehind)
{
    const RegionPtr wall = LitWall();
    const RegionPtr lamp = scene.RegionAt(1);
    lamp->offsetX = 400;
    lamp->offsetY = 300;
    renderer.RerenderRegion(lamp);
    renderer.RerenderRegion(wall);
    EXPECT_TRUE(SameAsAFullRender());
}

TEST_F(LampTest, LightChangesRedrawAsAFullRenderWould)
{
    LitWall();
    const RegionPtr lamp = scene.RegionAt(1);
    ASSERT_EQ(scene.lamps.size(), 1u);
    TLightObject &light = *scene.lamps[0];
    // The changes build on each other in order, and after each one only the lamp is rerendered.
    // Radius and colour changes rebuild the sprite, because the sprite is what gets drawn.
    const std::function<void()> changes[] = {
        [&] { light.on = false; },
        [&] { light.on = true; },
        [&] {
            light.radius = 500.0;
            BuildGlowSprite(light);
        },
        [&] {
            // Colours are stored with red in the low byte (red chosen in the dialog is stored as
            // 0x000000FF), so this stored value is blue.
            light.color = 0x00FF0000;
            BuildGlowSprite(light);
        },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        changes[i]();
        renderer.RerenderRegion(lamp);
        EXPECT_TRUE(SameAsAFullRender());
    }
}

TEST_F(LampTest, GlowTakesThePerspectiveOfTheWallUnderIt)
{
    // The wall covers the whole picture at 10 mm per pixel. Its quad narrows toward the top, so it
    // has a perspective.
    RegionPtr wall = test::RectRegion(kPlainRegion, QRect(0, 0, 600, 500));
    wall->realWidth = 6000;
    wall->realHeight = 5000;
    wall->quad = {QPoint(150, 50), QPoint(450, 50), QPoint(599, 499), QPoint(0, 499)};
    scene.AppendRegion(wall);
    RegionPtr lamp = Lamp(QStringLiteral("吸顶灯"));
    lamp->offsetX = 280;
    lamp->offsetY = 200;
    scene.AppendRegion(lamp);
    // A locator gives the index of the region under a point: onWall always answers the wall at
    // index 0, and nowhere answers -1 for no region.
    const RegionLocator onWall = [](const Scene &, int, int) { return 0; };
    const RegionLocator nowhere = [](const Scene &, int, int) { return -1; };

    QImage flat = scene.background.copy();
    // The first draw creates the lamp's light, which is why scene.lamps holds one entry
    // afterwards.
    DrawLampLight(scene, lamp, flat, nowhere);
    ASSERT_EQ(scene.lamps.size(), 1u);
    const TLightObject &light = *scene.lamps[0];

    QuadPoints q;
    ASSERT_FALSE(ProjectLightOntoRegion(light, wall.get(), q).isNull());
    // The 4000 mm wide light is 400 wall pixels across the plane;
    // in the picture its far edge is narrower than its near edge.
    const int top = q[1].x() - q[0].x(), bottom = q[2].x() - q[3].x();
    EXPECT_LT(top, bottom);
    QImage laid = scene.background.copy();
    DrawLampLight(scene, lamp, laid, onWall);
    EXPECT_FALSE(test::SameBytes(laid, flat));
    // The ceiling light point (20, 0) plus the offset (280, 200) puts the lamp point at (300,
    // 200), inside the laid glow.
    EXPECT_GT(Red(laid, 300, 200), kGrey + 50);
    const QPoint min = MinCornerOfPoints(q.data(), 4);
    // Two pixels left of the projected quad's leftmost corner the grey is untouched, so the laid
    // glow stays inside its quad.
    EXPECT_EQ(Red(laid, min.x() - 2, 200), kGrey);

    // Twice the real width: half the pixels.
    wall->realWidth = 12000;
    QuadPoints half;
    ASSERT_FALSE(ProjectLightOntoRegion(light, wall.get(), half).isNull());
    EXPECT_NEAR(half[1].x() - half[0].x(), top / 2, 3);

    // A surface of real size 0 takes no light: the glow is flat.
    wall->realWidth = 0;
    EXPECT_TRUE(ProjectLightOntoRegion(light, wall.get(), half).isNull());
    QImage zero = scene.background.copy();
    DrawLampLight(scene, lamp, zero, onWall);
    EXPECT_TRUE(test::SameBytes(zero, flat));

    // Without a region, the sprite itself.
    EXPECT_EQ(ProjectLightOntoRegion(light, nullptr, half).size(), light.glowSprite.size());
}

TEST_F(LampTest, TheFlatGlowIsSquashedUnsmoothedWhenTold)
{
    RegionPtr lamp = Lamp(QStringLiteral("吸顶灯"));
    lamp->offsetX = 280;
    lamp->offsetY = 200;
    scene.AppendRegion(lamp);
    const RegionLocator nowhere = [](const Scene &, int, int) { return -1; };
    QImage smooth = scene.background.copy();
    DrawLampLight(scene, lamp, smooth, nowhere);
    QImage stretched = scene.background.copy();
    // The trailing true asks for the flat glow stretched without smoothing.
    DrawLampLight(scene, lamp, stretched, nowhere, true);
    ASSERT_EQ(scene.lamps.size(), 1u);
    const TLightObject &light = *scene.lamps[0];
    const QImage &sprite = light.glowSprite;
    // The squashed height: 400 x 3 x 0.25 = 300.
    const int m = int(sprite.width() * 3.0 * 0.25);
    const QPoint at = LampPoint(light);
    // The sprite's left edge lies radius / kLightScale left of the lamp point, which is 200
    // pixels, half the 400-pixel sprite. The top lies half the squashed height above: 200 - 150 =
    // 50.
    const int x = int(at.x() - light.radius / kLightScale), y = at.y() - m / 2;
    QImage expected = scene.background.copy();
    // AddBitmapSaturated returns the stretched sprite added with saturation onto the background
    // under it at (x, y). The rows of that result are then pasted in place.
    const QImage glow = AddBitmapSaturated(StretchToBitmap(sprite, sprite.width(), m), expected, x, y);
    // Clipping to the frame keeps rows and columns outside the picture from being copied. The glow
    // is indexed from its own origin, with four bytes per pixel.
    const QRect area = expected.rect() & QRect(x, y, glow.width(), glow.height());
    for (int row = area.top(); row <= area.bottom(); ++row)
        std::memcpy(expected.scanLine(row) + 4 * area.left(), glow.constScanLine(row - y) + 4 * (area.left() - x),
                    4 * size_t(area.width()));
    EXPECT_TRUE(test::SameBytes(stretched, expected));
    EXPECT_FALSE(test::SameBytes(stretched, smooth));
}

TEST_F(LampTest, LightsComeBackFromTheStoredRecordWithinLimits)
{
    TLightObject light;
    light.on = false;
    light.glowRadius = 123.5;
    light.radius = 1234.0;
    light.color = 0x00336699;
    light.x = -7;
    light.y = 9;
    ByteWriter out;
    // The owner is written as the index 3, and the record has the fixed size kStoredLightBytes.
    WriteStoredLight(out, CopyStoredLight(light, 3));
    ASSERT_EQ(out.Data().size(), kStoredLightBytes);
    ByteReader in(out.Data());
    const SLightObject stored = ReadStoredLight(in);
    EXPECT_EQ(stored.owner, 3u);
    const std::unique_ptr<TLightObject> back = LightFromStored(stored);
    EXPECT_FALSE(back->on);
    EXPECT_EQ(back->glowRadius, 123.5);
    EXPECT_EQ(back->radius, 1234.0);
    EXPECT_EQ(back->color, 0x00336699u);
    EXPECT_EQ(QPoint(back->x, back->y), QPoint(-7, 9));
    // The sprite follows the radius, not glowRadius: 2 x 1234 / 10 = 246.8, cut to 246.
    EXPECT_EQ(back->glowSprite.size(), QSize(246, 246));

    // Each stored radius is read back clamped into the range [10, kMaxLightRadius], and NaN
    // becomes 1500. Each sprite side is 2 x radius / 10: for example 4000 for the maximum of
    // 20000, and 2 for 10.
    const struct {
        double stored, radius;
        int side;
    } radii[] = {{1e300, kMaxLightRadius, 4000},
                 {std::numeric_limits<double>::quiet_NaN(), 1500.0, 300},
                 {-std::numeric_limits<double>::infinity(), 10.0, 2},
                 {5.0, 10.0, 2}};
    for (const auto &r : radii) {
        SCOPED_TRACE(r.stored);
        Scene lit;
        lit.background = FlatPicture(20, 20, 0xFF646464);
        RegionPtr lamp = Lamp(QStringLiteral("壁灯"));
        lit.AppendRegion(lamp);
        auto stored = std::make_unique<TLightObject>();
        stored->owner = lamp;
        stored->radius = r.stored;
        lit.lamps.push_back(std::move(stored));
        ScriptedPrompts prompts;
        Scene read;
        test::NoRenderServices services;
        ASSERT_TRUE(ReadTemplateDocument(read, services, WriteTemplateDocument(lit)));
        ASSERT_EQ(read.lamps.size(), 1u);
        EXPECT_EQ(read.lamps[0]->radius, r.radius);
        EXPECT_EQ(read.lamps[0]->glowSprite.width(), r.side);
    }
}

TEST_F(LampTest, TheLightDialogSwitchesAndSizesTheLight)
{
    LightDialog dialog;
    auto &[lamp, light, form, rendered] = dialog;
    // Showing the dialog fills the edit and the check box from the light and asks for no redraw.
    form.FormShow();
    EXPECT_EQ(form.EditRadius->text(), QStringLiteral("2000"));
    EXPECT_TRUE(form.CheckBoxOn->isChecked());
    EXPECT_TRUE(rendered.empty());

    ScriptedPrompts prompts;
    // Below the least radius of 10, the edit warns, puts back 2000 and leaves the light alone.
    form.EditRadius->setText(QStringLiteral("9"));
    EXPECT_EQ(prompts.Texts(), QStringList{kLightRadiusTooSmall});
    EXPECT_EQ(form.EditRadius->text(), QStringLiteral("2000"));
    EXPECT_EQ(light.radius, 2000.0);

    form.EditRadius->setText(QStringLiteral("10"));
    EXPECT_EQ(light.radius, 10.0);
    // At radius 10 the glow radius is 2 and the sprite is 2 x 2, and the lamp is rendered once.
    EXPECT_EQ(light.glowRadius, 2.0);
    EXPECT_EQ(light.glowSprite.size(), QSize(2, 2));
    EXPECT_EQ(rendered, std::vector<RegionPtr>{lamp});

    // Too large a value is clamped to 20000, and the edit text is rewritten to match.
    form.EditRadius->setText(QStringLiteral("99999"));
    EXPECT_EQ(light.radius, kMaxLightRadius);
    EXPECT_EQ(form.EditRadius->text(), QStringLiteral("20000"));

    prompts.records.clear();
    // Text that is no number raises an error prompt and keeps the radius.
    form.EditRadius->setText(QStringLiteral("-"));
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].kind, QStringLiteral("error"));
    EXPECT_EQ(light.radius, kMaxLightRadius);

    form.CheckBoxOn->click();
    EXPECT_FALSE(light.on);
    // Three redraws: from the values 10 and 99999 and the check box. The refused 9 and "-" asked
    // for none.
    EXPECT_EQ(rendered.size(), 3u);

    // The radius is set without a rebuild; choosing a colour rebuilds the sprite at 2 x 1500 / 10
    // = 300.
    light.radius = 1500.0;
    prompts.colors = {QColor(255, 0, 0)};
    form.LightColorMouseDown();
    EXPECT_EQ(light.color, 0x000000FFu);
    EXPECT_EQ(light.glowSprite.size(), QSize(300, 300));
    EXPECT_GT(qRed(light.glowSprite.pixel(150, 150)), 100);
    EXPECT_EQ(qGreen(light.glowSprite.pixel(150, 150)), 0);
    prompts.colors.clear();
    // An empty colour script means the choice was cancelled, and the stored colour stays.
    form.LightColorMouseDown();  // cancelled
    EXPECT_EQ(light.color, 0x000000FFu);

    // The handler refuses a key by setting it to the null character. Only digits and '-' get
    // through; '.', letters and backspace are refused.
    for (const auto &[typed, kept] : std::vector<std::pair<QChar, bool>>{
             {QLatin1Char('7'), true}, {QLatin1Char('-'), true}, {QLatin1Char('a'), false},
             {QLatin1Char('.'), false}, {QChar(8), false}}) {
        QChar c = typed;
        form.EditRadiusKeyPress(c);
        EXPECT_EQ(!c.isNull(), kept) << int(typed.unicode());
    }
}

// The radius's arrows worked by the mouse: the upper one counts up by one,
// the lower one down, each step sizing the light and rendering its lamp at
// once; held, an arrow counts on.
TEST_F(LampTest, TheRadiusArrowsCountAsTheyPoint)
{
    LightDialog dialog;
    auto &[lamp, light, form, rendered] = dialog;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TUpDown *arrows = form.UpDownXpos;
    const QPoint up = arrows->ArrowRect(TUpDown::Arrow::Up).center();
    const QPoint down = arrows->ArrowRect(TUpDown::Arrow::Down).center();
    struct Step {
        QPoint at;
        double radius;
    };
    // Each click steps the radius by one, rewrites the edit, rebuilds the sprite (2 x 2001 / 10 =
    // 400 wide) and renders the lamp once.
    for (const Step &step : {Step{up, 2001}, Step{up, 2002}, Step{down, 2001}, Step{down, 2000}}) {
        testing::ClickLeftAt(arrows, step.at);
        EXPECT_EQ(light.radius, step.radius);
        EXPECT_EQ(form.EditRadius->text(), QString::number(step.radius));
        EXPECT_EQ(light.glowSprite.width(), int(2 * step.radius / 10));
    }
    EXPECT_EQ(rendered, std::vector<RegionPtr>(4, lamp));

    testing::PressLeftAt(arrows, up);
    // Held, the arrow repeats until the radius reaches at least 2003.
    testing::WaitFor([&] { return light.radius >= 2003; });
    testing::ReleaseLeftAt(arrows, up);
    EXPECT_EQ(form.EditRadius->text(), QString::number(light.radius));
    // Each repeat renders once, so the count is the four clicks plus one per step above 2000.
    EXPECT_EQ(rendered.size(), size_t(4 + light.radius - 2000));
    form.hide();
    form.Light = nullptr;
}

// The lower arrow pressed at the least radius: the step is refused with a
// warning, and the button is let go while the warning stands, so the release
// goes to the warning, not to the dialog behind it. The press ends with the
// warning: it is said once, nothing repeats afterwards and the next click on
// an arrow steps, wherever the button was let go.
TEST_F(LampTest, ThePressRefusedAtTheLeastRadiusEndsWithItsWarning)
{
    const struct {
        const char *letGo;
        bool onTheArrow;
        bool thenClickTheMessage;  // its button, as a person closes it
    } cases[] = {{"over the arrow pressed", true, false},
                 {"away from the arrows", false, false},
                 {"over the arrow, the message's button clicked", true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.letGo);
        LightDialog dialog;
        auto &[lamp, light, form, rendered] = dialog;
        // Starting at the least radius, so the first step down is refused.
        light.radius = kMinLightRadius;
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        TUpDown *arrows = form.UpDownXpos;
        const QPoint down = arrows->ArrowRect(TUpDown::Arrow::Down).center();
        const QPoint up = arrows->ArrowRect(TUpDown::Arrow::Up).center();
        ScriptedPrompts prompts;
        // This runs while the warning is shown: the button is let go either over the lower arrow
        // or over the check box.
        prompts.whileShown = [&] {
            if (c.onTheArrow)
                testing::ReleaseLeftAt(arrows, down);
            else
                testing::ReleaseLeftAt(form.CheckBoxOn, form.CheckBoxOn->rect().center());
            EXPECT_FALSE(QGuiApplication::mouseButtons() & Qt::LeftButton);
            if (c.thenClickTheMessage) {
                // A button is parented to the open modal and clicked, closing the warning as a
                // person would.
                auto *ok = new QPushButton(QStringLiteral("确定"), QApplication::activeModalWidget());
                ok->show();
                testing::ClickLeftAt(ok, ok->rect().center());
            }
        };
        testing::PressLeftAt(arrows, down);
        // Cleared so that no later prompt replays the release.
        prompts.whileShown = nullptr;
        // Long enough for a held arrow to have repeated a few times.
        const QStyle *style = arrows->style();
        // The auto-repeat delay plus four repeat intervals, as reported by the arrows' style.
        QTest::qWait(style->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold) +
                     4 * style->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate));
        EXPECT_EQ(prompts.Texts(), QStringList{kLightRadiusTooSmall});
        EXPECT_EQ(light.radius, kMinLightRadius);
        EXPECT_EQ(form.EditRadius->text(), QString::number(kMinLightRadius));
        EXPECT_TRUE(light.on);

        // The first press must be over: one click up steps once and raises no second warning.
        testing::ClickLeftAt(arrows, up);
        EXPECT_EQ(light.radius, kMinLightRadius + 1);
        EXPECT_EQ(form.EditRadius->text(), QString::number(kMinLightRadius + 1));
        EXPECT_EQ(prompts.Texts().size(), 1);
        form.hide();
    }
}

}  // namespace
}  // namespace tav

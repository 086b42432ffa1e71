// The authoring window's shadow and effect dialogs and its perspective mesh
// commands, through the window's own renderer, laying and documents.
#include "forge_window_fixture.h"
#include "support/local_http_server.h"
#include "support/mouse_on_controls.h"

#include "forge/document_links.h"
#include "render/picture_image.h"
#include "platform/input_state.h"
#include "platform/prompts.h"
#include "render/form_effect.h"
#include "render/form_mesh.h"
#include "render/form_shadow.h"
#include "scene/bitmap_ops.h"
#include "scene/region_meshes.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QProgressBar>
#include <QSlider>
#include <QToolButton>

namespace tav::testing {
namespace {

// The window over its photo, with a product chosen, and the program's own
// mouse and focus state.
class EffectWindowByMouseTest : public EditingWindowTest {
protected:
    // Every test gets a 240x180 photo whose red channel is x and green channel is y, so a pixel's
    // place can be read from its colour: (40, 30) is rgb(40, 30, 128). The product picture is a
    // 40x40 red tile whose top-left 20x20 quarter is blue.
    void SetUp() override
    {
        EditingWindowTest::SetUp();
        QImage photo(240, 180, QImage::Format_RGB32);
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 240; ++x) photo.setPixel(x, y, qRgb(x, y, 128));
        UsePhoto(photo);
        QImage tile(40, 40, QImage::Format_RGB32);
        tile.fill(Qt::red);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) tile.setPixel(x, y, qRgb(0, 0, 255));
        window->ImageParts->SetPicture(tile);
    }
    // Names each region "r" plus the current region count, so the first added is r0 and the second
    // r1. It gives the region a real size of 1000 x 1000 and sets cached to the texture before
    // appending it to the scene.
    RegionPtr Add(QRect box, uint8_t kind = kPlainRegion)
    {
        RegionPtr r = Box(QStringLiteral("r%1").arg(window->scene().RegionCount()), kind, box);
        r->realWidth = 1000;
        r->realHeight = 1000;
        r->cached = r->texture;
        window->scene().AppendRegion(r, r->name);
        return r;
    }
    // Clears the list selection first so only the given row stays selected, then runs the window's
    // click handler itself, as a click on the list would.
    void Select(int index)
    {
        window->ListBoxPoly->clearSelection();
        window->ListBoxPoly->setCurrentRow(index);
        window->ListBoxPolyClick();
    }
    // Counts the entries on the scene's undo stack; the tests compare it before and after an
    // action to tell whether the product was laid again.
    size_t Layings() const { return window->scene().undoStack.size(); }

    // Queued modals are handed each dialog the window shows and return its result. Queued answers
    // and colours are used in order, and records keeps every prompt shown.
    ScriptedPrompts prompts;
};

// Adds a fake input state on which a test sets the focused widget and the left button by hand. The
// ByMouse fixture has none, so real presses, wheel turns and focus drive its dialogs.
class EffectWindowTest : public EffectWindowByMouseTest {
protected:
    FakeInputState input;
};

TEST_F(EffectWindowTest, EffectButtonOpensOnAPlainRegionAndOpeningLaysNothing)
{
    // With no region in the scene, the button only prompts kSelectRegionFirstEffect.
    window->SpeedButtonEffectClick();
    Add(QRect(10, 10, 30, 30), kShadowRegion);
    const RegionPtr wall = Add(QRect(40, 30, 80, 60));
    // Row 0 is the shadow region, so the second click is refused with kSelectPlainRegionFirst and
    // no dialog opens.
    Select(0);
    window->SpeedButtonEffectClick();
    EXPECT_EQ(prompts.Texts(), (QStringList{kSelectRegionFirstEffect, kSelectPlainRegionFirst}));
    EXPECT_TRUE(prompts.records.size() == 2);

    Select(1);
    // A highlight radius of 77 checks that the dialog's specular bar is filled from the selected
    // region when it opens.
    wall->highlightRadius = 77;
    QPoint offsetsWhileShown;
    int blurWhileShown = -1;
    prompts.modals.push_back([&](QDialog &dialog) {
        auto &form = static_cast<TFormEffect &>(dialog);
        form.show();
        EXPECT_EQ(form.TrackBarSpecular->value(), 77);
        // With the bar marked as focused, setValue counts as the author's change, so the offset
        // acts at once and the panel reads (25, 0) while the dialog is shown.
        input.focused = {form.TrackBarOffsetX};
        form.TrackBarOffsetX->setValue(25);
        offsetsWhileShown = window->productPanel().EffectOffsets();
        form.TrackBarBlur->setValue(9);  // by code: nothing acts
        // The render view's blur already reads 9 while the dialog is open, although the change by
        // code triggered nothing.
        blurWhileShown = FormMainRenderView(*window).ReflectionBlur();
        form.hide();
        return 1;
    });
    window->SpeedButtonEffectClick();
    // The one laying comes from the offset change to 25; opening the dialog alone adds none.
    EXPECT_EQ(Layings(), 1u);
    EXPECT_EQ(offsetsWhileShown, QPoint(25, 0));
    EXPECT_EQ(blurWhileShown, 9);
    // Once the dialog closes, the offsets and the reflection blur are back at zero.
    EXPECT_EQ(window->productPanel().EffectOffsets(), QPoint());
    EXPECT_EQ(FormMainRenderView(*window).ReflectionBlur(), 0);

    // Opened again after an offset was set: nothing is laid until the author moves one.
    prompts.modals.push_back([&](QDialog &dialog) {
        auto &form = static_cast<TFormEffect &>(dialog);
        form.show();
        // Reopening adds no laying, and the X bar starts at 0 because the offsets were cleared on
        // the last close.
        EXPECT_EQ(Layings(), 1u);
        EXPECT_EQ(form.TrackBarOffsetX->value(), 0);
        input.focused = {form.TrackBarOffsetY};
        // The three values set while the button is held must not act; only the release signal
        // acts, once, taking the undo stack from 1 to 2.
        input.leftButtonDown = true;
        for (int v : {-10, -20, -30}) form.TrackBarOffsetY->setValue(v);
        input.leftButtonDown = false;
        emit form.TrackBarOffsetY->sliderReleased();
        form.hide();
        return 1;
    });
    window->SpeedButtonEffectClick();
    EXPECT_EQ(Layings(), 2u);
}

// The author's road beside the values set above: each track bar of the
// effect dialog paged by a press on its groove beside the handle. The press
// moves the bar and its box at once and nothing acts while the button is
// down; the release lays the product again with the offsets reached, or
// renders the region with the highlight or reflection blur reached, once.
// Held until the bar has paged on, the release acts once with the value it
// reached. The wall reflects a chequered photo, so a blur shows.
TEST_F(EffectWindowByMouseTest, AGroovePressOnAnEffectBarActsOnceOnRelease)
{
    // Alternating light and dark 30-pixel squares give the reflection sharp edges, so a change in
    // blur visibly changes the scene picture.
    QImage photo(240, 180, QImage::Format_RGB32);
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 240; ++x) photo.setPixel(x, y, ((x / 30 + y / 30) % 2) ? qRgb(230, 220, 200) : qRgb(30, 40, 50));
    UsePhoto(photo);
    const RegionPtr wall = Add(QRect(40, 30, 120, 90));
    // A reflection of 40 gives the blur something to act on. Rendering all regions first makes
    // each frame taken before a press an already rendered one.
    wall->reflection = 40;
    window->RenderAllRegions();
    Select(0);
    // Records how often LayAgain and RerenderRegion are called, and the offsets, highlight and
    // blur in force at the latest call.
    struct Seen {
        int layings = 0, renders = 0;
        QPoint offsets;
        int highlight = 0, blur = 0;
    } seen;
    struct Case {
        const char *what;
        // A member pointer to the bar, so one loop drives all four bars of whichever form the
        // dialog is.
        QSlider *TFormEffect::*bar;
        bool lays;  // else renders
        std::function<int(const Seen &)> value;
    };
    const Case cases[] = {
        {"TrackBarOffsetX", &TFormEffect::TrackBarOffsetX, true, [](const Seen &s) { return s.offsets.x(); }},
        {"TrackBarOffsetY", &TFormEffect::TrackBarOffsetY, true, [](const Seen &s) { return s.offsets.y(); }},
        {"TrackBarSpecular", &TFormEffect::TrackBarSpecular, false, [](const Seen &s) { return s.highlight; }},
        {"TrackBarBlur", &TFormEffect::TrackBarBlur, false, [](const Seen &s) { return s.blur; }}};
    prompts.modals.push_back([&](QDialog &dialog) {
        auto &form = static_cast<TFormEffect &>(dialog);
        ShowActive(form);
        // The hooks are wrapped, with the originals kept and still called, so the calls are
        // counted without changing what they do. The originals are put back before the dialog
        // closes.
        const auto lay = form.LayAgain;
        const auto render = form.RerenderRegion;
        form.LayAgain = [&, lay](const RegionPtr &r) {
            ++seen.layings;
            seen.offsets = window->productPanel().EffectOffsets();
            lay(r);
        };
        form.RerenderRegion = [&, render](const RegionPtr &r) {
            ++seen.renders;
            seen.highlight = wall->highlightRadius;
            seen.blur = FormMainRenderView(*window).ReflectionBlur();
            render(r);
        };
        for (const Case &c : cases) {
            QSlider *bar = form.*c.bar;
            SCOPED_TRACE(c.what);
            // Each bar is tried twice: a plain click, then a press held until the bar has paged on
            // beyond its first step.
            for (const bool held : {false, true}) {
                SCOPED_TRACE(held ? "held" : "clicked");
                const int before = bar->value();
                const Seen was = seen;
                const size_t layings = Layings();
                const QImage frame = window->scenePicture.copy();
                // The press lands on the groove on the side with more travel left, so the page
                // step has room to move the value.
                const QPoint at = GrooveBesideHandle(*bar, TowardsFartherEnd(*bar));
                PressLeftAt(bar, at);
                EXPECT_TRUE(bar->hasFocus());
                // The press alone must already move the value, while the hook counts and the scene
                // picture stay as they were until the release.
                EXPECT_NE(bar->value(), before);
                if (held) WaitFor([&] { return PagedOn(*bar, before); });
                EXPECT_EQ(seen.layings, was.layings);
                EXPECT_EQ(seen.renders, was.renders);
                EXPECT_TRUE(window->scenePicture == frame);
                ReleaseLeftAt(bar, at);
                // Offset bars lay the product once per release, adding one undo entry, and render
                // nothing. The specular and blur bars render once and lay nothing.
                EXPECT_EQ(seen.layings, was.layings + (c.lays ? 1 : 0));
                EXPECT_EQ(Layings(), layings + (c.lays ? 1 : 0));
                EXPECT_EQ(seen.renders, was.renders + (c.lays ? 0 : 1));
                // The hook sees the bar's final value, so a held press acts with where the bar
                // stopped, not with its first page step.
                EXPECT_EQ(c.value(seen), bar->value());
                EXPECT_TRUE(window->scenePicture != frame) << before << " " << bar->value();
            }
        }
        // The number boxes follow their bars, which were moved only by mouse presses.
        EXPECT_EQ(form.EditOffsetX->text(), QString::number(form.TrackBarOffsetX->value()));
        EXPECT_EQ(form.EditBlur->text(), QString::number(form.TrackBarBlur->value()));
        form.LayAgain = lay;
        form.RerenderRegion = render;
        form.hide();
        return 1;
    });
    window->SpeedButtonEffectClick();
    // An empty queue shows the dialog was really shown and its modal used.
    EXPECT_TRUE(prompts.modals.empty());
    // After the dialog closes, the region keeps the highlight radius last set on the specular bar.
    EXPECT_EQ(wall->highlightRadius, window->FormEffect->TrackBarSpecular->value());
}

// The wheel over an effect bar while another control of the dialog has the
// focus moves neither the bar nor its box, lays nothing and renders nothing:
// the offsets, highlight and blur in force stay what the bars show. With the
// focus on the bar, a notch acts at once, as an arrow key does.
TEST_F(EffectWindowByMouseTest, TheWheelOverAnEffectBarMovesItOnlyWithTheFocus)
{
    const RegionPtr wall = Add(QRect(40, 30, 120, 90));
    wall->reflection = 40;
    window->RenderAllRegions();
    Select(0);
    // Counts calls to either hook; it must stay 0 for an unfocused wheel and reach exactly 1 for a
    // focused notch.
    int acts = 0;
    struct Case {
        const char *what;
        QSlider *TFormEffect::*bar;
        // Null for the specular bar, which has no number box to check.
        QLineEdit *TFormEffect::*box;
        std::function<int()> inForce;
    };
    const Case cases[] = {
        {"TrackBarOffsetX", &TFormEffect::TrackBarOffsetX, &TFormEffect::EditOffsetX,
         [&] { return window->productPanel().EffectOffsets().x(); }},
        {"TrackBarOffsetY", &TFormEffect::TrackBarOffsetY, &TFormEffect::EditOffsetY,
         [&] { return window->productPanel().EffectOffsets().y(); }},
        {"TrackBarSpecular", &TFormEffect::TrackBarSpecular, nullptr, [&] { return int(wall->highlightRadius); }},
        {"TrackBarBlur", &TFormEffect::TrackBarBlur, &TFormEffect::EditBlur,
         [&] { return FormMainRenderView(*window).ReflectionBlur(); }}};
    prompts.modals.push_back([&](QDialog &dialog) {
        auto &form = static_cast<TFormEffect &>(dialog);
        ShowActive(form);
        const auto lay = form.LayAgain;
        const auto render = form.RerenderRegion;
        form.LayAgain = [&, lay](const RegionPtr &r) {
            ++acts;
            lay(r);
        };
        form.RerenderRegion = [&, render](const RegionPtr &r) {
            ++acts;
            render(r);
        };
        for (const Case &c : cases) {
            QSlider *bar = form.*c.bar;
            SCOPED_TRACE(c.what);
            const int before = bar->value();
            EXPECT_EQ(c.inForce(), before);
            // The first bump button takes the focus, so the bar is unfocused while the wheel turns
            // over it.
            form.BumpButtons->buttons().first()->setFocus();
            const QImage frame = window->scenePicture.copy();
            // Three notches over the bar's centre must leave the bar, its box, the value in force,
            // the hook count and the scene picture all unchanged.
            TurnWheelAt(bar, bar->rect().center(), 3);
            EXPECT_EQ(bar->value(), before);
            if (c.box) {
                EXPECT_EQ((form.*c.box)->text(), QString::number(before));
            }
            EXPECT_EQ(c.inForce(), before);
            EXPECT_EQ(acts, 0);
            EXPECT_TRUE(window->scenePicture == frame);

            bar->setFocus();
            // With the focus, a single notch toward the end with more travel moves the bar and
            // acts exactly once. The count is then reset for the next bar.
            TurnWheelAt(bar, bar->rect().center(), TowardsFartherEnd(*bar) ? 1 : -1);
            EXPECT_NE(bar->value(), before);
            EXPECT_EQ(c.inForce(), bar->value());
            EXPECT_EQ(acts, 1);
            acts = 0;
        }
        form.LayAgain = lay;
        form.RerenderRegion = render;
        form.hide();
        return 1;
    });
    window->SpeedButtonEffectClick();
    EXPECT_TRUE(prompts.modals.empty());
}

TEST_F(EffectWindowTest, ShadowDialogOpensOnModelsAndTheShadowSwitchRepaints)
{
    // The wall is a plain region; NSetShadowClick on it shows no prompt and no dialog.
    const RegionPtr wall = Add(QRect(40, 30, 80, 60));
    const RegionPtr model = Add(QRect(100, 60, 40, 40), kModelRegion);
    window->scene().CurrentRegion = wall;
    window->NSetShadowClick();
    EXPECT_TRUE(prompts.records.empty());

    window->scene().CurrentRegion = model;
    prompts.modals.push_back([&](QDialog &dialog) {
        auto &form = static_cast<TFormShadow &>(dialog);
        form.show();
        // While open, the form's weak Region points at the model. EditXposExit applies the typed
        // -6 to its shadow offset.
        EXPECT_EQ(form.Region.lock(), model);
        form.EditXpos->setText("-6");
        form.EditXposExit(form.EditXpos);
        form.hide();
        return 1;
    });
    window->NSetShadowClick();
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].caption, QStringLiteral("阴影设置"));
    EXPECT_EQ(model->shadowOffsetX, -6);
    // After closing, the form no longer holds the region.
    EXPECT_FALSE(window->FormShadow->Region.lock());

    EXPECT_TRUE(window->NShadowState->isChecked());
    // The switch starts checked; one trigger clears ShadowsEnabled and unchecks it.
    window->NShadowState->trigger();
    EXPECT_FALSE(window->scene().ShadowsEnabled);
    EXPECT_FALSE(window->NShadowState->isChecked());
}

TEST_F(EffectWindowTest, MeshMadeLaidSavedReadAndDeleted)
{
    window->NTransMeshClick();
    EXPECT_EQ(prompts.Texts().value(0), kSelectRegionFirst);
    const RegionPtr wall = Add(QRect(40, 30, 80, 60));
    Select(0);
    std::vector<int> progress;
    // Records every value the progress bar takes, so the careful laying, which reaches 50, can be
    // told apart from the fast one.
    QObject::connect(window->ProgressBar1, &QProgressBar::valueChanged, [&](int v) { progress.push_back(v); });

    // No mesh yet: the editor opens in subdivision over the box; a row
    // divider, perspective edit and "精细铺".
    prompts.modals.push_back([&](QDialog &dialog) {
        auto &form = static_cast<TFormMesh &>(dialog);
        form.show();
        EXPECT_EQ(form.MeshPicture, CropBitmap(window->scene().background, 40, 30, 80, 60));
        EXPECT_EQ(form.grid.ColumnLines, (std::vector<int>{0, 80}));
        EXPECT_EQ(form.grid.RowLines, (std::vector<int>{0, 60}));
        // A drag from the top of the picture down to picture point (10, 30) adds a row line at 30.
        // That gives 2 columns of nodes by 3 rows: (0,0), (80,0), (0,30), (80,30), (0,60),
        // (80,60).
        const QPoint drop = form.PictureToDisplayPoint(QPoint(10, 30)) + form.ImageMat->pos();
        form.PanelImageMouseDown(Qt::LeftButton, QPoint(drop.x(), 1));
        form.PanelImageMouseUp(drop);
        form.SButtonEdit->click();
        form.BitBtnOkClick(form.BitBtnOk);
        return form.result();
    });
    window->NTransMeshClick();
    const TavPolygonMesh *mesh = window->scene().MeshOf(wall.get());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->columns, 2);
    EXPECT_EQ(mesh->rows, 3);
    EXPECT_EQ(mesh->source, (std::vector<QPoint>{{0, 0}, {80, 0}, {0, 30}, {80, 30}, {0, 60}, {80, 60}}));
    EXPECT_EQ(mesh->edited, mesh->source);
    // A region with a mesh has meshFlag 0; after the mesh is deleted, it reads 1.
    EXPECT_EQ(wall->meshFlag, 0);
    EXPECT_EQ(Layings(), 1u);
    EXPECT_NE(std::find(progress.begin(), progress.end(), 50), progress.end());

    // Opened again in perspective edit: a node moved, "快速铺" lays without progress.
    progress.clear();
    prompts.modals.push_back([&](QDialog &dialog) {
        auto &form = static_cast<TFormMesh &>(dialog);
        form.show();
        EXPECT_TRUE(form.SButtonEdit->isChecked());
        // Handle 3 is the node at (80, 30); moving it by (-8, 2) gives the edited node (72, 32),
        // while the source nodes stay as they were.
        form.node1MouseMove(form.NodeHandles[3], Qt::LeftButton, QPoint(-8, 2));
        form.BitBtnOkClick(form.BitBtnFast);
        return form.result();
    });
    window->NTransMeshClick();
    EXPECT_EQ(mesh->edited[3], QPoint(72, 32));
    EXPECT_EQ(Layings(), 2u);
    EXPECT_EQ(std::find(progress.begin(), progress.end(), 50), progress.end());
    EXPECT_TRUE(window->LayingSwitches().fastLaying);

    // A cancelled editor changes nothing.
    prompts.modals.push_back([](QDialog &) { return 0; });
    window->NTransMeshClick();
    EXPECT_EQ(Layings(), 2u);

    // A mesh made in memory beyond the editor's grid is never opened.
    const size_t modals = prompts.records.size();
    // 21 columns by 2 rows of 42 zero points replace the mesh in place. The command then shows
    // only the kMeshDataWrong prompt, with no editor, and the kept mesh is restored.
    std::vector<QPoint> wide(21 * 2);
    TavPolygonMesh *held = window->scene().MeshOf(wall.get());
    const TavPolygonMesh kept = *held;
    held->columns = 21;
    held->rows = 2;
    held->source = held->edited = wide;
    window->NTransMeshClick();
    ASSERT_EQ(prompts.records.size(), modals + 1);
    EXPECT_EQ(prompts.records.back().text, kMeshDataWrong);
    *held = kept;

    // Through the window's own documents and back.
    const QString path = Path("mesh.tav");
    // The mesh is saved and loaded through the window's template documents. The first region read
    // back must carry the same edited nodes.
    ASSERT_TRUE(window->neighbours().SaveTemplateDocument(*window, path));
    const std::vector<QPoint> edited = mesh->edited;
    ASSERT_TRUE(window->neighbours().LoadTemplateDocument(*window, path));
    const RegionPtr back = window->scene().RegionAt(0);
    ASSERT_NE(window->scene().MeshOf(back.get()), nullptr);
    EXPECT_EQ(window->scene().MeshOf(back.get())->edited, edited);

    // Deleted on request only; the texture stays.
    window->scene().CurrentRegion = back;
    const QImage texture = back->texture;
    // The prompt is answered No first, which keeps the mesh; the second answer, Yes, deletes it.
    prompts.answers.push_back(Answer::No);
    window->NDelMeshClick();
    EXPECT_NE(window->scene().MeshOf(back.get()), nullptr);
    prompts.answers.push_back(Answer::Yes);
    window->NDelMeshClick();
    EXPECT_EQ(window->scene().MeshOf(back.get()), nullptr);
    EXPECT_EQ(back->meshFlag, 1);
    EXPECT_EQ(back->texture, texture);
    EXPECT_EQ(prompts.records.back().text, QStringLiteral("删除后数据不能恢复，继续吗?"));
    // The scene-wide check confirms that every region's meshFlag agrees with whether a mesh is
    // stored for it.
    EXPECT_TRUE(MeshFlagsAgree(window->scene()));
}

}  // namespace
}  // namespace tav::testing

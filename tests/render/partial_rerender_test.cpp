// Rebuilding only the area an edit can change: the picture must be the one a
// full rebuild gives, byte for byte, and the shortcut is taken only while the
// last picture can be trusted.
#include "imaging_test_support.h"
#include "region_test_support.h"

#include "render/frame_record.h"
#include "render/model_rendering.h"
#include "render/renderer.h"
#include "scene/scene.h"

#include <functional>

namespace tav {
namespace {

using test::FlatPicture;
using test::RampPicture;
using test::SameBytes;
using test::RectRegion;
using test::RingRegion;

// Every scene here is 160 by 120, and kUntouched is its bottom-left pixel (0, 119).
constexpr int kWidth = 160, kHeight = 120;
// No region reaches this pixel.
const QPoint kUntouched(0, kHeight - 1);

// Sets the texture and returns the same pointer, so a region can be built and appended in one
// expression.
RegionPtr Plain(const RegionPtr &region, const QImage &texture)
{
    region->texture = texture;
    return region;
}

// Overlapping lit regions, a ring with a hole, a shadow region moved by its
// offset over two of them, a blurred region and one standing alone.
void BuildScene(Scene &scene)
{
    // The regions land at indices 0 to 4 in append order: rectangle, ring, shadow, skewed region
    // and lone region, and the edits below refer to them by these indices.
    scene.background = RampPicture(kWidth, kHeight);
    scene.AppendRegion(Plain(RectRegion(kPlainRegion, QRect(5, 5, 50, 40)), RampPicture(50, 40)));
    // The ring's outer box 40..99 by 30..79 overlaps the first rectangle at 40..54 by 30..44; the
    // 20 by 15 hole at (55, 45) shows what lies beneath.
    scene.AppendRegion(Plain(RingRegion(kPlainRegion, QRect(40, 30, 60, 50), QRect(55, 45, 20, 15)),
                             FlatPicture(60, 50, 0x00336699)));
    // The shadow box 30..69 by 20..49, moved by (3, 2), covers parts of both the rectangle and the
    // ring; its texture is black and its brightness is -30.
    auto shadow = RectRegion(kShadowRegion, QRect(30, 20, 40, 30));
    shadow->texture = FlatPicture(40, 30, 0);
    shadow->brightness = -30;
    shadow->offsetX = 3;
    shadow->offsetY = 2;
    scene.AppendRegion(shadow);
    auto skewed = NewRegion();
    skewed->kind = kPlainRegion;
    // The quad spans x 90..130 and y 80..110, which is 41 by 31 pixels inclusive, the size of its
    // texture.
    skewed->SetSingleContour({{90, 85}, {125, 80}, {130, 110}, {95, 105}});
    skewed->texture = RampPicture(41, 31);
    scene.AppendRegion(skewed);
    // At 135..154 by 5..24 this region overlaps no other, so an edit to it has only its own area
    // to rebuild.
    scene.AppendRegion(Plain(RectRegion(kPlainRegion, QRect(135, 5, 20, 20)), FlatPicture(20, 20, 0x00C08040)));
}

// Skewed cells in rows and columns, each overlapping its neighbours by a few
// pixels, so that anti-aliased edges cross wherever one cell is rebuilt.
void BuildGridScene(Scene &scene)
{
    scene.background = RampPicture(kWidth, kHeight);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) {
            // Cells are appended row by row, so index 5 is row 1 column 1, index 6 row 1 column 2
            // and index 11 the bottom-right corner; corner offsets from -3 to 43 make each cell
            // reach a few pixels into its neighbours.
            const QPoint at(column * 40, row * 40);
            auto cell = NewRegion();
            cell->kind = kPlainRegion;
            cell->SetSingleContour({at + QPoint(-2, 1), at + QPoint(43, -3), at + QPoint(41, 42), at + QPoint(1, 39)});
            // Odd columns get a ramp, and even columns a flat colour that changes with the row.
            cell->texture = column % 2 ? RampPicture(46, 46) : FlatPicture(46, 46, 0x00204080u + uint32_t(row) * 0x1010);
            scene.AppendRegion(cell);
        }
}

// Regions outlined along the photo's border, as a click at the edge puts
// them: a floor over the whole photo, a strip down its last column and a
// shadow in its last rows.
void BuildEdgeScene(Scene &scene)
{
    scene.background = RampPicture(kWidth, kHeight);
    // The floor covers the whole 160x120 frame, the strip runs from x 140 to the last column 159
    // and from y 10 to the last row, and the shadow covers y 90..119 across x 20..119.
    scene.AppendRegion(Plain(RectRegion(kPlainRegion, QRect(0, 0, kWidth, kHeight)), RampPicture(kWidth, kHeight)));
    scene.AppendRegion(
        Plain(RectRegion(kPlainRegion, QRect(kWidth - 20, 10, 20, kHeight - 10)), FlatPicture(20, kHeight - 10, 0x00336699)));
    auto shadow = RectRegion(kShadowRegion, QRect(20, kHeight - 30, 100, 30));
    shadow->texture = FlatPicture(100, 30, 0);
    shadow->brightness = -40;
    scene.AppendRegion(shadow);
}

RegionPtr Model(uint8_t kind, QRect box)
{
    // A model over the box with a ramp texture, a flat grey light map, mixing on and a drop shadow
    // offset by (6, 5) with blur 6.
    auto model = RectRegion(kind, box);
    model->texture = RampPicture(box.width(), box.height());
    model->lightMap = FlatPicture(box.width(), box.height(), 0x00A0A0A0);
    model->mixFlag = 1;
    model->shadowOffsetX = 6;
    model->shadowOffsetY = 5;
    model->shadowBlur = 6;
    return model;
}

// Models over plain regions: a skewed, lit and see-through model with a
// drop shadow, a composite of two parts, a model rendered like one, a picture
// model with its shadow, a shadow region after them and a lone model.
void BuildModelScene(Scene &scene)
{
    scene.background = RampPicture(kWidth, kHeight);
    // Indices in append order: 0 and 1 plain regions, 2 the see-through model, 3 the composite, 4
    // and 5 its parts, 6 the model rendered like one, 7 the picture model, 8 the shadow region and
    // 9 the lone model.
    scene.AppendRegion(Plain(RectRegion(kPlainRegion, QRect(5, 5, 70, 60)), RampPicture(70, 60)));
    scene.AppendRegion(Plain(RectRegion(kPlainRegion, QRect(90, 60, 60, 50)), FlatPicture(60, 50, 0x00336699)));
    auto seeThrough = Model(kModelRegion, QRect(20, 15, 40, 30));
    // The quad is skewed a little from the model's box.
    seeThrough->quad = {QPoint(22, 15), QPoint(59, 18), QPoint(57, 44), QPoint(20, 41)};
    seeThrough->reflection = 40;
    seeThrough->offsetX = 4;
    seeThrough->scaleX = 90;
    scene.AppendRegion(seeThrough);

    auto composite = Model(kModelRegion, QRect(95, 10, 40, 36));
    // The composite is white, has no light map and has meshFlag 0; it is composed only after both
    // parts, whose parent is the composite, have been appended.
    composite->texture = FlatPicture(40, 36, 0x00FFFFFF);
    composite->lightMap = QImage();
    composite->meshFlag = 0;
    scene.AppendRegion(composite);
    for (const QRect &box : {QRect(95, 10, 20, 36), QRect(115, 20, 20, 20)}) {
        auto part = Model(kModelRegion, box);
        part->parent = composite;
        scene.AppendRegion(part);
    }
    ComposeCompositeModel(scene, *composite);

    auto likeModel = Model(kRenderedLikeModel, QRect(60, 70, 20, 20));
    likeModel->meshFlag = 0;
    scene.AppendRegion(likeModel);
    // The picture model has only a texture and is placed by its offsets, at 100..123 by 70..85,
    // with its own drop shadow.
    auto picture = NewRegion();
    picture->kind = kPictureModel;
    picture->texture = FlatPicture(24, 16, 0x80C04020);
    picture->offsetX = 100;
    picture->offsetY = 70;
    picture->shadowOffsetX = picture->shadowOffsetY = 5;
    picture->shadowBlur = 3;
    scene.AppendRegion(picture);
    auto shadow = RectRegion(kShadowRegion, QRect(40, 50, 40, 30));
    shadow->texture = FlatPicture(40, 30, 0);
    shadow->brightness = -30;
    scene.AppendRegion(shadow);
    scene.AppendRegion(Model(kModelRegion, QRect(10, 95, 20, 15)));
}

// Shifts the contour points and the quad, leaving the offsets alone; the renderer learns of it
// only through the next RerenderRegion.
void MoveRegion(TavPolygon &region, QPoint by)
{
    for (QPoint &p : region.points) p += by;
    for (QPoint &p : region.quad) p += by;
}

// Writes a pixel without the picture noticing, as only a test may: a pass
// that keeps it has not rebuilt that pixel.
void Mark(QImage &picture, QPoint at)
{
    // Writing through constBits does not detach the image or change its cacheKey, whereas bits()
    // would, so the renderer still sees its own unaltered picture.
    auto *bits = const_cast<uchar *>(picture.constBits());
    // The 32-bit word of the pixel gets 0x00123456; finding that value after a pass shows the pass
    // left the pixel untouched.
    reinterpret_cast<uint32_t *>(bits + picture.bytesPerLine() * at.y())[at.x()] = 0x00123456;
}
uint32_t WordAt(const QImage &picture, QPoint at) { return test::Word(picture, at.x(), at.y()); }

// A scene as `build` makes it, rendered once.
struct Rendered {
    // Builds the scene and renders it whole once, so view.picture is a complete picture before any
    // edit.
    explicit Rendered(void (*build)(Scene &))
    {
        build(scene);
        renderer.RenderAllRegions();
    }
    Scene scene;
    OffscreenRenderView view;
    // Members are constructed in declaration order, so scene and view exist before the renderer is
    // given references to them.
    RegionRenderer renderer{scene, view};
};

using PartialRerenderTest = test::ImagingTest;

// The label for the trace, the index of the edited region, and the change applied to the scene and
// that region.
struct Edit {
    const char *what;
    int index;
    std::function<void(Scene &, TavPolygon &)> edit;
};

// Each edit is made in two copies of the scene; one renderer rebuilds in
// part, the other is made to rebuild whole.
void ExpectFullRebuildPictures(void (*build)(Scene &), const std::vector<Edit> &edits)
{
    Scene partial, full;
    build(partial);
    build(full);
    OffscreenRenderView partialView, fullView;
    RegionRenderer partialRenderer(partial, partialView), fullRenderer(full, fullView);
    partialRenderer.RenderAllRegions();
    fullRenderer.RenderAllRegions();
    // Both copies must match byte for byte before any edit, so any later difference comes from the
    // edits.
    ASSERT_TRUE(SameBytes(partialView.picture, fullView.picture));
    for (const Edit &e : edits) {
        SCOPED_TRACE(e.what);
        // Edits accumulate: each applies to the scene as the earlier ones left it, and the same
        // change goes to both copies.
        e.edit(partial, *partial.RegionAt(e.index));
        e.edit(full, *full.RegionAt(e.index));
        partialRenderer.RerenderRegion(partial.RegionAt(e.index));
        // Written to, the full renderer's picture is rebuilt whole.
        fullView.picture.bits();
        fullRenderer.RerenderRegion(full.RegionAt(e.index));
        // The partial pass must give exactly the bytes of the whole rebuild after every edit.
        EXPECT_TRUE(SameBytes(partialView.picture, fullView.picture));
    }
}

TEST_F(PartialRerenderTest, EditsGiveThePictureOfAFullRebuild)
{
    // The last two edits move regions: one across the others, so its old and new places both
    // change, and one by 200 to beyond the 160-pixel-wide frame.
    ExpectFullRebuildPictures(
        BuildScene,
        {
            {"the lone region is brightened", 4, [](Scene &, TavPolygon &r) { r.brightness = 40; }},
            {"a region under the shadow is darkened", 0, [](Scene &, TavPolygon &r) { r.brightness = -50; }},
            {"the ring is moved", 1, [](Scene &, TavPolygon &r) { MoveRegion(r, QPoint(6, 4)); }},
            {"the shadow is moved by its offset", 2,
             [](Scene &, TavPolygon &r) { r.offsetX = -4, r.brightness = -60; }},
            {"a region is blurred", 3, [](Scene &, TavPolygon &r) { r.blur = 3; }},
            {"a region gets a new texture and no light", 0,
             [](Scene &, TavPolygon &r) { r.texture = FlatPicture(50, 40, 0x00808000), r.mixFlag = 0; }},
            {"the lone region is moved onto the others", 4,
             [](Scene &, TavPolygon &r) { MoveRegion(r, QPoint(-60, 40)); }},
            {"a region is moved out of the frame", 3, [](Scene &, TavPolygon &r) { MoveRegion(r, QPoint(200, 0)); }},
        });
}

TEST_F(PartialRerenderTest, EditsOfAbuttingRegionsGiveThePictureOfAFullRebuild)
{
    // Cells 5 and 6 are surrounded by neighbours on all sides, 11 sits in the corner, and 0 sits
    // at the top-left border.
    ExpectFullRebuildPictures(
        BuildGridScene,
        {
            {"a middle cell is brightened", 5, [](Scene &, TavPolygon &r) { r.brightness = 40; }},
            {"a middle cell is moved", 6, [](Scene &, TavPolygon &r) { MoveRegion(r, QPoint(3, -2)); }},
            {"a corner cell gets a new texture", 11,
             [](Scene &, TavPolygon &r) { r.texture = FlatPicture(46, 46, 0x00FF0000); }},
            {"the first cell is blurred", 0, [](Scene &, TavPolygon &r) { r.blur = 2; }},
        });
}

TEST_F(PartialRerenderTest, EditsAlongThePhotoBorderGiveThePictureOfAFullRebuild)
{
    // The strip leaves the last column and then returns to it, so each move must rebuild both the
    // column it leaves and the one it reaches.
    ExpectFullRebuildPictures(
        BuildEdgeScene,
        {
            {"the strip is brightened", 1, [](Scene &, TavPolygon &r) { r.brightness = 40; }},
            {"the floor gets a new texture", 0,
             [](Scene &, TavPolygon &r) { r.texture = FlatPicture(kWidth, kHeight, 0x00A04020), r.mixFlag = 0; }},
            {"the strip is moved off the last column", 1, [](Scene &, TavPolygon &r) { MoveRegion(r, QPoint(-5, 0)); }},
            {"the shadow is moved by its offset", 2, [](Scene &, TavPolygon &r) { r.offsetY = 3; }},
            {"the strip is moved back", 1, [](Scene &, TavPolygon &r) { MoveRegion(r, QPoint(5, 0)); }},
        });
}

TEST_F(PartialRerenderTest, EditsOfScenesWithModelsGiveThePictureOfAFullRebuild)
{
    // The edits touch plain regions beneath and away from models, each kind of model, a part of
    // the composite, and a model moved out of the frame.
    ExpectFullRebuildPictures(
        BuildModelScene,
        {
            {"a plain region under a see-through model is brightened", 0,
             [](Scene &, TavPolygon &r) { r.brightness = 30; }},
            {"a plain region away from the models is darkened", 1, [](Scene &, TavPolygon &r) { r.brightness = -20; }},
            {"the lone model is brightened", 9, [](Scene &, TavPolygon &r) { r.brightness = 50; }},
            {"the see-through model is moved and scaled", 2,
             [](Scene &, TavPolygon &r) { r.offsetX = 12, r.offsetY = -3, r.scaleY = 120; }},
            {"the see-through model gets more transparency", 2, [](Scene &, TavPolygon &r) { r.reflection = 70; }},
            {"the see-through model's shadow is moved and blurred", 2,
             [](Scene &, TavPolygon &r) { r.shadowOffsetX = -9, r.shadowBlur = 12; }},
            {"a part of the composite is recoloured", 4,
             [](Scene &s, TavPolygon &r) {
                 // The part's new texture matches its 20 by 36 box, and the composite at index 3
                 // is composed again so its picture takes in the recoloured part before the part
                 // is rerendered.
                 r.texture = FlatPicture(20, 36, 0x00204080);
                 ComposeCompositeModel(s, *s.RegionAt(3));
             }},
            {"the composite is moved onto the plain region", 3,
             [](Scene &, TavPolygon &r) { r.offsetX = -30, r.offsetY = 40; }},
            {"the model rendered like one is moved", 6, [](Scene &, TavPolygon &r) { MoveRegion(r, QPoint(5, -8)); }},
            {"the picture model is brightened", 7, [](Scene &, TavPolygon &r) { r.brightness = 60; }},
            {"the picture model is moved under the shadow region", 7,
             [](Scene &, TavPolygon &r) { r.offsetX = 45, r.offsetY = 55, r.shadowOffsetY = -6; }},
            {"the lone model is moved out of the frame", 9, [](Scene &, TavPolygon &r) { r.offsetX = 300; }},
        });
}

TEST_F(PartialRerenderTest, AnEditBesideModelsIsRebuiltInPart)
{
    Rendered rendered(BuildModelScene);
    // Binds names to the Rendered object's scene, view and renderer.
    auto &[scene, view, renderer] = rendered;
    Mark(view.picture, kUntouched);
    scene.RegionAt(1)->brightness = 20;
    // Region 1 sits at 90..149 by 60..109, away from the marked bottom-left pixel; the mark
    // surviving shows the models in the scene did not force a whole rebuild.
    renderer.RerenderRegion(scene.RegionAt(1));
    EXPECT_EQ(WordAt(view.picture, kUntouched), 0x00123456u);
}

TEST_F(PartialRerenderTest, OnlyATrustedPictureIsRebuiltInPart)
{
    // Set by one case to a copy of the picture and checked after that case's pass.
    QImage shown;
    // For each case, partial says whether the marked pixel must survive; otherwise a whole rebuild
    // writes the photo's own value there.
    const struct {
        const char *what;
        bool partial;
        std::function<void(Scene &, OffscreenRenderView &)> change;
    } cases[] = {
        {"nothing else changed", true, [](Scene &, OffscreenRenderView &) {}},
        // The display's copy keeps the old picture; the pass writes into its own.
        {"the picture is shown elsewhere", true, [&shown](Scene &, OffscreenRenderView &v) { shown = v.picture; }},
        {"the picture was painted on", false, [](Scene &, OffscreenRenderView &v) { v.picture.bits(); }},
        {"the picture was replaced", false,
         [](Scene &, OffscreenRenderView &v) { v.picture = v.picture.copy(); }},
        {"the photo changed", false, [](Scene &s, OffscreenRenderView &) { s.background.bits(); }},
        {"the ambient colour changed", false, [](Scene &s, OffscreenRenderView &) { s.AmbientColor = 0xFFE0C0; }},
        {"another region moved unannounced", false,
         [](Scene &s, OffscreenRenderView &) { MoveRegion(*s.RegionAt(3), QPoint(-1, 0)); }},
        {"another region's cache changed", false,
         [](Scene &s, OffscreenRenderView &) { s.RegionAt(1)->cached = FlatPicture(60, 50, 0); }},
        {"a region was added", false,
         [](Scene &s, OffscreenRenderView &) {
             // The added region at 120..129 by 60..69 never reaches the marked pixel, yet its
             // presence alone must prevent the partial pass.
             s.AppendRegion(Plain(RectRegion(kPlainRegion, QRect(120, 60, 10, 10)), FlatPicture(10, 10, 0)));
         }},
        {"a model was added", false,
         [](Scene &s, OffscreenRenderView &) {
             auto model = RectRegion(kModelRegion, QRect(120, 60, 10, 10));
             model->texture = FlatPicture(10, 10, 0);
             s.AppendRegion(model);
         }},
        {"drop shadows were turned off", false, [](Scene &s, OffscreenRenderView &) { s.ShadowsEnabled = false; }},
        {"the edited region reflects the scene", false,
         [](Scene &s, OffscreenRenderView &) { s.RegionAt(4)->reflection = 30; }},
    };
    // Each case starts from a freshly built and rendered scene, so no change carries over to the
    // next case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Rendered rendered(BuildScene);
        auto &[scene, view, renderer] = rendered;
        // No region covers this pixel, so the photo's value there is what a whole rebuild writes.
        const uint32_t photo = WordAt(scene.background, kUntouched);
        Mark(view.picture, kUntouched);
        c.change(scene, view);
        // Every case makes the same edit, brightening the lone region at index 4.
        scene.RegionAt(4)->brightness = 20;
        renderer.RerenderRegion(scene.RegionAt(4));
        EXPECT_EQ(WordAt(view.picture, kUntouched), c.partial ? 0x00123456u : photo);
        // The pass must write into a buffer other than the display's copy, and at (140, 10),
        // inside the lone region, the copy keeps the old brightness while the picture shows the
        // new one.
        if (!shown.isNull()) {
            EXPECT_NE(shown.constBits(), view.picture.constBits());
            EXPECT_NE(WordAt(shown, QPoint(140, 10)), WordAt(view.picture, QPoint(140, 10)));
            // Reset so that later cases skip this check.
            shown = QImage();
        }
    }
}

TEST_F(PartialRerenderTest, AnEditAmongAbuttingRegionsRebuildsOnlyItsOwnArea)
{
    Rendered rendered(BuildGridScene);
    auto &[scene, view, renderer] = rendered;
    const FrameRecord record = RecordFrame(scene, view.picture);
    const QRect own = RegionFrameArea(scene, *scene.RegionAt(5), view.picture.rect());
    // Although its neighbours overlap it, cell 5's dirty area is exactly its own frame area.
    EXPECT_EQ(DirtyFrameArea(record, scene, view.picture, scene.RegionAt(5), 5), own);
    // QRect::topRight is the last column inside, so one pixel to the right and 8 down lies in the
    // neighbouring cell, just outside the edited cell's area.
    const QPoint beside = own.topRight() + QPoint(1, 8);
    Mark(view.picture, beside);
    scene.RegionAt(5)->brightness = 20;
    renderer.RerenderRegion(scene.RegionAt(5));
    EXPECT_EQ(WordAt(view.picture, beside), 0x00123456u);
}

// An edited region in one corner, a shadow region after it in the other, a
// region between them.
void BuildFarApartScene(Scene &scene)
{
    scene.background = RampPicture(kWidth, kHeight);
    // Region 0 sits at 5..34 by 5..24, region 1 at 60..89 by 40..69, and the shadow at 120..149 by
    // 90..109.
    scene.AppendRegion(Plain(RectRegion(kPlainRegion, QRect(5, 5, 30, 20)), RampPicture(30, 20)));
    scene.AppendRegion(Plain(RectRegion(kPlainRegion, QRect(60, 40, 30, 30)), FlatPicture(30, 30, 0x00336699)));
    auto shadow = RectRegion(kShadowRegion, QRect(120, 90, 30, 20));
    shadow->texture = FlatPicture(30, 20, 0);
    shadow->brightness = -40;
    scene.AppendRegion(shadow);
}

TEST_F(PartialRerenderTest, AShadowFarFromAnEditKeepsItsPixels)
{
    // The fourth edit moves region 0 by (110, 80) to 115..144 by 85..104, onto the shadow, so the
    // last two edits are made where the two overlap.
    ExpectFullRebuildPictures(
        BuildFarApartScene,
        {{"the first region is brightened", 0, [](Scene &, TavPolygon &r) { r.brightness = 30; }},
         {"and moved", 0, [](Scene &, TavPolygon &r) { MoveRegion(r, QPoint(4, 3)); }},
         {"the shadow is darkened unannounced, the first region brightened", 0,
          [](Scene &s, TavPolygon &r) { s.RegionAt(2)->brightness = -70, r.brightness = 10; }},
         {"the first region is moved onto the shadow", 0, [](Scene &, TavPolygon &r) { MoveRegion(r, QPoint(110, 80)); }},
         {"and brightened there", 0, [](Scene &, TavPolygon &r) { r.brightness = 45; }}});

    Rendered rendered(BuildFarApartScene);
    auto &[scene, view, renderer] = rendered;
    const QRect frame = view.picture.rect();
    // The area is a std::optional, and here it holds only the first region's own area: the shadow
    // after it lies too far off to be included.
    const std::optional<QRegion> area =
        DirtyFrameArea(RecordFrame(scene, view.picture), scene, view.picture, scene.RegionAt(0), 0);
    ASSERT_TRUE(area.has_value());
    EXPECT_EQ(*area, QRegion(RegionFrameArea(scene, *scene.RegionAt(0), frame)));
    const QPoint inShadow = RegionFrameArea(scene, *scene.RegionAt(2), frame).center();
    Mark(view.picture, inShadow);
    // The shadow's cached image keeps its cacheKey across the pass, which shows its cache was not
    // rebuilt.
    const qint64 shadowCache = scene.RegionAt(2)->cached.cacheKey();
    scene.RegionAt(0)->brightness = 30;
    renderer.RerenderRegion(scene.RegionAt(0));
    EXPECT_EQ(WordAt(view.picture, inShadow), 0x00123456u);
    EXPECT_EQ(scene.RegionAt(2)->cached.cacheKey(), shadowCache);
}

TEST_F(PartialRerenderTest, AMoveFarAwayRebuildsTwoPatches)
{
    Rendered rendered(BuildFarApartScene);
    auto &[scene, view, renderer] = rendered;
    const QRect frame = view.picture.rect();
    const QRect before = RegionFrameArea(scene, *scene.RegionAt(0), frame);
    const FrameRecord record = RecordFrame(scene, view.picture);
    // Moved 100 to the right, the region goes from 5..34 to 105..134, and the dirty area is the
    // union of the old and new rectangles rather than their bounding box.
    MoveRegion(*scene.RegionAt(0), QPoint(100, 0));
    const std::optional<QRegion> moved = DirtyFrameArea(record, scene, view.picture, scene.RegionAt(0), 0);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(*moved, QRegion(before) + RegionFrameArea(scene, *scene.RegionAt(0), frame));
    // Between the two patches, inside their bounding box: left as it was.
    const QPoint between(70, 15);
    Mark(view.picture, between);
    renderer.RerenderRegion(scene.RegionAt(0));
    EXPECT_EQ(WordAt(view.picture, between), 0x00123456u);
}

TEST_F(PartialRerenderTest, AreaTakesInWhatIsPaintedWhole)
{
    Rendered rendered(BuildScene);
    auto &[scene, view, renderer] = rendered;
    const FrameRecord record = RecordFrame(scene, view.picture);
    // A fresh render gives a valid record.
    ASSERT_TRUE(record.valid);
    const QRect frame = view.picture.rect();

    // The lone region alone.
    EXPECT_EQ(DirtyFrameArea(record, scene, view.picture, scene.RegionAt(4), 4),
              RegionFrameArea(scene, *scene.RegionAt(4), frame));
    // The first region renders the shadow region after it again; the ring
    // reaching into both is repainted only within them.
    const std::optional<QRegion> area = DirtyFrameArea(record, scene, view.picture, scene.RegionAt(0), 0);
    EXPECT_EQ(area, QRegion(RegionFrameArea(scene, *scene.RegionAt(0), frame)) +
                        RegionFrameArea(scene, *scene.RegionAt(2), frame));
    // A region that is not in the list: no trusted area.
    EXPECT_FALSE(DirtyFrameArea(record, scene, view.picture, RectRegion(kPlainRegion, QRect(0, 0, 5, 5)), -1));

    // Models are repainted whole: a plain region's area takes in the
    // picture model and its shadow reaching into it.
    Rendered withModels(BuildModelScene);
    const Scene &models = withModels.scene;
    const FrameRecord modelRecord = RecordFrame(models, withModels.view.picture);
    const std::optional<QRegion> plain =
        DirtyFrameArea(modelRecord, models, withModels.view.picture, models.RegionAt(1), 1);
    ASSERT_TRUE(plain.has_value());
    // True when the rectangle lies wholly inside the plain region's area.
    const auto covers = [&](const QRect &rect) { return (QRegion(rect) - *plain).isEmpty(); };
    // The picture model at 100..123 by 70..85, and its shadow moved by 5, lie within region 1 at
    // 90..149 by 60..109, so the area takes them in whole; region 0 is not wholly inside it.
    EXPECT_TRUE(covers(RegionFrameArea(models, *models.RegionAt(7), frame)));
    EXPECT_FALSE(covers(RegionFrameArea(models, *models.RegionAt(0), frame)));
}

}  // namespace
}  // namespace tav

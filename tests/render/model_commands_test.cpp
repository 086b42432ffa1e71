// Recolouring selected regions from the colour swatch and clearing a model's
// light map.
#include "imaging_test_support.h"
#include "region_test_support.h"

#include "render/model_commands.h"
#include "render/picture_models.h"
#include "render/region_list_commands.h"
#include "render/renderer.h"
#include "scene/scene.h"

#include <QTemporaryDir>

namespace tav {
namespace {

using test::Colour;
using test::FlatPicture;
using test::RectRegion;

class ModelCommandsTest : public test::ImagingTest {
protected:
    void SetUp() override
    {
        test::ImagingTest::SetUp();
        scene.background = FlatPicture(200, 100, 0xFFFFFFFF);
    }
    // Builds a rectangle region of the given kind with a flat 0x404040 texture, appends it to the
    // scene and returns it. Only plain regions get meshFlag 1. Tests compare against 0x404040 to
    // see that a region was left alone.
    RegionPtr Add(uint8_t kind, QRect box)
    {
        auto region = RectRegion(kind, box);
        region->texture = FlatPicture(box.width(), box.height(), 0xFF404040);
        region->meshFlag = kind == kPlainRegion ? 1 : 0;
        scene.AppendRegion(region);
        return region;
    }

    Scene scene;
    OffscreenRenderView view;
    RegionRenderer renderer{scene, view};
};

// Selection: plain, a shadow, a composite parent, the current part and its sibling. The current
// part is the one passed as the fourth argument.
TEST_F(ModelCommandsTest, RecolourSkipsShadowsParentsAndOtherParts)
{
    auto plain = Add(kPlainRegion, QRect(0, 0, 20, 20));
    auto shadow = Add(kShadowRegion, QRect(30, 0, 20, 20));
    auto parent = Add(kModelRegion, QRect(60, 0, 60, 40));
    auto current = Add(kModelRegion, QRect(60, 0, 20, 20));
    current->parent = parent;
    auto other = Add(kModelRegion, QRect(90, 0, 20, 20));
    other->parent = parent;
    const QImage untouched = shadow->texture;

    // The selection comes in any order; the colour is stored red.
    RecolourSelectedRegions(renderer, {other, current, parent, shadow, plain}, current, 0x0000FF, true);
    // The 0x0000FF passed in has red in its low byte, so Colour reads it back from the texture as
    // 0xFF0000.
    EXPECT_EQ(Colour(plain->texture, 5, 5), 0xFF0000u);
    EXPECT_EQ(Colour(current->texture, 5, 5), 0xFF0000u);
    // The whole shadow texture is compared, so the shadow must stay untouched pixel for pixel.
    EXPECT_EQ(shadow->texture, untouched);
    // The sibling part is in the selection but keeps its grey: of a composite's parts only the
    // current one is recoloured.
    EXPECT_EQ(Colour(other->texture, 5, 5), 0x404040u);
    EXPECT_EQ(Colour(parent->texture, 5, 5), 0xFF0000u);  // recomposed from the recoloured part
    // Parent x 35 is scene x 95, inside the sibling's box from 90 to 110, so it still shows grey.
    EXPECT_EQ(Colour(parent->texture, 35, 5), 0x404040u);

    // Only two steps are kept: plain's, and one for the composite. The shadow and the sibling add
    // none.
    ASSERT_EQ(scene.undoStack.size(), 2u);
    EXPECT_EQ(scene.undoStack[0]->targetRegion.lock(), plain);
    EXPECT_EQ(scene.undoStack[1]->targetRegion.lock(), parent);  // a part's step goes to its parent
    EXPECT_EQ(scene.undoStack[1]->saved->Parent(), current);
    // Scene point (65, 5) lies in the current part's box from 60 to 80, so the rendered view shows
    // the new colour.
    EXPECT_EQ(Colour(view.picture, 65, 5), 0xFF0000u);
}

TEST_F(ModelCommandsTest, RecolourWithoutMixPaintsStraightOntoTheScene)
{
    auto plain = Add(kPlainRegion, QRect(10, 10, 20, 20));
    plain->mixFlag = 0;
    // Rendering first fills plain->cached, so the check below can tell that recolouring without
    // mix leaves the cache as it was.
    renderer.RenderAllRegions();
    const QImage cached = plain->cached;
    RecolourSelectedRegions(renderer, {plain}, plain, 0x00FF00, false);
    EXPECT_EQ(Colour(view.picture, 15, 15), 0x00FF00u);
    // With mix off the colour goes onto the view only. The cache is not rebuilt and mixFlag stays
    // 0.
    EXPECT_EQ(plain->cached, cached);
    EXPECT_EQ(plain->mixFlag, 0);

    // Nothing without a current entry or without a photo.
    RecolourSelectedRegions(renderer, {plain}, nullptr, 0x0000FF, false);
    // With no photo the call also does nothing. The texture stays green and the single undo step
    // from the first call is all there is.
    scene.background = QImage();
    RecolourSelectedRegions(renderer, {plain}, plain, 0x0000FF, false);
    EXPECT_EQ(Colour(plain->texture, 5, 5), 0x00FF00u);
    EXPECT_EQ(scene.undoStack.size(), 1u);
}

// A scene of every kind the two recolour paths meet: a plain wall on a photo
// that darkens downwards, a shadow region, a composite of two parts, and a
// picture model.
struct EveryKindScene {
    explicit EveryKindScene(const QString &folder)
    {
        // Each channel is 255 - y, so the light falls from 255 at row 0 to 156 at row 99.
        scene.background = QImage(200, 100, QImage::Format_RGB32);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) scene.background.setPixel(x, y, qRgb(255 - y, 255 - y, 255 - y));
        plain = Add(kPlainRegion, QRect(130, 40, 40, 40));
        shadow = Add(kShadowRegion, QRect(30, 0, 20, 20));
        parent = Add(kModelRegion, QRect(60, 0, 60, 40));
        focusedPart = Add(kModelRegion, QRect(60, 0, 20, 20));
        focusedPart->parent = parent;
        otherPart = Add(kModelRegion, QRect(90, 0, 20, 20));
        otherPart->parent = parent;
        // A 20x20 ARGB PNG is saved into the temporary folder and loaded back as a picture model.
        // It is appended last, after the composite's parts.
        QImage png(20, 20, QImage::Format_ARGB32);
        png.fill(qRgba(200, 100, 50, 255));
        const QString path = folder + QStringLiteral("/lamp.png");
        png.save(path, "PNG");
        pictureModel = MakePngModel(path);
        scene.AppendRegion(pictureModel);
        // A first render here means each case starts from drawn regions and a filled view.
        renderer.RenderAllRegions();
    }
    RegionPtr Add(uint8_t kind, QRect box)
    {
        auto region = RectRegion(kind, box);
        region->texture = FlatPicture(box.width(), box.height(), 0xFF404040);
        region->meshFlag = kind == kPlainRegion ? 1 : 0;
        scene.AppendRegion(region);
        return region;
    }
    std::vector<RegionPtr> All() const { return {plain, shadow, parent, focusedPart, otherPart, pictureModel}; }

    Scene scene;
    OffscreenRenderView view;
    RegionRenderer renderer{scene, view};
    RegionPtr plain, shadow, parent, focusedPart, otherPart, pictureModel;
};

TEST_F(ModelCommandsTest, BothPathsRecolourTheirRegionsAndPassOverPictureModels)
{
    // R 0x12, G 0x34, B 0x56 as the colour value with red in the low byte.
    const uint32_t colour = 0x563412;
    QTemporaryDir folder;
    // For each path: whether the shadow, the parent outside its parts, the focused part and the
    // other part get the colour, and how many undo steps result.
    struct Case {
        bool card;
        bool shadow, parentOutsideParts, focusedPart, otherPart;
        size_t undoSteps;
    };
    // Dialog path: only plain and the focused part change, with two undo steps. Card path: every
    // model and shadow region changes, with no undo step.
    for (const Case &c : {Case{false, false, false, true, false, 2}, Case{true, true, true, true, true, 0}}) {
        SCOPED_TRACE(c.card ? "colour cards" : "colour dialog");
        EveryKindScene s(folder.path());
        const QImage modelPicture = s.pictureModel->texture;
        if (c.card)
            RecolourRegionsFromCard(s.renderer, s.All(), s.focusedPart, colour);
        else
            RecolourSelectedRegions(s.renderer, s.All(), s.focusedPart, colour, true);

        // colour 0x563412 reads back as 0x123456, the same byte swap seen with red above.
        auto recoloured = [](const RegionPtr &r, QPoint at) { return Colour(r->texture, at) == 0x123456u; };
        EXPECT_TRUE(recoloured(s.plain, {5, 5}));
        EXPECT_EQ(test::Word(s.plain->texture, 5, 5) & 0xFFFFFFu, 0x123456u);  // bytes 0x56, 0x34, 0x12
        EXPECT_EQ(s.plain->texture.size(), QSize(40, 40));
        EXPECT_EQ(s.plain->mixFlag, 1);
        EXPECT_EQ(recoloured(s.shadow, {5, 5}), c.shadow);
        // Parent point (25, 30) is scene (85, 30). That lies between the two parts' boxes and
        // below their 20 rows, so only the parent's own texture is tested.
        EXPECT_EQ(recoloured(s.parent, {25, 30}), c.parentOutsideParts);
        EXPECT_EQ(recoloured(s.focusedPart, {5, 5}), c.focusedPart);
        EXPECT_TRUE(recoloured(s.parent, {5, 5}));  // the focused part shows through its parent
        EXPECT_EQ(recoloured(s.otherPart, {5, 5}), c.otherPart);
        EXPECT_EQ(recoloured(s.parent, {35, 5}), c.otherPart);
        EXPECT_EQ(s.pictureModel->texture, modelPicture);
        EXPECT_EQ(s.pictureModel->texture.format(), QImage::Format_ARGB32);
        EXPECT_EQ(s.scene.undoStack.size(), c.undoSteps);

        // The photo's shading shows on the flat colour: each channel times
        // the luminance under it.
        for (int y : {45, 75}) {
            // x 150 lies in plain's box from 130 to 170. At y 45 the light is 210, so red should
            // be 0x12 * 210 / 255 = 14, within 1.
            const QRgb shown = s.view.picture.pixel(150, y);
            const int light = 255 - y;
            EXPECT_NEAR(qRed(shown), 0x12 * light / 255, 1);
            EXPECT_NEAR(qGreen(shown), 0x34 * light / 255, 1);
            EXPECT_NEAR(qBlue(shown), 0x56 * light / 255, 1);
        }
    }
}

TEST_F(ModelCommandsTest, OneUndoAfterTheDialogRestoresOnlyTheLastRegion)
{
    QTemporaryDir folder;
    EveryKindScene s(folder.path());
    // Appended last, the wall follows every region of the scene in the list.
    auto wall = s.Add(kPlainRegion, QRect(10, 60, 20, 20));
    RecolourSelectedRegions(s.renderer, {s.plain, wall, s.focusedPart}, s.focusedPart, 0x0000FF, true);
    ASSERT_EQ(s.scene.undoStack.size(), 3u);  // list order: plain, focused part, wall
    // Only the wall's step is popped and restored. The two earlier recolourings stay.
    UndoLastStep(s.renderer);
    EXPECT_EQ(Colour(wall->texture, 5, 5), 0x404040u);
    EXPECT_EQ(Colour(s.focusedPart->texture, 5, 5), 0xFF0000u);
    EXPECT_EQ(Colour(s.plain->texture, 5, 5), 0xFF0000u);
    EXPECT_EQ(s.scene.undoStack.size(), 2u);
}

TEST_F(ModelCommandsTest, ClearedLightMapLeavesTheTextureTimesBrightness)
{
    auto model = Add(kModelRegion, QRect(10, 10, 20, 20));
    model->texture = FlatPicture(20, 20, 0xFF808080);
    // A 0x404040 light map over a 0x808080 texture renders near 0x80 * 0x40 / 255 = 32, which is
    // under 0x30.
    model->lightMap = FlatPicture(20, 20, 0xFF404040);
    model->mixFlag = 1;
    renderer.RenderAllRegions();
    EXPECT_LT(qRed(view.picture.pixel(20, 20)), 0x30);
    ClearModelLightMap(renderer, model);
    // The cleared map is white, so the render shows the texture's 0x808080 unchanged.
    EXPECT_EQ(Colour(model->lightMap, 3, 3), 0xFFFFFFu);
    EXPECT_EQ(Colour(view.picture, 20, 20), 0x808080u);

    // Only models.
    auto plain = Add(kPlainRegion, QRect(50, 10, 20, 20));
    // A plain region's light map is left as it was.
    plain->lightMap = FlatPicture(20, 20, 0xFF404040);
    ClearModelLightMap(renderer, plain);
    EXPECT_EQ(Colour(plain->lightMap, 3, 3), 0x404040u);
}

}  // namespace
}  // namespace tav

// Recolouring selected regions from the colour swatch and clearing a model's
// light map.
#include "imaging_test_support.h"
#include "region_test_support.h"

#include "render/model_commands.h"
#include "render/renderer.h"
#include "scene/scene.h"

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
    EXPECT_EQ(Colour(plain->texture, 5, 5), 0xFF0000u);
    EXPECT_EQ(Colour(current->texture, 5, 5), 0xFF0000u);
    EXPECT_EQ(shadow->texture, untouched);
    EXPECT_EQ(Colour(other->texture, 5, 5), 0x404040u);
    EXPECT_EQ(Colour(parent->texture, 5, 5), 0xFF0000u);  // recomposed from the recoloured part
    EXPECT_EQ(Colour(parent->texture, 35, 5), 0x404040u);

    ASSERT_EQ(scene.undoStack.size(), 2u);
    EXPECT_EQ(scene.undoStack[0]->targetRegion.lock(), plain);
    EXPECT_EQ(scene.undoStack[1]->targetRegion.lock(), parent);  // a part's step goes to its parent
    EXPECT_EQ(scene.undoStack[1]->saved->Parent(), current);
    EXPECT_EQ(Colour(view.picture, 65, 5), 0xFF0000u);
}

TEST_F(ModelCommandsTest, RecolourWithoutMixPaintsStraightOntoTheScene)
{
    auto plain = Add(kPlainRegion, QRect(10, 10, 20, 20));
    plain->mixFlag = 0;
    renderer.RenderAllRegions();
    const QImage cached = plain->cached;
    RecolourSelectedRegions(renderer, {plain}, plain, 0x00FF00, false);
    EXPECT_EQ(Colour(view.picture, 15, 15), 0x00FF00u);
    EXPECT_EQ(plain->cached, cached);
    EXPECT_EQ(plain->mixFlag, 0);

    // Nothing without a current entry or without a photo.
    RecolourSelectedRegions(renderer, {plain}, nullptr, 0x0000FF, false);
    scene.background = QImage();
    RecolourSelectedRegions(renderer, {plain}, plain, 0x0000FF, false);
    EXPECT_EQ(Colour(plain->texture, 5, 5), 0x00FF00u);
    EXPECT_EQ(scene.undoStack.size(), 1u);
}

TEST_F(ModelCommandsTest, ClearedLightMapLeavesTheTextureTimesBrightness)
{
    auto model = Add(kModelRegion, QRect(10, 10, 20, 20));
    model->texture = FlatPicture(20, 20, 0xFF808080);
    model->lightMap = FlatPicture(20, 20, 0xFF404040);
    model->mixFlag = 1;
    renderer.RenderAllRegions();
    EXPECT_LT(qRed(view.picture.pixel(20, 20)), 0x30);
    ClearModelLightMap(renderer, model);
    EXPECT_EQ(Colour(model->lightMap, 3, 3), 0xFFFFFFu);
    EXPECT_EQ(Colour(view.picture, 20, 20), 0x808080u);

    // Only models.
    auto plain = Add(kPlainRegion, QRect(50, 10, 20, 20));
    plain->lightMap = FlatPicture(20, 20, 0xFF404040);
    ClearModelLightMap(renderer, plain);
    EXPECT_EQ(Colour(plain->lightMap, 3, 3), 0x404040u);
}

}  // namespace
}  // namespace tav

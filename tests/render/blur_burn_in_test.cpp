// Burning the blur of blurred regions into the photo.
#include "imaging_test_support.h"
#include "region_test_support.h"

#include "render/blur_burn_in.h"
#include "render/render_view.h"
#include "scene/scene.h"

namespace tav {
namespace {

using test::RectRegion;

// Black and white stripes: a blur shows as grey.
QImage StripedPhoto(int w, int h)
{
    QImage photo(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) photo.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return photo;
}

using BurnInTest = test::ImagingTest;

TEST_F(BurnInTest, BlurredRegionsBurnIntoThePhotoAndLoseTheirBlur)
{
    Scene scene;
    scene.background = StripedPhoto(200, 100);
    const QImage before = scene.background.copy();
    auto left = RectRegion(kPlainRegion, QRect(10, 10, 40, 40));
    left->blur = 5;
    left->texture = test::FlatPicture(40, 40, 0xFF0000FF);
    auto right = RectRegion(kPlainRegion, QRect(120, 10, 40, 40));
    right->blur = 8;
    auto sharp = RectRegion(kPlainRegion, QRect(60, 60, 40, 30));
    sharp->texture = test::FlatPicture(40, 30, 0xFF00FF00);
    const QImage sharpTexture = sharp->texture;
    scene.AppendRegion(left);
    scene.AppendRegion(sharp);
    scene.AppendRegion(right);
    EXPECT_TRUE(AnyRegionBlurred(scene));

    OffscreenRenderView view;
    BurnInBlurredRegions(scene, view);

    EXPECT_FALSE(AnyRegionBlurred(scene));
    EXPECT_EQ(left->blur, 0);
    EXPECT_EQ(right->blur, 0);
    // The material stays; the cache is the blurred patch of the photo.
    EXPECT_EQ(left->texture.pixel(0, 0) & 0xFFFFFF, 0xFFu);
    ASSERT_EQ(left->cached.size(), QSize(40, 40));
    EXPECT_NEAR(qRed(left->cached.pixel(20, 20)), 128, 16);
    // The photo is grey inside the blurred regions and as before elsewhere.
    EXPECT_NEAR(qRed(scene.background.pixel(30, 30)), 128, 16);
    EXPECT_NEAR(qRed(scene.background.pixel(140, 30)), 128, 16);
    QImage outside = scene.background.copy();
    QImage original = before.copy();
    for (QImage *picture : {&outside, &original}) {
        for (const QRect box : {QRect(10, 10, 40, 40), QRect(120, 10, 40, 40)})
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x) picture->setPixel(x, y, 0);
    }
    EXPECT_EQ(test::MaxByteDifference(outside, original), 0);
    // The third region is untouched and the view shows the new photo.
    EXPECT_EQ(sharp->texture.cacheKey(), sharpTexture.cacheKey());
    EXPECT_TRUE(sharp->cached.isNull());
    EXPECT_EQ(test::MaxByteDifference(view.picture, scene.background), 0);
    EXPECT_EQ(scene.background.format(), QImage::Format_RGB32);
}

TEST_F(BurnInTest, ModelsLoseTheirBlurWithoutPainting)
{
    Scene scene;
    scene.background = StripedPhoto(100, 100);
    const QImage before = scene.background.copy();
    auto model = RectRegion(kModelRegion, QRect(10, 10, 40, 40));
    model->blur = 5;
    scene.AppendRegion(model);
    OffscreenRenderView view;
    BurnInBlurredRegions(scene, view);
    EXPECT_EQ(model->blur, 0);
    EXPECT_EQ(test::MaxByteDifference(scene.background, before), 0);
}

}  // namespace
}  // namespace tav

// Which region lies under a point: kinds, offsets, holes, transparency.
#include "scene/region_hits.h"
#include "scene/scene.h"
#include "scene/text_helpers.h"

#include "contour_regions.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

// The quad is set to the axis box from points[0] to points[2]; for a Box contour these are
// opposite corners of the first contour.
RegionPtr RegionOf(const std::vector<std::vector<QPoint>> &contours, uint8_t kind = kPlainRegion)
{
    RegionPtr r = test::RegionOf(contours);
    r->kind = kind;
    const QPoint lo = r->points.front(), hi = r->points[2];
    r->quad = {lo, QPoint(hi.x(), lo.y()), hi, QPoint(lo.x(), hi.y())};
    return r;
}

std::vector<QPoint> Box(int x0, int y0, int x1, int y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// In a plain region a point in the hole (50, 50) is outside (-1). In a model the same point
// returns contour 1, because later contours are tried first.
TEST(FindContourAt, HoleIsOutsideAndModelsNameTheirContour)
{
    const RegionPtr plain = RegionOf({Box(0, 0, 100, 100), Box(40, 40, 60, 60)});
    EXPECT_EQ(FindContourAt(*plain, 50, 50), -1);
    EXPECT_EQ(FindContourAt(*plain, 20, 20), 0);
    EXPECT_EQ(FindContourAt(*plain, 150, 20), -1);

    // Overlapping contours of a model: the last is tried first.
    RegionPtr model = RegionOf({Box(0, 0, 100, 100), Box(40, 40, 60, 60)}, kModelRegion);
    EXPECT_EQ(FindContourAt(*model, 50, 50), 1);
    EXPECT_EQ(FindContourAt(*model, 20, 20), 0);
    // Offset and scale about the quad's min corner; the parent's offset adds.
    model->offsetX = 30;
    model->scaleX = 200;
    EXPECT_EQ(FindContourAt(*model, 220, 20), 0);
    EXPECT_EQ(FindContourAt(*model, 10, 20), -1);
    RegionPtr parent = RegionOf({Box(0, 0, 10, 10)}, kModelRegion);
    // The parent's offsetY of 500 is added, so y = 20 now misses and y = 520 hits.
    parent->offsetY = 500;
    model->parent = parent;
    EXPECT_EQ(FindContourAt(*model, 220, 20), -1);
    EXPECT_EQ(FindContourAt(*model, 220, 520), 0);
}

// The opaque pixel (5, 5) shifted by the offset (100, 50) appears at (105, 55). Once the whole
// texture is opaque, x = 100 (the left border) and x = 120 still miss, while (119, 59) hits. A
// scaleX of 0 makes every point miss.
TEST(IsOpaquePicturePixel, BorderIsOutsideAndAlphaDecides)
{
    RegionPtr pic = RegionOf({Box(0, 0, 20, 10)}, kPictureModel);
    pic->texture = QImage(20, 10, QImage::Format_ARGB32);
    pic->texture.fill(Qt::transparent);
    pic->texture.setPixel(5, 5, qRgba(1, 2, 3, 255));
    pic->offsetX = 100;
    pic->offsetY = 50;
    EXPECT_TRUE(IsOpaquePicturePixel(*pic, 105, 55));
    EXPECT_FALSE(IsOpaquePicturePixel(*pic, 106, 55));
    pic->texture.fill(qRgba(1, 2, 3, 255));
    EXPECT_FALSE(IsOpaquePicturePixel(*pic, 100, 55));  // on the border
    EXPECT_FALSE(IsOpaquePicturePixel(*pic, 120, 55));
    EXPECT_TRUE(IsOpaquePicturePixel(*pic, 119, 59));
    pic->scaleX = 0;
    EXPECT_FALSE(IsOpaquePicturePixel(*pic, 110, 55));
}

TEST(FindRegionAt, TopmostByKind)
{
    Scene scene;
    int contour = 7;
    // An empty scene returns -1 and leaves contour untouched.
    EXPECT_EQ(FindRegionAt(scene, 5, 5, contour, {}), -1);
    EXPECT_EQ(contour, 7);

    scene.AppendRegion(RegionOf({Box(0, 0, 100, 100)}));
    scene.AppendRegion(RegionOf({Box(50, 50, 150, 150)}));
    EXPECT_EQ(FindRegionAt(scene, 60, 60, contour, {}), 1);
    scene.MoveRegion(1, 0);
    // After the move, the region now at index 1 still wins, so the later entry in the list is
    // topmost whatever its history.
    EXPECT_EQ(FindRegionAt(scene, 60, 60, contour, {}), 1);
    EXPECT_EQ(contour, 7);  // no model tested

    // A transparent pixel of a picture model lets the search fall through.
    RegionPtr pic = RegionOf({Box(0, 0, 200, 200)}, kPictureModel);
    pic->texture = QImage(200, 200, QImage::Format_ARGB32);
    pic->texture.fill(Qt::transparent);
    pic->texture.setPixel(60, 60, qRgba(0, 0, 0, 255));
    scene.AppendRegion(pic);
    // At the opaque pixel the picture (index 2) is found. One pixel right is transparent, so the
    // search falls through to index 1.
    EXPECT_EQ(FindRegionAt(scene, 60, 60, contour, {}), 2);
    EXPECT_EQ(FindRegionAt(scene, 61, 60, contour, {}), 1);

    // A shadow region is found at its offset only.
    RegionPtr shadow = RegionOf({Box(300, 300, 320, 320)}, kShadowRegion);
    shadow->offsetX = shadow->offsetY = 10;
    scene.AppendRegion(shadow);
    // The 300..320 box with offset 10 covers 310..330, so 325 hits and 305 misses.
    EXPECT_EQ(FindRegionAt(scene, 325, 325, contour, {}), 3);
    EXPECT_EQ(FindRegionAt(scene, 305, 305, contour, {}), -1);

    // A part never passes by itself; its parent, holding all contours, does.
    RegionPtr parent = RegionOf({Box(400, 0, 450, 50), Box(460, 0, 500, 50)}, kModelRegion);
    RegionPtr part = RegionOf({Box(460, 0, 500, 50)}, kModelRegion);
    part->parent = parent;
    scene.AppendRegion(parent);
    scene.AppendRegion(part);
    // The point lies in the part and in the parent's second contour. The parent, at index 4, is
    // reported with contour 1.
    EXPECT_EQ(FindRegionAt(scene, 470, 10, contour, {}), 4);
    EXPECT_EQ(contour, 1);
    EXPECT_TRUE(HasChildRegions(scene, parent.get()));
    EXPECT_FALSE(HasChildRegions(scene, part.get()));

    // A model seen through its quad is tested on the mapped outline.
    int mapped = 0;
    const OutlineMapping map = [&](const TavPolygon &r) {
        ++mapped;
        std::vector<QPoint> moved = r.points;
        for (QPoint &p : moved) p += QPoint(0, 1000);
        return moved;
    };
    // Moving one quad corner by (5, 5) makes the parent go through the mapping. The mapping shifts
    // y by 1000, so (470, 1010) hits, and the counter shows that the mapping ran once.
    parent->quad[2] += QPoint(5, 5);
    EXPECT_EQ(FindRegionAt(scene, 470, 1010, contour, map), 4);
    EXPECT_EQ(mapped, 1);  // the part has no perspective of its own
}

TEST(FindGroupOfRegion, FirstGroupHoldingTheEntry)
{
    Scene scene;
    for (int i = 0; i < 3; ++i) scene.AppendRegion(RegionOf({Box(0, 0, 10, 10)}));
    auto group = std::make_unique<TavGroupPL>();
    group->members = {scene.RegionAt(2)};
    scene.groups.push_back(std::move(group));
    EXPECT_EQ(FindGroupOfRegion(scene, 2), 0);
    EXPECT_EQ(FindGroupOfRegion(scene, 1), -1);
    // An ungrouped entry (1) and an index past the end (9) both give -1.
    EXPECT_EQ(FindGroupOfRegion(scene, 9), -1);
}

TEST(IsPlainFileName, RefusesWhatCouldLeaveTheFolder)
{
    for (const char *good : {"A1001", "地砖-01", "x.y"}) EXPECT_TRUE(IsPlainFileName(QString::fromUtf8(good))) << good;
    // Non-ASCII names and an inner dot pass. Empty, "." and "..", either slash, a leading "..",
    // wildcards, a colon, a tab and a pipe are all refused.
    for (const char *bad : {"", ".", "..", "a/b", "a\\b", "..x", "a*", "a?", "c:x", "a\tb", "a|b"})
        EXPECT_FALSE(IsPlainFileName(QString::fromUtf8(bad))) << bad;
}

}  // namespace
}  // namespace tav

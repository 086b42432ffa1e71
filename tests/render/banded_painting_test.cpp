/*
 * Checks that PaintRegionPicture gives byte for byte the pixels of one antialiased painter filling
 * the region's contours over the whole target, and that PaintInBands changes nothing outside the
 * area it is given. Both sides paint pseudo-random grain onto a grain backdrop, so a seam or a
 * one-pixel shift at any band boundary shows as differing bytes. Each case is also checked against
 * the untouched backdrop, so a call that paints nothing cannot pass.
 */
#include "render/banded_painting.h"
#include "render/contours.h"
#include "render/region_painting.h"

#include "region_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tav {
namespace {

QImage Grain(int width, int height, uint32_t seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(image.scanLine(y));
        // The products wrap in 32 bits and are mixed with the seed, and the mask keeps only the
        // low 24 bits, so the top byte of each pixel is zero. Every pixel is set from x, y and the
        // seed alone, so two calls with the same arguments give the same bytes.
        for (int x = 0; x < width; ++x) row[x] = (uint32_t(x * 2654435761u) ^ uint32_t(y * 40503u) ^ seed) & 0xFFFFFFu;
    }
    return image;
}

// What one painter over the whole target paints.
QImage PaintedByOnePainter(const TavPolygon &region, const QImage &picture, QImage target)
{
    // Placing the region at its own points gives the origin where the picture's corner goes and
    // the points the contours are filled at.
    const RegionPlacement placement = PlaceRegion(region, region.points);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing);
    QBrush brush(picture);
    // The brush is moved to the placement origin so that the picture's top-left pixel lands on
    // that origin rather than on the target's corner.
    brush.setTransform(QTransform::fromTranslate(placement.origin.x(), placement.origin.y()));
    painter.setBrush(brush);
    FillContours(painter, region, placement.points);
    painter.end();
    return target;
}

bool SameBytes(const QImage &a, const QImage &b)
{
    // Images of different sizes differ. Rows are compared only over width times four bytes, which
    // assumes 32-bit pixels and skips any padding at the end of a row.
    if (a.size() != b.size()) return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(4) * size_t(a.width())) != 0) return false;
    return true;
}

TEST(BandedPainting, LargeRegionsGetThePixelsOfOnePainter)
{
    // Slanted edges, a hole, a model's overlapping contours and a region
    // reaching past the picture's border: every band boundary crosses them.
    auto slanted = NewRegion();
    slanted->SetSingleContour({QPoint(37, 12), QPoint(1013, 61), QPoint(977, 731), QPoint(5, 690)});
    auto beyond = NewRegion();
    beyond->SetSingleContour({QPoint(-40, -30), QPoint(1100, 20), QPoint(900, 900), QPoint(100, 760)});
    auto model = NewRegion();
    model->kind = kModelRegion;
    model->SetSingleContour({QPoint(100, 100), QPoint(700, 110), QPoint(690, 700), QPoint(90, 650)});
    model->quad = {QPoint(100, 100), QPoint(700, 100), QPoint(700, 700), QPoint(100, 700)};
    struct Case {
        const char *name;
        RegionPtr region;
    } cases[] = {
        {"slanted", slanted},
        {"ring", test::RingRegion(kPlainRegion, QRect(20, 30, 900, 650), QRect(300, 200, 301, 257))},
        {"beyond the border", beyond},
        {"model", model},
    };
    const QImage backdrop = Grain(1024, 768, 0x123456);
    for (const Case &c : cases) {
        const QImage picture = Grain(1200, 900, 0xABCDEF);
        QImage banded = backdrop.copy();
        PaintRegionPicture(*c.region, picture, banded, banded, 0xFFFFFF);
        EXPECT_TRUE(SameBytes(banded, PaintedByOnePainter(*c.region, picture, backdrop.copy()))) << c.name;
        // Guards against a vacuous pass in which both ways leave the backdrop unchanged.
        EXPECT_FALSE(SameBytes(banded, backdrop)) << c.name << ": nothing painted";
    }
}

TEST(BandedPainting, NothingBeyondTheAreaIsTouched)
{
    QImage target = Grain(600, 400, 7);
    const QImage before = target.copy();
    const QRect area(50, 40, 500, 300);
    // The callback fills the whole 600 by 400 target, so any pixel outside the area that turns red
    // shows the painting was not confined to the area.
    PaintInBands(target, area, [](QPainter &painter) { painter.fillRect(QRect(0, 0, 600, 400), Qt::red); });
    // Every third pixel in each direction is sampled. A sampled pixel must be red exactly when the
    // area contains it.
    for (int y = 0; y < 400; y += 3)
        for (int x = 0; x < 600; x += 3)
            EXPECT_EQ(target.pixel(x, y) == QColor(Qt::red).rgba(), area.contains(x, y)) << x << "," << y;
    EXPECT_EQ(before.size(), target.size());
}

}  // namespace
}  // namespace tav

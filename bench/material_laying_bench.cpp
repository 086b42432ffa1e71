// Laying a material on a 2600 x 1800 region in perspective of a 3000 x 2000
// photo: the laying alone (tile, warp, compose, undo step) and ProRender with
// its re-render, against a reference of one tiled fill of the quad's box and
// one OpenCV perspective warp of it. Prints the median ratio of interleaved
// pairs.
#include "bench/bench_support.h"
#include "platform/program_folder.h"
#include "render/imaging_library.h"
#include "render/material_laying.h"
#include "render/renderer.h"
#include "scene/scene.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The quad's bounding box is exactly kOutline: x runs from 200 to 2799 and y from 100 to 1899,
// which is 2600 x 1800. The top and left corners are pulled inward, so the warp is a true
// perspective.
const tav::QuadPoints kQuad{QPoint(300, 100), QPoint(2700, 200), QPoint(2799, 1899), QPoint(200, 1800)};
const QRect kOutline(200, 100, 2600, 1800);

// Each opaque pixel takes the low 24 bits of x * 7 + y * 13, so colours change along both axes.
// For example, (1, 1) gives 0xFF000014.
QImage Pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) row[x] = 0xFF000000u | uint32_t((x * 7 + y * 13) & 0xFFFFFF);
    }
    return image;
}

// Every benchmark here works on one region over the 3000 x 2000 photo, with a 400 x 400 product
// picture in the panel.
struct LayingScene {
    LayingScene()
    {
        scene.background = Pattern(3000, 2000);
        region = tav::NewRegion();
        region->SetSingleContour({kOutline.topLeft(), kOutline.topRight(), kOutline.bottomRight(),
                                  kOutline.bottomLeft()});
        region->quad = kQuad;
        // The real size is twice the box in each direction: 5200 = 2 * 2600 and 3600 = 2 * 1800.
        region->realWidth = 5200;
        region->realHeight = 3600;
        scene.AppendRegion(region);
        panel.picture = Pattern(400, 400);
    }
    tav::Scene scene;
    tav::OffscreenRenderView view;
    // The renderer is built from scene and view, so both must be declared above it and constructed
    // first.
    tav::RegionRenderer renderer{scene, view};
    tav::PlainProductPanel panel;
    tav::RegionPtr region;
};

LayingScene &Shared()
{
    // A function-local static is built on first use inside a benchmark, after main has started the
    // application. Every benchmark then shares it, so the texture and undo stack left by one run
    // carry into the next.
    static LayingScene laying;
    return laying;
}

QImage Tile(LayingScene &s)
{
    return tav::TileProductPicture(*s.region, nullptr, s.panel.picture, 600, 600, 0, 0, 0);
}

// The laying as ProRender does it, without the re-render of the scene.
void LayOnly(LayingScene &s)
{
    // The tile is built, warped into the quad with the renderer's progress, and composed over the
    // photo into the region's texture.
    QImage tile = Tile(s);
    const QImage warped = tav::WarpToQuad(tile, s.region->quad, s.renderer.Progress());
    s.region->texture = tav::ComposeRegionImage(*s.region, nullptr, warped, s.scene.background);
    s.scene.undoStack.push_back(tav::TextureUndoStep(s.region));
    // The undo step is pushed, which is part of the timed cost, then dropped at once so the stack
    // does not grow across iterations.
    s.scene.undoStack.clear();
}

// One tiled fill of the quad's box and one perspective warp of it.
QImage Reference(const QImage &picture, const cv::Mat &h)
{
    // A 300 px tile on a 2600 px box matches 600 of the region's 5200 real width: 600 * 2600 /
    // 5200 = 300, hence the 300 / 400 brush scale.
    QImage tile(2600, 1800, QImage::Format_RGB32);
    {
        QPainter painter(&tile);
        QBrush brush(picture);
        brush.setTransform(QTransform::fromScale(300.0 / 400, 300.0 / 400));
        painter.fillRect(tile.rect(), brush);
    }
    // The 4-byte RGB32 rows are wrapped in place, with OpenCV using Qt's stride. The warped result
    // is kept from being optimised away, and the tile is returned.
    const cv::Mat src(tile.height(), tile.width(), CV_8UC4, tile.bits(), size_t(tile.bytesPerLine()));
    cv::Mat dst;
    cv::warpPerspective(src, dst, h, cv::Size(2600, 1800), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    benchmark::DoNotOptimize(dst.data);
    return tile;
}

cv::Mat Perspective()
{
    // Box corners map to kQuad less the box origin (200, 100). For example, (2700, 200) becomes
    // (2500, 100) and (200, 1800) becomes (0, 1700).
    const cv::Point2f from[4] = {{0, 0}, {2599, 0}, {2599, 1799}, {0, 1799}};
    const cv::Point2f to[4] = {{100, 0}, {2500, 100}, {2599, 1799}, {0, 1700}};
    return cv::getPerspectiveTransform(from, to);
}

void LayingAlone(benchmark::State &state)
{
    LayingScene &s = Shared();
    for (auto _ : state) {
        LayOnly(s);
        benchmark::DoNotOptimize(s.region->texture.constBits());
    }
}

void ProRenderWithRerender(benchmark::State &state)
{
    LayingScene &s = Shared();
    for (auto _ : state) {
        tav::ProRender(s.renderer, s.panel, s.region);
        // Clearing the undo stack after each ProRender keeps it from growing across iterations.
        s.scene.undoStack.clear();
        benchmark::DoNotOptimize(s.view.picture.constBits());
    }
}

void ReferenceFillAndWarp(benchmark::State &state)
{
    // The picture and homography are made before the loop, so only the fill and warp are timed.
    const QImage picture = Pattern(400, 400);
    const cv::Mat h = Perspective();
    for (auto _ : state) benchmark::DoNotOptimize(Reference(picture, h).constBits());
}

// Only Interleaved fills this. main reads it after the run and prints nothing when it is empty, as
// happens under a filter that skips Interleaved.
std::vector<double> g_ratios;

void Interleaved(benchmark::State &state)
{
    LayingScene &s = Shared();
    const QImage picture = Pattern(400, 400);
    const cv::Mat h = Perspective();
    // The laying is the subject, so each sample is laying time over reference time.
    tav::bench::InterleavedPairs(
        state, g_ratios, [&] { LayOnly(s); }, [&] { benchmark::DoNotOptimize(Reference(picture, h).constBits()); });
}

// The three passes over the box, one by one.
void PartTile(benchmark::State &state)
{
    LayingScene &s = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(Tile(s).constBits());
}

void PartWarp(benchmark::State &state)
{
    LayingScene &s = Shared();
    // The tile is made once, so this times only the warp; PartCompose likewise times only the
    // compose.
    QImage tile = Tile(s);
    for (auto _ : state)
        benchmark::DoNotOptimize(tav::WarpToQuad(tile, s.region->quad, s.renderer.Progress()).constBits());
}

void PartCompose(benchmark::State &state)
{
    LayingScene &s = Shared();
    QImage tile = Tile(s);
    const QImage warped = tav::WarpToQuad(tile, s.region->quad, s.renderer.Progress());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            tav::ComposeRegionImage(*s.region, nullptr, warped, s.scene.background).constBits());
}

BENCHMARK(PartTile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PartWarp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PartCompose)->Unit(benchmark::kMillisecond)->UseRealTime();
// Whole steps run at least 2 s, and the interleaved pairs 4 s, for more samples toward the median.
BENCHMARK(LayingAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(ProRenderWithRerender)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(ReferenceFillAndWarp)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(Interleaved)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

}  // namespace

int main(int argc, char **argv)
{
    const auto app = tav::bench::StartBenchApp(argc, argv);
    if (!app) return 1;
    tav::bench::RunBenchmarks(argc, argv);
    if (!g_ratios.empty()) {
        // For an even count, the upper of the two middle values is taken: with 4 samples, index 2.
        const double median = tav::bench::Median(g_ratios);
        std::printf("laying / one tiled fill and one OpenCV warp, 2600 x 1800 in perspective: %.3f "
                    "(median of %zu interleaved pairs)\n",
                    median, g_ratios.size());
    }
    return 0;
}

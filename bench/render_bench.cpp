// Rebuilding the scene picture of a 3000 x 2000 photo with twenty lit
// regions and two shadow regions: after an edit of one region (one full render
// plus the shadow regions after it, the rest painted from their caches), and
// a repaint of everything from the caches.
#include "bench/bench_support.h"
#include "platform/program_folder.h"
#include "render/imaging_library.h"
#include "render/renderer.h"
#include "scene/scene.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

QImage Flat(int width, int height, uint32_t word)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Every row is filled with the same word, alpha included.
    for (int y = 0; y < height; ++y) std::fill_n(reinterpret_cast<uint32_t *>(image.scanLine(y)), width, word);
    return image;
}

tav::RegionPtr Rect(uint8_t kind, QRect box, uint32_t colour)
{
    auto region = tav::NewRegion();
    region->kind = kind;
    // Contour and quad are both the box corners, so the region has no perspective.
    region->SetSingleContour({box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()});
    region->quad = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    region->texture = Flat(box.width(), box.height(), colour);
    return region;
}

struct BenchScene {
    BenchScene()
    {
        scene.background = Flat(3000, 2000, 0xFF8090A0);
        // Five columns 560 px apart and four rows 460 px apart. The last box, i = 19, spans (2340,
        // 1480) to (2839, 1879), inside the 3000 x 2000 photo.
        for (int i = 0; i < 20; ++i)
            scene.AppendRegion(Rect(tav::kPlainRegion, QRect(100 + (i % 5) * 560, 100 + (i / 5) * 460, 500, 400),
                                    0x00406080u + uint32_t(i)));
        // Both shadow regions come after all twenty plain regions, with a fully zero texture.
        scene.AppendRegion(Rect(tav::kShadowRegion, QRect(300, 300, 600, 300), 0));
        scene.AppendRegion(Rect(tav::kShadowRegion, QRect(1500, 1200, 600, 300), 0));
        // One render up front, so RepaintAll has something to paint from.
        renderer.RenderAllRegions();
    }
    tav::Scene scene;
    tav::OffscreenRenderView view;
    tav::RegionRenderer renderer{scene, view};
};

BenchScene &Shared()
{
    static BenchScene bench;
    return bench;
}

void RerenderAfterAnEdit(benchmark::State &state)
{
    BenchScene &bench = Shared();
    // Region 10 is in column 0, row 2, at box (100, 1020). Both shadow regions follow it in the
    // scene's order.
    const tav::RegionPtr edited = bench.scene.RegionAt(10);
    for (auto _ : state) {
        bench.renderer.RerenderRegion(edited);
        benchmark::DoNotOptimize(bench.view.picture.constBits());
    }
}
// Unlike the other benchmarks, this does not use UseRealTime, so its iteration count is driven by
// CPU time.
BENCHMARK(RerenderAfterAnEdit)->Unit(benchmark::kMillisecond);

void RepaintAll(benchmark::State &state)
{
    BenchScene &bench = Shared();
    for (auto _ : state) {
        bench.renderer.RepaintAllRegions();
        benchmark::DoNotOptimize(bench.view.picture.constBits());
    }
}
BENCHMARK(RepaintAll)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    // The application must outlive the run. A null result means the imaging library was not bound,
    // so the program exits with 1.
    const auto app = tav::bench::StartBenchApp(argc, argv);
    if (!app) return 1;
    tav::bench::RunBenchmarks(argc, argv);
    return 0;
}

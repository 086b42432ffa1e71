// Recolouring one 2600 x 1800 wall of a 3000 x 2000 photo, by the colour
// dialog (with its undo step) and by the colour cards, against one
// RerenderRegion of the same wall. Prints the median ratio of interleaved
// pairs; each should stay at or below 1.1.
#include "bench/bench_support.h"
#include "render/model_commands.h"
#include "render/renderer.h"
#include "scene/scene.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

// The wall's box matches the 2600 x 1800 outline used by the laying benchmark.
const QRect kOutline(200, 100, 2600, 1800);

QImage Photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(image.scanLine(y));
        // The masked sum is repeated into all three channels, giving grey. For example, (1, 1)
        // gives 20, which is 0xFF141414.
        for (int x = 0; x < width; ++x) row[x] = 0xFF000000u | uint32_t(((x * 7 + y * 13) & 0xFF) * 0x010101u);
    }
    return image;
}

struct WallScene {
    WallScene()
    {
        scene.background = Photo(3000, 2000);
        wall = tav::NewRegion();
        wall->SetSingleContour(
            {kOutline.topLeft(), kOutline.topRight(), kOutline.bottomRight(), kOutline.bottomLeft()});
        wall->quad = {QPoint(300, 100), QPoint(2700, 200), QPoint(2799, 1899), QPoint(200, 1800)};
        wall->realWidth = 5200;
        wall->realHeight = 3600;
        // The wall starts as a grey colour texture and the scene is rendered once, so every timed
        // step begins from a rendered picture.
        wall->texture = tav::ColourTexture(*wall, 0x808080);
        scene.AppendRegion(wall);
        renderer.RenderAllRegions();
    }
    tav::Scene scene;
    tav::OffscreenRenderView view;
    tav::RegionRenderer renderer{scene, view};
    tav::RegionPtr wall;
    uint32_t colour = 0x563412;
    // XOR with 0x0F0F0F alternates the colour between 0x593B1D and 0x563412, so each call differs
    // from the previous one.
    uint32_t NextColour() { return colour ^= 0x0F0F0F; }
};

WallScene &Shared()
{
    static WallScene s;
    return s;
}

void ByDialog(WallScene &s)
{
    tav::RecolourSelectedRegions(s.renderer, {s.wall}, s.wall, s.NextColour(), true);
    // The dialog path's undo step is dropped so the stack stays empty across iterations.
    s.scene.undoStack.clear();
}

void ByCard(WallScene &s) { tav::RecolourRegionsFromCard(s.renderer, {s.wall}, s.wall, s.NextColour()); }

void Rerender(WallScene &s) { s.renderer.RerenderRegion(s.wall); }

std::vector<double> g_dialog, g_card;

void DialogAgainstRerender(benchmark::State &state)
{
    WallScene &s = Shared();
    // Each sample is dialog time over RerenderRegion time, on the same shared wall.
    tav::bench::InterleavedPairs(state, g_dialog, [&] { ByDialog(s); }, [&] { Rerender(s); });
}

void CardAgainstRerender(benchmark::State &state)
{
    WallScene &s = Shared();
    tav::bench::InterleavedPairs(state, g_card, [&] { ByCard(s); }, [&] { Rerender(s); });
}

BENCHMARK(DialogAgainstRerender)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(CardAgainstRerender)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

int main(int argc, char **argv)
{
    const auto app = tav::bench::StartBenchApp(argc, argv);
    if (!app) return 1;
    tav::bench::RunBenchmarks(argc, argv);
    // If a pair was filtered out, its vector is empty and Median gives 0, so the line shows 0.000
    // with a count of 0.
    std::printf("recolouring one wall / one RerenderRegion of it: dialog %.3f, cards %.3f "
                "(medians of %zu and %zu interleaved pairs)\n",
                tav::bench::Median(g_dialog), tav::bench::Median(g_card), g_dialog.size(), g_card.size());
    return 0;
}

// A 4000 x 3000 photo warped into a skewed quad through the imaging library
// (the program's own path: render/warps.h over the loaded libTavExtDll.so)
// and directly through OpenCV, in one run; prints the library's overhead.
#include "bench/bench_support.h"
#include "platform/program_folder.h"
#include "render/imaging_library.h"
#include "render/warps.h"

#include <QCoreApplication>
#include <QImage>

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const tav::QuadPoints kQuad{QPoint(200, 100), QPoint(3900, 300), QPoint(3700, 2900), QPoint(100, 2700)};

QImage &Photo()
{
    static QImage photo = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *row = reinterpret_cast<uint32_t *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) row[x] = 0xFF000000u | uint32_t((x * 7 + y * 13) & 0xFFFFFF);
        }
        return image;
    }();
    return photo;
}

void ThroughLibrary(benchmark::State &state)
{
    const bool withProgress = state.range(0) != 0;
    const tav::WarpProgress progress = [](double) { return 0; };
    for (auto _ : state) {
        QImage warped = withProgress ? tav::WarpToQuad(Photo(), kQuad, progress) : tav::WarpToQuadQuiet(Photo(), kQuad);
        if (warped.isNull()) state.SkipWithError("the library refused the warp");
        benchmark::DoNotOptimize(warped.constBits());
    }
}

cv::Mat DirectWarp(const cv::Mat &src, const cv::Mat &h)
{
    cv::Mat dst;
    cv::warpPerspective(src, dst, h, cv::Size(3801, 2801), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    return dst;
}

cv::Mat PhotoMat()
{
    const QImage &photo = Photo();
    return cv::Mat(photo.height(), photo.width(), CV_8UC4, const_cast<uchar *>(photo.constBits()),
                   size_t(photo.bytesPerLine()));
}

cv::Mat DirectPerspective()
{
    const cv::Point2f from[4] = {{0, 0}, {3999, 0}, {3999, 2999}, {0, 2999}};
    const cv::Point2f to[4] = {{100, 0}, {3800, 200}, {3600, 2800}, {0, 2600}};  // the quad less its min corner
    return cv::getPerspectiveTransform(from, to);
}

void DirectOpenCV(benchmark::State &state)
{
    const cv::Mat src = PhotoMat(), h = DirectPerspective();
    for (auto _ : state) benchmark::DoNotOptimize(DirectWarp(src, h).data);
}

// The two ways in turn within each iteration, so a machine that is busier at
// one moment than another weighs on both alike; the median of the
// per-iteration ratios is the library's cost relative to OpenCV alone.
std::vector<double> g_ratios;

void Interleaved(benchmark::State &state)
{
    const cv::Mat src = PhotoMat(), h = DirectPerspective();
    const tav::WarpProgress progress = [](double) { return 0; };
    tav::bench::InterleavedPairs(
        state, g_ratios, [&] { benchmark::DoNotOptimize(tav::WarpToQuad(Photo(), kQuad, progress).constBits()); },
        [&] { benchmark::DoNotOptimize(DirectWarp(src, h).data); });
}

BENCHMARK(ThroughLibrary)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(DirectOpenCV)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(Interleaved)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

}  // namespace

int main(int argc, char **argv)
{
    const auto app = tav::bench::StartBenchApp(argc, argv);
    if (!app) return 1;
    tav::bench::RunBenchmarks(argc, argv);
    if (!g_ratios.empty()) {
        const double median = tav::bench::Median(g_ratios);
        std::printf("library / direct OpenCV, 4000 x 3000 into a skewed quad with progress: %.3f (overhead %+.1f %%, "
                    "median of %zu interleaved pairs)\n",
                    median, (median - 1.0) * 100.0, g_ratios.size());
    }
    return 0;
}

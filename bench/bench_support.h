#pragma once
// The start every benchmark program shares: an offscreen GUI application
// with the imaging library of the build folder bound, and the median of
// interleaved ratio samples.
#include "platform/program_folder.h"
#include "render/imaging_library.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace tav::bench {

// Null when the library cannot be bound (its messages are shown).
inline std::unique_ptr<QGuiApplication> StartBenchApp(int &argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    SetProgramFolder(QCoreApplication::applicationDirPath());
    if (!BindImagingLibrary()) return nullptr;
    return app;
}

inline void RunBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

inline double Median(std::vector<double> samples)
{
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

}  // namespace tav::bench

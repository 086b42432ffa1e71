#pragma once
// The start every benchmark program shares: an offscreen application (with
// widgets, so that a window can be driven) with the imaging library of the
// build folder bound, interleaved ratio samples and their median.
#include "platform/program_folder.h"
#include "render/imaging_library.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace tav::bench {

// Null when the library cannot be bound (its messages are shown).
inline std::unique_ptr<QGuiApplication> StartBenchApp(int &argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QGuiApplication> app = std::make_unique<QApplication>(argc, argv);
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

// Runs the subject and its reference one right after the other in each
// iteration, in turns either first, so that a machine busier at one moment
// than another weighs on both alike; keeps subject time / reference time of
// every pair in `ratios`.
template <typename Subject, typename Reference>
void InterleavedPairs(benchmark::State &state, std::vector<double> &ratios, Subject subject, Reference reference)
{
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    bool subjectFirst = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (subjectFirst)
            subject();
        else
            reference();
        const auto t1 = Clock::now();
        if (subjectFirst)
            reference();
        else
            subject();
        const auto t2 = Clock::now();
        const double first = seconds(t1 - t0), second = seconds(t2 - t1);
        ratios.push_back(subjectFirst ? first / second : second / first);
        subjectFirst = !subjectFirst;
    }
}

}  // namespace tav::bench

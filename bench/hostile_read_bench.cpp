// How long the readers take over hostile files of a few KB that declare
// pictures of tens of megapixels and more (the files of the memory test,
// tests/forge/memory_goal_test.cpp, which holds them to memory): each is
// refused before the work of the picture it declares, so each read takes
// about as long as reading a few KB. The times are printed, not held to a
// bound.
#include "bench/bench_support.h"
#include "tests/forge/hostile_files.h"

#include "platform/bitmap.h"
#include "platform/prompts.h"
#include "render/model_insertion.h"
#include "scene/model_file.h"
#include "scene/pattern_file.h"
#include "scene/template_document.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <functional>

namespace {

using namespace tav;
using namespace tav::testing;

QString g_folder;

QString Written(const QString &name, const QByteArray &bytes)
{
    const QString path = g_folder + "/" + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
    return path;
}

// Runs the read in every iteration; counts the reads that were not refused.
void Reads(benchmark::State &state, const std::function<bool()> &read)
{
    int64_t taken = 0;
    for (auto _ : state) taken += read() ? 1 : 0;
    state.counters["taken"] = static_cast<double>(taken);
}

bool Inserted(const QString &path)
{
    Scene scene;
    return InsertModelFile(scene, path) > 0;
}

void RegisterAll()
{
    using namespace tav::testing::hostile;
    const auto add = [](const char *name, std::function<bool()> read) {
        benchmark::RegisterBenchmark(name, [read](benchmark::State &state) { Reads(state, read); })
            ->Unit(benchmark::kMillisecond);
    };
    add("photo", [p = Written("rle.bmp", EndsAtOnce())] { return !LoadPicture(p, "BMP").isNull(); });
    add("png_photo_past_the_limits", [p = Written("flat.png", FlatPngPastTheLimits())] {
        return !LoadPicture(p).isNull();
    });
    add("document_photo", [p = Written("rle.tav", DocumentPhotoEndingAtOnce())] {
        Scene scene;
        FakeServices services;
        return bool(LoadTemplateDocument(scene, services, p));
    });
    add("picture_model_texture", [p = Written("rle.c2d", PictureModelEndingAtOnce())] { return Inserted(p); });
    add("pattern_file", [bytes = PatternEndingAtOnce()] {
        int32_t tolerance = 0;
        return ReadPatternBytes(bytes, tolerance, PatternUse::Thumbnail).has_value() ||
               ReadPatternBytes(bytes, tolerance).has_value();
    });
    add("model_preview", [p = Written("preview.c2d", ModelPreviewEndingAtOnce())] {
        return !LoadModelPreview(p).isNull();
    });
    add("thumbnail", [p = Written("thumbnail.jpg", SkipsEveryRow(16384, 3000))] {
        return !LoadSmallPicture(p).isNull();
    });
    add("model_outline_at_the_limits", [p = Written("far.c2d", ModelOutlineAtTheLimits())] {
        Scene scene;
        FakeServices services;
        return bool(OpenModelAsDocument(scene, services, p));
    });
    add("composite_parts_far_apart", [p = Written("apart.c2d", CompositePartsApart(QPoint(12000, 8000)))] {
        return Inserted(p);
    });
    add("composite_parts_at_the_limits", [p = Written("wide.c2d", CompositePartsApart(QPoint(7060, 7060)))] {
        return Inserted(p);
    });
    add("eight_large_parts", [p = Written("eight.c2d", EightLargeParts())] { return Inserted(p); });
}

}  // namespace

int main(int argc, char **argv)
{
    const auto app = tav::bench::StartBenchApp(argc, argv);
    if (!app) return 1;
    // A refused file's message is kept, not shown in a dialog.
    ScriptedPrompts prompts;
    QTemporaryDir folder;
    if (!folder.isValid()) return 1;
    g_folder = folder.path();
    RegisterAll();
    tav::bench::RunBenchmarks(argc, argv);
    return 0;
}

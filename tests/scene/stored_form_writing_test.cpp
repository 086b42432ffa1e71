// Stored forms saved over older files on a disk that fills up part way
// through: the save says so and the older file keeps its bytes.
#include "scene/document_fixture.h"

#include "platform/prompts.h"
#include "scene/file_helpers.h"
#include "scene/model_file.h"
#include "scene/region_ops.h"
#include "scene/pattern_file.h"
#include "scene/template_document.h"
#include "support/save_in_child.h"

#include <gtest/gtest.h>

using namespace tav;
using namespace tav::testing;

namespace {

// The prompt that a failing model or template save must show once, before its result.
const QString kWriteFailed = QStringLiteral("写文件失败。");

// Turns a save's success into the marker that the expected strings end with.
QString Returned(bool ok) { return ok ? QStringLiteral("(saved)") : QStringLiteral("(failed)"); }

// Joins every prompt shown with '|' and appends the result marker, so an expected kWriteFailed
// plus "(failed)" means exactly one prompt and a failed save.
QString Said(const ScriptedPrompts &prompts, bool ok) { return prompts.Texts().join(QLatin1Char('|')) + Returned(ok); }

}  // namespace

TEST(StoredFormWriting, AFailedWriteKeepsTheOlderFile)
{
    QTemporaryDir sources;
    const auto source = [&](int size) { return sources.filePath(QString::number(size)); };
    // One source file of each size for the plain copy, filled with one byte value so the copy is
    // exactly that long.
    for (const int size : {kBufferedSize, kUnbufferedSize}) WriteAll(source(size), QByteArray(size, 'c'));
    // Each case gives a saver's name, the file name to save over, a call that saves at a given
    // size and reports what happened, and the text it must report when the disk fills.
    ExpectFailedSavesKeepTheOlderFile({
        {"copied file", QStringLiteral("1-2-3.c2d"),
         [&](const QString &path, int size) { return Returned(CopyFileTo(source(size), path, false) != 0); },
         QStringLiteral("(failed)")},
        {"pattern file", QStringLiteral("地砖.h2d"),
         [](const QString &path, int size) {
             // The picture lies outside the folder looked at.
             static QTemporaryDir pictures;
             // The static folder outlives each call, so the picture is still on disk when the
             // pattern file is written.
             const QString jpeg = pictures.filePath(QStringLiteral("%1.jpg").arg(size));
             WriteAll(jpeg, EncodeJpeg(PictureOfJpegSize(size)));
             return Returned(WritePatternFile(path, jpeg, 50));
         },
         QStringLiteral("(failed)")},
        {"model file", QStringLiteral("椅子.c2d"),
         [](const QString &path, int size) {
             ScriptedPrompts prompts;
             RegionPtr chair = Region(QStringLiteral("椅子"), kModelRegion);
             chair->texture = PictureOfJpegSize(size);
             const bool ok = SaveModelBytes(path, WriteModelBytes({NormalizeModelCopy(*chair)}, nullptr));
             return Said(prompts, ok);
         },
         kWriteFailed + QStringLiteral("(failed)")},
        {"template document", QStringLiteral("a.tav"),
         [](const QString &path, int size) {
             ScriptedPrompts prompts;
             FakeServices services;
             Scene scene;
             FillEverything(scene);
             scene.background = PictureOfJpegSize(size);
             const bool ok = SaveTemplateDocument(scene, services, path);
             // Counts as saved only if the scene also took the new path as its document path.
             return Said(prompts, ok && scene.documentPath == path);
         },
         kWriteFailed + QStringLiteral("(failed)")},
    });
}

// Replays the fuzz corpus and every input the fuzz target ever crashed on:
// each must end in a message or a clean refusal, under the sanitizers.
#include "../fuzz/fuzz_readers.h"
#include "scene/region_ops.h"
#include "scene/region_record.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tav;
using namespace tav::testing;

namespace {

// Builds the folder path from the compile-time TAV_TESTS_DIR root, so the inputs are found without
// regard to the working directory.
QString FuzzFolder(const char *name)
{
    return QStringLiteral(TAV_TESTS_DIR "/fuzz/") + QLatin1String(name);
}

// Feeds every regular file in the folder, as raw bytes, to the same FuzzReaders entry point the
// fuzz target uses. The test passes if nothing crashes, trips a sanitizer or fails an assertion
// inside. A missing folder yields an empty list and replays nothing.
void Replay(const char *folder)
{
    const QDir dir(FuzzFolder(folder));
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files)) {
        // Puts the file name into any failure message, so a failing input can be found in the
        // folder.
        SCOPED_TRACE(file.fileName().toStdString());
        QFile f(file.filePath());
        // ASSERT_TRUE returns from Replay on the first file that cannot be opened, so the files
        // after it in that folder are not replayed.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        FuzzReaders(reinterpret_cast<const uint8_t *>(bytes.constData()), static_cast<size_t>(bytes.size()));
    }
}

// Builds one region-entries input: the tag, a version byte, the first layoutBytes of a freshly
// written record, then the triangle's points as 32-bit pairs and a final 32-bit value.
// QByteArray::left returns the whole record when layoutBytes exceeds its size.
QByteArray Entries(uint8_t version, int layoutBytes)
{
    RegionPtr r = NewRegion();
    r->name = QStringLiteral("墙");
    r->SetSingleContour({QPoint(0, 0), QPoint(5, 0), QPoint(5, 5)});
    ByteWriter w;
    WriteRegionRecord(w, *r, {});
    ByteWriter out;
    out.U8(kFuzzRegionEntries);
    out.U8(version);
    out.Bytes(w.Data().left(layoutBytes));
    for (const QPoint &p : r->points) {
        out.I32(p.x());
        out.I32(p.y());
    }
    out.I32(2);
    return out.Data();
}

}  // namespace

// The existence check keeps a moved or empty corpus from passing with nothing replayed. The
// regression folder is replayed after it with the same reader.
TEST(FuzzRegressions, CorpusAndCrashesReadCleanly)
{
    ASSERT_TRUE(QDir(FuzzFolder("corpus")).exists());
    Replay("corpus");
    Replay("regressions");
}

// Writes the seed corpus (run with --gtest_also_run_disabled_tests when the
// stored forms change).
TEST(FuzzRegressions, DISABLED_WriteSeedCorpus)
{
    // The ASSERT inside the lambda only leaves the lambda. WriteOnly truncates an existing seed of
    // the same name.
    auto save = [](const char *name, const QByteArray &bytes) {
        QFile f(QDir(FuzzFolder("corpus")).filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    ScriptedPrompts prompts;
    Scene scene;
    FillEverything(scene);
    save("template_every_block", QByteArray(1, char(kFuzzTemplate)) + WriteTemplateDocument(scene));
    save("entries_v3", Entries(3, 120));
    save("entries_v12", Entries(12, 1212));
    save("entries_v16", Entries(16, 1220));
    const QByteArray jpeg = EncodeJpeg(Picture(4, 3, Qt::red));
    const QByteArray bmp = EncodeBmp(Picture(4, 3, Qt::red));
    // Each pattern seed is the pattern tag, signature, a 1 with three zero bytes, a length one
    // above the encoded image's size, the kind byte with three zero bytes, the value 50, and then
    // the image through ToBlob.
    for (const auto &[name, image, kind] :
         {std::tuple{"pattern_jpeg", jpeg, kPatternImageJpeg}, std::tuple{"pattern_bmp", bmp, kPatternImageBmp}}) {
        ByteWriter w;
        w.U8(kFuzzPattern);
        w.U32(kPatternSignature);
        w.U8(1);
        w.Zeros(3);
        w.U32(static_cast<uint32_t>(image.size() + 1));
        w.U8(kind);
        w.Zeros(3);
        w.I32(50);
        w.Bytes(ToBlob(image));
        save(name, w.Data());
    }
    // A model with both pictures, and a picture model with one more angle picture.
    const QByteArray model(1, char(kFuzzModel));
    RegionPtr chair = Region(QStringLiteral("椅"), kModelRegion);
    chair->texture = Picture(3, 2, Qt::green);
    chair->lightMap = Picture(3, 2, Qt::gray);
    save("model_one_region", model + WriteModelBytes({NormalizeModelCopy(*chair)}, nullptr));
    RegionPtr lamp = Region(QStringLiteral("吊灯"), kPictureModel);
    TavPolygonEx angles;
    angles.anglePictures = {Picture(6, 5, QColor(0, 0, 0, 100), QImage::Format_ARGB32),
                            Picture(7, 5, QColor(40, 0, 0, 100), QImage::Format_ARGB32)};
    // The current index and the texture point at the same angle picture, so the model seed holds a
    // texture that is also one of its angles.
    angles.currentIndex = 1;
    lamp->brightness = 450;
    lamp->texture = angles.anglePictures[1];
    save("model_picture_angles", model + WriteModelBytes({NormalizeModelCopy(*lamp)}, &angles));
}

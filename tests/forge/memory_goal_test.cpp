// Hostile files of a few KB, opened, inserted or listed with the authoring
// window up: each is refused or read within 1 GB of peak resident memory and
// 2 seconds; the largest document the picture limits allow opens within
// 1.5 GB. Each case runs in a process of its own (this program, started
// again on one case), so that its peak is its own and no other test's.
// Peaks are read with getrusage in that process.
#include "forge_window_fixture.h"
#include "scene/document_fixture.h"
#include "support/picture_fixtures.h"

#include "catalog/form_load_type.h"
#include "platform/bytes.h"
#include "platform/errors.h"
#include "platform/picture_reading.h"
#include "platform/prompts.h"
#include "scene/model_file.h"
#include "scene/pattern_file.h"
#include "scene/template_document.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <sys/resource.h>

namespace tav::testing {
namespace {

const char *const kCaseVariable = "TAV_MEMORY_GOAL_CASE";
constexpr int64_t kGoalMb = 1024;
constexpr int64_t kLargestDocumentGoalMb = 1536;
constexpr int64_t kGoalMs = 2000;

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values) b.append(char(v));
    return b;
}

// A bitmap whose codes end at once: 1 KB declaring the side limit.
QByteArray EndsAtOnce() { return RleBitmap(16384, 3000, Bytes({0, 1})); }

// A whole run-length coded bitmap of w x h that skips over all its rows: a
// few hundred bytes for any size.
QByteArray SkipsEveryRow(int w, int h)
{
    QByteArray codes;
    for (int row = 0; row < h; row += 255) codes += Bytes({0, 2, 0, std::min(255, h - row)});
    return RleBitmap(w, h, codes + Bytes({0, 1}));
}

QByteArray TemplateDocument(uint8_t backgroundKind, const QByteArray &background, const std::vector<QByteArray> &entries)
{
    QByteArray doc = Header(16, background, static_cast<int>(entries.size()));
    doc[12] = static_cast<char>(backgroundKind);
    for (const QByteArray &e : entries) doc += e;
    ByteWriter tail;
    tail.U32(0);
    tail.U32(0);
    tail.U32(0xFFFFFF);
    return doc + tail.Data();
}

RegionPtr Square(uint8_t kind, QRect box)
{
    RegionPtr r = NewRegion();
    r->name = QStringLiteral("区");
    r->kind = kind;
    r->SetSingleContour({box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()});
    r->quad = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    return r;
}

QByteArray RegionEntry(const RegionPtr &r, const QByteArray &texture, const QByteArray &lightMap = {})
{
    ByteWriter w;
    w.Bytes(Entry(*r, 16, StoredRegionSlots{uint32_t(texture.size()), uint32_t(lightMap.size()), 0}));
    w.Bytes(texture);
    w.Bytes(lightMap);
    return w.Data();
}

QByteArray ModelFile(const std::vector<QByteArray> &entries, const QByteArray &preview = {}, bool previewJpeg = false,
                     bool pictureModelLast = false)
{
    ByteWriter w;
    w.Bytes("d2c.");
    w.U8(16);
    w.Zeros(3);
    w.U32(uint32_t(preview.size()));
    w.U8(previewJpeg ? kPreviewJpeg : 0);
    w.Zeros(3);
    w.I32(int32_t(entries.size()));
    w.Bytes(preview);
    for (const QByteArray &e : entries) w.Bytes(e);
    if (pictureModelLast) w.U32(1);
    return w.Data();
}

// The window with the program's own editing code, a small photo and the
// model-source dialog answering "local".
class MemoryGoalChild : public EditingWindowTest {
protected:
    void SetUp() override
    {
        EditingWindowTest::SetUp();
        QImage photo(200, 100, QImage::Format_RGB32);
        photo.fill(QColor(200, 180, 150));
        UsePhoto(photo);
        FormLoadType = &loadType;
    }
    void TearDown() override
    {
        FormLoadType = nullptr;
        EditingWindowTest::TearDown();
    }
    QString File(const QString &name, const QByteArray &bytes)
    {
        WriteAll(Path(name), bytes);
        return Path(name);
    }
    bool Insert(const QString &path)
    {
        const int before = window->scene().RegionCount();
        prompts.modals.push_back([this](QDialog &) {
            loadType.RadioButtonLocal->setChecked(true);
            return 1;
        });
        prompts.files = {path};
        RunGuarded([&] { window->NInserModelClick(); });
        return window->scene().RegionCount() > before;
    }
    bool OpenDocument(const QString &path)
    {
        prompts.files = {path};
        RunGuarded([&] { window->NOpenTavFileClick(); });
        return window->scene().documentPath == path;
    }
    bool OpenModel(const QString &path)
    {
        prompts.files = {path};
        RunGuarded([&] { window->NOpenModelFileClick(); });
        return window->scene().documentPath == path;
    }
    bool OpenPhoto(const QString &path)
    {
        prompts.files = {path};
        prompts.answers = {Answer::Yes, Answer::No};
        const QSize before = window->scene().background.size();
        RunGuarded([&] { window->ToolButtonOpenImageClick(); });
        return window->scene().background.size() != before;
    }

    // Prepares the case's file, untimed; the returned step is timed.
    std::function<bool()> Prepare(const QString &name)
    {
        if (name == "photo") return [this, p = File("rle.bmp", EndsAtOnce())] { return OpenPhoto(p); };
        if (name == "png photo past the limits") {
            QImage flat(8000, 8000, QImage::Format_Mono);
            flat.fill(1);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            flat.save(&buffer, "PNG");
            return [this, p = File("flat.png", png)] { return !LoadPicture(p).isNull(); };
        }
        if (name == "document photo")
            return [this, p = File("rle.tav", TemplateDocument(kBackgroundBmp, ToBlob(EndsAtOnce()), {}))] {
                return OpenDocument(p);
            };
        if (name == "picture-model texture")
            return [this, p = File("rle.c2d", ModelFile({RegionEntry(Square(kPictureModel, QRect(0, 0, 16384, 3000)),
                                                                       ToBlob(EndsAtOnce()))},
                                                          {}, false, true))] { return Insert(p); };
        if (name == "pattern file")
            return [] {
                ByteWriter w;
                w.U32(kPatternSignature);
                w.U8(1);
                w.Zeros(3);
                w.U32(uint32_t(EndsAtOnce().size() + 1));
                w.U8(kPatternImageBmp);
                w.Zeros(3);
                w.I32(50);
                const QByteArray bytes = w.Data() + ToBlob(EndsAtOnce());
                int32_t tolerance = 0;
                return ReadPatternBytes(bytes, tolerance, PatternUse::Thumbnail).value_or(QImage()).isNull() == false ||
                       ReadPatternBytes(bytes, tolerance).value_or(QImage()).isNull() == false;
            };
        if (name == "model preview")
            return [this, p = File("preview.c2d", ModelFile({}, EndsAtOnce()))] {
                return !LoadModelPreview(p).isNull();
            };
        if (name == "thumbnail")
            return [this, p = File("thumbnail.jpg", SkipsEveryRow(16384, 3000))] {
                return !LoadSmallPicture(p).isNull();
            };
        if (name == "model outline at the limits")
            return [this, p = File("far.c2d", ModelFile({RegionEntry(Square(kModelRegion, QRect(16373, 6092, 10, 10)),
                                                                       {})}))] { return OpenModel(p); };
        if (name == "composite parts far apart")
            return [this, p = File("apart.c2d", ModelFile({RegionEntry(Square(kModelRegion, QRect(0, 0, 8, 8)), {}),
                                                            RegionEntry(Square(kModelRegion, QRect(12000, 8000, 8, 8)),
                                                                        {})}))] { return Insert(p); };
        if (name == "composite parts at the limits")
            return [this, p = File("wide apart.c2d",
                                   ModelFile({RegionEntry(Square(kModelRegion, QRect(0, 0, 8, 8)), {}),
                                              RegionEntry(Square(kModelRegion, QRect(7060, 7060, 8, 8)), {})}))] {
                return Insert(p);
            };
        if (name == "eight large parts") {
            const QByteArray texture = ToBlob(EncodeJpeg(Detailed(8, 8)));
            std::vector<QByteArray> parts;
            for (int i = 0; i < 8; ++i) {
                RegionPtr part = Square(kModelRegion, QRect(i * 10, i * 10, 5000, 5000));
                part->meshFlag = 1;  // casts a shadow
                parts.push_back(RegionEntry(part, texture, texture));
            }
            return [this, p = File("eight.c2d", ModelFile(parts))] { return Insert(p); };
        }
        if (name == "largest model document")
            return [this, p = File("wide.c2d", ModelFile({RegionEntry(Square(kModelRegion, QRect(7990, 6240, 10, 10)),
                                                                        {})}))] { return OpenModel(p); };
        if (name == "largest photo")
            return [this, p = File("largest.bmp", SkipsEveryRow(8000, 6250))] { return OpenPhoto(p); };
        if (name == "largest document") {
            // The largest photo and textures for the rest of the budget.
            const int side = 1732;  // 3 megapixels
            const QByteArray texture = ToBlob(EncodeJpeg(Detailed(side, side)));
            std::vector<QByteArray> entries;
            const int64_t left = kDocumentPixelBudget - kPhotoCopies * kMaxPicturePixels;
            for (int i = 0; int64_t(i + 1) * side * side <= left; ++i)
                entries.push_back(RegionEntry(Square(kPlainRegion, QRect(300 + i * 700, 300 + (i % 3) * 1800, 1500, 1500)),
                                              texture));
            const QByteArray doc = TemplateDocument(kBackgroundBmp, ToBlob(SkipsEveryRow(8000, 6250)), entries);
            return [this, p = File("largest.tav", doc)] { return OpenDocument(p); };
        }
        return {};
    }

    ScriptedPrompts prompts;
    TFormLoadType loadType;
};

TEST_F(MemoryGoalChild, RunsOneCase)
{
    const QString name = qEnvironmentVariable(kCaseVariable);
    if (name.isEmpty()) GTEST_SKIP() << "run by MemoryGoal";
    const std::function<bool()> step = Prepare(name);
    ASSERT_TRUE(step) << name.toStdString();
    QElapsedTimer timer;
    timer.start();
    const bool read = step();
    const qint64 ms = timer.elapsed();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("memory-goal read=%d peak_kb=%ld ms=%lld\n", read ? 1 : 0, long(usage.ru_maxrss), (long long)ms);
    std::fflush(stdout);
}

// A process started from this one begins with the resident size of this
// one at the start as its peak (Linux keeps it across the start), and the
// test program may have grown large by now. The case therefore runs in a
// grandchild started from a child that has just started itself.
const char *const kRelayVariable = "TAV_MEMORY_GOAL_RELAY";

QProcess *StartedCase(QProcess &process, QProcessEnvironment env, const char *filter)
{
    // The one case runs whole in the started program: a shard or shuffle of
    // the calling run must not pass over it.
    for (const char *name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_SHUFFLE"})
        env.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(env);
    // Other tests may leave the current folder a removed program folder.
    process.setWorkingDirectory(QCoreApplication::applicationDirPath());
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QLatin1String(filter)});
    return &process;
}

TEST(MemoryGoalRelay, RunsOneCaseInAFreshProcess)
{
    if (qEnvironmentVariableIsEmpty(kRelayVariable)) GTEST_SKIP() << "run by MemoryGoal";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QString::fromLatin1(kRelayVariable));
    QProcess grandchild;
    StartedCase(grandchild, env, "MemoryGoalChild.RunsOneCase");
    ASSERT_TRUE(grandchild.waitForFinished(120'000));
    std::fputs(grandchild.readAllStandardOutput().constData(), stdout);
    std::fputs(grandchild.readAllStandardError().constData(), stderr);
    std::fflush(stdout);
    ASSERT_EQ(grandchild.exitCode(), 0);
}

struct Measured {
    bool ran = false;
    bool read = false;
    int64_t peakMb = 0;
    int64_t ms = 0;
};

Measured RunCase(const QString &name)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kCaseVariable), name);
    env.insert(QString::fromLatin1(kRelayVariable), QStringLiteral("1"));
    // The sanitizer's quarantine would hold freed pictures as if still in
    // use; the program's own peak is measured.
    env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) +
                                                   QStringLiteral(":quarantine_size_mb=0:thread_local_quarantine_size_kb=0"));
    StartedCase(child, env, "MemoryGoalRelay.RunsOneCaseInAFreshProcess");
    Measured m;
    if (!child.waitForFinished(180'000)) {
        child.kill();
        child.waitForFinished();
        return m;
    }
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("memory-goal read=(\\d) peak_kb=(\\d+) ms=(\\d+)")).match(out);
    if (!match.hasMatch() || child.exitCode() != 0) {
        ADD_FAILURE() << name.toStdString() << ":\n" << out.toStdString()
                      << QString::fromLocal8Bit(child.readAllStandardError()).toStdString();
        return m;
    }
    m.ran = true;
    m.read = match.captured(1) == QLatin1String("1");
    m.peakMb = match.captured(2).toLongLong() / 1024;
    m.ms = match.captured(3).toLongLong();
    return m;
}

TEST(MemoryGoal, HostileFilesAreRefusedOrReadWithinTheGoal)
{
    const struct {
        const char *name;
        bool read;
    } cases[] = {
        {"photo", false},
        {"png photo past the limits", false},
        {"document photo", false},
        {"picture-model texture", false},
        {"pattern file", false},
        {"model preview", false},
        {"thumbnail", false},
        {"model outline at the limits", false},
        {"composite parts far apart", false},
        {"composite parts at the limits", false},
        {"eight large parts", false},
    };
    for (const auto &c : cases) {
        const Measured m = RunCase(QString::fromUtf8(c.name));
        ASSERT_TRUE(m.ran) << c.name;
        EXPECT_EQ(m.read, c.read) << c.name;
        EXPECT_LT(m.peakMb, kGoalMb) << c.name;
        EXPECT_LT(m.ms, kGoalMs) << c.name;
        std::printf("%-32s read %d, peak %lld MB, %lld ms\n", c.name, m.read ? 1 : 0, (long long)m.peakMb,
                    (long long)m.ms);
    }
}

TEST(MemoryGoal, TheLargestDocumentsTheLimitsAllowOpenWithinTheirGoal)
{
    for (const char *name : {"largest photo", "largest model document", "largest document"}) {
        const Measured m = RunCase(QString::fromUtf8(name));
        ASSERT_TRUE(m.ran) << name;
        EXPECT_TRUE(m.read) << name;
        EXPECT_LT(m.peakMb, kLargestDocumentGoalMb) << name;
        std::printf("%-32s read %d, peak %lld MB, %lld ms\n", name, m.read ? 1 : 0, (long long)m.peakMb,
                    (long long)m.ms);
    }
}

}  // namespace
}  // namespace tav::testing

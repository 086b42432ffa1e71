// Hostile files of a few KB, opened, inserted or listed with the authoring
// window up: each is refused or read within 1 GB of peak resident memory,
// and refused early, before the work of the picture it declares: the read
// touches fewer pages of memory than that picture would fill. The largest
// document the picture limits allow opens within 1.5 GB. Each case runs in
// a process of its own (this program, started again on one case), so that
// its peak is its own and no other test's. Peaks and touched pages are read
// with getrusage in that process. How long the reads take is measured by
// bench/hostile_read_bench.cpp.
#include "forge_window_fixture.h"
#include "hostile_files.h"

#include "catalog/form_load_type.h"
#include "platform/errors.h"
#include "platform/picture_reading.h"
#include "platform/prompts.h"

#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <sys/resource.h>
#include <unistd.h>

namespace tav::testing {
namespace {

using namespace hostile;

const char *const kCaseVariable = "TAV_MEMORY_GOAL_CASE";
constexpr int64_t kGoalMb = 1024;
constexpr int64_t kLargestDocumentGoalMb = 1536;
// Every hostile file declares a picture of 49 megapixels or more (a 16384 x
// 3000 bitmap at one byte a pixel is 47 MB); a read that allocates and fills
// it, or decodes into it, touches at least that much.
constexpr int64_t kRefusedEarlyMb = 24;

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

    // Prepares the case's file; the returned step is measured.
    std::function<bool()> Prepare(const QString &name)
    {
        if (name == "photo") return [this, p = File("rle.bmp", EndsAtOnce())] { return OpenPhoto(p); };
        if (name == "png photo past the limits")
            return [this, p = File("flat.png", FlatPngPastTheLimits())] { return !LoadPicture(p).isNull(); };
        if (name == "document photo")
            return [this, p = File("rle.tav", DocumentPhotoEndingAtOnce())] { return OpenDocument(p); };
        if (name == "picture-model texture")
            return [this, p = File("rle.c2d", PictureModelEndingAtOnce())] { return Insert(p); };
        if (name == "pattern file")
            return [] {
                const QByteArray bytes = PatternEndingAtOnce();
                int32_t tolerance = 0;
                return ReadPatternBytes(bytes, tolerance, PatternUse::Thumbnail).value_or(QImage()).isNull() == false ||
                       ReadPatternBytes(bytes, tolerance).value_or(QImage()).isNull() == false;
            };
        if (name == "model preview")
            return [this, p = File("preview.c2d", ModelPreviewEndingAtOnce())] { return !LoadModelPreview(p).isNull(); };
        if (name == "thumbnail")
            return [this, p = File("thumbnail.jpg", SkipsEveryRow(16384, 3000))] { return !LoadSmallPicture(p).isNull(); };
        if (name == "model outline at the limits")
            return [this, p = File("far.c2d", ModelOutlineAtTheLimits())] { return OpenModel(p); };
        if (name == "composite parts far apart")
            return [this, p = File("apart.c2d", CompositePartsApart(QPoint(12000, 8000)))] { return Insert(p); };
        if (name == "composite parts at the limits")
            return [this, p = File("wide apart.c2d", CompositePartsApart(QPoint(7060, 7060)))] { return Insert(p); };
        if (name == "eight large parts") return [this, p = File("eight.c2d", EightLargeParts())] { return Insert(p); };
        if (name == "largest model document")
            return [this, p = File("wide.c2d", LargestModelDocument())] { return OpenModel(p); };
        if (name == "largest photo")
            return [this, p = File("largest.bmp", SkipsEveryRow(8000, 6250))] { return OpenPhoto(p); };
        if (name == "largest document") return [this, p = File("largest.tav", LargestDocument())] { return OpenDocument(p); };
        return {};
    }

    ScriptedPrompts prompts;
    TFormLoadType loadType;
};

// Pages of memory the process has touched for the first time so far.
int64_t TouchedKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return int64_t(usage.ru_minflt) * sysconf(_SC_PAGESIZE) / 1024;
}

TEST_F(MemoryGoalChild, RunsOneCase)
{
    const QString name = qEnvironmentVariable(kCaseVariable);
    if (name.isEmpty()) GTEST_SKIP() << "run by MemoryGoal";
    const std::function<bool()> step = Prepare(name);
    ASSERT_TRUE(step) << name.toStdString();
    const int64_t touchedBefore = TouchedKb();
    const bool read = step();
    const int64_t touched = TouchedKb() - touchedBefore;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("memory-goal read=%d peak_kb=%ld touched_kb=%lld\n", read ? 1 : 0, long(usage.ru_maxrss),
                (long long)touched);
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
    ASSERT_TRUE(grandchild.waitForFinished(-1));
    std::fputs(grandchild.readAllStandardOutput().constData(), stdout);
    std::fputs(grandchild.readAllStandardError().constData(), stderr);
    std::fflush(stdout);
    ASSERT_EQ(grandchild.exitCode(), 0);
}

struct Measured {
    bool ran = false;
    bool read = false;
    int64_t peakMb = 0;
    int64_t touchedMb = 0;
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
    if (!child.waitForFinished(-1)) {
        ADD_FAILURE() << name.toStdString() << ": " << child.errorString().toStdString();
        return m;
    }
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("memory-goal read=(\\d) peak_kb=(\\d+) touched_kb=(\\d+)")).match(out);
    if (!match.hasMatch() || child.exitCode() != 0) {
        ADD_FAILURE() << name.toStdString() << ":\n" << out.toStdString()
                      << QString::fromLocal8Bit(child.readAllStandardError()).toStdString();
        return m;
    }
    m.ran = true;
    m.read = match.captured(1) == QLatin1String("1");
    m.peakMb = match.captured(2).toLongLong() / 1024;
    m.touchedMb = match.captured(3).toLongLong() / 1024;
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
        EXPECT_LT(m.touchedMb, kRefusedEarlyMb) << c.name;
        std::printf("%-32s read %d, peak %lld MB, touched %lld MB\n", c.name, m.read ? 1 : 0, (long long)m.peakMb,
                    (long long)m.touchedMb);
    }
}

TEST(MemoryGoal, TheLargestDocumentsTheLimitsAllowOpenWithinTheirGoal)
{
    for (const char *name : {"largest photo", "largest model document", "largest document"}) {
        const Measured m = RunCase(QString::fromUtf8(name));
        ASSERT_TRUE(m.ran) << name;
        EXPECT_TRUE(m.read) << name;
        EXPECT_LT(m.peakMb, kLargestDocumentGoalMb) << name;
        std::printf("%-32s read %d, peak %lld MB, touched %lld MB\n", name, m.read ? 1 : 0, (long long)m.peakMb,
                    (long long)m.touchedMb);
    }
}

}  // namespace
}  // namespace tav::testing

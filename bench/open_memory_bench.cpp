// The memory of tavdesk's window across openings of a scheme: the dressed
// room's start document of a demo folder opened again and again in one
// window through "打开方案" (the button's own handler), control going back to
// the event loop after each opening as it does between a person's clicks.
//
// Two roads, one after the other in the same window, each 20 openings to warm
// up what first openings fill and then 200 measured:
//   - the window's own road, the file dialog answered by scripted prompts;
//   - the road a person takes, through the programs' prompts: Qt's file
//     dialog shown and painted, the name typed into its name box, accepted.
// Each prints the growth of resident memory over its 200 openings and over
// the last 100 of them (each level the median of the 11 samples around it),
// with the goal: under 2 MB over the 200, or flat over the last 100 once a
// bounded cache is full. The heap in use (malloc's own count) is printed
// beside them: it tells memory the program keeps from pages the allocator
// holds.
//
// The program runs as tavdesk runs (RunProgram, its forms made once in
// their order, its start document opened after the first paint), without
// the splash's second and without the advert page, whose web engine settles
// for its first seconds whatever the window does. The demo folder is laid
// out by scripts/demo-folder.sh in a temporary folder.
#include "bench_support.h"

#include "desk/desk_program.h"
#include "desk/form_main.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "scene/scene.h"
#include "view/program_start.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <malloc.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWarmUp = 20;
constexpr int kMeasured = 200;
constexpr double kGoalMb = 2.0;
constexpr int kLevelSpread = 5;
// The dialog is answered once it has stood this many looks (20 ms apart),
// so that it has been painted as on a screen; given up after the last.
constexpr int kLooksBeforeAnswer = 3;
constexpr int kLooksAtMost = 500;

double Mb(double bytes) { return bytes / (1024.0 * 1024.0); }

struct Sample {
    double resident = 0;
    double heap = 0;
};

Sample Measure()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    const struct mallinfo2 info = mallinfo2();
    return {double(resident) * double(sysconf(_SC_PAGESIZE)), double(info.uordblks) + double(info.hblkhd)};
}

bool LayOutDemoFolder(const QString &folder)
{
    QProcess layout;
    layout.setProcessChannelMode(QProcess::ForwardedChannels);
    layout.start(QStringLiteral(TAV_SOURCE_DIR "/scripts/demo-folder.sh"),
                 {QCoreApplication::applicationDirPath(), folder});
    return layout.waitForFinished(600000) && layout.exitStatus() == QProcess::NormalExit && layout.exitCode() == 0;
}

// Answers the next file dialog the programs' prompts show: once it has stood
// a few looks, the path typed into its name box and the dialog accepted.
// Rejected, and `failed` set, when it never shows or refuses the name.
void AnswerNextFileDialog(const QString &path, bool &failed)
{
    auto *look = new QTimer;
    look->setInterval(20);
    QObject::connect(look, &QTimer::timeout, look, [look, path, &failed, looks = 0, standing = 0]() mutable {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *name = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        const bool givingUp = ++looks >= kLooksAtMost;
        if (!givingUp && (!name || ++standing < kLooksBeforeAnswer)) return;
        look->stop();
        look->deleteLater();
        if (givingUp) {
            failed = true;
            if (dialog) dialog->reject();
            return;
        }
        name->setText(path);
        static_cast<QDialog *>(dialog)->accept();
    });
    look->start();
}

// One road of kWarmUp + kMeasured openings: the openings so far, and a
// sample after the warm-up and after each measured opening.
struct Road {
    bool throughDialog = false;
    int opened = 0;
    bool failed = false;
    std::vector<Sample> samples;
};

// The memory at a sample: the median of the samples around it (fewer at the
// ends), as the pages the allocator holds after a document's pictures went
// come and go by a few MB from one opening to the next.
Sample Level(const std::vector<Sample> &samples, int at)
{
    const int from = std::max(0, at - kLevelSpread), to = std::min(int(samples.size()) - 1, at + kLevelSpread);
    std::vector<double> resident, heap;
    for (int i = from; i <= to; ++i) {
        resident.push_back(samples[size_t(i)].resident);
        heap.push_back(samples[size_t(i)].heap);
    }
    return {tav::bench::Median(resident), tav::bench::Median(heap)};
}

void Report(const char *label, const Road &road)
{
    const Sample first = Level(road.samples, 0), middle = Level(road.samples, kMeasured / 2),
                 last = Level(road.samples, kMeasured);
    std::printf("open_memory growth over %d openings%s %.2f MB (last %d: %.2f MB) (goal < %.0f)\n", kMeasured, label,
                Mb(last.resident - first.resident), kMeasured / 2, Mb(last.resident - middle.resident), kGoalMb);
    std::printf("open_memory heap in use over %d openings%s %.2f MB (last %d: %.2f MB), resident %.1f MB at the end\n",
                kMeasured, label, Mb(last.heap - first.heap), kMeasured / 2, Mb(last.heap - middle.heap),
                Mb(last.resident));
}

// The offscreen platform says at every file dialog shown that it cannot
// pass on size hints; the figures should not drown in it.
QtMessageHandler qtMessages = nullptr;

void QuietSizeHints(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.contains(QLatin1String("propagateSizeHints"))) qtMessages(type, context, message);
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qtMessages = qInstallMessageHandler(QuietSizeHints);
    QTemporaryDir scratch;
    const QString folder = scratch.filePath(QStringLiteral("demo"));
    qputenv("TAV_HOME", folder.toLocal8Bit());
    qputenv("TAV_REGISTRY", (folder + QStringLiteral("/registry.json")).toLocal8Bit());
    return tav::RunProgram(argc, argv, tav::desk::kStartTitle, [&]() -> int {
        const QString scheme = folder + QStringLiteral("/start/start.tav");
        if (!LayOutDemoFolder(folder) || !QFileInfo(scheme).isFile()) {
            std::fprintf(stderr, "open_memory: no demo folder with a start document could be laid out\n");
            return 1;
        }
        tav::SetProgramFolder(folder);

        Road window, dialog;
        dialog.throughDialog = true;
        tav::desk::TFormMain *shown = nullptr;
        auto scripted = std::make_unique<tav::ScriptedPrompts>();
        std::function<void(Road &, std::function<void()>)> open;
        open = [&](Road &road, std::function<void()> done) {
            if (road.throughDialog) AnswerNextFileDialog(scheme, road.failed);
            else scripted->files = {scheme};
            shown->SpeedButtonOpenFile->click();
            if (scripted) {
                // What the scripted prompts record is the benchmark's, not the window's.
                road.failed |= !scripted->Texts().isEmpty();
                scripted->records.clear();
                scripted->fileRequests.clear();
            }
            road.failed |= shown->scene().RegionCount() == 0;
            if (++road.opened >= kWarmUp) road.samples.push_back(Measure());
            if (road.failed || road.opened == kWarmUp + kMeasured) {
                done();
                return;
            }
            // Back to the event loop, as between a person's clicks.
            QTimer::singleShot(0, shown, [&open, &road, done] { open(road, done); });
        };
        const auto close = [&] {
            scripted = std::make_unique<tav::ScriptedPrompts>();
            // The close question answered "no".
            scripted->answers.push_back(tav::Answer::No);
            QTimer::singleShot(0, shown, [&] { shown->close(); });
        };

        tav::desk::DeskStart start;
        start.splashMilliseconds = 0;
        start.advertBrowser = false;
        start.started = [&](tav::desk::TFormMain &main) {
            shown = &main;
            // The library's offer a second after the start would stand in the
            // middle of the openings.
            main.TimerShowWeb->stop();
            QTimer::singleShot(0, shown, [&] {
                open(window, [&] {
                    // The programs' own prompts from here on.
                    scripted.reset();
                    if (window.failed) return close();
                    QTimer::singleShot(0, shown, [&] { open(dialog, close); });
                });
            });
        };
        const int code = tav::desk::RunDesk(std::move(start));
        for (const Road *road : {&window, &dialog}) {
            if (code != 0 || road->failed || road->samples.size() != size_t(kMeasured + 1)) {
                std::fprintf(stderr, "open_memory: the openings%s did not run through (exit %d, %d opened)\n",
                             road->throughDialog ? " through the file dialog" : "", code, road->opened);
                return 1;
            }
        }
        Report("", window);
        Report(" through Qt's file dialog", dialog);
        return 0;
    });
}

// The start of tavforge and of tavdesk as a person sees it: each program
// launched offscreen on a demo program folder, timed from the launch to the
// first paint of its main window, against the splash's own second; and
// whether the advert page is asked for only after that paint.
//
// The programs name those moments on their error output when the logging
// rules enable "tav.startup.info". The first launch of each warms the disk
// cache and is left out; the figure is the median of the launches after it.
// The machine's load average is printed with each figure: on a busy machine
// the figures are not those of a quiet one.
//
// The demo folder is laid out by scripts/demo-folder.sh in a temporary
// folder, or taken from TAV_DEMO when that names one.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSplashMilliseconds = 1000;
constexpr int kGoalMilliseconds = 1500;
constexpr int kLaunches = 5;
constexpr int kPatienceMilliseconds = 60000;

struct Launch {
    std::optional<qint64> painted;  // ms after the launch
    std::optional<qint64> advert;
};

Launch LaunchOnce(const QString &program, const QString &folder)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TAV_HOME"), folder);
    env.insert(QStringLiteral("TAV_REGISTRY"), folder + QStringLiteral("/registry.json"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tav.startup.info=true"));
    if (geteuid() == 0) env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::SeparateChannels);

    Launch launch;
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    if (!process.waitForStarted(kPatienceMilliseconds)) return launch;
    QByteArray pending;
    while (clock.elapsed() < kPatienceMilliseconds && !(launch.painted && launch.advert)) {
        if (process.state() == QProcess::NotRunning) break;
        process.waitForReadyRead(50);
        pending += process.readAllStandardError();
        const qint64 now = clock.elapsed();
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
            const QByteArray line = pending.left(end);
            if (!launch.painted && line.contains("main window painted")) launch.painted = now;
            if (!launch.advert && line.contains("advert page requested")) launch.advert = now;
        }
    }
    process.kill();
    process.waitForFinished(10000);
    return launch;
}

// The demo folder: TAV_DEMO, else laid out under `scratch`.
QString DemoFolder(const QTemporaryDir &scratch)
{
    const QString given = qEnvironmentVariable("TAV_DEMO");
    if (!given.isEmpty() && QFileInfo(given + QStringLiteral("/tavforge")).isExecutable()) return given;
    const QString folder = scratch.filePath(QStringLiteral("demo"));
    QProcess layout;
    layout.setProcessChannelMode(QProcess::ForwardedChannels);
    layout.start(QStringLiteral(TAV_SOURCE_DIR "/scripts/demo-folder.sh"),
                 {QCoreApplication::applicationDirPath(), folder});
    if (!layout.waitForFinished(600000) || layout.exitStatus() != QProcess::NormalExit || layout.exitCode() != 0)
        return QString();
    return folder;
}

qint64 Median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double LoadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// Launches the program once to warm the cache, then kLaunches times, and
// prints each launch and the median; false when it never painted.
bool Measure(const QString &folder, const QString &name)
{
    const QString program = folder + QLatin1Char('/') + name;
    const QByteArray label = name.toUtf8();
    LaunchOnce(program, folder);  // warms the disk cache
    std::vector<qint64> painted;
    int advertAfter = 0, launches = 0;
    for (int i = 0; i < kLaunches; ++i) {
        const Launch launch = LaunchOnce(program, folder);
        ++launches;
        if (!launch.painted) {
            std::fprintf(stderr, "startup: %s launch %d never painted its main window\n", label.constData(), i + 1);
            continue;
        }
        painted.push_back(*launch.painted);
        if (launch.advert && *launch.advert >= *launch.painted) ++advertAfter;
        std::printf("startup  %s launch %d: first paint %lld ms, advert page %s\n", label.constData(), i + 1,
                    static_cast<long long>(*launch.painted),
                    launch.advert ? QByteArray::number(*launch.advert).append(" ms").constData() : "not asked for");
    }
    if (painted.empty()) return false;
    const qint64 median = Median(painted);
    const auto [low, high] = std::minmax_element(painted.begin(), painted.end());
    std::printf("startup  %s: first paint of the main window %lld ms (%lld..%lld), splash %d ms (goal <= %d), "
                "load average %.2f\n",
                label.constData(), static_cast<long long>(median), static_cast<long long>(*low),
                static_cast<long long>(*high), kSplashMilliseconds, kGoalMilliseconds, LoadAverage());
    std::printf("startup  %s: advert page asked for after the first paint in %d of %d launches\n", label.constData(),
                advertAfter, launches);
    std::printf("startup: %s first_paint_ms=%lld advert_after_paint=%d/%d\n", label.constData(),
                static_cast<long long>(median), advertAfter, launches);
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    const QString folder = DemoFolder(scratch);
    if (folder.isEmpty()) {
        std::fprintf(stderr, "startup: no demo folder could be laid out\n");
        return 1;
    }
    bool measured = true;
    for (const QString &name : {QStringLiteral("tavforge"), QStringLiteral("tavdesk")}) measured &= Measure(folder, name);
    return measured ? 0 : 1;
}

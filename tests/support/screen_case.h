#pragma once
// A test case run again in a process of its own on an offscreen screen of a
// given size, whose windows get a frame as under a window manager, or none
// (the toolkit then knows no frame, as on a screen whose window manager has
// not framed a new window yet): the screen of the test programs is fixed
// when their application is made. The case itself runs only there
// (CaseScreen() names the size) and skips when run with the others.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tav::testing {

inline const char *const kCaseScreenVariable = "TAV_TEST_SCREEN";

// The screen the case runs on; empty when it runs with the others.
inline QSize CaseScreen()
{
    const QStringList size = qEnvironmentVariable(kCaseScreenVariable).split(QLatin1Char('x'));
    return size.size() == 2 ? QSize(size[0].toInt(), size[1].toInt()) : QSize();
}

// Runs the case named "Suite.Case" on a screen of that size and fails with
// its output unless it ran and passed.
inline void RunOnScreen(QSize screen, const QString &testName, bool frames = true)
{
    // The platform's arguments are read as Latin-1: a folder named after
    // the application (a Chinese name, once a program ran) is not found.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/tav-screen-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const QString configuration = folder.filePath(QStringLiteral("screen.json"));
    QFile file(configuration);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("{\"windowFrameMargins\": %3, \"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, "
                              "\"width\": %1, \"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                   .arg(screen.width())
                   .arg(screen.height())
                   .arg(frames ? QStringLiteral("true") : QStringLiteral("false"))
                   .toUtf8());
    file.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The one case runs whole in the started program: a shard or shuffle of
    // the calling run must not pass over it.
    for (const char *name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_SHUFFLE"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + configuration);
    env.insert(QString::fromLatin1(kCaseScreenVariable),
               QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Other tests may leave the current folder a removed program folder.
    process.setWorkingDirectory(QCoreApplication::applicationDirPath());
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + testName});
    ASSERT_TRUE(process.waitForFinished(-1)) << process.errorString().toStdString();
    const QString output = QString::fromLocal8Bit(process.readAll());
    EXPECT_TRUE(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
                output.contains(QStringLiteral("[  PASSED  ] 1 test")))
        << testName.toStdString() << " on " << screen.width() << " x " << screen.height() << ":\n"
        << output.toStdString();
}

}  // namespace tav::testing

#pragma once
// A program folder laid out by scripts/demo-folder.sh alone, as an
// installation's data is: the folders and the local pages, without tavdemo.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tav::testing {

// Lays out `folder` below `scratch`; the script's error output on failure.
inline ::testing::AssertionResult LayOutFolderByScript(const QTemporaryDir &scratch, const QString &folder)
{
    QProcess layout;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAV_SEED_ONLY"), QStringLiteral("1"));
    layout.setProcessEnvironment(env);
    // A build folder without tavdemo: only the folders and the pages are laid out.
    layout.start(QStringLiteral("bash"), {QStringLiteral(TAV_TESTS_DIR "/../scripts/demo-folder.sh"),
                                          scratch.filePath(QStringLiteral("no-build")), folder});
    if (!layout.waitForFinished(-1) || layout.exitStatus() != QProcess::NormalExit || layout.exitCode() != 0)
        return ::testing::AssertionFailure() << layout.readAllStandardError().toStdString();
    return ::testing::AssertionSuccess();
}

}  // namespace tav::testing

#include "platform/qt_plugins.h"

#include "platform/installed_layout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tav;

namespace {

// Sets an environment variable for the test's life.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char *name, const QByteArray &value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), saved_(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (had_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }

private:
    const char *name_;
    bool had_;
    QByteArray saved_;
};

}  // namespace

// QT_PLUGIN_PATH is the system's to set, but none of its folders may lie in
// a program folder, and a relative one would be the working folder, which
// is the program folder.
TEST(QtPlugins, TheFoldersAreQtsOwnAndOutsideTheProgramFolders)
{
    QTemporaryDir outside, home;
    QDir().mkpath(home.path() + "/plugins");
    const QString exe = QDir(ExecutableFolder()).canonicalPath();
    ScopedEnvironment tavHome("TAV_HOME", QFile::encodeName(home.path()));
    ScopedEnvironment pluginPath("QT_PLUGIN_PATH",
                                 QFile::encodeName(QStringList{outside.path(), home.path() + "/plugins", exe, "plugins",
                                                               outside.path() + "/missing"}
                                                       .join(QDir::listSeparator())));
    EXPECT_EQ(SystemQtPluginFolders(), (QStringList{QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath)).canonicalPath(),
                                                    QDir(outside.path()).canonicalPath()}));
}

// The programs' start, with a picture plugin below the program's own
// folder, below TAV_HOME and in a folder outside both that QT_PLUGIN_PATH
// names: only the last is ever loaded.
TEST(QtPlugins, NoneIsLoadedFromTheProgramFolders)
{
    QTemporaryDir dir;
    const QString build = QCoreApplication::applicationDirPath();
    const QString plugin = build + "/test_plugins/libtavmark.so";
    for (const char *folder : {"program", "home", "elsewhere"}) {
        ASSERT_TRUE(QDir().mkpath(dir.filePath(folder) + "/imageformats"));
        ASSERT_TRUE(QFile::copy(plugin, dir.filePath(folder) + "/imageformats/libtavmark.so")) << "built beside the tests";
    }
    const QString probe = dir.filePath("program/plugin_probe");
    ASSERT_TRUE(QFile::copy(build + "/plugin_probe", probe));
    const QString mark = dir.filePath("mark");
    auto run = [&](const QStringList &pluginPath) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("TAV_HOME", dir.filePath("home"));
        environment.insert("TAV_PLUGIN_MARK", mark);
        environment.insert("QT_PLUGIN_PATH", pluginPath.join(QDir::listSeparator()));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir.filePath("program"));
        process.start(probe, {});
        ASSERT_TRUE(process.waitForFinished(-1));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    };
    run({dir.filePath("home"), dir.filePath("program"), "."});
    EXPECT_FALSE(QFile::exists(mark));
    // The probe does load a plugin where it may come from.
    run({dir.filePath("elsewhere")});
    EXPECT_TRUE(QFile::exists(mark));
}

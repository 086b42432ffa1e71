// The one launcher of outside programs: where a program is found, what it is
// started with, and what a missing program does.
#include "platform/program_folder.h"
#include "platform/program_launch.h"
#include "platform/prompts.h"
#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tav {
namespace {

// Each test gets a temporary folder with the program folder "程序" inside it and the registry file
// beside it; the previous program folder comes back in TearDown. The prompts and launcher members
// record the texts shown and the starts asked for, which the tests read.
class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = ProgramFolder();
        SetProgramFolder(dir.filePath("程序"));
        QDir().mkpath(dir.filePath("程序"));
        // Set in SetUp, so every setting a test writes through RegistryStore::Default lands in
        // this test's own file.
        qputenv("TAV_REGISTRY", dir.filePath("registry.json").toLocal8Bit());
    }
    void TearDown() override
    {
        qunsetenv("TAV_REGISTRY");
        SetProgramFolder(previous_);
    }
    // Writes a one-line shell script; only when executable is true does it get the owner's execute
    // bit.
    void MakeProgram(const QString &path, bool executable = true)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        if (executable) file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    RecordingLauncher launcher;

private:
    QString previous_;
};

TEST_F(LauncherTest, StartsFromTheProgramFolderWithAnArgumentList)
{
    MakeProgram(dir.filePath("程序/curtain"));
    // A space and a semicolon inside an argument arrive unchanged as separate list entries.
    EXPECT_TRUE(StartProgramFromFolder("curtain", {"a b", "c;d"}));
    ASSERT_EQ(launcher.starts.size(), 1u);
    EXPECT_EQ(launcher.starts[0].path, dir.filePath("程序/curtain"));
    EXPECT_EQ(launcher.starts[0].arguments, (QStringList{"a b", "c;d"}));
    EXPECT_EQ(launcher.starts[0].workingFolder, dir.filePath("程序"));

    // The setting names another place, absolute or below the program folder.
    MakeProgram(dir.filePath("elsewhere/窗帘设计"));
    MakeProgram(dir.filePath("程序/bin/curtain2"));
    auto setting = [](const QString &name, const QString &path) {
        RegValue value;
        value.text = path;
        return RegistryStore::Default().Set("HKEY_LOCAL_MACHINE", kOutsideProgramsKey, name, value);
    };
    ASSERT_TRUE(setting("curtain", dir.filePath("elsewhere/窗帘设计")));
    // A relative setting is taken below the program folder, so "bin/curtain2" becomes
    // "程序/bin/curtain2".
    ASSERT_TRUE(setting("finishlab", "bin/curtain2"));
    EXPECT_TRUE(StartProgramFromFolder("curtain", {}));
    EXPECT_TRUE(StartProgramFromFolder("finishlab", {"x"}));
    ASSERT_EQ(launcher.starts.size(), 3u);
    EXPECT_EQ(launcher.starts[1].path, dir.filePath("elsewhere/窗帘设计"));
    // Even a program elsewhere starts in the program folder.
    EXPECT_EQ(launcher.starts[1].workingFolder, dir.filePath("程序"));
    EXPECT_EQ(launcher.starts[2].path, dir.filePath("程序/bin/curtain2"));
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

TEST_F(LauncherTest, AMissingProgramIsToldOrIgnored)
{
    MakeProgram(dir.filePath("程序/plain"), false);
    EXPECT_FALSE(StartProgramFromFolder("curtain", {}, MissingProgram::Ignore));
    // A file without the execute bit counts as missing.
    EXPECT_FALSE(StartProgramFromFolder("plain", {}, MissingProgram::Ignore));
    EXPECT_TRUE(prompts.Texts().isEmpty());
    // By default a missing program is told, in one prompt that names the full path looked for.
    EXPECT_FALSE(StartProgramFromFolder("curtain", {}));
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_TRUE(prompts.Texts()[0].contains(dir.filePath("程序/curtain")));

    // A start that fails is told likewise.
    MakeProgram(dir.filePath("程序/curtain"));
    launcher.succeeds = false;
    EXPECT_FALSE(StartProgramFromFolder("curtain", {}, MissingProgram::Ignore));
    EXPECT_EQ(prompts.Texts().size(), 1);
    EXPECT_FALSE(StartProgramFromFolder("curtain", {}));
    EXPECT_EQ(prompts.Texts().size(), 2);
    // Only the two starts of the existing program reach the launcher; missing programs never do.
    EXPECT_EQ(launcher.starts.size(), 2u);
}

}  // namespace
}  // namespace tav

// Whole update passes: with the real embedded browser on a page served on
// 127.0.0.1, and with a package made by the builder, which the next start
// of tavdesk merges.
#include "catalog/template_fixture.h"

#include "catalog/update_merge.h"
#include "catalog/update_package.h"
#include "catalog/web_service.h"
#include "platform/registry.h"
#include "scene/registry_helpers.h"
#include "support/scripted_http_server.h"
#include "update_support.h"


namespace tav::testing {
namespace {

// Runs the events until done; no deadline of its own (the test run's
// timeout ends a wait that never ends).
bool WaitUntil(const std::function<bool()> &done)
{
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return true;
}

class BrowserPassTest : public UpdateFolderTest {
protected:
    void SetUp() override
    {
        UpdateFolderTest::SetUp();
        SetWebServiceAddress(server.Address());
    }
    void TearDown() override
    {
        SetWebServiceAddress(QString());
        UpdateFolderTest::TearDown();
    }
    ScriptedHttpServer server;
    ScriptedPrompts prompts;
};

TEST_F(BrowserPassTest, ThePageListsAPackageThatIsFetchedUnpackedAndRecorded)
{
    server.Body("/pkg/update1.zip", MakeZip({{"updatedb/update1.cdb", "from the web", {}}}));
    const QString list = QStringLiteral("pack=") + server.Url("/pkg/update1.zip") +
                         QStringLiteral("&path=\\&memo=新模板&version=1");
    const QByteArray page = "<html><head><script>function getUpdateData() { return \"" + EncodeList(list).toLatin1() +
                            "\"; }</script></head><body>update</body></html>";
    server.On(kUpdatePagePath, [page](QTcpSocket *s) { ScriptedHttpServer::Answer(s, 200, page, "text/html"); });

    TFormUpdate form;
    int ends = 0;
    form.ProgramEnd = [&] { ++ends; };
    RunGuarded([&] { form.FormCreate(); });
    RunGuarded([&] { form.FormShow(); });
    ASSERT_TRUE(WaitUntil([&] { return form.Ended(); }));
    EXPECT_EQ(server.Count(kUpdatePagePath), 1);
    EXPECT_EQ(Read("updatedb/update1.cdb"), "from the web");
    EXPECT_EQ(ReadRegValue(kHKeyLocalMachine, kUpdateRegistryKey, kUpdateValueName), QStringLiteral("1"));
    EXPECT_EQ(TavdeskStarts(), 1);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

// A package as the update-package builder makes it, listed with path "\".
class BuiltPackageTest : public TemplateTest {
protected:
    void SetUp() override
    {
        TemplateTest::SetUp();
        root = QDir(folder.path()).canonicalPath();
        const QString library = QCoreApplication::applicationDirPath() + QStringLiteral("/libReadZip.so");
        ASSERT_TRUE(QFile::copy(library, root + QStringLiteral("/libReadZip.so")));
        Write("tavdesk", "#!/bin/sh\n");
        QFile::setPermissions(Path("tavdesk"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        CreateProductDatabase(Path("db/backup.cdb"));
        SetWebServiceAddress(server.Address());
    }
    void TearDown() override
    {
        SetWebServiceAddress(QString());
        TemplateTest::TearDown();
    }
    QString root;
    ScriptedHttpServer server;
    RecordingLauncher launcher;
};

TEST_F(BuiltPackageTest, UnpackedIntoUpdatedbAndMergedAtTheNextStart)
{
    AddTemplate(1, QStringLiteral("客厅一"));
    Run("insert into TableStyle (StyleID, StyleName) values (9, '新风格')");
    QDir().mkpath(Path("out"));
    ASSERT_EQ(BuildUpdatePackage(*module, {"1"}, QStringLiteral("9"), Path("out/update9.zip")).count, 1);
    server.Body("/pkg/update9.zip", Read("out/update9.zip"));
    const int before = Count("TableSample");

    TFormUpdate form;
    FakePage page(form);
    page.list = QStringLiteral("pack=") + server.Url("/pkg/update9.zip") + QStringLiteral("&path=\\&version=9");
    form.SetPage(&page);
    form.ProgramEnd = [] {};
    RunGuarded([&] { form.FormCreate(); });
    ASSERT_TRUE(WaitUntil([&] { return form.Ended(); }));
    EXPECT_TRUE(QFileInfo(Path("updatedb/update9.cdb")).isFile());
    EXPECT_EQ(launcher.starts.size(), 1u);

    const PackageMergeReport report = MergeUpdatePackages(*module);
    EXPECT_EQ(report.merged.size(), 1);
    EXPECT_TRUE(report.refused.isEmpty());
    EXPECT_EQ(Count("TableSample"), before + 1);
    const QString id = Column("select max(SampleID) as M from TableSample", "M").value(0);
    EXPECT_EQ(Read("temple/local/" + id + ".tav"), "doc 1");
    EXPECT_FALSE(QFile::exists(Path("updatedb/update9.cdb")));
}

}  // namespace
}  // namespace tav::testing

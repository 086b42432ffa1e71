// The design program's web template command without its window: a kept
// template opens without a request, a name with a query is kept, a 404 tells
// "下载失败。" and leaves no file and the scene as it was, a start during a
// download is refused.
#include "catalog/form_web_temp.h"
#include "catalog/web_template_pick.h"
#include "placement/web_templates.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "support/scripted_http_server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace tav {
namespace {

using testing::ScriptedHttpServer;

class WebTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every window hook only records what it is asked: hints, progress values, loaded paths
        // and overlay clears; loading always succeeds.
        SetProgramFolder(dir.path());
        window.owner = &owner;
        window.showHint = [this](const QString &text) { hints << text; };
        window.repaint = [] {};
        window.setProgress = [this](int p) { progress.push_back(p); };
        window.loadScheme = [this](const QString &path) {
            loaded << path;
            return true;
        };
        window.clearOverlay = [this] { ++cleared; };
    }
    // Leaves the program folder empty rather than restoring an earlier one.
    void TearDown() override { SetProgramFolder(QString()); }
    // The picker closes with OK on the address.
    void Choose(const QString &url)
    {
        // Queues an answer for the next modal dialog: the picker gets the address and closes with
        // kWebTemplateOk.
        prompts.modals.push_back([url](QDialog &form) {
            static_cast<TFormWebTemp &>(form).TemplateUrl = url;
            return kWebTemplateOk;
        });
    }
    // A template is kept under temple/web in the program folder, by the last part of its address.
    QString Kept(const QString &name) const { return dir.filePath(QStringLiteral("temple/web/") + name); }

    QTemporaryDir dir;
    ScriptedHttpServer server;
    ScriptedPrompts prompts;
    TFormWebTemp picker;
    QObject owner;
    WebTemplateWindow window;
    QStringList hints;
    QStringList loaded;
    std::vector<int> progress;
    int cleared = 0;
};

TEST_F(WebTemplatesTest, KeptTemplateOpensWithoutARequest)
{
    QDir().mkpath(dir.filePath(QStringLiteral("temple/web")));
    QFile kept(Kept(QStringLiteral("room.tav")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    Choose(server.Url("/tpl/room.tav"));
    SpeedButtonWebTempClick(picker, window);
    // An empty kept file with the same name is enough: the server gets no request, the kept path
    // is loaded, progress is only reset to 0, and the overlay is cleared once.
    EXPECT_EQ(server.Total(), 0);
    EXPECT_EQ(loaded, QStringList{Kept(QStringLiteral("room.tav"))});
    EXPECT_EQ(hints, QStringList{kHintChooseRegion});
    EXPECT_EQ(progress, std::vector<int>{0});
    EXPECT_EQ(cleared, 1);
}

TEST_F(WebTemplatesTest, DownloadedTemplateKeepsItsQueryInItsName)
{
    server.Body("/tpl/get.aspx?id=5&k=2", QByteArray(3000, 't'));
    Choose(server.Url("/tpl/get.aspx?id=5&k=2"));
    SpeedButtonWebTempClick(picker, window);
    // The query after "?" stays in the kept file name.
    const QString path = Kept(QStringLiteral("get.aspx?id=5&k=2"));
    EXPECT_EQ(server.Count("/tpl/get.aspx?id=5&k=2"), 1);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(loaded, QStringList{path});
    EXPECT_EQ(hints, (QStringList{kWebTemplateDownloading, kHintChooseRegion}));
    EXPECT_EQ(progress.front(), 34);  // 1024 of 3000
    EXPECT_EQ(progress.back(), 0);
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

TEST_F(WebTemplatesTest, FailedOrRefusedDownloadTellsAndKeepsNothing)
{
    server.Body("/tpl/gone.tav", "<html>not here</html>", 404);
    // A 404 and an address ending in ".." must each show "下载失败。".
    for (const QString &url : {server.Url("/tpl/gone.tav"), server.Url("/tpl/..")}) {
        SCOPED_TRACE(url.toStdString());
        Choose(url);
        SpeedButtonWebTempClick(picker, window);
        EXPECT_EQ(prompts.Texts().back(), QStringLiteral("下载失败。"));
    }
    // The ".." address cannot name gone.tav, so all five requests counted here come from the first
    // click.
    EXPECT_EQ(server.Count("/tpl/gone.tav"), 5);
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_EQ(cleared, 0);
    // No file, hidden ones included, is left in temple/web, so no partial download survives.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("temple/web"))).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(WebTemplatesTest, SecondStartDuringADownloadIsRefused)
{
    server.On("/tpl/slow.tav", [](QTcpSocket *s) {
        ScriptedHttpServer::Trickle(s, 2000, {}, 0);
        // The body comes 400 ms after the answer starts, so the download is still running at 150
        // ms.
        QTimer::singleShot(400, s, [s] {
            s->write(QByteArray(2000, 's'));
            s->flush();
            s->disconnectFromHost();
        });
    });
    Choose(server.Url("/tpl/slow.tav"));
    bool busy = false;
    int picked = 0;
    // Fires while the first click waits for its download, so WebTemplateDownloading is read and a
    // second click made mid-download.
    QTimer::singleShot(150, [&] {
        busy = WebTemplateDownloading();
        const size_t modals = prompts.modals.size();
        Choose(server.Url("/tpl/other.tav"));
        SpeedButtonWebTempClick(picker, window);
        // Choose queued one answer; if the picker was never shown it is still queued and picked is
        // 0.
        picked = static_cast<int>(modals + 1 - prompts.modals.size());
    });
    SpeedButtonWebTempClick(picker, window);
    EXPECT_TRUE(busy);
    EXPECT_EQ(picked, 0);  // the picker was not even shown
    EXPECT_EQ(server.Count("/tpl/other.tav"), 0);
    EXPECT_EQ(loaded, QStringList{Kept(QStringLiteral("slow.tav"))});
    // Once the click returns, no download is left running.
    EXPECT_FALSE(WebTemplateDownloading());
}

}  // namespace
}  // namespace tav

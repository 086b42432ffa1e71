// The document commands: new photo, open, save and save as.
#include "forge_window_fixture.h"

#include "platform/bitmap.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/prompts.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QScrollBar>

namespace tav::testing {
namespace {

// Regions added here are all named "地面"; Photo writes a one-colour picture into the folder.
class DocumentTest : public OpenWindowTest {
protected:
    void AddRegion() { OpenWindowTest::AddRegion(QStringLiteral("地面")); }
    // QImage::save picks the format from the name's extension; the EXPECT flags a picture that
    // could not be written.
    QString Photo(const QString &name, QSize size)
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(QColor(90, 60, 30));
        EXPECT_TRUE(picture.save(Path(name)));
        return Path(name);
    }
};

TEST_F(DocumentTest, SaveAsksForANameOnceAndOverwritesOnlyWhenAllowed)
{
    ScriptedPrompts prompts;
    // With no region, saving refuses with the no-region message and returns false before any
    // dialog.
    EXPECT_FALSE(window->NSaveTavFileClick());
    EXPECT_EQ(prompts.Texts(), QStringList{"当前没有区域数据。"});

    AddRegion();
    // old.tav already exists, so the first name chosen brings up the overwrite question.
    Touch("tav/old.tav");
    prompts.records.clear();
    // The first name meets No at the overwrite question and the dialog is asked again for new.tav,
    // which gives three records with the question between the two dialogs.
    prompts.files = {Path("tav/old.tav"), Path("tav/new.tav")};
    prompts.answers = {Answer::No};
    EXPECT_TRUE(window->NSaveTavFileClick());
    ASSERT_EQ(prompts.records.size(), 3u);
    EXPECT_EQ(prompts.records[1].text, QStringLiteral("文件已存在，是否覆盖原文件？"));
    EXPECT_EQ(log->calls, QStringList{"save " + Path("tav/new.tav")});
    // The question is the program's own, once: the dialog is asked not to confirm.
    ASSERT_EQ(prompts.fileRequests.size(), 2u);
    // fileRequests holds each dialog request, and every one must have its own overwrite
    // confirmation turned off.
    for (const FileDialogRequest &request : prompts.fileRequests) EXPECT_FALSE(request.confirmOverwrite);
    EXPECT_EQ(window->windowTitle(), kApplicationTitle + "  " + Path("tav/new.tav"));

    // The document now has a path: saved again without a dialog.
    prompts.records.clear();
    // The recording save set documentPath, so this save needs neither a dialog nor a question.
    EXPECT_TRUE(window->NSaveTavFileClick());
    EXPECT_TRUE(prompts.records.empty());

    // A model scene saves as a model; another extension saves nothing.
    log->calls.clear();
    // With a row selected, a .C2D path goes to the model save even in upper case; a .txt path
    // returns false and reaches no neighbour.
    window->ListBoxPoly->item(0)->setSelected(true);
    window->scene().documentPath = Path("m.C2D");
    EXPECT_TRUE(window->NSaveTavFileClick());
    window->scene().documentPath = Path("m.txt");
    EXPECT_FALSE(window->NSaveTavFileClick());
    EXPECT_EQ(log->calls, QStringList{"savemodel " + Path("m.C2D")});
}

TEST_F(DocumentTest, SavingAModelSceneAsksBeforeLeavingRegionsOut)
{
    // Three regions with only row 1 selected, so a model save would leave two of them out.
    for (int i = 0; i < 3; ++i) AddRegion();
    window->scene().documentPath = Path("m.c2d");
    ScriptedPrompts prompts;
    window->ListBoxPoly->item(1)->setSelected(true);
    // No keeps the file as it is.
    prompts.answers = {Answer::No};
    // No returns false with no neighbour call, after a single question that counts 1 selected and
    // 2 left out.
    EXPECT_FALSE(window->NSaveTavFileClick());
    EXPECT_TRUE(log->calls.isEmpty());
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].kind, QStringLiteral("ask"));
    EXPECT_EQ(prompts.records[0].text, QStringLiteral("模型文件只保存选中的1个区域，其余2个区域将从文件中去掉，是否继续？"));
    prompts.answers = {Answer::Yes};
    EXPECT_TRUE(window->NSaveTavFileClick());
    EXPECT_EQ(log->calls, QStringList{"savemodel " + Path("m.c2d")});
    // Every region selected: no question.
    prompts.records.clear();
    // With all three selected nothing is left out, so the save asks nothing.
    for (int i = 0; i < 3; ++i) window->ListBoxPoly->item(i)->setSelected(true);
    EXPECT_TRUE(window->NSaveTavFileClick());
    EXPECT_TRUE(prompts.records.empty());
}

TEST_F(DocumentTest, SaveAsWorksWithoutRegionsAndOverwritesAfterYes)
{
    // Unlike the plain save, save as goes ahead with no region at all; Yes at the overwrite
    // question lets it write over a.tav.
    Touch("tav/a.tav");
    ScriptedPrompts prompts;
    prompts.files = {Path("tav/a.tav")};
    prompts.answers = {Answer::Yes};
    EXPECT_TRUE(window->NSaveAsClick());
    EXPECT_EQ(log->calls, QStringList{"save " + Path("tav/a.tav")});
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    // The first record is the file dialog itself.
    EXPECT_FALSE(prompts.fileRequests[0].confirmOverwrite);
    ASSERT_GE(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].kind, QStringLiteral("file"));

    log->calls.clear();
    // An empty name from the dialog makes save as return false without calling the save.
    prompts.files = {QString()};
    EXPECT_FALSE(window->NSaveAsClick());
    EXPECT_TRUE(log->calls.isEmpty());
}

TEST_F(DocumentTest, OpenReadsAnExistingDocumentAndEmptiesTheTemporaryFolder)
{
    // The temp file shows when an open empties the temporary folder.
    Touch("tav/room.tav");
    Touch("temp/temp_polyimage.jpg");
    ScriptedPrompts prompts;
    // Three answers for three opens: a missing file, an empty name, then the existing room.tav;
    // the first two load nothing and leave the temp file in place.
    prompts.files = {Path("tav/absent.tav"), QString(), Path("tav/room.tav")};
    window->NOpenTavFileClick();
    window->NOpenTavFileClick();
    EXPECT_TRUE(log->calls.isEmpty());
    EXPECT_TRUE(QFile::exists(Path("temp/temp_polyimage.jpg")));
    window->NOpenTavFileClick();
    EXPECT_EQ(log->calls, QStringList{"load " + Path("tav/room.tav")});
    // Only the open that loads empties the temporary folder and sets the new-document hint.
    EXPECT_FALSE(QFile::exists(Path("temp/temp_polyimage.jpg")));
    EXPECT_EQ(window->LabelHelp->text(), kHintNewDocument);
}

// A file dialog pointed at a missing folder opens its parent with "tav" typed
// in as the file name; every document and model dialog finds the folder made.
TEST_F(DocumentTest, TheFileDialogsOpenInTheTemplateFolderMadeWhenMissing)
{
    ScriptedPrompts prompts;
    const std::vector<std::pair<const char *, std::function<void()>>> commands = {
        {"open", [&] { window->NOpenTavFileClick(); }},
        {"save as", [&] { window->NSaveAsClick(); }},
        {"open model", [&] { window->NOpenModelFileClick(); }},
    };
    for (const auto &[name, command] : commands) {
        // The tav folder is removed before each command, or was already absent, so each command
        // has to make it afresh.
        ASSERT_TRUE(QDir(Path("tav")).removeRecursively() || !QFileInfo::exists(Path("tav")));
        prompts.records.clear();
        command();
        ASSERT_FALSE(prompts.records.empty()) << name;
        // The last record must be a file dialog, which shows the command got as far as asking for
        // a file.
        EXPECT_EQ(prompts.records.back().kind, QStringLiteral("file")) << name;
        EXPECT_TRUE(QFileInfo(Path("tav")).isDir()) << name;
    }
    // None of the three commands reaches a neighbour call.
    EXPECT_TRUE(log->calls.isEmpty());
}

TEST_F(DocumentTest, NewPhotoStartsAgainOrReplacesABackgroundOfTheSameSize)
{
    AddRegion();
    // The current background's size, so that same.jpg matches it and other.jpg does not.
    const QSize size = window->scene().background.size();
    const QString same = Photo("same.jpg", size);
    const QString other = Photo("other.jpg", QSize(64, 48));
    // x.jpg shows when the photo change empties the temporary folder.
    Touch("temp/x.jpg");
    ScriptedPrompts prompts;

    // No with another size: refused, nothing changes.
    prompts.files = {other};
    prompts.answers = {Answer::No};
    window->ToolButtonOpenImageClick();
    // Three records: the file dialog, the Yes/No/Cancel question, then the size refusal.
    ASSERT_EQ(prompts.records.size(), 3u);
    EXPECT_EQ(prompts.records[1].text, QStringLiteral("选'是'用新底图重新开始，选'否'替换底图。"));
    EXPECT_EQ(prompts.records[2].text, QStringLiteral("图文件和当前底图大小不同，不能替换。"));
    EXPECT_EQ(window->scene().background.size(), size);

    // No with the same size: the photo changes, the regions stay.
    window->scene().documentPath = Path("a.tav");
    prompts.files = {same};
    prompts.answers = {Answer::No};
    window->ToolButtonOpenImageClick();
    EXPECT_EQ(window->scene().RegionCount(), 1);
    // Only the red channel is compared against the photo's colour.
    EXPECT_EQ(window->scene().background.pixelColor(3, 3).red(), QColor(90, 60, 30).red());
    EXPECT_TRUE(window->scene().documentPath.isEmpty());
    EXPECT_EQ(window->windowTitle(), kApplicationTitle);
    EXPECT_FALSE(QFile::exists(Path("temp/x.jpg")));

    // Cancel at the question: nothing.
    prompts.files = {other};
    prompts.answers = {Answer::Cancel};
    window->ToolButtonOpenImageClick();
    EXPECT_EQ(window->scene().background.size(), size);

    // Yes: a new document on the photo.
    prompts.files = {other};
    prompts.answers = {Answer::Yes};
    // Yes starts a new document on the 64 x 48 photo: an RGB32 background, no regions, an empty
    // list, a 66 x 50 panel, the new-document hint and a reset call.
    window->ToolButtonOpenImageClick();
    EXPECT_EQ(window->scene().background.size(), QSize(64, 48));
    EXPECT_EQ(window->scene().background.format(), QImage::Format_RGB32);
    EXPECT_EQ(window->scene().RegionCount(), 0);
    EXPECT_EQ(window->ListBoxPoly->count(), 0);
    EXPECT_EQ(window->PanelImage->size(), QSize(66, 50));
    EXPECT_EQ(window->LabelHelp->text(), kHintNewDocument);
    EXPECT_TRUE(log->calls.contains("reset"));
}

TEST_F(DocumentTest, AWidePhotoIsFittedToTheWorkingAreaWhenTheAuthorAgrees)
{
    // 101 pixels wider than the back panel, so the photo is too wide for the working area.
    const int wide = window->PanelBack->width() + 101;
    const QString photo = Photo("wide.jpg", QSize(wide, wide / 2));
    ScriptedPrompts prompts;
    prompts.files = {photo};
    // The first Yes answers the start-again question and the second answers the fitting question,
    // records[2].
    prompts.answers = {Answer::Yes, Answer::Yes};
    window->ToolButtonOpenImageClick();
    // The fitted width is the back panel less the vertical bar and 2; the height keeps the photo's
    // ratio, which is worked out in float, widened to double and then cut by Trunc.
    const int width = window->PanelBack->width() - window->ScrollBarY->width() - 2;
    const float ratio = static_cast<float>(wide / 2) / static_cast<float>(wide);
    EXPECT_EQ(window->scene().background.size(), QSize(width, Trunc(width * static_cast<double>(ratio))));
    ASSERT_EQ(prompts.records.size(), 3u);
    EXPECT_EQ(prompts.records[2].text, QStringLiteral("底图尺寸远大于操作区域，是否自动调整底图大小？"));
}

}  // namespace
}  // namespace tav::testing

namespace tav::testing {
namespace {

TEST_F(ForgeFolderTest, DocumentsRoundTripThroughTheWindow)
{
    TFormMain::Options options;
    options.advertBrowser = false;
    // Built without RecordingNeighbours, so its save as writes a real room.tav for the reader.
    TFormMain author(options);
    ShowStarted(author);
    // Its library offer, a second after its start, would come while the test
    // runs on a busy machine.
    author.TimerShowWeb->stop();
    // A 120 x 90 photo with one rectangular wall region.
    QImage photo(120, 90, QImage::Format_RGB32);
    photo.fill(QColor(200, 180, 150));
    author.scene().background = photo;
    RegionPtr wall = NewRegion();
    wall->name = QStringLiteral("墙面");
    wall->SetSingleContour({QPoint(10, 10), QPoint(100, 10), QPoint(100, 60), QPoint(10, 60)});
    author.scene().AppendRegion(wall);
    ScriptedPrompts prompts;
    prompts.files = {Path("room.tav")};
    ASSERT_TRUE(author.NSaveAsClick());
    EXPECT_EQ(author.windowTitle(), kApplicationTitle + "  " + Path("room.tav"));

    // The reader gets the path as a command-line argument, so it opens the document as it starts.
    options.arguments = {Path("room.tav")};
    TFormMain reader(options);
    ShowStarted(reader);
    ASSERT_EQ(reader.scene().RegionCount(), 1) << prompts.Texts().join("|").toStdString();
    EXPECT_EQ(reader.ListBoxPoly->item(0)->text(), QStringLiteral("墙面"));
    EXPECT_EQ(reader.scene().background.size(), QSize(120, 90));
    // The panel is the 120 x 90 photo plus 2 on each axis.
    EXPECT_EQ(reader.PanelImage->size(), QSize(122, 92));
    EXPECT_EQ(reader.Image2->Picture().size(), QSize(120, 90));
    EXPECT_EQ(reader.ProgressBar1->value(), 100);  // the renderer went over the one region
    EXPECT_EQ(reader.windowTitle(), kApplicationTitle + "  " + Path("room.tav"));
    // Neither the save nor the read showed any message.
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join("|").toStdString();
}

}  // namespace
}  // namespace tav::testing

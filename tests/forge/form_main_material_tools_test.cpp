// The material editor and the tile-laying link in the authoring window: the
// editor's hand-over of the product picture, and the whole exchange with a
// stand-in designer started from the program folder.
#include "forge_window_fixture.h"

#include "placement/fitted_picture.h"
#include "placement/form_matedit.h"
#include "placement/tile_laying_link.h"
#include "placement/tile_laying_listener.h"
#include "platform/gbk.h"
#include "platform/prompts.h"
#include "scene/scene.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocalSocket>
#include <QMenu>
#include <QToolButton>

namespace tav::testing {
namespace {

// Left half one colour, right half another, each with a known value; for example qRgb(10, 20, 30)
// reads back as 0x0A141E, which is the value checked after the edit.
QImage Pattern()
{
    QImage p(8, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) p.setPixel(x, y, x < 4 ? qRgb(200, 100, 50) : qRgb(10, 20, 30));
    return p;
}

class MaterialToolsTest : public OpenWindowTest {};

TEST_F(MaterialToolsTest, CommandsStandInTheToolsMenu)
{
    ASSERT_NE(window->MenuTools, nullptr);
    EXPECT_EQ(window->MenuTools->title(), QStringLiteral("工具"));
    EXPECT_EQ(window->N31->text(), QStringLiteral("材料编辑器"));
    EXPECT_EQ(window->N47->text(), QStringLiteral("铺贴设计"));
    EXPECT_TRUE(window->MenuTools->actions().contains(window->N31));
    EXPECT_TRUE(window->MenuTools->actions().contains(window->N47));
    EXPECT_EQ(window->N28->text(), QStringLiteral("面料设计"));
    EXPECT_EQ(window->ToolButtonPuzhuan->text(), QStringLiteral("铺贴设计"));
    EXPECT_TRUE(window->ToolButtonMatedit->isEnabled());
}

TEST_F(MaterialToolsTest, TheEditorsOkReplacesOnlyTheProductPicture)
{
    ScriptedPrompts prompts;
    window->ToolButtonMateditClick();
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("请先选择材料产品。")});

    window->ImageParts->SetPicture(Pattern());
    // The width and the product info are set only so the test can check that the editor's OK
    // leaves them untouched.
    window->EditPartsWidth->setText("800");
    window->productInfo = "PartsNumber=P1&PartsSpecs=800*600";
    // Cancelled: the picture stays.
    prompts.modals.push_back([](QDialog &) { return int(QDialog::Rejected); });
    window->ToolButtonMateditClick();
    EXPECT_EQ(window->ImageParts->Picture(), Pattern());

    // The colour handed to the editor when it asks for one.
    prompts.colors.push_back(QColor(0, 0, 255));
    prompts.modals.push_back([](QDialog &form) {
        auto &editor = static_cast<TFormMatedit &>(form);
        // The form is shown before the scan so that ImageMat has the width and height of its
        // laid-out view.
        form.show();
        // Scans every view pixel for the one that PositionAt maps to picture pixel (1, 1), then
        // clicks it and confirms; if no view pixel maps there, the answer is a rejection and the
        // picture checks below fail.
        for (int y = 0; y < editor.ImageMat->height(); ++y)
            for (int x = 0; x < editor.ImageMat->width(); ++x)
                if (editor.ImageMat->PositionAt({x, y}) == QPoint(1, 1)) {
                    editor.ImageMatMouseDown({x, y});
                    editor.SpeedButtonOKClick();
                    return form.result();
                }
        return int(QDialog::Rejected);
    });
    window->ToolButtonMateditClick();
    const QImage edited = window->ImageParts->Picture();
    ASSERT_EQ(edited.size(), QSize(8, 4));
    // The mask drops the alpha byte. Pixel (2, 3) lies in the left half like the clicked (1, 1)
    // and turns blue, while (6, 3) in the right half keeps its colour.
    EXPECT_EQ(edited.pixel(2, 3) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(edited.pixel(6, 3) & 0xFFFFFF, 0x0A141Eu);
    EXPECT_EQ(window->EditPartsWidth->text(), "800");
    EXPECT_EQ(window->productInfo, "PartsNumber=P1&PartsSpecs=800*600");
}

// The stand-in designer as "finishlab" of the program folder, a plain wall
// of 3000 x 2800 mm over part of the window's picture, and its entry focused.
class TileLinkTest : public OpenWindowTest {
protected:
    void SetUp() override
    {
        OpenWindowTest::SetUp();
        // The designer program built next to the test binary is copied in as "finishlab" and made
        // executable by its owner, so that the window's tile-laying command can start it.
        const QString standin = QCoreApplication::applicationDirPath() + "/finishlab_standin";
        ASSERT_TRUE(QFile::copy(standin, Path("finishlab")));
        QFile(Path("finishlab")).setPermissions(QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
        wall = NewRegion();
        // The corners are inclusive, so the wall spans 200 x 100 picture pixels, the size its laid
        // texture is later checked against.
        wall->SetSingleContour({{100, 100}, {299, 100}, {299, 199}, {100, 199}});
        wall->quad = {QPoint(100, 100), QPoint(299, 100), QPoint(299, 199), QPoint(100, 199)};
        wall->realWidth = 3000;
        wall->realHeight = 2800;
        wall->partsInfo = "PartsNumber=P1&PartsSpecs=800*800";
        window->scene().AppendRegion(wall, "墙面");
        // The entry must be the current one: the command hands over only a focused plain region.
        window->ListBoxPoly->setCurrentRow(0);
        // Counts each reply that the window's own listener handles; AwaitReply waits on this
        // counter.
        QObject::connect(window->tileLayingListener, &TileLayingListener::replyReceived, [this] { ++replies; });
    }
    void TearDown() override
    {
        // The variables that steer the copied designer program are cleared so that they do not
        // carry over into the next test of the same process.
        qunsetenv("TAV_STANDIN_NODEID");
        qunsetenv("TAV_STANDIN_MAPFILE");
        OpenWindowTest::TearDown();
    }
    // Runs the events until the window has dealt with one more reply.
    void AwaitReply()
    {
        // Polls events in 20 ms slices with no time limit, so a reply that never comes hangs the
        // test instead of failing it.
        const int before = replies;
        while (replies == before) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QByteArray RequestSeen() const
    {
        // The copied designer program saves the request it received in this file, so the test can
        // compare it with what the window sent.
        QFile file(Path("temp/standin-request.xml"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    void ExpectUnchanged()
    {
        // The state of a wall that no reply has touched: no undo step, no product picture, the
        // original parts info and no texture.
        EXPECT_TRUE(window->scene().undoStack.empty());
        EXPECT_TRUE(window->ImageParts->Picture().isNull());
        EXPECT_EQ(wall->partsInfo, "PartsNumber=P1&PartsSpecs=800*800");
        EXPECT_TRUE(wall->texture.isNull());
    }

    RegionPtr wall;
    int replies = 0;
    ScriptedPrompts prompts;
};

TEST_F(TileLinkTest, TheRepliedPictureIsLaidWholeOnTheNamedRegion)
{
    // A marker value that the reply must leave in place, as checked further down.
    window->productInfo = "PartsNumber=CURRENT";
    // The expected request is built before the click so that it can be compared byte for byte with
    // what the program actually received.
    const QByteArray request = TileLayingRequest(*wall);
    window->ToolButtonPuzhuanClick();
    AwaitReply();
    EXPECT_TRUE(prompts.records.empty()) << prompts.Texts().join("|").toStdString();
    // The wall's node id also names the layout file that the reply points to.
    const QString id = QString::number(TileLayingNodeId(*wall));
    EXPECT_EQ(RequestSeen(), request);

    EXPECT_EQ(window->ImageParts->Picture().size(), QSize(40, 30));
    EXPECT_TRUE(window->CheckBoxFit->isChecked());
    EXPECT_EQ(window->scene().undoStack.size(), 1u);
    // The parts info of the wall now names the designer's layout file; the product info of the
    // window keeps its marker.
    EXPECT_EQ(wall->partsInfo, "binfile=" + Path("temp/standin-layout-" + id + ".fla"));
    EXPECT_EQ(window->productInfo, "PartsNumber=CURRENT");
    // One picture over the whole region: red on its left half, blue on its right.
    ASSERT_EQ(wall->texture.size(), QSize(200, 100));
    // The samples lie a fifth of the way in from each side of the 200-pixel width, well inside
    // each coloured half; the loose bounds allow for resampling when the picture is stretched over
    // the region.
    const QRgb left = wall->texture.pixel(40, 50), right = wall->texture.pixel(160, 50);
    EXPECT_GT(qRed(left), 150);
    EXPECT_LT(qBlue(left), 80);
    EXPECT_GT(qBlue(right), 150);
    EXPECT_LT(qRed(right), 80);

    // The next request carries the designer's result file.
    window->ToolButtonPuzhuanClick();
    AwaitReply();
    // The request is GBK-encoded, so the expected attribute is converted the same way before it is
    // searched for.
    EXPECT_TRUE(RequestSeen().contains(ToGbk("binfile=\"" + Path("temp/standin-layout-" + id + ".fla") + "\"")));
    EXPECT_EQ(window->scene().undoStack.size(), 2u);
}

TEST_F(TileLinkTest, ADeletedRegionIsNotFound)
{
    window->ToolButtonPuzhuanClick();
    // Keeps the region alive after its removal, so that its texture can still be checked once the
    // reply arrives.
    RegionPtr kept = wall;
    // The wall goes after the request is sent but before the reply is handled, so the reply's node
    // id matches no region.
    window->scene().RemoveRegion(wall);
    AwaitReply();
    EXPECT_TRUE(window->scene().undoStack.empty());
    EXPECT_TRUE(window->ImageParts->Picture().isNull());
    EXPECT_TRUE(kept->texture.isNull());
    EXPECT_TRUE(prompts.records.empty());
}

TEST_F(TileLinkTest, AnUnknownIdentityOrAMissingPictureIsIgnored)
{
    // First round: the designer answers with an identity that no region has.
    qputenv("TAV_STANDIN_NODEID", "12345678");
    window->ToolButtonPuzhuanClick();
    AwaitReply();
    ExpectUnchanged();

    qunsetenv("TAV_STANDIN_NODEID");
    // Second round: the reply names a picture file that does not exist.
    qputenv("TAV_STANDIN_MAPFILE", Path("nothing.jpg").toUtf8());
    window->ToolButtonPuzhuanClick();
    AwaitReply();
    ExpectUnchanged();
    EXPECT_TRUE(prompts.records.empty());
}

TEST_F(TileLinkTest, AReplyToAnotherSocketChangesNothing)
{
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // A real picture, so that only the socket decides whether the reply is applied.
    ASSERT_TRUE(picture.save(Path("laid.jpg"), "JPG"));
    TileLayingListener foreign;
    ASSERT_TRUE(foreign.Listen());
    int foreignReplies = 0;
    QObject::connect(&foreign, &TileLayingListener::replyReceived, [&] { ++foreignReplies; });
    QLocalSocket socket;
    // A well-formed reply for the wall is sent to a second listener; the window's own listener
    // must not count it, and the scene stays as it was.
    socket.connectToServer(foreign.SocketName());
    ASSERT_TRUE(socket.waitForConnected(-1));
    socket.write(("nodeid=" + QString::number(TileLayingNodeId(*wall)) + "&mapfile=" + Path("laid.jpg")).toUtf8());
    socket.waitForBytesWritten(-1);
    socket.disconnectFromServer();
    while (foreignReplies == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(foreignReplies, 1);
    EXPECT_EQ(replies, 0);
    ExpectUnchanged();
}

TEST_F(TileLinkTest, OnlyAFocusedPlainRegionIsHandedOver)
{
    // With no current entry, and then with a shadow region, the command writes no boundary file
    // and asks nothing.
    window->ListBoxPoly->setCurrentRow(-1);
    window->ToolButtonPuzhuanClick();
    wall->kind = kShadowRegion;
    window->ListBoxPoly->setCurrentRow(0);
    window->ToolButtonPuzhuanClick();
    EXPECT_FALSE(QFileInfo::exists(Path("temp/outerboundary.xml")));
    EXPECT_TRUE(prompts.records.empty());
}

}  // namespace
}  // namespace tav::testing

// The tile-laying link's shared half: the request document, the reply text,
// the reply socket and the laying of a reply on the region it names.
#include "platform/program_launch.h"
#include "placement/tile_laying_link.h"
#include "placement/tile_laying_listener.h"
#include "platform/errors.h"
#include "platform/gbk.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "scene/scene.h"
#include "support/save_in_child.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace tav {
namespace {

// The exact declaration the request bytes must start with; the bytes are then decoded with
// FromGbk, so the XML reader is given text rather than bytes.
const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"GBK\" standalone=\"yes\"?>";

// One start element of the request; attributes are ordered pairs, so the comparisons in
// CheckRequest check their order as well as their values.
struct Element {
    QString name;
    QList<QPair<QString, QString>> attributes;  // in document order
};

// The request's elements in document order, read back from its GBK bytes.
std::vector<Element> ReadRequest(const QByteArray &bytes)
{
    // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
    // value; a missing declaration is reported and parsing goes on.
    EXPECT_TRUE(bytes.startsWith(kDeclaration));
    QXmlStreamReader xml(FromGbk(bytes));
    std::vector<Element> elements;
    while (!xml.atEnd()) {
        // Only start elements are kept; the declaration, text and end elements are skipped.
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        Element e{xml.name().toString(), {}};
        for (const QXmlStreamAttribute &a : xml.attributes()) e.attributes.append({a.name().toString(), a.value().toString()});
        elements.push_back(e);
    }
    // A parse error fails the test with the reader's message, but the elements read before it are
    // still returned.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return elements;
}

// The expected attributes of the outerboundary root, in the order the request must write them:
// shapecount, maptype and mapangle are fixed, and only the identity, region size, picture path,
// picture size and result file vary.
QList<QPair<QString, QString>> Root(int32_t id, int w, int h, const QString &mapfile, int mw, int mh,
                                    const QString &binfile)
{
    return {{"nodeid", QString::number(id)},     {"shapecount", "1"},
            {"width", QString::number(w)},       {"height", QString::number(h)},
            {"mapfile", mapfile},                {"maptype", "1"},
            {"mapwidth", QString::number(mw)},   {"mapheight", QString::number(mh)},
            {"mapangle", "0"},                   {"binfile", binfile}};
}

class TileLayingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program folder is pointed at the temporary folder, so product pictures and
        // temp/outerboundary.xml land there; TearDown puts the saved folder back.
        previous_ = ProgramFolder();
        SetProgramFolder(dir.path());
    }
    void TearDown() override { SetProgramFolder(previous_); }
    // Writes a 4x4 grey JPEG at a path relative to the temporary folder, making its folders first;
    // the ASSERT returns from this helper only, not from the test.
    void Put(const QString &relative)
    {
        QDir().mkpath(QFileInfo(dir.filePath(relative)).absolutePath());
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        ASSERT_TRUE(picture.save(dir.filePath(relative), "JPG"));
    }
    RegionPtr Region(int w, int h, const QString &info)
    {
        // Only the real size and product-info text are set; every other field is as NewRegion
        // leaves it.
        RegionPtr r = NewRegion();
        r->realWidth = w;
        r->realHeight = h;
        r->partsInfo = info;
        return r;
    }
    void CheckRequest(const TavPolygon &region, const QList<QPair<QString, QString>> &root)
    {
        // A request must hold exactly six elements: the root, one shape of type 0 with four
        // vertices, then those vertices as the region's corners in the order (0,0), (w,0), (w,h),
        // (0,h) with z 0; for 3000 by 2800 the third is "3000,2800,0".
        const std::vector<Element> e = ReadRequest(TileLayingRequest(region));
        // ASSERT so the loop never indexes past the end of a shorter list.
        ASSERT_EQ(e.size(), 6u);
        EXPECT_EQ(e[0].name, "outerboundary");
        EXPECT_EQ(e[0].attributes, root);
        EXPECT_EQ(e[1].name, "shape");
        EXPECT_EQ(e[1].attributes, (QList<QPair<QString, QString>>{{"type", "0"}, {"vertcount", "4"}}));
        const QString w = QString::number(region.realWidth), h = QString::number(region.realHeight);
        const QStringList pos = {"0,0,0", w + ",0,0", w + "," + h + ",0", "0," + h + ",0"};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(e[2 + i].name, "vertex");
            EXPECT_EQ(e[2 + i].attributes, (QList<QPair<QString, QString>>{{"pos", pos[i]}}));
        }
    }

    QTemporaryDir dir;
    // Gathers the prompts shown during a test; the tests read them through records and Texts().
    ScriptedPrompts prompts;

private:
    // The program folder in force before the test, restored in TearDown.
    QString previous_;
};

TEST_F(TileLayingTest, RequestsForTheRegionsOwnProduct)
{
    // With no product info, the picture size is the region's own size and neither picture nor
    // result file is named.
    const RegionPtr bare = Region(3000, 2800, QString());
    CheckRequest(*bare, Root(TileLayingNodeId(*bare), 3000, 2800, "", 3000, 2800, ""));

    // A product number whose picture is missing still takes its size.
    const RegionPtr noPicture = Region(3000, 2800, "PartsName=a&PartsNumber=P1&PartsSpecs=800*800");
    CheckRequest(*noPicture, Root(TileLayingNodeId(*noPicture), 3000, 2800, "", 800, 800, ""));

    Put("product/maps/P2.jpg");
    // PartsSpecs "bad" cannot be read, so the size falls to 600 by 600; the binfile in the product
    // info is passed on unchanged.
    const RegionPtr withPicture = Region(1200, 900, "PartsNumber=P2&PartsSpecs=bad&binfile=/d/lay.fla");
    CheckRequest(*withPicture, Root(TileLayingNodeId(*withPicture), 1200, 900, dir.filePath("product/maps/P2.jpg"),
                                    600, 600, "/d/lay.fla"));

    // A product number that would reach outside the product folder names no picture.
    Put("product/outside.jpg");
    // The picture product/maps/../outside.jpg does exist, yet mapfile stays empty while the
    // 300*200 size is still used.
    const RegionPtr outside = Region(100, 100, "PartsNumber=../outside&PartsSpecs=300*200");
    CheckRequest(*outside, Root(TileLayingNodeId(*outside), 100, 100, "", 300, 200, ""));

    // After a reply the product-info text is only the result file.
    const RegionPtr laid = Region(500, 400, "binfile=D:/布局/a.fla");
    // Only a result file: the size is the region's again and the non-ASCII path is kept as
    // written.
    CheckRequest(*laid, Root(TileLayingNodeId(*laid), 500, 400, "", 500, 400, "D:/布局/a.fla"));
}

TEST_F(TileLayingTest, RequestUnderAChineseProgramFolderIsGbk)
{
    const QString folder = dir.filePath("程序目录");
    QDir().mkpath(folder);
    // The folder is switched again inside the test; TearDown still restores the one saved in
    // SetUp.
    SetProgramFolder(folder);
    Put("程序目录/product/maps/瓷砖1.jpg");
    const RegionPtr region = Region(2000, 1000, "PartsNumber=瓷砖1&PartsSpecs=300*300");
    const QByteArray bytes = TileLayingRequest(*region);
    EXPECT_TRUE(bytes.contains(ToGbk(QStringLiteral("程序目录/product/maps/瓷砖1.jpg"))));
    // The UTF-8 bytes of the folder name must appear nowhere, so no part of the request is UTF-8.
    EXPECT_FALSE(bytes.contains(QStringLiteral("程序目录").toUtf8()));
    CheckRequest(*region, Root(TileLayingNodeId(*region), 2000, 1000, folder + "/product/maps/瓷砖1.jpg", 300, 300, ""));
}

TEST_F(TileLayingTest, TheCommandActsOnPlainRegionsOnly)
{
    Scene scene;
    RegionPtr model = Region(100, 100, QString());
    // A model region, which the command must leave alone.
    model->kind = kModelRegion;
    scene.AppendRegion(model, "m");
    scene.AppendRegion(Region(3000, 2800, QString()), "wall");
    const QString request = dir.filePath("temp/outerboundary.xml");

    // An index before the start, the model region at 0 and an index past the end each write no
    // request and show no prompt.
    RequestTileLayout(scene, -1, "socket");
    RequestTileLayout(scene, 0, "socket");
    RequestTileLayout(scene, 2, "socket");
    EXPECT_FALSE(QFileInfo::exists(request));
    EXPECT_TRUE(prompts.records.empty());

    // Without the designer in the program folder the user is told which program is missing.
    RequestTileLayout(scene, 1, "socket");
    // The request file is written before the designer is started, so it exists even though
    // starting fails.
    ASSERT_TRUE(QFileInfo::exists(request));
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_TRUE(prompts.Texts()[0].contains(dir.filePath("finishlab")));
    QFile file(request);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds exactly the bytes TileLayingRequest makes for the wall.
    EXPECT_EQ(file.readAll(), TileLayingRequest(*scene.RegionAt(1)));
}

TEST_F(TileLayingTest, ARequestThatCannotBeWrittenStartsNothing)
{
    Scene scene;
    scene.AppendRegion(Region(3000, 2800, QString()), "wall");
    QDir().mkpath(dir.filePath("temp/outerboundary.xml"));  // a folder in the file's place
    RequestTileLayout(scene, 0, "socket");
    // The only prompt is the missing-request one: no launcher prompt follows, so no program was
    // started.
    EXPECT_EQ(prompts.Texts(), QStringList{kTileLayingRequestMissing});
}

// A request written over an older one on a disk that fills up part way: the
// command says the request is missing, starts nothing, and the older request
// keeps its bytes.
TEST_F(TileLayingTest, ARequestOnAFullDiskKeepsTheOlderOneAndStartsNothing)
{
    Scene scene;
    scene.AppendRegion(Region(3000, 2800, QString()), "wall");
    const QString request = dir.filePath("temp/outerboundary.xml");
    QDir().mkpath(QFileInfo(request).absolutePath());
    QFile older(request);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("older request");
    older.close();
    // A snapshot of the temp folder, to show afterwards that the older request kept its bytes and
    // no other file was left.
    const auto before = testing::FilesIn(QFileInfo(request).absolutePath());
    // The request is a few hundred bytes: the limit stops it half way.
    const rlim_t limit = static_cast<rlim_t>(TileLayingRequest(*scene.RegionAt(0)).size() / 2);
    // The command runs under the limit inside SaveInChild, and the prompt texts it showed come
    // back as the result.
    EXPECT_EQ(testing::SaveInChild(limit,
                                   [&] {
                                       // A ScriptedPrompts of its own gathers what the command
                                       // shows while it runs; the texts are joined with '|' so a
                                       // second prompt would fail the match.
                                       ScriptedPrompts shown;
                                       RequestTileLayout(scene, 0, "socket");
                                       return shown.Texts().join(QLatin1Char('|'));
                                   }),
              kTileLayingRequestMissing);
    EXPECT_EQ(testing::FilesIn(QFileInfo(request).absolutePath()), before);
}

TEST(TileLayingReplyTextTest, EndsAtTheFirstZeroOrTheData)
{
    // The length 29 is given because a char pointer alone would stop at the zero; the text ends at
    // the zero and "&nodeid=2" is dropped.
    EXPECT_EQ(TileLayingReplyText(QByteArray("nodeid=1&mapfile=a\0&nodeid=2", 29)), "nodeid=1&mapfile=a");
    EXPECT_EQ(TileLayingReplyText("nodeid=1&mapfile=a"), "nodeid=1&mapfile=a");
    EXPECT_EQ(TileLayingReplyText(ToGbk(QStringLiteral("mapfile=/图/a.jpg"))), QStringLiteral("mapfile=/图/a.jpg"));
    // Empty data gives an empty string.
    EXPECT_EQ(TileLayingReplyText(QByteArray()), QString());
}

// Sends the bytes to the socket as a designer would.
void Send(const QString &socketName, const QByteArray &bytes)
{
    QLocalSocket socket;
    socket.connectToServer(socketName);
    // -1 means no timeout: connecting and writing wait until they finish.
    ASSERT_TRUE(socket.waitForConnected(-1));
    socket.write(bytes);
    socket.waitForBytesWritten(-1);
    socket.disconnectFromServer();
}

// Runs the events until the listener has passed on `count` replies.
void AwaitReplies(const QStringList &texts, qsizetype count)
{
    while (texts.size() < count) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(TileLayingListenerTest, RepliesOnAPrivateSocketWithinTheLimit)
{
    TileLayingListener listener;
    // Two listeners get different socket names, each a file in the file system.
    ASSERT_TRUE(listener.Listen());
    TileLayingListener other;
    ASSERT_TRUE(other.Listen());
    EXPECT_NE(listener.SocketName(), other.SocketName());
    const QFileInfo socketFile(listener.SocketName());
    EXPECT_TRUE(socketFile.exists());
    // Neither the group nor others may read or write the socket file.
    EXPECT_FALSE(socketFile.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));

    QStringList texts;
    QObject::connect(&listener, &TileLayingListener::replyReceived, [&](const QString &t) { texts << t; });
    // 28 bytes with a zero after the reply; the text passed on ends at the zero.
    Send(listener.SocketName(), QByteArray("nodeid=7&mapfile=/a.jpg\0tail", 28));
    // One byte past kTileLayingReplyLimit is refused, while exactly the limit is passed on whole.
    Send(listener.SocketName(), QByteArray(kTileLayingReplyLimit + 1, 'x'));
    Send(listener.SocketName(), QByteArray(kTileLayingReplyLimit, 'y'));
    AwaitReplies(texts, 2);
    // A reply sent once those are in comes right after them: the one past
    // the limit was refused, not merely late.
    Send(listener.SocketName(), "nodeid=8&mapfile=/b.jpg");
    AwaitReplies(texts, 3);
    // Exactly three: the over-limit reply never arrives later.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], "nodeid=7&mapfile=/a.jpg");
    EXPECT_EQ(texts[1], QString(kTileLayingReplyLimit, 'y'));
    EXPECT_EQ(texts[2], "nodeid=8&mapfile=/b.jpg");
}

// A window that records what laying asks of it.
struct RecordingWindow : TileLayingWindow {
    // Keeps the last picture set, to check its size.
    void SetLaidPicture(const QImage &p) override { picture = p; }
    // Regions laid, in call order.
    void LayProduct(const RegionPtr &region) override { laid.push_back(region); }
    QImage picture;
    std::vector<RegionPtr> laid;
};

TEST_F(TileLayingTest, ARepliesPictureIsLaidOnTheRegionItNames)
{
    Scene scene;
    scene.AppendRegion(Region(100, 100, "PartsNumber=P1"), "a");
    scene.AppendRegion(Region(100, 100, "PartsNumber=P2"), "b");
    const RegionPtr b = scene.RegionAt(1);
    Put("laid.jpg");
    const QString picture = dir.filePath("laid.jpg");
    // Replies name a region by this number, which TileLayingNodeId derives from the region.
    const QString id = QString::number(TileLayingNodeId(*b));

    RecordingWindow window;
    const QString ignored[] = {
        "mapfile=" + picture + "&binfile=x",                   // no nodeid
        "nodeid=" + id + "&binfile=x",                         // no mapfile
        "nodeid=12345678&mapfile=" + picture,                  // no region of that identity
        "nodeid=" + id + "&mapfile=" + dir.filePath("no.jpg"),  // no picture
    };
    // Each reply lacks one thing, so none lays anything or changes product info.
    for (const QString &reply : ignored) ApplyTileLayout(scene, reply, window);
    EXPECT_TRUE(window.laid.empty());
    EXPECT_EQ(b->partsInfo, "PartsNumber=P2");

    // Keys may come in any order: here binfile comes before mapfile.
    ApplyTileLayout(scene, "nodeid=" + id + "&binfile=/r/lay.fla&mapfile=" + picture, window);
    ASSERT_EQ(window.laid.size(), 1u);
    EXPECT_EQ(window.laid[0], b);
    EXPECT_EQ(window.picture.size(), QSize(4, 4));
    // The product info is replaced by the result file alone, and the other region keeps its own.
    EXPECT_EQ(b->partsInfo, "binfile=/r/lay.fla");
    EXPECT_EQ(scene.RegionAt(0)->partsInfo, "PartsNumber=P1");

    // A result file too long for the region's text is cut at its limit.
    ApplyTileLayout(scene, "mapfile=" + picture + "&binfile=" + QString(2000, 'z') + "&nodeid=" + id, window);
    EXPECT_EQ(b->partsInfo, "binfile=" + QString(1015, 'z'));
}

TEST_F(TileLayingTest, ABadIdentityOrPictureRaisesBeforeAnythingChanges)
{
    Scene scene;
    scene.AppendRegion(Region(100, 100, "PartsNumber=P1"), "a");
    const QString id = QString::number(TileLayingNodeId(*scene.RegionAt(0)));
    QFile broken(dir.filePath("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no picture");
    broken.close();
    RecordingWindow window;
    // A non-numeric identity raises EConvertError.
    EXPECT_THROW(ApplyTileLayout(scene, "nodeid=abc&mapfile=" + broken.fileName(), window), EConvertError);
    // A valid identity with a file that is not a picture raises TavError.
    EXPECT_THROW(ApplyTileLayout(scene, "nodeid=" + id + "&mapfile=" + broken.fileName(), window), TavError);
    EXPECT_TRUE(window.laid.empty());
    EXPECT_EQ(scene.RegionAt(0)->partsInfo, "PartsNumber=P1");
}

TEST_F(TileLayingTest, TheLauncherNamesAMissingProgram)
{
    // The program is not in the program folder, so the call returns false and one prompt names its
    // full path; the arguments, one holding a space, do not change that.
    EXPECT_FALSE(StartProgramFromFolder("curtain", {"a b", "c"}));
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_TRUE(prompts.Texts()[0].contains(dir.filePath("curtain")));
}

}  // namespace
}  // namespace tav

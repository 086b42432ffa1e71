// The window's paint colours, outputs and web templates: the swatch and the
// colour cards recolour the list's selection, "保存效果", "产品统计" and
// "保存为模板" write their files, "网上模板" opens a kept or downloaded
// template, and the start merges update packages, setting bad ones aside.
#include "desk_fixture.h"

#include "catalog/form_color.h"
#include "catalog/form_login.h"
#include "catalog/form_sel_parts.h"
#include "placement/form_matedit.h"
#include "catalog/form_sample.h"
#include "catalog/form_temple.h"
#include "catalog/form_web_temp.h"
#include "catalog/template_library.h"
#include "catalog/update_merge.h"
#include "catalog/web_template_pick.h"
#include "desk/desk_program.h"
#include "placement/web_templates.h"
#include "platform/gbk.h"
#include "platform/prompts.h"
#include "platform/shell_open.h"
#include "render/colour_swatch.h"
#include "render/picture_image.h"
#include "scene/template_document.h"
#include "catalog/query.h"
#include "support/scripted_http_server.h"

#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tav::desk::testing {
namespace {

// Masks off the alpha byte so the result compares directly with 0xRRGGBB constants; for example,
// an opaque 0xFF123456 gives 0x123456. It reads pixel (1, 1), so the texture must be at least 2 x
// 2.
uint32_t TexturePixel(const RegionPtr &r) { return r->texture.pixel(1, 1) & 0xFFFFFF; }

// Every file below the folder with its size and time of change.
QStringList FolderState(const QString &folder)
{
    QStringList files;
    // Hidden files count as well, and the walk covers every subfolder, so any file a save adds
    // anywhere under the folder changes the result.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        // Size and modification time together let two snapshots differ when a file is rewritten in
        // place, not only when one is added or removed.
        files << QStringLiteral("%1 %2 %3").arg(file.filePath()).arg(file.size())
                     .arg(file.lastModified().toMSecsSinceEpoch());
    }
    // The iterator's order is not fixed, so sorting makes two snapshots of the same folder compare
    // equal.
    files.sort();
    return files;
}

// A shown window over a photo and a product database of the folder's own,
// with the colour cards made from it.
class DeskOutputsTest : public DeskWindowTest {
protected:
    // The product database is created in the folder's db directory before the data module is made.
    // FormColor points at the fixture's own card form for the whole test.
    void SetUp() override
    {
        DeskFolderTest::SetUp();
        QDir().mkpath(Path("db"));
        CreateProductDatabase(Path("db/product.cdb"));
        module = std::make_unique<TDataModule_Manager>();
        colour = std::make_unique<TFormColor>();
        FormColor = colour.get();
        window = NewWindow();
        ShowStarted(*window);
        // Stopped so that nothing the timer triggers runs in the middle of the tests; the start
        // test below restarts its own window's timer on purpose.
        window->TimerShowWeb->stop();
        UsePhoto(QSize(200, 150));
    }
    // The window is destroyed first, then the global card pointer is cleared before the card form
    // it points at is destroyed, then the module goes.
    void TearDown() override
    {
        window.reset();
        FormColor = nullptr;
        colour.reset();
        module.reset();
        DeskFolderTest::TearDown();
    }
    // Replaces the list's selection with exactly the given rows and then sets the current entry.
    // For example, Select({0, 1}, 0) selects the first two rows, with row 0 current.
    void Select(std::initializer_list<int> entries, int current)
    {
        window->ListBoxPoly->clearSelection();
        for (int e : entries) window->ListBoxPoly->item(e)->setSelected(true);
        window->SetItemIndex(current);
    }

    // Owned here for the length of one test; destroyed in TearDown after the window.
    std::unique_ptr<TDataModule_Manager> module;
    // The colour-card form the global FormColor points at while the test runs.
    std::unique_ptr<TFormColor> colour;
};

TEST_F(DeskOutputsTest, TheSwatchAndTheCardsRecolourTheSelection)
{
    const RegionPtr wall = Add(Box("墙", kPlainRegion, QRect(10, 10, 80, 60)));
    const RegionPtr shadow = Add(Box("影", kShadowRegion, QRect(100, 10, 40, 40), Qt::black));
    const RegionPtr other = Add(Box("地", kPlainRegion, QRect(10, 90, 80, 40)));
    Render();
    // The wall and the shadow are selected with the wall current; the floor stays out of the
    // selection.
    Select({0, 1}, 0);
    // A deep copy, so that later repaints cannot change the picture this one is compared with.
    const QImage before = window->Image2->Picture().copy();
    const size_t undoBefore = window->scene().undoStack.size();

    ScriptedPrompts prompts;
    // The next answer of the colour dialog that the swatch's press opens.
    prompts.colors.push_back(QColor(0x12, 0x34, 0x56));
    QTest::mousePress(window->ShapeColor, Qt::LeftButton);
    // The swatch keeps its colour with red in the low byte: red 0x12, green 0x34, blue 0x56 reads
    // 0x563412.
    EXPECT_EQ(window->SwatchColor(), 0x563412u);
    EXPECT_EQ(SwatchColour(window->ShapeColor), QColor(0x12, 0x34, 0x56));
    // The wall takes the paint with the photo's shading; the shadow and the
    // unselected floor keep theirs; one undo step.
    EXPECT_EQ(TexturePixel(wall), 0x123456u);
    // The swatch's paint sets this flag to 1 on the region it paints.
    EXPECT_EQ(wall->mixFlag, 1);
    EXPECT_EQ(TexturePixel(shadow), 0u);
    // The unselected floor keeps Box's default dark green.
    EXPECT_EQ(TexturePixel(other), QColor(Qt::darkGreen).rgb() & 0xFFFFFF);
    EXPECT_EQ(window->scene().undoStack.size(), undoBefore + 1);
    // The point (40, 40) lies inside the wall's rectangle, which runs from 10 to 90 across and
    // from 10 to 70 down.
    const QRgb painted = window->Image2->Picture().pixel(40, 40);
    EXPECT_NE(painted, before.pixel(40, 40));
    EXPECT_NE(painted & 0xFFFFFF, 0x123456u);  // shaded, not flat
    // The point (40, 100) lies in the floor, so the picture is unchanged there.
    EXPECT_EQ(window->Image2->Picture().pixel(40, 100), before.pixel(40, 100));

    // The cards: every selected region, the shadow too, and no undo step.
    prompts.modals.push_back([](QDialog &form) {
        EXPECT_EQ(&form, FormColor);
        PaintSwatch(FormColor->ShapeColor, QColor(0xA0, 0xB0, 0xC0));
        return 1;
    });
    QTest::mouseClick(window->SButtonColor, Qt::LeftButton);
    // 0xA0B0C0 reversed into the swatch's low-byte-red order gives 0xC0B0A0.
    EXPECT_EQ(window->SwatchColor(), 0xC0B0A0u);
    EXPECT_EQ(TexturePixel(wall), 0xA0B0C0u);
    EXPECT_EQ(TexturePixel(shadow), 0xA0B0C0u);
    // Still one step above the start: the cards add no undo step.
    EXPECT_EQ(window->scene().undoStack.size(), undoBefore + 1);

    // Closed without a pick, or as the environment colour: nothing changes.
    prompts.modals.push_back([](QDialog &form) {
        // Answer 2 closes the cards without a pick, so the red painted here must not reach the
        // regions or the swatch.
        PaintSwatch(static_cast<TFormColor &>(form).ShapeColor, Qt::red);
        return 2;
    });
    QTest::mouseClick(window->SButtonColor, Qt::LeftButton);
    // With the environment option checked, a right press changes only the swatch.
    window->RadioButtonBack->setChecked(true);
    prompts.colors.push_back(QColor(0x01, 0x02, 0x03));
    QTest::mousePress(window->ShapeColor, Qt::RightButton);
    EXPECT_EQ(window->SwatchColor(), 0x030201u);
    EXPECT_EQ(TexturePixel(wall), 0xA0B0C0u);
    // A cancelled colour dialog keeps the swatch.
    prompts.colors.push_back(QColor());
    QTest::mousePress(window->ShapeColor, Qt::LeftButton);
    EXPECT_EQ(window->SwatchColor(), 0x030201u);

    // Undo restores the wall as it was before the swatch's paint.
    window->UndoLastStep();
    EXPECT_EQ(TexturePixel(window->scene().RegionAt(0)), QColor(Qt::darkGreen).rgb() & 0xFFFFFF);
    // None of the steps above showed a message.
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

TEST_F(DeskOutputsTest, TheEffectPictureAndTheReport)
{
    ScriptedPrompts prompts;
    const QString picture = Path("out/effect.jpg");
    QDir().mkpath(Path("out"));
    // The save dialog's answer is the path the picture is written to.
    prompts.files.push_back(picture);
    QTest::mouseClick(window->SpeedButtonSavePic, Qt::LeftButton);
    // The effect picture has the photo's own size, 200 x 150.
    EXPECT_EQ(QImage(picture).size(), QSize(200, 150));
    // Cancel writes nothing and leaves the scene as it was.
    const QStringList folderBefore = FolderState(dir.path());
    const QImage shownBefore = window->Image2->Picture();
    const QImage sceneBefore = window->scenePicture;
    const int regionsBefore = window->scene().RegionCount();
    const size_t undoBefore = window->scene().undoStack.size();
    // An empty path is the dialog's cancel.
    prompts.files.push_back(QString());
    QTest::mouseClick(window->SpeedButtonSavePic, Qt::LeftButton);
    // The queue is empty only if the dialog was shown and took the answer.
    EXPECT_TRUE(prompts.files.empty());  // the dialog was shown
    EXPECT_EQ(FolderState(dir.path()), folderBefore);
    EXPECT_EQ(window->Image2->Picture(), shownBefore);
    EXPECT_EQ(window->scenePicture, sceneBefore);
    EXPECT_EQ(window->scene().RegionCount(), regionsBefore);
    EXPECT_EQ(window->scene().undoStack.size(), undoBefore);

    // Three walls with the tile, one product without thumbnail, a hostile name.
    Touch("product/xjpg/T-05.jpg", "jpeg");
    // A product's fields are carried as name=value pairs joined by '&'.
    const QString tile = QStringLiteral("PartsName=瓷砖&PartsNumber=T-05&SalesName=店&PartsSpecs=600*600");
    // Three walls share one tile; one of them has a name that must come out escaped in the HTML.
    for (const QString &name : {QStringLiteral("<script>"), QStringLiteral("北墙"), QStringLiteral("东墙")}) {
        RegionPtr r = Box(name, kPlainRegion, QRect(10, 10, 20, 20));
        r->partsInfo = tile;
        Add(r);
    }
    // A product whose number has no thumbnail file under product/xjpg; the report must leave it
    // out.
    RegionPtr bare = Box("无图", kPlainRegion, QRect(40, 40, 20, 20));
    bare->partsInfo = QStringLiteral("PartsName=x&PartsNumber=NOPIC");
    Add(bare);
    // The template is GBK with CRLF line ends and holds $UserName$ twice, so the test can see how
    // many occurrences are replaced.
    Touch("report/index.htm", ToGbk(QStringLiteral(
        "<html><head><meta charset='gbk'></head><body>\r\n$UserName$ $ReportDate$\r\n$UserName$\r\n"
        "$PrjImage3D$\r\n<table>$ReportData$</table>\r\n$SaleTel$\r\n</body></html>\r\n")));
    QStringList opened;
    // Records the URL instead of opening it; the opener is emptied again straight after the click.
    SetUrlOpener([&](const QString &url) { opened << url; });
    QTest::mouseClick(window->SpeedButtonTotal, Qt::LeftButton);
    SetUrlOpener({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("report.htm")));
    QFile report(Path("report/report.htm"));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString text = FromGbk(report.readAll());
    // The numbers are formatted without zero padding, so the report must write its date the same
    // way.
    const QString today = QStringLiteral("%1-%2-%3")
                              .arg(QDate::currentDate().year())
                              .arg(QDate::currentDate().month())
                              .arg(QDate::currentDate().day());
    // The first $UserName$ is replaced by the program's title, and $ReportDate$ by today's date.
    EXPECT_TRUE(text.contains(kApplicationTitle + " " + today));
    // The second $UserName$ is left untouched. Either line-end style is accepted here.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n$UserName$\r\n")) || text.contains(QStringLiteral("\n$UserName$")));
    // The three walls with the tile give three rows, and a cell holding 3; the product without a
    // thumbnail adds nothing.
    EXPECT_EQ(text.count(QStringLiteral("<tr>")), 3);
    EXPECT_TRUE(text.contains(QStringLiteral("<td class='tbox01'>3</td>")));
    EXPECT_TRUE(text.contains(QStringLiteral("&lt;script&gt;")));
    EXPECT_FALSE(text.contains(QStringLiteral("<script>")));
    EXPECT_FALSE(text.contains(QStringLiteral("无图")));
    // The effect picture is written next to the report under a fixed name.
    EXPECT_TRUE(QFileInfo(Path("report/效果图.jpg")).isFile());
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

TEST_F(DeskOutputsTest, SavingAsTemplateWritesRowDocumentAndThumbnailOrNothing)
{
    TFormSuperLogin superLogin;
    TFormTemple temple;
    TFormSample sample;
    // The save reads these three globals; they are cleared again at the end of the test.
    FormSuperLogin = &superLogin;
    FormTemple = &temple;
    FormSample = &sample;
    // The library's folders, as the shipped program folder has them.
    QDir().mkpath(Path("temple/local"));
    QDir().mkpath(Path("temple/TempData"));
    // A photo of another shape than the thumbnail's, a colour in each
    // quarter, so that a stretch shows apart from a copy, a crop or a
    // proportional reduction.
    const QRgb quarters[2][2] = {{qRgb(220, 30, 30), qRgb(30, 30, 220)}, {qRgb(30, 200, 30), qRgb(230, 220, 30)}};
    // The photo is 600 x 100, a 6:1 shape against the thumbnail's 4:3, and quarters[y / 50][x /
    // 300] gives each 300 x 50 quarter its own colour.
    QImage photo(600, 100, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, quarters[y / 50][x / 300]);
    window->scene().background = photo;
    window->scenePicture = photo;
    window->ShowScenePicture();
    window->ShowAtZoomOne();
    Add(Box("墙", kPlainRegion, QRect(10, 10, 80, 60)));
    Render();
    // Counts the rows of TableSample through the shared query, closing it before and after so the
    // query is left closed for the window.
    auto rows = [&] {
        TQuery &q = module->QuerySelect;
        q.Close();
        q.SetSql("select * from TableSample");
        q.Open();
        const int n = q.RecordCount();
        q.Close();
        return n;
    };
    const int rowsBefore = rows();

    ScriptedPrompts prompts;
    // Filled in beforehand so the modal can check that the login form empties the password before
    // it is shown.
    superLogin.EditUserPW->setText("kept");
    prompts.modals.push_back([&](QDialog &form) {
        EXPECT_EQ(&form, &superLogin);
        EXPECT_TRUE(superLogin.EditUserPW->text().isEmpty());
        // A refused login: nothing may be written, so the row count stays the same.
        return 2;
    });
    window->SaveTemple->trigger();
    EXPECT_EQ(rows(), rowsBefore);

    // Reset so that the check after the save shows that the save itself set it.
    sample.ReloadPending = false;
    // The login modal this time is accepted, and the template form comes next.
    prompts.modals.push_back([](QDialog &) { return 1; });
    prompts.modals.push_back([&](QDialog &form) {
        EXPECT_EQ(&form, &temple);
        temple.EditTempleName->setText(QStringLiteral("新模板"));
        return 1;
    });
    window->SaveTemple->trigger();
    // On failure, the messages shown are printed to explain the missing row.
    EXPECT_EQ(rows(), rowsBefore + 1) << prompts.Texts().join("|").toStdString();
    const QStringList documents = QDir(Path("temple/local")).entryList({"*.tav"}, QDir::Files);
    ASSERT_EQ(documents.size(), 1);
    // The document's base name is the id that the thumbnail is named after.
    const QString id = QFileInfo(documents[0]).completeBaseName();
    // The whole scene picture stretched to 200 x 150: each quarter of the
    // photo fills a quarter of the thumbnail.
    const QImage thumbnail(Path("temple/TempData/" + id + ".jpg"));
    ASSERT_EQ(thumbnail.size(), QSize(200, 150));
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            // Points of the quarter clear of its edges and of the wall.
            for (const QPoint inQuarter : {QPoint(50, 37), QPoint(80, 15)}) {
                // The stretch scales x by 200/600 and y by 150/100, so each 300 x 50 quarter
                // becomes 100 x 75. For example, row 1, column 0 and (50, 37) give (50, 112),
                // inside the green quarter.
                const QPoint at(column * 100 + inQuarter.x(), row * 75 + inQuarter.y());
                const QRgb seen = thumbnail.pixel(at), wanted = quarters[row][column];
                // The summed channel difference may reach 60, to allow for JPEG loss.
                EXPECT_LE(std::abs(qRed(seen) - qRed(wanted)) + std::abs(qGreen(seen) - qGreen(wanted)) +
                              std::abs(qBlue(seen) - qBlue(wanted)),
                          60)
                    << "at " << at.x() << "," << at.y();
            }
    // The saved template flags the sample form to reload its list.
    EXPECT_TRUE(sample.ReloadPending);
    QFile saved(Path("temple/local/" + documents[0]));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_GT(saved.size(), 0);
    FormSuperLogin = nullptr;
    FormTemple = nullptr;
    FormSample = nullptr;
}

TEST_F(DeskOutputsTest, WebTemplatesOpenKeptOrDownloadedAndAFailureChangesNothing)
{
    // The web-template button shows the form this global points at.
    TFormWebTemp picker;
    FormWebTemp = &picker;
    tav::testing::ScriptedHttpServer server;
    Scene room;
    QImage photo(120, 90, QImage::Format_RGB32);
    photo.fill(QColor(90, 100, 110));
    room.background = photo;
    room.AppendRegion(Box("墙", kPlainRegion, QRect(5, 5, 50, 40)));
    room.AppendRegion(Box("地", kPlainRegion, QRect(5, 50, 50, 30)));
    // A real template document with two regions, so that opening it shows as a region count of 2.
    const QByteArray document = WriteTemplateDocument(room);
    server.Body("/t/room.aspx?id=7", document);
    server.Body("/t/gone.aspx?id=8", "not here", 404);
    ScriptedPrompts prompts;
    // Queues one picker answer naming the given server path. The path is captured by value because
    // the modal runs after pick has returned.
    auto pick = [&](const QByteArray &path) {
        prompts.modals.push_back([&, path](QDialog &form) {
            EXPECT_EQ(&form, &picker);
            picker.TemplateUrl = server.Url(path);
            return kWebTemplateOk;
        });
    };

    // Downloaded, kept under its name with the query, and opened.
    window->ProgressBar1->setValue(40);
    pick("/t/room.aspx?id=7");
    QTest::mouseClick(window->SpeedButtonWebTemp, Qt::LeftButton);
    EXPECT_EQ(server.Count("/t/room.aspx?id=7"), 1);
    // The downloaded file is kept under temple/web, named by the last path segment with its query.
    EXPECT_TRUE(QFileInfo(Path("temple/web/room.aspx?id=7")).isFile());
    EXPECT_EQ(window->scene().RegionCount(), 2);
    EXPECT_EQ(window->ProgressBar1->value(), 0);
    EXPECT_EQ(window->LabelHelp->text(), kHintChooseRegion);
    EXPECT_FALSE(window->LabelHelp->isHidden());

    // Kept: opened again without a request.
    window->scene().AppendRegion(Box("加", kPlainRegion, QRect(60, 5, 20, 20)));
    pick("/t/room.aspx?id=7");
    QTest::mouseClick(window->SpeedButtonWebTemp, Qt::LeftButton);
    // Still one request in all: the kept file was opened without downloading it again.
    EXPECT_EQ(server.Count("/t/room.aspx?id=7"), 1);
    EXPECT_EQ(window->scene().RegionCount(), 2);

    // A 404: the message, no file, the scene as it was.
    pick("/t/gone.aspx?id=8");
    QTest::mouseClick(window->SpeedButtonWebTemp, Qt::LeftButton);
    EXPECT_TRUE(prompts.Texts().contains(kWebTemplateFailed));
    EXPECT_FALSE(QFileInfo::exists(Path("temple/web/gone.aspx?id=8")));
    EXPECT_EQ(window->scene().RegionCount(), 2);

    // A second start while the download runs is refused: no second picker.
    auto modals = [&] {
        return std::count_if(prompts.records.begin(), prompts.records.end(),
                             [](const ScriptedPrompts::Record &r) { return r.kind == "modal"; });
    };
    const auto modalsBefore = modals();
    int pickers = 0;
    bool clickedWhileDownloading = false;
    // Runs while the download is waiting for its answer. It notes the downloading flag and clicks
    // the button again before answering with the document.
    server.On("/t/slow.aspx?id=9", [&](QTcpSocket *socket) {
        clickedWhileDownloading = WebTemplateDownloading();
        QTest::mouseClick(window->SpeedButtonWebTemp, Qt::LeftButton);
        tav::testing::ScriptedHttpServer::Answer(socket, 200, document);
    });
    prompts.modals.push_back([&](QDialog &) {
        ++pickers;
        picker.TemplateUrl = server.Url("/t/slow.aspx?id=9");
        return kWebTemplateOk;
    });
    QTest::mouseClick(window->SpeedButtonWebTemp, Qt::LeftButton);
    EXPECT_TRUE(clickedWhileDownloading);
    // The click made during the download showed no picker.
    EXPECT_EQ(pickers, 1);
    EXPECT_EQ(modals(), modalsBefore + 1);
    EXPECT_TRUE(QFileInfo(Path("temple/web/slow.aspx?id=9")).isFile());
    // The downloading flag is cleared once the download ends.
    EXPECT_FALSE(WebTemplateDownloading());

    // The window's own download reports the call, not the outcome.
    EXPECT_EQ(window->DownloadWithThread(server.Url("/t/room.aspx?id=7"), Path("temple/web/copy.tav"), 2), 1);
    EXPECT_TRUE(QFileInfo(Path("temple/web/copy.tav")).isFile());
    FormWebTemp = nullptr;
}

// A package the merge takes: the three tables with one new style and one
// template with its document.
void MakeGoodPackage(const QString &path)
{
    {
        // A named connection, so the default connection that the data module may use is left
        // alone.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "package");
        db.setDatabaseName(path);
        // ASSERT in a void function only returns from it; the test that calls it goes on.
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("create table TableStyle (StyleID integer primary key, StyleName text)"));
        ASSERT_TRUE(q.exec("create table TableRoomType (RTypeID integer primary key, RTypeFatherID integer, "
                           "RTypeName text)"));
        // SampleCode is left empty in the new row; the merge must work without it.
        ASSERT_TRUE(q.exec("create table TableSample (SampleID integer primary key autoincrement, SampleName text, "
                           "SampleCode integer, SampleType integer, RoomTypeID integer, StyleID integer, "
                           "SamplePic blob, SampleData blob)"));
        // Style 900 is the new style that the start test looks for after the merge.
        ASSERT_TRUE(q.exec("insert into TableStyle values (900, '新风格')"));
        ASSERT_TRUE(q.prepare("insert into TableSample (SampleName, SampleType, StyleID, SampleData) "
                              "values ('新样板', 2, 900, ?)"));
        // These bytes are the document that the merge must write out for the new template.
        q.addBindValue(QByteArray("new document"));
        ASSERT_TRUE(q.exec());
        db.close();
    }
    // Called after the block has closed, so the database and query objects no longer hold the
    // connection.
    QSqlDatabase::removeDatabase("package");
}

// The program's merge at start, over a library whose template has the next
// id as its code: while its documents' folder cannot be written the package
// stays and the person is told once; at the next start it merges, leaving
// the other template's files whole. A broken package is set aside.
TEST_F(DeskFolderTest, TheProgramMergesUpdatePackagesAtStart)
{
    QDir().mkpath(Path("db"));
    CreateProductDatabase(Path("db/product.cdb"));
    {
        TDataModule_Manager module;
        module.RunSqlCommand("insert into TableSample (SampleID, SampleName, SampleCode, SampleType, StyleID) "
                             "values (1, '旧样板', 2, 2, 1)");
    }
    // The old template's thumbnail, named after its code 2.
    Touch("temple/TempData/2.jpg", "old thumbnail");
    // A file where the folder should be makes the documents folder unwritable for the first start.
    Touch("temple/local", "a file where the folder belongs");
    // Not a database at all, so the merge must set it aside.
    Touch("updatedb/broken.cdb", "this is no database");
    MakeGoodPackage(Path("updatedb/good.cdb"));

    // The update messages of one start.
    auto startProgram = [&](bool *variants) {
        ScriptedPrompts prompts;
        prompts.modals.push_back([](QDialog &) {
            QTimer::singleShot(0, FormMain, [] { FormMain->close(); });
            return 2;
        });
        DeskStart start;
        // No splash delay and no advert browser, so the start reaches the window at once.
        start.splashMilliseconds = 0;
        start.advertBrowser = false;
        start.mergeUpdatePackages = MergeUpdatePackagesAtStart;
        start.started = [&](TFormMain &window) {
            // The shared dialogs in this program's variants, the cards among them.
            if (variants)
                *variants = FormColor && FormMatedit->windowTitle() == QStringLiteral("材料图案编辑") &&
                            FormLogin->EditPassWord && FormSelParts->ComboBoxSubType->isHidden();
            // An interval of 0 makes the timer fire on the first turn of the event loop.
            window.TimerShowWeb->setInterval(0);
            window.TimerShowWeb->start();
        };
        EXPECT_EQ(RunDesk(std::move(start)), 0);
        return prompts.Texts().filter(QStringLiteral("样板更新"));
    };
    bool variants = false;
    const QStringList told = startProgram(&variants);
    EXPECT_TRUE(variants);
    ASSERT_EQ(told.size(), 1);
    // One message, naming only good.cdb and why it was kept.
    EXPECT_EQ(told[0], QStringLiteral("以下样板更新暂时无法导入，已保留，下次启动软件时将再次导入：\ngood.cdb：样板文件夹无法写入"));
    EXPECT_TRUE(QFile::exists(Path("updatedb/good.cdb")));
    EXPECT_FALSE(QFile::exists(Path("updatedb/broken.cdb")));
    // The broken package is renamed with the refused suffix rather than deleted.
    EXPECT_TRUE(QFile::exists(Path("updatedb/broken.cdb") + kRefusedPackageSuffix));

    // Removing the blocking file lets the folder be made, with the old template's document inside
    // it.
    ASSERT_TRUE(QFile::remove(Path("temple/local")));
    Touch("temple/local/2.tav", "old document");
    // The second start merges without a message and removes the package.
    EXPECT_TRUE(startProgram(nullptr).isEmpty());
    EXPECT_FALSE(QFile::exists(Path("updatedb/good.cdb")));

    TDataModule_Manager module;
    module.QuerySelect.SetSql("select * from TableStyle where StyleID=?", {900});
    module.QuerySelect.Open();
    ASSERT_EQ(module.QuerySelect.RecordCount(), 1);
    EXPECT_EQ(module.QuerySelect.FieldByName("StyleName").AsString(), QStringLiteral("新风格"));
    module.QuerySelect.Close();
    const QString id = LookupText(module.QuerySelect, "select SampleID from TableSample where SampleName=?",
                                  {QStringLiteral("新样板")}, "SampleID");
    ASSERT_FALSE(id.isEmpty());
    const QString document = TemplateDocumentOf(module, id);
    // The new template's document path differs from template 1's, so the merge did not write over
    // the files of the template whose code matches the new id.
    EXPECT_NE(document, TemplateDocumentOf(module, "1"));
    QFile merged(document);
    ASSERT_TRUE(merged.open(QIODevice::ReadOnly));
    EXPECT_EQ(merged.readAll(), QByteArray("new document"));
    merged.close();
    // Deleting the new template also removes its document file.
    DeleteTemplate(module, id);
    EXPECT_FALSE(QFile::exists(document));
    // Template 1's document and thumbnail keep their old bytes.
    for (const auto &[file, bytes] : {std::pair{"temple/local/2.tav", "old document"},
                                      std::pair{"temple/TempData/2.jpg", "old thumbnail"}}) {
        QFile old(Path(file));
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray(bytes));
    }
}

}  // namespace
}  // namespace tav::desk::testing

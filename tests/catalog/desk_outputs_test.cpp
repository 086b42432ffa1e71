// tavdesk's outputs: the product report from the report template, the effect
// picture and the scene saved as a template.
#include "template_fixture.h"

#include "catalog/form_sample.h"
#include "catalog/form_temple.h"
#include "catalog/product_report.h"
#include "catalog/scene_outputs.h"
#include "platform/errors.h"
#include "platform/gbk.h"
#include "platform/shell_open.h"
#include "scene/scene.h"
#include "support/jpeg_form.h"
#include "support/save_in_child.h"

#include <QLineEdit>
#include <QUrl>

namespace tav::testing {
namespace {

// The fixture template: every placeholder, $UserName$ on three lines.
const QStringList kTemplate = {
    QStringLiteral("<html><head><meta http-equiv='Content-Type' content='text/html; charset=gbk'>"),
    QStringLiteral("<title>$UserName$ 产品清单 $UserName$</title></head><body>"),
    QStringLiteral("<p>$UserName$ 第二处</p><p>$SaleName$</p>"),
    QStringLiteral("<p>日期：$ReportDate$</p>"),
    QStringLiteral("$PrjImage3D$"),
    QStringLiteral("<table>"),
    QStringLiteral("$ReportData$"),
    QStringLiteral("</table><p>$SaleAdd$</p><p>$SaleTel$</p><p>$ReportDate$</p>"),
    QStringLiteral("</body></html>"),
};

// SetUp replaces the URL opener so opened pages are recorded instead of launched. TearDown
// restores the default by passing an empty function, so later tests open URLs normally.
class ProductReportTest : public TemplateTest {
protected:
    void SetUp() override
    {
        TemplateTest::SetUp();
        SetUrlOpener([this](const QString &url) { opened << url; });
        picture = Picture(64, 48, Qt::darkCyan);
    }
    void TearDown() override
    {
        SetUrlOpener({});
        TemplateTest::TearDown();
    }
    // Regions are appended in call order, and the report numbers its rows in that order.
    RegionPtr AddRegion(const QString &name, const QString &info)
    {
        RegionPtr region = NewRegion();
        region->name = name;
        region->partsInfo = info;
        scene.AppendRegion(region);
        return region;
    }
    // Builds the region's product info string. The seller, specs and price are fixed, and the name
    // is a parameter so tests can pass markup through it.
    static QString Info(const QString &number, const QString &name = QStringLiteral("米白"))
    {
        return QStringLiteral("PartsName=%1&PartsNumber=%2&SalesName=甲商家&PartsSpecs=600*600&PartsPrice=12")
            .arg(name, number);
    }
    QString Thumbnail(const QString &number) { return Path("product/xjpg/" + number + ".jpg"); }
    // Builds the expected report row: index, region, product name, seller, number, specs after a
    // non-breaking space, and the thumbnail's absolute path at width 100. Every cell uses the same
    // class.
    QString Row(int n, const QString &region, const QString &name, const QString &number)
    {
        const QString cell = QStringLiteral("<td class='tbox01'>%1</td>");
        return QStringLiteral("<tr>") + cell.arg(n) + cell.arg(region) + cell.arg(name) + cell.arg("甲商家") +
               cell.arg(number) + cell.arg("&nbsp;600*600") +
               cell.arg("<img src='" + Thumbnail(number) + "' width='100'>");
    }
    // Decodes the GBK page and splits it on CRLF. A trailing CRLF leaves an empty last element.
    QStringList ReportLines() { return FromGbk(Read("report/report.htm")).split("\r\n"); }

    Scene scene;
    QImage picture;
    QStringList opened;
    // The fields fill $UserName$, $ReportDate$, $SaleAdd$ and $SaleTel$. Nothing here sets
    // $SaleName$, which comes out empty.
    const ReportDetails details{QStringLiteral("家居雅筑"), QDate(2013, 3, 5), QStringLiteral("样板路 8 号"),
                                QStringLiteral("021-1234")};
};

// Only regions with a product whose thumbnail exists inside product/xjpg are listed. The empty
// region, the missing T99 thumbnail and "../x" are skipped, even though product/x.jpg exists. The
// three listed rows are numbered 1 to 3 with no gaps.
TEST_F(ProductReportTest, TheReportListsEveryLaidRegionAndFillsFirstLinesOnly)
{
    Write("report/index.htm", ToGbk(kTemplate.join("\r\n") + "\r\n"));
    Write("product/xjpg/T01.jpg", EncodeJpeg(Picture(10, 10, Qt::gray)));
    Write("product/x.jpg", EncodeJpeg(Picture(10, 10, Qt::gray)));
    AddRegion(QStringLiteral("左墙"), Info("T01"));
    AddRegion(QStringLiteral("地面"), QString());                       // nothing laid
    AddRegion(QStringLiteral("顶面"), Info("T99"));                     // no thumbnail
    AddRegion(QStringLiteral("<script>alert(1)</script>"), Info("T01"));
    AddRegion(QStringLiteral("外面"), Info("../x"));                    // names a file outside the thumbnails
    AddRegion(QStringLiteral("右墙"), Info("T01", QStringLiteral("<i>\"新\" $SaleTel$")));

    // Returns the page path and opens its file URL exactly once.
    const QString page = MakeProductReport(scene, picture, details);
    EXPECT_EQ(page, Path("report/report.htm"));
    EXPECT_EQ(opened, QStringList{QUrl::fromLocalFile(page).toString()});
    // The effect picture is written beside the page at the picture's full 64×48 size.
    EXPECT_EQ(LoadPicture(Path("report/效果图.jpg")).size(), QSize(64, 48));
    EXPECT_EQ(JpegFormOfFile(Path("report/效果图.jpg")), kWrittenJpegForm);

    const QStringList lines = ReportLines();
    // The template was written with a trailing CRLF, so the report has one more line than the
    // template.
    ASSERT_EQ(lines.size(), kTemplate.size() + 1);
    EXPECT_EQ(lines[0], kTemplate[0]);
    EXPECT_EQ(lines[1], QStringLiteral("<title>家居雅筑 产品清单 家居雅筑</title></head><body>"));
    // Only the first line holding a placeholder is filled. The second line keeps $UserName$, and
    // $SaleName$ becomes empty.
    EXPECT_EQ(lines[2], QStringLiteral("<p>$UserName$ 第二处</p><p></p>"));
    // Month and day are written without leading zeros.
    EXPECT_EQ(lines[3], QStringLiteral("<p>日期：2013-3-5</p>"));
    // The whole $PrjImage3D$ line becomes an image of the effect picture by its relative name, at
    // width 640.
    EXPECT_EQ(lines[4], QStringLiteral("<img src='效果图.jpg' width='640' >"));
    // All rows take the place of $ReportData$ on one line. Markup and quotes in names are escaped,
    // and "$" becomes &#36; so a value cannot become a placeholder.
    EXPECT_EQ(lines[6].toStdString(), (Row(1, "左墙", "米白", "T01") +
                            Row(2, "&lt;script&gt;alert(1)&lt;/script&gt;", "米白", "T01") +
                            Row(3, "右墙", "&lt;i&gt;&quot;新&quot; &#36;SaleTel&#36;", "T01")).toStdString());
    // The address and telephone fill their own placeholders, not one a value carried.
    EXPECT_EQ(lines[7], QStringLiteral("</table><p>样板路 8 号</p><p>021-1234</p><p>$ReportDate$</p>"));
    EXPECT_TRUE(lines.last().isEmpty());
}

TEST_F(ProductReportTest, WithoutProductsTheRowsAreEmptyAndWithoutATemplateNothingOpens)
{
    // Without index.htm the report throws and opens nothing.
    EXPECT_THROW(MakeProductReport(scene, picture, details), TavError);
    EXPECT_TRUE(opened.isEmpty());

    // This template uses LF only, yet the report still splits on CRLF, so the report writes CRLF
    // whatever the template used.
    Write("report/index.htm", ToGbk(kTemplate.join("\n")));
    AddRegion(QStringLiteral("墙"), Info("T02"));
    MakeProductReport(scene, picture, details);
    const QStringList lines = ReportLines();
    // T02 has no thumbnail, so no row is listed and the $ReportData$ line is emptied.
    EXPECT_EQ(lines[6], QString());
    EXPECT_EQ(opened.size(), 1);
}

TEST(ReportText, FindLineContainingAndEscaping)
{
    const QStringList lines{"a $X$", "b $x$", "c $X$"};
    // The search is case-sensitive and returns the first index, or -1 when nothing matches. An
    // empty needle also gives -1 rather than 0.
    EXPECT_EQ(FindLineContaining("$X$", lines), 0);
    EXPECT_EQ(FindLineContaining("$x$", lines), 1);
    EXPECT_EQ(FindLineContaining("$Y$", lines), -1);
    EXPECT_EQ(FindLineContaining("", lines), -1);
    // Apostrophes become &#39;, and Chinese text passes through unchanged.
    EXPECT_EQ(HtmlEscaped(QStringLiteral("瓷砖 <b>'1'</b>")), QStringLiteral("瓷砖 &lt;b&gt;&#39;1&#39;&lt;/b&gt;"));
    // A character the GBK page cannot hold stays as a reference, not "?".
    EXPECT_EQ(HtmlEscaped(QString::fromUtf8("\xF0\x9F\x8F\xA0")), QStringLiteral("&#127968;"));
}

// The file dialog twice returns an existing file. The first No to replacing it reopens the dialog,
// and the second Yes overwrites it, giving four records in all.
TEST_F(ProductReportTest, TheEffectPictureAsksBeforeReplacingAFile)
{
    const QString path = Path("效果.jpg");
    Write("效果.jpg", "old");
    ScriptedPrompts prompts;
    prompts.files = {path, path};
    prompts.answers = {Answer::No, Answer::Yes};
    EXPECT_EQ(SaveEffectPicture(picture), path);
    EXPECT_EQ(prompts.records.size(), 4u);  // dialog, No, dialog again, Yes
    EXPECT_EQ(LoadPicture(path).size(), QSize(64, 48));
    EXPECT_EQ(JpegFormOfFile(path), kWrittenJpegForm);

    // With the scripted files used up, the dialog yields no file and the save returns empty.
    EXPECT_TRUE(SaveEffectPicture(picture).isEmpty());  // cancelled
}

// 保存效果 over an older picture on a disk that fills up part way: the
// picture it had stays and the write error is said.
TEST(EffectPicture, AFullDiskKeepsTheOlderPicture)
{
    ExpectFailedSavesKeepTheOlderFile({
        {"effect picture", QStringLiteral("效果.jpg"),
         [](const QString &path, int size) {
             ScriptedPrompts prompts;
             prompts.files = {path};
             prompts.answers = {Answer::Yes};  // replace the older picture
             try {
                 return SaveEffectPicture(PictureOfJpegSize(size));
             } catch (const TavError &e) {
                 return e.message().replace(path, QStringLiteral("<file>"));
             }
         },
         QStringLiteral("无法写入文件 <file>。")},
    });
}

// The report writes its picture and its page, replaced together: a failure
// of either is said, and both keep their older bytes, the picture too when
// only the page failed.
TEST_F(ProductReportTest, AFullDiskKeepsTheOlderReportAndPicture)
{
    const QString page = Path("report/report.htm");
    const QString jpeg = Path("report/效果图.jpg");
    // Each failing file, picture or page, is tried at both sizes.
    for (const bool pictureFails : {true, false}) {
        for (const int size : {kBufferedSize, kUnbufferedSize}) {
            SCOPED_TRACE(::testing::Message() << (pictureFails ? "picture" : "page") << " fails, " << size << " bytes");
            // A page longer than the picture: the limit lets the picture through and stops the page.
            QStringList lines = kTemplate;
            // A line of `size` characters makes the page longer than `size` bytes and therefore
            // longer than either limit.
            lines.insert(1, QString(size, QLatin1Char('x')));
            Write("report/index.htm", ToGbk(lines.join("\r\n")));
            Write("report/report.htm", "older page");
            Write("report/效果图.jpg", EncodeJpeg(Picture(8, 8, Qt::red)));
            const QImage shown = pictureFails ? PictureOfJpegSize(size) : Picture(16, 16, Qt::darkCyan);
            // When the page should fail, the limit equals the picture's encoded size, so the
            // picture fits and the page does not. The ASSERT keeps the limit below the page's size
            // in both cases.
            const rlim_t limit = pictureFails ? kFullDiskLimit : static_cast<rlim_t>(EncodeJpeg(shown).size());
            ASSERT_LT(limit, static_cast<rlim_t>(size));
            const auto before = FilesIn(Path("report"));

            // The report is made under the byte limit, and its result or error text is returned.
            const auto said = SaveInChild(limit, [&] {
                try {
                    return MakeProductReport(scene, shown, details);
                } catch (const TavError &e) {
                    return e.message();
                }
            });
            // The message names the file that failed. The folder is left byte for byte as before,
            // including the picture when only the page failed.
            EXPECT_EQ(said, QStringLiteral("无法写入文件 %1。").arg(pictureFails ? jpeg : page));
            EXPECT_EQ(FilesIn(Path("report")), before);

            // With room both are replaced, and nothing else is left beside them.
            EXPECT_EQ(MakeProductReport(scene, shown, details), page);
            const auto after = FilesIn(Path("report"));
            // With room, both files are replaced under the same names, and no extra files remain
            // in the folder.
            EXPECT_EQ(after.keys(), before.keys());
            EXPECT_EQ(after.value(QStringLiteral("效果图.jpg")), EncodeJpeg(shown));
            EXPECT_NE(after.value(QStringLiteral("report.htm")), before.value(QStringLiteral("report.htm")));
        }
    }
}

class DeskTemplateTest : public TemplateTest {
protected:
    // Sets the global form pointers the save code uses, and clears ReloadPending so the test can
    // see the save set it.
    void SetUp() override
    {
        TemplateTest::SetUp();
        temple = std::make_unique<TFormTemple>();
        FormTemple = temple.get();
        sample = std::make_unique<TFormSample>();
        FormSample = sample.get();
        sample->ReloadPending = false;
    }
    // The globals are cleared before the forms are destroyed, so they never point at freed forms.
    void TearDown() override
    {
        FormTemple = nullptr;
        FormSample = nullptr;
        sample.reset();
        temple.reset();
        TemplateTest::TearDown();
    }
    // The writer records each path it is asked for. It succeeds only when documentWritten is true
    // and all six bytes are written; false makes the write fail without creating a file.
    QString Save(bool documentWritten = true)
    {
        return SaveSceneAsDeskTemplate(*module, stripes, [&](const QString &path) {
            documents << path;
            QFile file(path);
            return documentWritten && file.open(QIODevice::WriteOnly) && file.write("scheme") == 6;
        });
    }

    std::unique_ptr<TFormTemple> temple;
    std::unique_ptr<TFormSample> sample;
    QStringList documents;
    // One-pixel black and white columns: a smoothed thumbnail turns them grey.
    QImage stripes = [] {
        QImage image = NewScenePicture(1024, 768);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); x += 2) image.setPixel(x, y, qRgb(0, 0, 0));
        return image;
    }();
};

TEST_F(DeskTemplateTest, ASaveWritesRowDocumentAndAnUnsmoothedThumbnailUnderTheNewId)
{
    superLogin.EditUserPW->setText(QStringLiteral("old"));
    ScriptedPrompts prompts;
    // The first modal must be the superuser login with its password box cleared; the second must
    // be the template form. Returning 1 accepts each.
    prompts.modals = {[&](QDialog &form) {
                          EXPECT_EQ(&form, &superLogin);
                          EXPECT_TRUE(superLogin.EditUserPW->text().isEmpty());
                          return 1;
                      },
                      [&](QDialog &form) {
                          EXPECT_EQ(&form, temple.get());
                          return 1;
                      }};
    const QString id = Save();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(documents, QStringList{Path("temple/local/" + id + ".tav")});
    EXPECT_EQ(Read("temple/local/" + id + ".tav"), QByteArray("scheme"));
    EXPECT_EQ(Count(QStringLiteral("TableSample")), 1);
    const QImage thumbnail = LoadPicture(Path("temple/TempData/" + id + ".jpg"));
    ASSERT_EQ(thumbnail.size(), QSize(200, 150));
    EXPECT_EQ(JpegFormOfFile(Path("temple/TempData/" + id + ".jpg")), kWrittenJpegForm);
    // Samples every 7th column on the middle row. Each sample must be near black (below 40) or
    // near white (above 215), which shows the thumbnail was scaled without smoothing.
    for (int x = 0; x < 200; x += 7) {
        const int grey = qGray(thumbnail.pixel(x, 75));
        EXPECT_TRUE(grey < 40 || grey > 215) << x << ": " << grey;
    }
    EXPECT_TRUE(sample->ReloadPending);
}

TEST_F(DeskTemplateTest, CancelOrAFailedWriteLeavesNothing)
{
    // With no modals scripted, the superuser login is cancelled. With one modal scripted, the
    // template form is cancelled instead. Both cases return empty and write no document.
    for (int cancelledAt : {0, 1}) {
        ScriptedPrompts prompts;
        prompts.modals = {[](QDialog &) { return 1; }};
        if (cancelledAt == 0) prompts.modals.clear();
        EXPECT_TRUE(Save().isEmpty());
    }
    EXPECT_TRUE(documents.isEmpty());

    ScriptedPrompts prompts;
    prompts.modals = {[](QDialog &) { return 1; }, [](QDialog &) { return 1; }};
    // When the document write fails, it is attempted once, and no row, thumbnail or document is
    // left. ReloadPending stays false.
    EXPECT_TRUE(Save(false).isEmpty());
    EXPECT_EQ(documents.size(), 1);
    EXPECT_EQ(Count(QStringLiteral("TableSample")), 0);
    EXPECT_TRUE(QDir(Path("temple/TempData")).isEmpty());
    EXPECT_TRUE(QDir(Path("temple/local")).isEmpty());
    EXPECT_FALSE(sample->ReloadPending);
}

}  // namespace
}  // namespace tav::testing

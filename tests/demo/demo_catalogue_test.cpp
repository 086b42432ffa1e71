// The demo folder's colour cards and report template.
#include "catalog/catalog_fixture.h"

#include "catalog/colour_cards.h"
#include "catalog/product_report.h"
#include "demo/demo_colours.h"
#include "demo/demo_report.h"
#include "platform/gbk.h"
#include "platform/shell_open.h"
#include "scene/scene.h"

#include <QFile>

namespace tav::testing {
namespace {

using DemoCatalogueTest = CatalogTest;

TEST_F(DemoCatalogueTest, EveryColourCardAndGroupGetsRowsOnce)
{
    const QString database = ProgramPath(QStringLiteral("\\db\\product.cdb"));
    // Writing twice against the same database must leave each card's row count at its demo
    // constant, so a second write adds no duplicate rows.
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(demo::WriteDemoColours(database));
        const ColourCards cards = ReadColourCards(*module);
        EXPECT_EQ(cards.main.size(), size_t(demo::kDemoMainColours));
        EXPECT_EQ(cards.ow.size(), size_t(demo::kDemoOwColours));
        EXPECT_EQ(cards.a.size(), size_t(demo::kDemoAColours));
        EXPECT_EQ(cards.card300.size(), size_t(demo::kDemoColours300));
        EXPECT_EQ(cards.recommended.size(), size_t(demo::kDemoRecommendedColours));
    }
    // Every cell of both cards lies whole inside its picture.
    const ColourCards cards = ReadColourCards(*module);
    // Both card pictures are 752 by 389. The thousand card must yield 744 + 90 + 124 = 958 cells,
    // a count written out literally rather than taken from the demo constants, and no cell may
    // reach past x = 752.
    const ColourCardGeometry g = ColourCardGeometry::ForPictures({752, 389}, {752, 389});
    const auto thousand = ThousandCardCells(g, int(cards.main.size()), int(cards.ow.size()), int(cards.a.size()));
    EXPECT_EQ(thousand.size(), size_t(744 + 90 + 124));
    for (const ColourCardCell &cell : thousand) EXPECT_LE(cell.right, 752);
    EXPECT_EQ(Card300Cells(g, int(cards.card300.size())).size(), 300u);
}

TEST_F(DemoCatalogueTest, TheReportTemplateIsGbkWithEachPlaceholderOnALineOfItsOwn)
{
    ASSERT_TRUE(demo::WriteReportTemplate(folder.path()));
    const QStringList lines = ReadGbkLines(ProgramPath(kReportTemplate));
    // A lossless round trip through GBK shows every character of the template is encodable in GBK.
    EXPECT_EQ(FromGbk(ToGbk(lines.join('\n'))), lines.join('\n'));
    EXPECT_NE(FindLineContaining(QStringLiteral("charset=gbk"), lines), -1);
    for (const char *placeholder : {"$SaleName$", "$UserName$", "$ReportDate$", "$PrjImage3D$", "$ReportData$",
                                    "$SaleAdd$", "$SaleTel$"}) {
        // Each placeholder must occur on exactly one line, and that line must hold nothing else.
        const QStringList holding = lines.filter(QString::fromLatin1(placeholder));
        ASSERT_EQ(holding.size(), 1) << placeholder;
        EXPECT_EQ(holding[0], QString::fromLatin1(placeholder));
    }

    // A report made from it lists the laid wall.
    QDir().mkpath(folder.filePath(QStringLiteral("product/xjpg")));
    // The thumbnail is named for part number D1, which the wall's partsInfo below refers to.
    QFile thumbnail(folder.filePath(QStringLiteral("product/xjpg/D1.jpg")));
    ASSERT_TRUE(thumbnail.open(QIODevice::WriteOnly));
    thumbnail.write("jpg");
    thumbnail.close();
    Scene scene;
    RegionPtr wall = NewRegion();
    wall->name = QStringLiteral("后墙");
    wall->partsInfo = QStringLiteral("PartsName=米白砖&PartsNumber=D1");
    scene.AppendRegion(wall);
    // Any URL the report step opens goes to a lambda that ignores it. The empty opener is set back
    // before the written report is read.
    SetUrlOpener([](const QString &) {});
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    MakeProductReport(scene, picture, {QStringLiteral("家居雅筑"), QDate(2026, 1, 2)});
    SetUrlOpener({});
    QFile report(folder.filePath(QStringLiteral("report/report.htm")));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString text = FromGbk(report.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("<td class='tbox01'>后墙</td>")));
    EXPECT_TRUE(text.contains(QStringLiteral("2026-1-2")));
    // No '$' may survive, so every placeholder in the template was replaced.
    EXPECT_FALSE(text.contains(QLatin1Char('$')));
}

}  // namespace
}  // namespace tav::testing

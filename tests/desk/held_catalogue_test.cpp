// The design program's material pick while another program holds the
// product database after a good start.
#include "desk_fixture.h"
#include "support/held_catalogue_road.h"

#include "catalog/form_sel_parts.h"
#include "scene/pattern_file.h"

#include <QLabel>
#include <QPushButton>

namespace tav::desk::testing {
namespace {

using tav::testing::ClickLeftAt;
using tav::testing::HeldCatalogueCases;
using tav::testing::HeldCatalogueRoad;

// Fixture with a product database of two master types, three sub-types, one seller, one material
// type and three materials with photos and pattern files, plus a scene of one region, 墙.
class DeskHeldCatalogueTest : public DeskWindowTest {
protected:
    void SetUp() override
    {
        DeskWindowTest::SetUp();
        QDir().mkpath(Path("db"));
        CreateProductDatabase(Path("db/product.cdb"));
        // The module is owned here and reset in TearDown after the picker pointer is cleared.
        module = std::make_unique<TDataModule_Manager>();
        for (const char *statement :
             {"insert into TablePartsMasterType (PMTypeID, PMTypeName, PMTypeMemo) values (1, '地面', '1'), "
              "(2, '家具', '2')",
              "insert into TablePartsSubType (PSTypeID, PSTypeName, PSTypeMemo, PMTypeID, ParentID, PartsSubType) "
              "values (10, '瓷砖', '', 1, -1, 2), (11, '木地板', '', 1, -1, 2), (20, '沙发', '', 2, -1, 1)",
              "insert into TableSales (SalesID, SalesName) values (1, '甲商家')",
              "insert into TableMatType (MatTypeID, MatTypeName, FanSheXiShu) values (1, '木', '30')"})
            module->RunSqlCommand(QString::fromUtf8(statement));
        // T1 goes under 瓷砖 (10); W1 and W2 go under 木地板 (11), the sub-type the picks go to.
        AddPart(1, "T1", QStringLiteral("米黄"), 10);
        AddPart(2, "W1", QStringLiteral("橡木"), 11);
        AddPart(3, "W2", QStringLiteral("枫木"), 11);
        // One region, checked after every case to show the held database left the scene alone.
        Add(Box(QStringLiteral("墙"), 0, QRect(10, 10, 40, 30)));
    }
    void TearDown() override
    {
        // The global picker pointer is cleared before the module goes.
        FormSelParts = nullptr;
        module.reset();
        DeskWindowTest::TearDown();
    }
    // A material with its photo and its pattern file.
    void AddPart(int id, const QString &number, const QString &name, int subType)
    {
        // Every part gets specs 800*400, seller 1 and material type 1, which is where the expected
        // SalesName=甲商家 and FanSheXiShu=30 come from.
        module->RunSqlCommand(QStringLiteral("insert into TableParts (PartsID, PartsNumber, PartsName, PartsSpecs, "
                                             "PSTypeID, SalesID, MatTypeID) values (?, ?, ?, '800*400', ?, 1, 1)"),
                              {id, number, name, subType});
        QDir().mkpath(Path("product/jpg"));
        QDir().mkpath(Path("product/maps"));
        QImage photo(120, 90, QImage::Format_RGB32);
        // Red 40*id gives each material its own photo: 40, 80 and 120 for ids 1 to 3.
        photo.fill(QColor(40 * id, 80, 160));
        const QString photoPath = Path("product/jpg/" + number + ".jpg");
        ASSERT_TRUE(photo.save(photoPath));
        // The pattern file names the photo; the assert stops setup if it cannot be written.
        ASSERT_TRUE(WritePatternFile(Path("product/maps/" + number + ".h2d"), photoPath, 10));
    }

    ScriptedPrompts prompts;
    std::unique_ptr<TDataModule_Manager> module;
};

// "database is locked" with the statement in a red box, and a picker left
// empty, was what the person saw; the scene the person made stays.
TEST_F(DeskHeldCatalogueTest, AHeldDatabaseIsToldInTheProgramsWordsAndThePickGoesThroughOnceItIsFree)
{
    for (const auto &c : HeldCatalogueCases()) {
        SCOPED_TRACE(c.name);
        // A fresh picker for each case, built with the design program's options and made current
        // through FormSelParts.
        TFormSelParts picker(TFormSelParts::DesignProgramOptions());
        FormSelParts = &picker;
        // Cleared so the expected product info can come only from this case's pick.
        window->productInfo.clear();
        // The road picks sub-type 木地板 and part 橡木 against the given database file; the lambda is
        // how it opens the picker, with a click at the centre of the visible parts button.
        HeldCatalogueRoad road(picker, prompts, Path("db/product.cdb"), QStringLiteral("木地板"),
                               QStringLiteral("橡木"));
        road.Run(c, [this] {
            ASSERT_TRUE(window->BitBtnParts->isVisible());
            ClickLeftAt(window->BitBtnParts, window->BitBtnParts->rect().center());
        });
        // These are W1's fields as stored by AddPart.
        EXPECT_EQ(window->productInfo,
                  QStringLiteral("PartsName=橡木&PartsNumber=W1&SalesName=甲商家&PartsSpecs=800*400&FanSheXiShu=30"));
        EXPECT_EQ(window->LabelName->text(), QStringLiteral("名称：橡木"));
        ASSERT_EQ(window->scene().RegionCount(), 1);
        EXPECT_EQ(window->scene().RegionAt(0)->name, QStringLiteral("墙"));
        // Cleared before picker is destroyed at the end of the iteration.
        FormSelParts = nullptr;
    }
}

}  // namespace
}  // namespace tav::desk::testing

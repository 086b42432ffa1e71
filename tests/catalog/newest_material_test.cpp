/*
 * Tests OpenNewestMaterial, which opens the given query on one material part joined with its
 * merchant's name and returns whether a row came. The fixture seeds one merchant and three sub
 * types, of which only 10 holds materials. A part in another sub type, or whose SalesID has no
 * merchant row, is not returned. When no material qualifies, the call returns false and the query
 * stands at Eof.
 */
#include "catalog_fixture.h"

#include "catalog/newest_material.h"

namespace tav::testing {
namespace {

class NewestMaterialTest : public CatalogTest {
protected:
    void AddPart(int id, const QString &number, int subType, int sales)
    {
        module->RunSqlCommand(QStringLiteral("insert into TableParts (PartsID, PartsNumber, PartsName, PartsSpecs, "
                                             "PSTypeID, SalesID) values (?, ?, ?, '600*600', ?, ?)"),
                              {id, number, QStringLiteral("name") + number, subType, sales});
    }
    void SetUp() override
    {
        CatalogTest::SetUp();
        module->RunSqlCommand(QStringLiteral("insert into TableSales (SalesID, SalesName) values (1, ?)"),
                              {QStringLiteral("演示建材")});
        // Sub type 10 holds materials, 11 models, 12 three-dimensional objects.
        module->RunSqlCommand(QStringLiteral("insert into TablePartsSubType (PSTypeID, PSTypeName, PMTypeID, "
                                             "ParentID, PartsSubType) values (10, 'm', 1, -1, 2), "
                                             "(11, 'd', 1, -1, 1), (12, 'o', 1, -1, 0)"));
    }
};

// Ids 9 and 10 sort differently as text and as numbers, so picking "10-7-1" shows a numeric
// ordering. Part 22 has the largest id but merchant 99, which does not exist, so it is passed
// over.
TEST_F(NewestMaterialTest, FindsTheMaterialWithTheLargestId)
{
    AddPart(3, QStringLiteral("3-7-1"), 10, 1);
    AddPart(9, QStringLiteral("9-7-1"), 10, 1);
    AddPart(10, QStringLiteral("10-7-1"), 10, 1);
    AddPart(20, QStringLiteral("model"), 11, 1);
    AddPart(21, QStringLiteral("object"), 12, 1);
    AddPart(22, QStringLiteral("no-merchant"), 10, 99);

    TQuery &q = module->QuerySelect;
    ASSERT_TRUE(OpenNewestMaterial(q));
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("PartsNumber")).AsString(), QStringLiteral("10-7-1"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("PartsSpecs")).AsString(), QStringLiteral("600*600"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("SalesName")).AsString(), QStringLiteral("演示建材"));
    q.Close();
}

// The query is first opened on another table. After the false return it still stands at Eof.
TEST_F(NewestMaterialTest, NoMaterialGivesNoRow)
{
    AddPart(1, QStringLiteral("model"), 11, 1);
    TQuery &q = module->QuerySelect;
    q.SetSql(QStringLiteral("select * from TableStyle"));
    q.Open();
    EXPECT_FALSE(OpenNewestMaterial(q));
    EXPECT_TRUE(q.Eof());
}

}  // namespace
}  // namespace tav::testing

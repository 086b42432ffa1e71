// The colour-card dialog: colour texts, the cards drawn from the colour
// tables with their cell geometry, picking on the cards and swatches, and
// the number look-up.
#include "catalog_fixture.h"

#include "catalog/colour_cards.h"
#include "catalog/form_color.h"
#include "platform/errors.h"
#include "platform/prompts.h"
#include "render/colour_swatch.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace tav::testing {
namespace {

TEST(ColourText, IsBlueGreenRedAndReadsBackAsTheColourValue)
{
    // Colour texts put blue first: red 0x12, green 0x34 and blue 0x56 give "0x563412", the same
    // number the colour value reads back.
    EXPECT_EQ(ColourText(0x12, 0x34, 0x56), QStringLiteral("0x563412"));
    EXPECT_EQ(ColourText(1, 0, 255), QStringLiteral("0xFF0001"));
    EXPECT_EQ(ValueOfColour(CardColourStrict(QStringLiteral("0x563412"))), 0x563412u);
    EXPECT_EQ(CardColourStrict(QStringLiteral("0x563412")), QColor(0x12, 0x34, 0x56));
    // A text that is no number gives white in the lenient reading and throws EConvertError in the
    // strict one.
    EXPECT_EQ(CardColourLenient(QStringLiteral("蓝")), QColor(Qt::white));
    EXPECT_THROW(CardColourStrict(QStringLiteral("蓝")), EConvertError);
}

class ColourCardTest : public CatalogTest {
protected:
    // Rows of (number, colour, name) in one statement per hundred rows, as
    // single inserts would take most of the test's time.
    struct Row {
        QString number;
        QRgb rgb;
        QString name;
    };
    // TableColor and TableColor300 rows bind number, R, G, B, and TableColorTj rows add a name
    // after the number. 250 rows make three statements of 100, 100 and 50 tuples, with values
    // bound in tuple order.
    void Insert(const QString &table, const std::vector<Row> &rows)
    {
        const bool named = table == QLatin1String("TableColorTj");
        for (size_t first = 0; first < rows.size(); first += 100) {
            QStringList tuples;
            QVariantList values;
            for (size_t i = first; i < std::min(rows.size(), first + 100); ++i) {
                tuples << (named ? QStringLiteral("(?, ?, ?, ?, ?)") : QStringLiteral("(?, ?, ?, ?)"));
                values << rows[i].number;
                if (named) values << rows[i].name;
                values << qRed(rows[i].rgb) << qGreen(rows[i].rgb) << qBlue(rows[i].rgb);
            }
            module->RunSqlCommand(QStringLiteral("insert into %1 (ColorNumber, %2R, G, B) values %3")
                                      .arg(table, named ? QStringLiteral("ColorName, ") : QString(),
                                           tuples.join(QStringLiteral(", "))),
                                  values);
        }
    }
    // Main-group colour i: distinct for the 744 drawn, one shared colour
    // for those past the card.
    static QRgb MainColour(int i) { return i < 744 ? qRgb(i & 0xFF, 10 + 50 * (i >> 8), 200) : qRgb(1, 2, 3); }
    // The thousand table gets mainCount numbers C000, C001 and on, then 200 "OW" and 130 "A"
    // numbers. Main colour 300 is (44, 60, 200): red is the low byte of i and green grows by 50
    // per 256, so each i below 744 differs.
    void FillTables(int mainCount, int recommended)
    {
        std::vector<Row> thousand, card300, tj;
        for (int i = 0; i < mainCount; ++i) thousand.push_back({QStringLiteral("C%1").arg(i, 3, 10, QChar('0')), MainColour(i), {}});
        for (int i = 0; i < 200; ++i) thousand.push_back({QStringLiteral("OW%1").arg(i), qRgb(250, 250, 240 - i / 10), {}});
        for (int i = 0; i < 130; ++i) thousand.push_back({QStringLiteral("%1A").arg(i), qRgb(40, 240, i), {}});
        for (int i = 0; i < 310; ++i) card300.push_back({QString::number(i), qRgb(i & 0xFF, 100, 7), {}});
        for (int i = 0; i < recommended; ++i)
            tj.push_back({QStringLiteral("T%1").arg(i), qRgb(90, i, 30), QStringLiteral("流行%1").arg(i)});
        Insert("TableColor", thousand);
        Insert("TableColor300", card300);
        Insert("TableColorTj", tj);
    }
    // The integer midpoint of a cell's bounds, a point inside the cell and clear of its border.
    static QPoint Centre(const ColourCardCell &cell)
    {
        return QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    }
    static QColor Preview(const TFormColor &form) { return SwatchColour(form.ShapeColor); }
};

TEST_F(ColourCardTest, TheThousandCardShows744MainColoursAndItsTwoGroups)
{
    FillTables(800, 12);
    TFormColor form;
    form.show();
    const ColourCardGeometry &g = form.Geometry();
    // Main cells are 23 by 10 with a one-pixel border, a step of 24 across and 11 down; 300-card
    // cells are 29 by 31, in 25 columns and 12 rows.
    EXPECT_EQ((std::array<int, 6>{g.w, g.h, g.w2, g.h2, g.columns2, g.rows2}),
              (std::array<int, 6>{23, 10, 29, 31, 25, 12}));
    EXPECT_EQ(form.Cards().main.size(), 800u);
    EXPECT_EQ(form.Cards().ow.size(), 200u);
    EXPECT_EQ(form.Cards().a.size(), 130u);

    // The 56 past the card are neither drawn nor picked.
    const QImage card = form.Image1->Picture();
    // No pixel may have the colour (1, 2, 3) shared by main colours 744 to 799, so none of them is
    // drawn.
    ASSERT_EQ(card.size(), QSize(752, 389));
    for (int y = 0; y < card.height(); ++y)
        for (int x = 0; x < card.width(); ++x) ASSERT_NE(card.pixel(x, y) & 0xFFFFFF, 0x010203u) << x << "," << y;
    int picked = 0;
    // Every main cell is clicked at its centre; it must pick its own entry and be drawn in its own
    // colour, 744 cells in all.
    for (const ColourCardCell &cell : form.ThousandCells()) {
        if (cell.group != CardGroup::Main) continue;
        QTest::mouseClick(form.Image1, Qt::LeftButton, {}, Centre(cell));
        ASSERT_EQ(form.CurrentNumber, form.Cards().main[static_cast<size_t>(cell.index)].number);
        EXPECT_EQ(card.pixel(Centre(cell)) & 0xFFFFFF, MainColour(cell.index) & 0xFFFFFF);
        ++picked;
    }
    EXPECT_EQ(picked, 744);

    // Main cell 24 starts the second column; "OW" cells are twice as wide
    // from row 24, only 16 columns of them inside the picture; "A" from row 30.
    struct Case {
        QPoint at;
        QString number;
    };
    // Main cells fill columns 24 high, so C024 heads column 1. OW cells are 48 wide, in columns of
    // six rows from row 24: OW6 is column 1, row 0, and OW95 column 15, row 5. 7A at column 1, row
    // 33 means four A rows a column.
    for (const Case &c : {Case{{24 + 5, 5}, "C024"}, Case{{5, 24 * 11 + 5}, "OW0"}, Case{{48 + 40, 24 * 11 + 5}, "OW6"},
                          Case{{15 * 48 + 20, 29 * 11 + 5}, "OW95"}, Case{{5, 30 * 11 + 5}, "0A"},
                          Case{{24 + 5, 33 * 11 + 5}, "7A"}}) {
        QTest::mouseClick(form.Image1, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(form.EditColorNumber->text(), c.number) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(form.Image1->toolTip(), c.number);
    }
    // The last pick, 7A, has the colour (40, 240, 7) of A row i = 7.
    EXPECT_EQ(Preview(form), QColor(40, 240, 7));
}

TEST_F(ColourCardTest, BordersPickNothingAndTheLastPickOfAGroupIsNotTakenAgain)
{
    FillTables(40, 20);
    TFormColor form;
    form.show();
    // The recommended list holds all 20; ten swatches show the first ten.
    EXPECT_EQ(form.Cards().recommended.size(), 20u);
    // The first recommended row and its name are picked when the form is shown.
    EXPECT_EQ(form.CurrentNumber, QStringLiteral("T0"));
    EXPECT_EQ(form.CurrentName, QStringLiteral("流行0"));
    EXPECT_EQ(form.ColorNameTexts[9]->text(), QStringLiteral("流行9"));
    EXPECT_EQ(SwatchColour(form.ShapeColors[9]), QColor(90, 9, 30));
    const QLabel *label = form.ColorNameTexts[4];
    // Each name label sits 72 pixels below its swatch, centred over a width of 121.
    EXPECT_EQ(label->y(), form.ShapeColors[4]->y() + 72);
    EXPECT_EQ(label->x(), form.ShapeColors[4]->x() + (121 - label->width()) / 2);

    const ColourCardCell cell5 = form.ThousandCells()[5];
    QTest::mouseClick(form.Image1, Qt::LeftButton, {}, Centre(cell5));
    EXPECT_EQ(form.CurrentNumber, QStringLiteral("C005"));
    EXPECT_EQ(Preview(form), QColor(MainColour(5)));
    EXPECT_TRUE(form.CurrentName.isEmpty());

    QTest::mouseClick(form.ShapeColors[3], Qt::LeftButton);
    EXPECT_EQ(form.CurrentNumber, QStringLiteral("T3"));
    EXPECT_EQ(form.CurrentName, QStringLiteral("流行3"));
    // Clicking cell 5 again, the thousand card's last pick, keeps T3 as the number, the box text
    // and the preview, but clears the name.
    QTest::mouseClick(form.Image1, Qt::LeftButton, {}, Centre(cell5));
    EXPECT_EQ(form.CurrentNumber, QStringLiteral("T3"));
    EXPECT_EQ(form.EditColorNumber->text(), QStringLiteral("T3"));
    EXPECT_EQ(Preview(form), QColor(90, 3, 30));
    EXPECT_TRUE(form.CurrentName.isEmpty());

    // The one-pixel border right of cell 0 and the edge pixel of a cell.
    form.ShapeColor1MouseDown(1);
    // (23, 5) is the border right of cell 0, (24, 5) the first pixel of cell 24's column and (5,
    // 10) the border below cell 0. None of them picks, so the number stays T1.
    for (QPoint border : {QPoint(23, 5), QPoint(24, 5), QPoint(5, 10)}) {
        form.Image1MouseDown(border);
        EXPECT_EQ(form.CurrentNumber, QStringLiteral("T1"));
        EXPECT_TRUE(form.CurrentName.isEmpty());
    }

    // 300 colours, 25 a row; 310 in the table, 300 drawn.
    EXPECT_EQ(form.Cells300().size(), 300u);
    // Point (100, 74) lies in column 3 of steps of 30 and row 2 of steps of 32, so it is cell 2 ×
    // 25 + 3 = 53, coloured (53, 100, 7).
    QTest::mouseClick(form.Image2, Qt::LeftButton, {}, QPoint(30 * 3 + 10, 32 * 2 + 10));
    EXPECT_EQ(form.CurrentNumber, QStringLiteral("53"));
    EXPECT_EQ(form.ChosenColour(), ValueOfColour(QColor(53, 100, 7)));
}

TEST_F(ColourCardTest, EmptyTablesLeaveBlankCardsAndWhiteSwatches)
{
    // Built with empty tables and never shown, the form leaves the number box empty and every
    // swatch and card pixel white.
    TFormColor form;
    EXPECT_TRUE(form.EditColorNumber->text().isEmpty());
    EXPECT_EQ(Preview(form), QColor(Qt::white));
    EXPECT_EQ(SwatchColour(form.ShapeColors[0]), QColor(Qt::white));
    EXPECT_EQ(form.Image1->Picture().pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
    form.ShapeColor1MouseDown(0);  // a swatch without a colour picks nothing
    EXPECT_TRUE(form.CurrentNumber.isEmpty());
}

TEST_F(ColourCardTest, TheNumberLookUpAndTheWaysOut)
{
    FillTables(3, 1);
    TFormColor form;
    ScriptedPrompts prompts;
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    // Lower-case input is found, and the box is rewritten as the stored "C002".
    form.EditColorNumber->setText(QStringLiteral("c002"));
    QTest::keyClick(form.EditColorNumber, Qt::Key_Return);
    EXPECT_EQ(form.EditColorNumber->text(), QStringLiteral("C002"));
    EXPECT_EQ(Preview(form), QColor(MainColour(2)));
    form.EditColorNumber->setText(QStringLiteral("X9"));
    // A missing number gives one message on the thousand tab and another on TabSheet3, and an
    // empty box gives a third, expected in that order.
    form.SpeedButton2Click();
    form.PageControl1->setCurrentWidget(form.TabSheet3);
    form.SpeedButton2Click();
    form.EditColorNumber->clear();
    form.SpeedButton2Click();
    EXPECT_EQ(prompts.Texts(), (QStringList{"输入千色卡号不存在！", "输入建筑色卡号不存在！", "请输入色卡号！"}));

    form.PageControl1->setCurrentWidget(form.TabSheet1);
    form.show();
    // A double click comes after the press of its first click.
    QTest::mouseClick(form.Image1, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseDClick(form.Image1, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(form.result(), 1);
    EXPECT_EQ(form.CurrentNumber, QStringLiteral("C000"));
    form.show();
    form.reject();
    EXPECT_EQ(form.result(), 2);
}

}  // namespace
}  // namespace tav::testing

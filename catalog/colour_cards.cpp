/*
 * Reads the paint colour tables into five entry lists, works out where each entry's cell lies on
 * the two card pictures, and paints the pictures. The geometry comes from the picture sizes, the
 * cell lists from the geometry and the list counts, and a click goes through CellAt and then
 * EntryOf back to the entry. A cell's index is a position in its group's list, so cells must be
 * built from the counts of the same ColourCards they are later used with. Every read shares
 * module.QuerySelect.
 */
#include "catalog/colour_cards.h"

#include "catalog/data_module.h"
#include "platform/bitmap.h"
#include "platform/numbers.h"
#include "render/colour_swatch.h"

#include <QPainter>

namespace tav {

namespace {

// Example: 10 gives "0A" and 300 gives "12C".
QString HexByte(int v)
{
    // A value past a byte keeps all its digits, as the class library's
    // IntToHex does; a negative one its 32-bit form.
    return QString::number(static_cast<uint32_t>(v), 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

// 31 columns of 24 rows give kMaxMain = 744; the OW block takes rows 24 to 29 and the A block rows
// 30 to 33 below it.
constexpr int kThousandColumns = 31;
constexpr int kMainRows = 24;
constexpr int kMaxMain = kThousandColumns * kMainRows;
constexpr int kOwRows = 6;
constexpr int kARows = 4;

// Closes the query first in case another caller left it open; reading stops after `limit` rows,
// and ColorName is read only when `named` is set.
std::vector<ColourCardEntry> ReadEntries(TDataModule_Manager &module, const QString &statement, bool named,
                                         size_t limit = SIZE_MAX)
{
    TQuery &q = module.QuerySelect;
    q.Close();
    q.SetSql(statement);
    q.Open();
    std::vector<ColourCardEntry> entries;
    for (; !q.Eof() && entries.size() < limit; q.Next()) {
        ColourCardEntry e;
        e.number = q.FieldByName(QStringLiteral("ColorNumber")).AsString();
        e.colourText = ColourText(q.FieldByName(QStringLiteral("R")).AsInteger(),
                                  q.FieldByName(QStringLiteral("G")).AsInteger(),
                                  q.FieldByName(QStringLiteral("B")).AsInteger());
        if (named) e.name = q.FieldByName(QStringLiteral("ColorName")).AsString();
        entries.push_back(e);
    }
    q.Close();
    return entries;
}

}  // namespace

// Blue comes first. Example: r 255, g 0, b 16 gives "0x1000FF".
QString ColourText(int r, int g, int b) { return QStringLiteral("0x") + HexByte(b) + HexByte(g) + HexByte(r); }

// Any text StrToIntDef cannot read becomes 0xFFFFFF, which is white in either byte order.
QColor CardColourLenient(const QString &colourText)
{
    return ColourOfValue(static_cast<uint32_t>(StrToIntDef(colourText, 0xFFFFFF)));
}

QColor CardColourStrict(const QString &colourText) { return ColourOfValue(static_cast<uint32_t>(StrToInt(colourText))); }

ColourCards ReadColourCards(TDataModule_Manager &module)
{
    ColourCards cards;
    // SQLite's LIKE ignores ASCII case, so numbers containing "ow" or "a" in lower case are also
    // left out here. A number containing both "OW" and "A" lands in both the ow list and the a
    // list.
    cards.main = ReadEntries(module,
                             QStringLiteral("select * from TableColor where ID not in (select ID from TableColor "
                                            "where ColorNumber like '%OW%' or ColorNumber like '%A%')"),
                             false);
    cards.ow = ReadEntries(module, QStringLiteral("select * from TableColor where ColorNumber like '%OW%'"), false);
    // The A group is cut off after 744 rows.
    cards.a = ReadEntries(module, QStringLiteral("select * from TableColor where ColorNumber like '%A%'"), false,
                          kMaxMain);
    cards.card300 = ReadEntries(module, QStringLiteral("select * from TableColor300"), false);
    cards.recommended = ReadEntries(module, QStringLiteral("select * from TableColorTj "), true);
    return cards;
}

// Example: a thousand-colour card 640 wide gives w = 640/31 - 1 = 19; a 300-colour card of 500 by
// 240 gives w2 = h2 = 19, columns2 = 500/20 = 25 and rows2 = 240/20 = 12. A card narrower than 25
// pixels gives w2 = -1, and the guard then yields 0 columns instead of dividing by zero.
ColourCardGeometry ColourCardGeometry::ForPictures(QSize thousandCard, QSize card300)
{
    ColourCardGeometry g;
    g.w = thousandCard.width() / 31 - 1;
    g.h = 10;
    g.w2 = card300.width() / 25 - 1;
    g.h2 = card300.height() / 12 - 1;
    g.columns2 = g.w2 + 1 > 0 ? card300.width() / (g.w2 + 1) : 0;
    g.rows2 = g.h2 + 1 > 0 ? card300.height() / (g.h2 + 1) : 0;
    return g;
}

std::vector<ColourCardCell> ThousandCardCells(const ColourCardGeometry &g, int mainCount, int owCount, int aCount)
{
    std::vector<ColourCardCell> cells;
    // Each cell is `width` by g.h pixels; the pitch of w+1 and h+1 leaves a one-pixel gap.
    auto add = [&](CardGroup group, int index, int left, int top, int width) {
        cells.push_back({group, index, left, top, left + width, top + g.h});
    };
    // Column-major. Example with w = 19: i = 30 lies in column 1, row 6, so left 20 and top 66.
    for (int i = 0; i < std::min(mainCount, kMaxMain); ++i)
        add(CardGroup::Main, i, (g.w + 1) * (i / kMainRows), (g.h + 1) * (i % kMainRows), g.w);
    // The pitch is 2*(w+1), with each cell 2*w wide.
    for (int i = 0; i < std::min(owCount, kThousandColumns * kOwRows); ++i)
        add(CardGroup::Ow, i, 2 * (g.w + 1) * (i / kOwRows), (g.h + 1) * (kMainRows + i % kOwRows), 2 * g.w);
    for (int i = 0; i < std::min(aCount, kThousandColumns * kARows); ++i)
        add(CardGroup::A, i, (g.w + 1) * (i / kARows), (g.h + 1) * (kMainRows + kOwRows + i % kARows), g.w);
    return cells;
}

std::vector<ColourCardCell> Card300Cells(const ColourCardGeometry &g, int count)
{
    std::vector<ColourCardCell> cells;
    // With no columns there is nothing to lay out, and the modulo below would divide by zero.
    if (g.columns2 <= 0) return cells;
    for (int i = 0; i < std::min(count, g.columns2 * g.rows2); ++i) {
        const int left = (g.w2 + 1) * (i % g.columns2), top = (g.h2 + 1) * (i / g.columns2);
        cells.push_back({CardGroup::Card300, i, left, top, left + g.w2, top + g.h2});
    }
    return cells;
}

// Linear scan; a point on a border or in a gap hits no cell and gives null.
const ColourCardCell *CellAt(const std::vector<ColourCardCell> &cells, QPoint p)
{
    for (const ColourCardCell &cell : cells)
        if (cell.Hit(p)) return &cell;
    return nullptr;
}

// The index is not checked against the list size, so the cell must come from counts no larger than
// these lists.
const ColourCardEntry &EntryOf(const ColourCards &cards, const ColourCardCell &cell)
{
    switch (cell.group) {
    case CardGroup::Main: return cards.main[static_cast<size_t>(cell.index)];
    case CardGroup::Ow: return cards.ow[static_cast<size_t>(cell.index)];
    case CardGroup::A: return cards.a[static_cast<size_t>(cell.index)];
    case CardGroup::Card300: break;
    }
    // Card300 breaks out of the switch to reach this line.
    return cards.card300[static_cast<size_t>(cell.index)];
}

QImage DrawColourCard(QSize size, const std::vector<ColourCardCell> &cells, const ColourCards &cards)
{
    QImage picture = NewScenePicture(size.width(), size.height());
    // A null picture from NewScenePicture is returned unpainted.
    if (picture.isNull()) return picture;
    QPainter painter(&picture);
    // The corners are inclusive, so the fill covers right-left by bottom-top pixels; the lenient
    // colour paints white for a bad text instead of throwing.
    for (const ColourCardCell &cell : cells)
        painter.fillRect(QRect(QPoint(cell.left, cell.top), QPoint(cell.right - 1, cell.bottom - 1)),
                         CardColourLenient(EntryOf(cards, cell).colourText));
    return picture;
}

}  // namespace tav

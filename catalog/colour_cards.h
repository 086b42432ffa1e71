#pragma once
// The paint colour cards of the local product database, apart from their
// dialog: the colour texts, the five groups read from the colour tables, and
// where each colour's cell lies on the two card pictures.
//
// A colour text is "0x" followed by B, G and R, each as at least two
// upper-case hexadecimal digits; read as a number it is the colour value
// with red in the low byte.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

namespace tav {

class TDataModule_Manager;

QString ColourText(int r, int g, int b);
// For drawing: a text that is not a number gives white.
QColor CardColourLenient(const QString &colourText);
// For the preview: a text that is not a number raises EConvertError.
QColor CardColourStrict(const QString &colourText);

struct ColourCardEntry {
    QString number;      // ColorNumber
    QString colourText;  // "0x" B G R
    QString name;        // ColorName; recommended colours only
};

// The five lists of the cards, in the order the database returns them.
struct ColourCards {
    std::vector<ColourCardEntry> main;  // thousand-colour card without "OW" and "A"
    std::vector<ColourCardEntry> ow;    // its "OW" group
    std::vector<ColourCardEntry> a;     // its "A" group, at most 744
    std::vector<ColourCardEntry> card300;
    std::vector<ColourCardEntry> recommended;
};
ColourCards ReadColourCards(TDataModule_Manager &module);

// The cells' sizes, computed once from the pictures' sizes: W = width / 31
// - 1 and H = 10 on the thousand-colour card; W2 = width / 25 - 1 and H2 =
// height / 12 - 1 on the 300-colour card, drawn columns2 by rows2.
struct ColourCardGeometry {
    int w = 0, h = 10, w2 = 0, h2 = 0, columns2 = 0, rows2 = 0;
    static ColourCardGeometry ForPictures(QSize thousandCard, QSize card300);
};

enum class CardGroup { Main, Ow, A, Card300 };

// One drawn cell: the entry it shows and its box. The box covers left..right
// - 1 and top..bottom - 1 when drawn; a click picks it only strictly inside
// (left < x < right, top < y < bottom), so borders pick nothing.
struct ColourCardCell {
    CardGroup group;
    int index;
    int left, top, right, bottom;
    bool Hit(QPoint p) const { return left < p.x() && p.x() < right && top < p.y() && p.y() < bottom; }
};

// The cells of the thousand-colour card in drawing order: the main group
// column by column, 24 to a column, 31 columns (744 at most); the "OW" group
// in rows 24 to 29, 6 to a column, in double-width cells; the "A" group in
// rows 30 to 33, 4 to a column; 31 columns each.
std::vector<ColourCardCell> ThousandCardCells(const ColourCardGeometry &g, int mainCount, int owCount, int aCount);
// The cells of the 300-colour card, row by row, as many as fit.
std::vector<ColourCardCell> Card300Cells(const ColourCardGeometry &g, int count);
// The first cell the point picks in drawing order; null when none.
const ColourCardCell *CellAt(const std::vector<ColourCardCell> &cells, QPoint p);

// A card picture: white, each cell filled with its entry's colour.
QImage DrawColourCard(QSize size, const std::vector<ColourCardCell> &cells, const ColourCards &cards);
// The entry a cell shows.
const ColourCardEntry &EntryOf(const ColourCards &cards, const ColourCardCell &cell);

}  // namespace tav

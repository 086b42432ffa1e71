/*
 * Fills the demo SQLite database's three colour-card tables with generated colours, all in one
 * transaction, so a failure leaves every table as it was. Each generator builds a list of numbered
 * colours from HSL steps, and the recommended list also carries names. IsEmpty decides table by
 * table whether to write, so a table that already holds rows is kept. Insert prepares one
 * statement whose columns match that table and runs it once per colour. Each call opens its own
 * named connection and removes it again at the end.
 */
#include "demo/demo_colours.h"

#include <QColor>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <vector>

namespace tav::demo {

namespace {

struct Colour {
    QString number;
    QColor colour;
    QString name;
};

// Hue by column, from light to deep down each column, as the card is drawn.
std::vector<Colour> MainGroup()
{
    std::vector<Colour> colours;
    for (int column = 0; column < 31; ++column)
        for (int row = 0; row < 24; ++row)
            colours.push_back({QStringLiteral("Y%1%2").arg(column + 1, 2, 10, QLatin1Char('0')).arg(row + 1, 2, 10, QLatin1Char('0')),
                               QColor::fromHsl(column * 360 / 31, 70 + row * 5, 235 - row * 8), {}});
    return colours;
}

std::vector<Colour> OffWhites()
{
    std::vector<Colour> colours;
    for (int i = 0; i < kDemoOwColours; ++i)
        colours.push_back({QStringLiteral("OW%1").arg(i + 1, 3, 10, QLatin1Char('0')),
                           QColor::fromHsl((i / 6) * 360 / 15, 40 + (i % 6) * 15, 244 - (i % 6) * 3), {}});
    return colours;
}

std::vector<Colour> Neutrals()
{
    std::vector<Colour> colours;
    for (int i = 0; i < kDemoAColours; ++i)
        colours.push_back({QStringLiteral("A%1").arg(i + 1, 3, 10, QLatin1Char('0')),
                           QColor::fromHsl((i % 4) * 30, 25, 230 - (i / 4) * 6), {}});
    return colours;
}

std::vector<Colour> Architectural()
{
    std::vector<Colour> colours;
    for (int i = 0; i < kDemoColours300; ++i)
        colours.push_back({QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0')),
                           QColor::fromHsl((i % 25) * 360 / 25, 90, 220 - (i / 25) * 14), {}});
    return colours;
}

std::vector<Colour> Recommended()
{
    const std::pair<const char *, QRgb> named[] = {
        {"象牙白", qRgb(255, 250, 235)}, {"米黄", qRgb(240, 225, 180)}, {"浅灰", qRgb(210, 210, 205)},
        {"天蓝", qRgb(170, 205, 235)},   {"薄荷绿", qRgb(185, 225, 200)}, {"珊瑚粉", qRgb(245, 180, 165)},
        {"淡紫", qRgb(210, 195, 230)},   {"杏色", qRgb(250, 210, 160)},  {"橄榄绿", qRgb(160, 170, 110)},
        {"雾霾蓝", qRgb(135, 155, 175)},
    };
    std::vector<Colour> colours;
    int n = 0;
    for (const auto &[name, rgb] : named)
        colours.push_back({QStringLiteral("TJ%1").arg(++n, 2, 10, QLatin1Char('0')), QColor(rgb), QString::fromUtf8(name)});
    return colours;
}

bool IsEmpty(QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    // Returns false as well when the query fails, so a missing table is treated as not empty and
    // is never written.
    return q.exec(QStringLiteral("select count(*) from ") + table) && q.next() && q.value(0).toInt() == 0;
}

bool Insert(QSqlDatabase &db, const QString &table, const std::vector<Colour> &colours, bool withId, bool named)
{
    QSqlQuery q(db);
    const QString columns = QStringLiteral("%1ColorNumber, %2R, G, B")
                                .arg(withId ? QStringLiteral("ID, ") : QString(),
                                     named ? QStringLiteral("ColorName, ") : QString());
    // With an id and no name the columns are "ID, ColorNumber, R, G, B" with five marks. The bind
    // order in the loop below must follow this column order.
    const int count = 4 + (withId ? 1 : 0) + (named ? 1 : 0);
    QStringList marks;
    for (int i = 0; i < count; ++i) marks << QStringLiteral("?");
    if (!q.prepare(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, columns, marks.join(QStringLiteral(", ")))))
        return false;
    int id = 0;
    for (const Colour &c : colours) {
        // Ids count from 1 on each call. The table was checked empty before this, so they cannot
        // collide.
        if (withId) q.addBindValue(++id);
        q.addBindValue(c.number);
        if (named) q.addBindValue(c.name);
        q.addBindValue(c.colour.red());
        q.addBindValue(c.colour.green());
        q.addBindValue(c.colour.blue());
        if (!q.exec()) return false;
    }
    return true;
}

}  // namespace

bool WriteDemoColours(const QString &databasePath)
{
    const QString connection = QStringLiteral("tavdemo-colours");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(databasePath);
        if (db.open() && db.transaction()) {
            // Once the database is open, ok is true, and a table already holding rows counts as
            // success.
            ok = true;
            if (IsEmpty(db, QStringLiteral("TableColor"))) {
                std::vector<Colour> thousand = MainGroup();
                // Main group, then off-whites, then neutrals: ids 1 to 744, 745 to 834 and 835 to
                // 958.
                for (auto group : {OffWhites(), Neutrals()}) thousand.insert(thousand.end(), group.begin(), group.end());
                ok = Insert(db, QStringLiteral("TableColor"), thousand, true, false);
            }
            if (ok && IsEmpty(db, QStringLiteral("TableColor300")))
                ok = Insert(db, QStringLiteral("TableColor300"), Architectural(), false, false);
            if (ok && IsEmpty(db, QStringLiteral("TableColorTj")))
                ok = Insert(db, QStringLiteral("TableColorTj"), Recommended(), false, true);
            // Commits only when every step succeeded, otherwise rolls back. A failed commit also
            // returns false.
            ok = ok ? db.commit() : (db.rollback(), false);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

}  // namespace tav::demo

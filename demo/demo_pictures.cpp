/*
 * Draws the demo room photo and the catalogue's material tiles. The room is laid out as five
 * quadrilaterals on the design grid, running from the back wall's corners out to the picture's
 * frame. DrawRoomPhoto shades those surfaces at design size, adds the window's glow, the window
 * itself and the corner lines, then scales the result to kRoomWidth x kRoomHeight and adds grain.
 * RoomSurfaces returns the same quadrilaterals mapped through Scaled, so the regions line up with
 * the scaled photo. DrawMaterial draws one tile per material number, with a random generator
 * seeded from the number's hash.
 */
#include "demo/demo_pictures.h"
#include "platform/bitmap.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <cmath>

namespace tav::demo {

namespace {

// The room is laid out on a 1600 x 1000 design grid and scaled to the photo.
constexpr int kDesignWidth = 1600;
constexpr int kDesignHeight = 1000;

QPoint Scaled(QPoint p)
{
    // Maps the grid's last pixel onto the photo's last pixel, so the frame corners land on its
    // edges. For example, (1599, 999) gives (1023, 639), and (800, 500) gives 800 * 1023 / 1599 =
    // 511.8 → 512 and 500 * 639 / 999 = 319.8 → 320.
    return QPoint(static_cast<int>(std::lround(p.x() * (kRoomWidth - 1.0) / (kDesignWidth - 1))),
                  static_cast<int>(std::lround(p.y() * (kRoomHeight - 1.0) / (kDesignHeight - 1))));
}

// Corners of the back wall; the other surfaces run from them to the frame.
const QPoint kBackTL(470, 260), kBackTR(1130, 260), kBackBR(1130, 700), kBackBL(470, 700);
// The window in the left wall, drawn in the wall's perspective.
const std::vector<QPoint> kWindow{QPoint(120, 280), QPoint(330, 334), QPoint(330, 546), QPoint(120, 580)};

QPolygon Poly(const std::array<QPoint, 4> &c) { return QPolygon({c[0], c[1], c[2], c[3]}); }

void Shade(QPainter &p, const QPolygon &poly, QColor from, QColor to, QPointF a, QPointF b)
{
    // Fills the polygon with a gradient from a to b and draws no outline. The pen is left as NoPen
    // for whatever the painter draws next.
    QLinearGradient g(a, b);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPolygon(poly);
}

// Fine grain so the photo does not look flat where materials take its light.
void AddGrain(QImage &image, int strength)
{
    // The fixed seed gives the same grain on every call. Each row is read as 32-bit pixels, so the
    // image must be in a 32-bit format.
    QRandomGenerator rng(7);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<uint32_t *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // All three channels move by the same d, so the grain is grey. With strength 2,
            // bounded(5) yields 0..4, so d runs from -2 to 2. qRgb writes the pixel back fully
            // opaque.
            const int d = static_cast<int>(rng.bounded(2 * strength + 1)) - strength;
            const QColor c = QColor::fromRgb(line[x]);
            line[x] = qRgb(qBound(0, c.red() + d, 255), qBound(0, c.green() + d, 255), qBound(0, c.blue() + d, 255));
        }
    }
}

}  // namespace

namespace {
// The five surfaces in drawing order are the ceiling, left wall, right wall, back wall and floor.
// Corners run TL, TR, BR, BL, and real sizes are in millimetres. The ceiling carries no material,
// and only the left wall has the window cut out.
std::vector<RoomSurface> DesignSurfaces()
{
    // These are the last pixel indices, not the sizes, so the outer corners match what Scaled maps
    // to the photo's edges.
    const int w = kDesignWidth - 1, h = kDesignHeight - 1;
    return {
        {QStringLiteral("天花"), {QPoint(0, 0), QPoint(w, 0), kBackTR, kBackTL}, 4000, 5000, QString(), {}},
        {QStringLiteral("左墙"), {QPoint(0, 0), kBackTL, kBackBL, QPoint(0, h)}, 5000, 2800, QStringLiteral("4-1004-1"), kWindow},
        {QStringLiteral("右墙"), {kBackTR, QPoint(w, 0), QPoint(w, h), kBackBR}, 5000, 2800, QStringLiteral("4-1004-1"), {}},
        {QStringLiteral("背景墙"), {kBackTL, kBackTR, kBackBR, kBackBL}, 4000, 2800, QStringLiteral("5-1005-1"), {}},
        {QStringLiteral("地面"), {kBackBL, kBackBR, QPoint(w, h), QPoint(0, h)}, 4000, 5000, QStringLiteral("2-1002-1"), {}},
    };
}

}  // namespace

std::vector<RoomSurface> RoomSurfaces()
{
    // The window hole is scaled too, so it stays in step with the wall it is cut from.
    std::vector<RoomSurface> surfaces = DesignSurfaces();
    for (RoomSurface &s : surfaces) {
        for (QPoint &p : s.corners) p = Scaled(p);
        for (QPoint &p : s.hole) p = Scaled(p);
    }
    return surfaces;
}

QImage DrawRoomPhoto()
{
    QImage image = NewScenePicture(kDesignWidth, kDesignHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The indices s[0] to s[4] below depend on DesignSurfaces keeping its order.
    const auto s = DesignSurfaces();
    Shade(p, Poly(s[0].corners), QColor(214, 212, 206), QColor(240, 238, 232), QPointF(0, 0), QPointF(0, 260));
    Shade(p, Poly(s[1].corners), QColor(250, 248, 242), QColor(214, 210, 202), QPointF(0, 500), QPointF(470, 500));
    Shade(p, Poly(s[2].corners), QColor(206, 202, 194), QColor(176, 172, 166), QPointF(1130, 500), QPointF(1600, 500));
    Shade(p, Poly(s[3].corners), QColor(236, 234, 228), QColor(222, 219, 212), QPointF(470, 260), QPointF(1130, 700));
    Shade(p, Poly(s[4].corners), QColor(196, 192, 186), QColor(246, 244, 240), QPointF(0, 700), QPointF(0, 1000));

    // Light from the window on the left wall.
    QRadialGradient glow(QPointF(230, 420), 700);
    glow.setColorAt(0, QColor(255, 255, 250, 90));
    glow.setColorAt(1, QColor(255, 255, 250, 0));
    p.setBrush(glow);
    // The pen is still NoPen from Shade, so this rectangle adds only the translucent glow, which
    // fades from alpha 90 at the window to nothing 700 units away.
    p.drawRect(image.rect());

    // The window: sky, frame and a cross bar.
    QLinearGradient sky(QPointF(0, 280), QPointF(0, 580));
    sky.setColorAt(0, QColor(150, 196, 236));
    sky.setColorAt(1, QColor(214, 232, 246));
    p.setBrush(sky);
    p.setPen(QPen(QColor(250, 250, 250), 8));
    p.drawPolygon(QPolygon(QList<QPoint>(kWindow.begin(), kWindow.end())));
    p.setPen(QPen(QColor(250, 250, 250), 5));
    // A single vertical bar is drawn between the window's left edge (x 120) and right edge (x
    // 330).
    p.drawLine(QPoint(225, 307), QPoint(225, 563));

    // Corner lines where the surfaces meet.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(150, 146, 140, 160), 2));
    p.drawLine(QPoint(0, 0), kBackTL);
    p.drawLine(QPoint(kDesignWidth - 1, 0), kBackTR);
    p.drawLine(kBackBL, QPoint(0, kDesignHeight - 1));
    p.drawLine(kBackBR, QPoint(kDesignWidth - 1, kDesignHeight - 1));
    p.drawPolygon(Poly(s[3].corners));
    // The painter must end before the image is scaled and replaced.
    p.end();
    // 1600 x 1000 and 1024 x 640 share the ratio 1.6, so ignoring the aspect ratio does not
    // distort the room.
    image = ToScenePicture(image.scaled(kRoomWidth, kRoomHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // Grain is added after scaling so that the smoothing does not blur it away.
    AddGrain(image, 2);
    return image;
}

std::vector<DemoMaterial> DemoMaterials()
{
    return {
        {QStringLiteral("1-1001-1"), 800, 800}, {QStringLiteral("2-1002-1"), 600, 600},
        {QStringLiteral("3-1003-1"), 910, 125}, {QStringLiteral("4-1004-1"), 300, 600},
        {QStringLiteral("5-1005-1"), 300, 300},
    };
}

QImage DrawMaterial(const QString &number)
{
    // An unknown number keeps 600 x 600 and falls through to the mosaic branch.
    int wMm = 600, hMm = 600;
    for (const auto &m : DemoMaterials())
        if (m.partsNumber == number) { wMm = m.widthMm; hMm = m.heightMm; }
    // Half a pixel per millimetre, with at least 8 pixels a side. For example, 910 x 125 gives 455
    // x 62.
    const int w = std::max(8, wMm / 2), h = std::max(8, hMm / 2);
    QImage image = NewScenePicture(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator rng(static_cast<quint32>(qHash(number)));
    // Draws count translucent dots whose radius runs from 2 to size + 1. Each dot's colour shifts
    // the base by one random d in [-spread, spread].
    const auto mottle = [&](QColor base, int spread, int count, int size) {
        p.setPen(Qt::NoPen);
        for (int i = 0; i < count; ++i) {
            const int d = static_cast<int>(rng.bounded(2 * spread + 1)) - spread;
            p.setBrush(QColor(qBound(0, base.red() + d, 255), qBound(0, base.green() + d, 255), qBound(0, base.blue() + d, 255), 90));
            const int r = 2 + static_cast<int>(rng.bounded(size));
            p.drawEllipse(QPoint(static_cast<int>(rng.bounded(w)), static_cast<int>(rng.bounded(h))), r, r);
        }
    };
    const auto grout = [&](QColor c, int width) {
        p.setPen(QPen(c, width));
        p.setBrush(Qt::NoBrush);
        // The rectangle is inset by half the pen width so the whole joint line stays inside the
        // tile.
        p.drawRect(QRectF(width / 2.0, width / 2.0, w - width, h - width));
    };
    if (number == QLatin1String("1-1001-1")) {          // cream polished tile
        p.fillRect(image.rect(), QColor(232, 218, 190));
        mottle(QColor(220, 204, 172), 14, 500, 10);
        grout(QColor(200, 190, 170), 3);
    } else if (number == QLatin1String("2-1002-1")) {   // grey rustic tile
        p.fillRect(image.rect(), QColor(150, 148, 142));
        mottle(QColor(140, 138, 132), 22, 700, 8);
        grout(QColor(96, 94, 90), 4);
    } else if (number == QLatin1String("3-1003-1")) {   // oak plank
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, QColor(176, 128, 80));
        g.setColorAt(1, QColor(160, 112, 68));
        p.fillRect(image.rect(), g);
        p.setPen(QPen(QColor(130, 88, 50, 120), 1));
        for (int i = 0; i < 14; ++i) {
            const int y = static_cast<int>(rng.bounded(h));
            QPainterPath path(QPointF(0, y));
            // Each grain line is a wave of 3 pixels drawn in 40-pixel steps. The i * 37 term
            // shifts the phase so the 14 lines do not run parallel.
            for (int x = 0; x <= w; x += 40) path.lineTo(x, y + 3 * std::sin((x + i * 37) / 60.0));
            p.drawPath(path);
        }
        grout(QColor(110, 74, 44), 2);
    } else if (number == QLatin1String("4-1004-1")) {   // white glazed wall tile
        p.fillRect(image.rect(), QColor(246, 246, 242));
        mottle(QColor(238, 238, 234), 6, 200, 12);
        grout(QColor(210, 210, 206), 2);
    } else {                                            // blue mosaic
        p.fillRect(image.rect(), QColor(220, 226, 230));
        const int cells = 6;
        for (int y = 0; y < cells; ++y)
            for (int x = 0; x < cells; ++x) {
                const int b = 150 + static_cast<int>(rng.bounded(80));
                // The 2-pixel inset on each side leaves 4-pixel joints between cells. For example,
                // a 150-pixel tile gives cells of 25 pixels with 21-pixel chips.
                p.fillRect(QRect(x * w / cells + 2, y * h / cells + 2, w / cells - 4, h / cells - 4),
                           QColor(40 + static_cast<int>(rng.bounded(50)), 100 + static_cast<int>(rng.bounded(60)), b));
            }
    }
    p.end();
    return image;
}

}  // namespace tav::demo

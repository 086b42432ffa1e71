// Reads back what a walk-through left behind with the programs' own readers
// and prints it for the walk to check:
//   walk_check document <file.tav>   one line per region, tab separated:
//     index name kind realWidth realHeight quad(8) offsetX offsetY scaleX scaleY
//     box(x0 y0 x1 y1) textureWidth textureHeight textureMean(r g b) partsInfo
//   walk_check scheme <file.tav>     the same, read as the design program reads a scheme
//   walk_check picture <file> [x y]...   "width height" then "x y r g b" per point
#include "platform/bitmap.h"
#include "scene/region.h"
#include "scene/scene.h"
#include "scene/stored_records.h"
#include "scene/template_document.h"

#include <QColor>
#include <QGuiApplication>
#include <QTextStream>
#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

class ReadOnlyServices : public tav::DocumentServices {
public:
    void RenderAllRegions(tav::Scene &) override {}
    std::unique_ptr<tav::TLightObject> LightFromStored(const tav::SLightObject &record) override
    {
        auto light = tav::LightFieldsFromStored(record);
        light->glowSprite = QImage(1, 1, QImage::Format_ARGB32);
        return light;
    }
    bool AnyRegionBlurred(const tav::Scene &) override { return false; }
    void BurnInBlurredRegions(tav::Scene &) override {}
};

QColor MeanColour(const QImage &picture)
{
    if (picture.isNull()) return QColor(0, 0, 0);
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    qint64 r = 0, g = 0, b = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = rgb.pixel(x, y);
            r += qRed(c), g += qGreen(c), b += qBlue(c);
        }
    const qint64 n = qint64(rgb.width()) * rgb.height();
    return QColor(int(r / n), int(g / n), int(b / n));
}

int Document(const QString &path, bool scheme)
{
    tav::Scene scene;
    ReadOnlyServices services;
    if (!(scheme ? tav::ReadSchemeFile(scene, services, path) : tav::LoadTemplateDocument(scene, services, path)))
        return 1;
    QTextStream out(stdout);
    out << "photo\t" << scene.background.width() << '\t' << scene.background.height() << '\n';
    for (int i = 0; i < scene.RegionCount(); ++i) {
        const tav::RegionPtr r = scene.RegionAt(i);
        int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
        for (const QPoint &p : r->points) {
            x0 = std::min(x0, p.x()), y0 = std::min(y0, p.y());
            x1 = std::max(x1, p.x()), y1 = std::max(y1, p.y());
        }
        out << "region\t" << i << '\t' << r->name << '\t' << r->kind << '\t' << r->realWidth << '\t'
            << r->realHeight;
        for (const QPoint &q : r->quad) out << '\t' << q.x() << '\t' << q.y();
        out << '\t' << r->offsetX << '\t' << r->offsetY << '\t' << r->scaleX << '\t' << r->scaleY << '\t' << x0
            << '\t' << y0 << '\t' << x1 << '\t' << y1 << '\t' << r->texture.width() << '\t' << r->texture.height();
        const QColor mean = MeanColour(r->texture);
        out << '\t' << mean.red() << '\t' << mean.green() << '\t' << mean.blue() << '\t' << r->partsInfo << '\n';
    }
    return 0;
}

int Picture(const QString &path, const QStringList &points)
{
    const QImage picture = tav::LoadPicture(path);
    if (picture.isNull()) return 1;
    std::printf("%d %d\n", picture.width(), picture.height());
    for (int i = 0; i + 1 < points.size(); i += 2) {
        const int x = points[i].toInt(), y = points[i + 1].toInt();
        if (!picture.valid(x, y)) return 1;
        const QRgb c = picture.pixel(x, y);
        std::printf("%d %d %d %d %d\n", x, y, qRed(c), qGreen(c), qBlue(c));
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("document")) return Document(args[2], false);
    if (args.size() >= 3 && args[1] == QLatin1String("scheme")) return Document(args[2], true);
    if (args.size() >= 3 && args[1] == QLatin1String("picture")) return Picture(args[2], args.mid(3));
    std::fprintf(stderr, "usage: walk_check document|scheme <file.tav> | picture <file> [x y]...\n");
    return 2;
}

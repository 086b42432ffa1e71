/*
 * Draws the five demo furniture pictures with QPainter and turns each into a model file (.c2d) and
 * a catalogue photo below a program folder. DrawModelPictures maps a part number to one picture,
 * or to two for the sofa set. WriteDemoModelFile sends transparent ARGB32 pictures through a PNG
 * model and opaque ones through a plain region with its own light map. It builds the sofa set as a
 * two-part selection together with a composite photo. A model or photo file that already exists is
 * kept.
 */
#include "demo/demo_models.h"
#include "demo/demo_room.h"

#include "platform/bitmap.h"
#include "platform/file_writing.h"
#include "render/model_insertion.h"
#include "render/picture_models.h"
#include "scene/pattern_file.h"
#include "scene/scene.h"

#include <QDir>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTemporaryDir>

namespace tav::demo {

namespace {

// Each part number is also the file name of that model's files and the key DrawModelPictures
// matches on.
const QString kDoor = QStringLiteral("6-2001-1");
const QString kCabinet = QStringLiteral("7-2002-1");
const QString kPainting = QStringLiteral("8-2003-1");
const QString kLamp = QStringLiteral("9-2004-1");
const QString kSofaSet = QStringLiteral("10-2005-1");

// The composite's side table stands right of the sofa, their feet level.
const QPoint kSideTableAt(310, 50);

QImage DrawDoor()
{
    QImage image = NewScenePicture(180, 420);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wood(0, 0, 180, 0);
    wood.setColorAt(0, QColor(122, 78, 44));
    wood.setColorAt(0.5, QColor(146, 96, 56));
    wood.setColorAt(1, QColor(116, 74, 42));
    p.fillRect(image.rect(), wood);
    p.setPen(QPen(QColor(84, 52, 28), 6));
    p.setBrush(Qt::NoBrush);
    // The 6-pixel pen is centred on a rectangle inset by 3, so the border fills the outermost 6
    // pixels of the 180x420 door.
    p.drawRect(QRectF(3, 3, 174, 414));
    // Four sunk panels.
    for (const QRect panel : {QRect(26, 26, 56, 170), QRect(98, 26, 56, 170), QRect(26, 222, 56, 170),
                              QRect(98, 222, 56, 170)}) {
        p.setPen(QPen(QColor(92, 58, 32), 3));
        p.setBrush(QColor(132, 86, 50));
        p.drawRect(panel);
        p.setPen(QPen(QColor(168, 116, 72), 1));
        p.drawLine(panel.topLeft() + QPoint(3, 3), panel.topRight() + QPoint(-3, 3));
    }
    // The handle.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 190, 120));
    p.drawRoundedRect(QRectF(150, 200, 10, 40), 4, 4);
    return image;
}

QImage DrawCabinet()
{
    QImage image = NewScenePicture(360, 120);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient body(0, 0, 0, 120);
    body.setColorAt(0, QColor(236, 230, 218));
    body.setColorAt(1, QColor(206, 198, 184));
    p.fillRect(image.rect(), body);
    p.fillRect(QRect(0, 0, 360, 8), QColor(120, 84, 54));      // oak top
    p.fillRect(QRect(0, 108, 360, 12), QColor(92, 64, 42));    // plinth
    p.setPen(QPen(QColor(160, 150, 136), 2));
    for (int i = 0; i < 3; ++i) {
        // Three 108-wide drawers start at x 8, 126 and 244 with 10-pixel gaps. The last one ends
        // at 352, 8 pixels short of the right edge.
        const QRect drawer(8 + i * 118, 16, 108, 86);
        p.setBrush(QColor(228, 222, 210));
        p.drawRect(drawer);
        p.setBrush(QColor(150, 140, 120));
        p.drawRoundedRect(QRectF(drawer.center().x() - 16, 30, 32, 5), 2, 2);
    }
    return image;
}

QImage DrawPainting()
{
    QImage image(180, 120, QImage::Format_ARGB32);
    // Starting transparent makes this an ARGB32 picture, so WriteDemoModelFile takes the PNG
    // route, even though the frame then covers every pixel.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A gilt frame round a landscape: sky, hills, a lake.
    p.fillRect(image.rect(), QColor(176, 140, 64));
    p.fillRect(QRect(6, 6, 168, 108), QColor(214, 184, 104));
    const QRect inner(12, 12, 156, 96);
    QLinearGradient sky(0, inner.top(), 0, inner.bottom());
    sky.setColorAt(0, QColor(160, 196, 226));
    sky.setColorAt(1, QColor(236, 226, 200));
    p.fillRect(inner, sky);
    // The clip keeps hill paths that run past the inner rectangle from painting over the frame.
    p.setClipRect(inner);
    p.setPen(Qt::NoPen);
    QPainterPath far(QPointF(inner.left(), 70));
    far.cubicTo(50, 30, 80, 40, 110, 58);
    far.cubicTo(130, 44, 150, 40, inner.right() + 1, 60);
    // QRect's right() and bottom() are the last pixels inside it, so +1 carries the fill to the
    // edge.
    far.lineTo(inner.right() + 1, inner.bottom() + 1);
    far.lineTo(inner.left(), inner.bottom() + 1);
    p.setBrush(QColor(110, 140, 128));
    p.drawPath(far);
    QPainterPath near(QPointF(inner.left(), 86));
    near.cubicTo(60, 62, 100, 76, inner.right() + 1, 80);
    near.lineTo(inner.right() + 1, inner.bottom() + 1);
    near.lineTo(inner.left(), inner.bottom() + 1);
    p.setBrush(QColor(64, 96, 78));
    p.drawPath(near);
    p.setBrush(QColor(188, 210, 222, 200));
    // A lake band 14 pixels high with alpha 200, laid over the foot of the hills.
    p.drawRect(QRect(inner.left(), 94, inner.width(), 14));
    return image;
}

QImage DrawLamp()
{
    // Seen from below and aside: a flat round dome on its ceiling plate,
    // clear around it so the ceiling shows.
    QImage image(240, 84, QImage::Format_ARGB32);
    // Everything outside the plate and the dome stays transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(196, 196, 192));
    p.drawRoundedRect(QRectF(8, 0, 224, 14), 6, 6);
    QRadialGradient glow(QPointF(120, 40), 120);
    glow.setColorAt(0, QColor(255, 254, 240));
    glow.setColorAt(0.7, QColor(246, 240, 222));
    glow.setColorAt(1, QColor(220, 214, 198));
    p.setBrush(glow);
    QPainterPath dome(QPointF(12, 10));
    // At t=0.5 the curve's y is 0.125*10+0.75*70+0.125*10=55, so the dome hangs to about y 55.
    // closeSubpath joins it back along y 10.
    dome.cubicTo(20, 70, 220, 70, 228, 10);
    dome.closeSubpath();
    p.drawPath(dome);
    p.setPen(QPen(QColor(210, 200, 170), 2));
    p.drawLine(QPointF(16, 12), QPointF(224, 12));
    return image;
}

QImage DrawSofa()
{
    QImage image = NewScenePicture(300, 130);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), QColor(96, 112, 128));
    p.setPen(QPen(QColor(70, 82, 96), 2));
    p.setBrush(QColor(112, 130, 148));
    p.drawRoundedRect(QRectF(4, 4, 292, 60), 10, 10);       // back
    // Seats start at x 34, 112 and 190, 76 wide each; the last ends at 266, where the right arm
    // begins.
    for (int i = 0; i < 3; ++i) p.drawRoundedRect(QRectF(34 + i * 78, 60, 76, 40), 6, 6);  // seats
    p.drawRoundedRect(QRectF(2, 30, 32, 80), 8, 8);          // arms
    p.drawRoundedRect(QRectF(266, 30, 32, 80), 8, 8);
    p.fillRect(QRect(0, 110, 300, 20), QColor(60, 44, 30));  // base
    return image;
}

QImage DrawSideTable()
{
    QImage image = NewScenePicture(90, 80);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), QColor(150, 108, 70));
    p.fillRect(QRect(0, 0, 90, 10), QColor(120, 84, 52));
    p.setPen(QPen(QColor(100, 70, 44), 2));
    p.setBrush(QColor(164, 120, 80));
    p.drawRect(QRect(8, 18, 74, 26));
    p.setBrush(QColor(200, 180, 120));
    p.drawEllipse(QPoint(45, 31), 4, 4);
    p.fillRect(QRect(0, 60, 90, 20), QColor(120, 84, 52));
    return image;
}

// A picture on white, as the catalogue shows a product.
QImage OnWhite(const QImage &picture)
{
    // The picture is drawn at the origin onto a new scene picture of the same size, so its
    // transparent parts show that picture instead.
    QImage image = NewScenePicture(picture.width(), picture.height());
    QPainter p(&image);
    p.drawImage(0, 0, picture);
    return image;
}

RegionPtr PictureModel(const QImage &picture, const QString &name, const QString &info, int widthMm, int heightMm,
                       const QString &scratch)
{
    // The PNG gets a fixed name in the caller's scratch folder and the model is made from that
    // file.
    const QString png = QDir(scratch).filePath(QStringLiteral("model.png"));
    // A failed write or model build gives nullptr, which WriteDemoModelFile reports as false.
    if (!WriteFileWhole(png, EncodePng(picture))) return nullptr;
    RegionPtr r = MakePngModel(png);
    if (!r) return nullptr;
    r->name = name;
    r->partsInfo = info;
    r->realWidth = widthMm;
    r->realHeight = heightMm;
    return r;
}

// A model is lit by its light map: each pixel times the map's brightness.
// The demo's pictures are drawn as they look in an evenly lit room, so their
// light maps are white; the picture itself as its light map would darken a
// dark door to a third of its colour.
RegionPtr PlainModel(const QImage &picture, const QString &name, const QString &info, int widthMm, int heightMm)
{
    RegionPtr r = MakePictureRegion(picture, name);
    r->lightMap = NewScenePicture(picture.width(), picture.height());
    r->partsInfo = info;
    r->realWidth = widthMm;
    r->realHeight = heightMm;
    return r;
}

// A file already there is the user's: it is never written over.
bool Kept(const QString &path) { return QFileInfo::exists(path); }

void MoveRegion(TavPolygon &r, QPoint by)
{
    // Shifts the outline points and quad corners by the same offset, so the two stay together.
    for (QPoint &p : r.points) p += by;
    for (QPoint &p : r.quad) p += by;
}

}  // namespace

std::vector<DemoModel> DemoModels()
{
    // Every part number here must be one DrawModelPictures knows, or WriteDemoModelFile returns
    // false for it.
    return {
        {kDoor, QStringLiteral("实木门"), QStringLiteral("门"), QStringLiteral("门"), 900, 2100, 1280.0},
        {kCabinet, QStringLiteral("电视柜"), QStringLiteral("柜子"), QString(), 1800, 600, 1680.0},
        // A picture model takes no kind: dropped on a wall it is sized to
        // the wall's millimetres and centred on the point.
        {kPainting, QStringLiteral("山水装饰画"), QStringLiteral("装饰画"), QString(), 900, 600, 360.0},
        {kLamp, QStringLiteral("圆形吸顶灯"), QStringLiteral("吸顶灯"), QString(), 600, 210, 420.0},
        {kSofaSet, QStringLiteral("沙发组合"), QStringLiteral("组合家具"), QString(), 2000, 650, 5980.0},
    };
}

QString DemoModelInfo(const DemoModel &m)
{
    // Chained arg calls fill the lowest markers first: name and number take %1 and %2, then width,
    // height, memo and sub-type name. Width 900 and height 2100 give PartsSpecs=900*2100.
    return QStringLiteral("PartsName=%1&PartsNumber=%2&PartsSpecs=%3*%4&PSTypeMemo=%5&PSTypeName=%6")
        .arg(m.name, m.partsNumber)
        .arg(m.widthMm)
        .arg(m.heightMm)
        .arg(m.memo, m.subTypeName);
}

std::vector<QImage> DrawModelPictures(const QString &number)
{
    if (number == kDoor) return {DrawDoor()};
    if (number == kCabinet) return {DrawCabinet()};
    if (number == kPainting) return {DrawPainting()};
    if (number == kLamp) return {DrawLamp()};
    // Only the sofa set gives two pictures, sofa then side table, and more than one picture makes
    // WriteDemoModelFile build a composite. An unknown number gives none.
    if (number == kSofaSet) return {DrawSofa(), DrawSideTable()};
    return {};
}

bool WriteDemoModelFile(const DemoModel &m, const QString &folder)
{
    QDir().mkpath(folder + QStringLiteral("/product/c2d"));
    QDir().mkpath(folder + QStringLiteral("/product/jpg"));
    const QString path = folder + QStringLiteral("/product/c2d/") + m.partsNumber + QStringLiteral(".c2d");
    const QString photo = folder + QStringLiteral("/product/jpg/") + m.partsNumber + QStringLiteral(".jpg");
    const QString info = DemoModelInfo(m);
    const std::vector<QImage> pictures = DrawModelPictures(m.partsNumber);
    if (pictures.empty()) return false;

    if (pictures.size() == 1) {
        const QImage &picture = pictures.front();
        RegionPtr model;
        // The scratch folder is removed when scratch goes out of scope, after the model has been
        // built from its PNG.
        if (picture.format() == QImage::Format_ARGB32) {
            QTemporaryDir scratch;
            if (!scratch.isValid()) return false;
            model = PictureModel(picture, m.name, info, m.widthMm, m.heightMm, scratch.path());
        } else {
            model = PlainModel(picture, m.name, info, m.widthMm, m.heightMm);
        }
        // The model must be built even when both files are kept. Each file is written only if
        // absent, model before photo, and a failed model write skips the photo.
        return model && (Kept(path) || WriteRegionAsModel(*model, path)) &&
               (Kept(photo) || SaveJpeg(OnWhite(picture), photo));
    }

    // The composite: its parts written as the authoring window saves a
    // selection, its picture the parent the program builds from them.
    Scene scene;
    // The parts get their own sizes, 1500x650 and 450x400 mm, but both carry the set's info
    // string.
    const RegionPtr sofa = PlainModel(pictures[0], QStringLiteral("三人沙发"), info, 1500, 650);
    const RegionPtr table = PlainModel(pictures[1], QStringLiteral("边几"), info, 450, 400);
    // The table is 80 pixels high, so y 50 puts its bottom at 130, the sofa picture's height. x
    // 310 starts it 10 pixels after the 300-wide sofa.
    MoveRegion(*table, kSideTableAt);
    scene.AppendRegion(sofa, sofa->name);
    scene.AppendRegion(table, table->name);
    DemoDocumentServices services;
    // 0 and 1 are the sofa and the table in append order.
    if (!Kept(path) && !SaveSelectionAsModel(scene, services, {0, 1}, QImage(), path)) return false;
    // With the photo already present, the composite parent is never built.
    if (Kept(photo)) return true;
    const RegionPtr parent = BuildCompositeModel({sofa, table}, m.name, false);
    if (!parent || parent->texture.isNull()) return false;
    // The parent's box is grey where no part lies; the photo shows white there.
    QImage shown = NewScenePicture(parent->texture.width(), parent->texture.height());
    QPainter p(&shown);
    QPainterPath parts;
    for (const RegionPtr &part : {sofa, table})
        parts.addRect(QRect(part->points.front(), part->points[2]).adjusted(0, 0, 1, 1));
    p.setClipPath(parts);
    p.drawImage(0, 0, parent->texture);
    // Ends painting on shown before it is saved.
    p.end();
    return SaveJpeg(shown, photo);
}

}  // namespace tav::demo

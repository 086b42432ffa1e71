// Picture models made from PNG files, drawn with their brightness and
// shadow, and their angle pictures: added, turned, deleted and carried
// through a template document.
#include "imaging_test_support.h"
#include "region_test_support.h"

#include "platform/gbk.h"
#include "platform/prompts.h"
#include "render/lamp_light.h"
#include "render/picture_models.h"
#include "render/renderer.h"
#include "scene/document_services.h"
#include "scene/scene.h"
#include "scene/template_document.h"

#include <QFile>
#include <QTemporaryDir>

namespace tav {
namespace {

using test::Colour;
using test::FlatPicture;

// A picture of the size whose left half is opaque in the colour and whose
// right half is transparent.
QImage HalfOpaque(int w, int h, QRgb colour)
{
    // Columns 0 to w/2 - 1 are set by integer division, so with an odd width the middle column
    // stays transparent; a 3-wide picture, for example, is opaque only in column 0.
    QImage picture(w, h, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x) picture.setPixel(x, y, colour);
    return picture;
}

class PictureModelTest : public test::ImagingTest {
protected:
    // Saves the picture as a PNG in the temporary directory, failing the test if saving fails, and
    // returns the path.
    QString WritePng(const QString &name, const QImage &picture)
    {
        const QString path = dir.path() + "/" + name;
        EXPECT_TRUE(picture.save(path, "PNG"));
        return path;
    }
    QString Png(const QString &name, int w, int h)
    {
        // The red channel is 10 times the width, so pictures of different widths differ in colour;
        // the tests below use the widths to tell angle pictures apart.
        return WritePng(name, HalfOpaque(w, h, qRgba(10 * w, 20, 30, 255)));
    }
    std::vector<int> Widths(const RegionPtr &r)
    {
        std::vector<int> widths;
        // Dereferences the region's angle record, so it may only be called once that record
        // exists.
        for (const QImage &p : scene.AngleRecordOf(r.get())->anglePictures) widths.push_back(p.width());
        return widths;
    }
    int Current(const RegionPtr &r) { return scene.AngleRecordOf(r.get())->currentIndex; }

    // QTemporaryDir removes the directory and its files when the fixture is destroyed.
    QTemporaryDir dir;
    Scene scene;
};

TEST_F(PictureModelTest, PngFileBecomesAPictureModel)
{
    const QImage picture = HalfOpaque(30, 20, qRgba(200, 100, 50, 255));
    const QString path = WritePng(QStringLiteral("lamp.png"), picture);
    const RegionPtr m = MakePngModel(path);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->kind, kPictureModel);
    // A 30x20 picture gives corners at the inclusive pixel coordinates 29 and 19.
    const std::vector<QPoint> rectangle = {QPoint(0, 0), QPoint(29, 0), QPoint(29, 19), QPoint(0, 19)};
    EXPECT_EQ(m->points, rectangle);
    EXPECT_EQ(m->contourEnds, std::vector<int32_t>{3});
    EXPECT_EQ(m->contourCount, 1);
    EXPECT_EQ(std::vector<QPoint>(m->quad.begin(), m->quad.end()), rectangle);
    EXPECT_EQ(m->realWidth, 30);
    EXPECT_EQ(m->realHeight, 20);
    EXPECT_EQ(m->texture.format(), QImage::Format_ARGB32);
    // (25, 5) lies in the transparent right half, so a zero pixel there shows the alpha channel
    // survived loading.
    EXPECT_EQ(m->texture.pixel(25, 5), 0u);  // alpha kept
    EXPECT_EQ(m->texture.pixel(5, 5), qRgba(200, 100, 50, 255));
    EXPECT_EQ(m->name, QStringLiteral("lamp.png"));
    // partsInfo keeps the full path, while name keeps only the file name.
    EXPECT_EQ(m->partsInfo, path);
    EXPECT_EQ(m->brightness, 0);
    EXPECT_EQ(m->shadowOffsetX, 5);
    EXPECT_EQ(m->shadowOffsetY, 5);
    EXPECT_EQ(m->shadowBlur, 5);
    EXPECT_EQ(m->meshFlag, 1);
    EXPECT_EQ(m->scaleX, 100);
    EXPECT_EQ(m->offsetX, 0);
    EXPECT_EQ(m->shadowColor, 0x808080u);
    // The picture is in memory: the file may go.
    EXPECT_TRUE(QFile::remove(path));
    EXPECT_EQ(m->texture.pixel(5, 5), qRgba(200, 100, 50, 255));

    QFile junk(dir.path() + "/junk.png");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    // A file with content that is not a picture and a file that does not exist both give no model.
    EXPECT_FALSE(MakePngModel(junk.fileName()));
    EXPECT_FALSE(MakePngModel(dir.path() + "/missing.png"));
}

TEST_F(PictureModelTest, LongFileNamesAreCutAtACharacterBoundary)
{
    QString stem;
    // The stem is 30 copies of one character, which GBK encodes in two bytes each.
    for (int i = 0; i < 30; ++i) stem += QStringLiteral("灯");
    const RegionPtr m = MakePngModel(Png(stem + "a.png", 4, 4));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name, stem.left(24));  // 48 bytes; a 25th character would pass 49
    // partsInfo, the full path, is measured in GBK bytes and must not pass 1023.
    EXPECT_LE(GbkLength(m->partsInfo), 1023);
}

TEST_F(PictureModelTest, BrightnessShadowAndTinyPictures)
{
    scene.background = FlatPicture(80, 60, 0xFFC8C8C8);
    OffscreenRenderView view;
    RegionRenderer renderer(scene, view);
    const RegionPtr m = MakePngModel(Png(QStringLiteral("p.png"), 30, 20));
    ASSERT_TRUE(m);
    // With offset (10, 10) the 30x20 picture covers 10..39 by 10..29, its opaque half being
    // columns 10..24.
    m->meshFlag = 0;
    m->offsetX = 10;
    m->offsetY = 10;
    scene.AppendRegion(m);
    const auto draw = [&](int brightness) {
        m->brightness = brightness;
        renderer.RenderAllRegions();
        // The picture is copied so that later renders do not change the returned result.
        return view.picture.copy();
    };
    const QImage bright = draw(100);
    // A brightness of 150 gives the same bytes as 100.
    EXPECT_TRUE(test::SameBytes(bright, draw(150)));
    const QImage black = draw(-100);
    EXPECT_EQ(Colour(black, 12, 12), 0u);
    // (12, 12) lies in the opaque half, turned black by brightness -100, and (35, 12) in the
    // transparent half.
    EXPECT_EQ(Colour(black, 35, 12), 0xC8C8C8u);  // the transparent half shows the photo

    // A picture smaller than its shadow's blur skips the shadow.
    scene.Clear();
    // The 3x3 picture sits at the origin, opaque only in column 0, with the default shadow blur of
    // 5; the photo colour at (6, 6), where a shadow offset by 5 would fall, shows no shadow was
    // drawn.
    const RegionPtr tiny = MakePngModel(WritePng(QStringLiteral("t.png"), HalfOpaque(3, 3, qRgba(0, 0, 0, 255))));
    ASSERT_TRUE(tiny);
    scene.AppendRegion(tiny);
    renderer.RenderAllRegions();
    EXPECT_EQ(Colour(view.picture, 0, 0), 0u);
    EXPECT_EQ(Colour(view.picture, 6, 6), 0xC8C8C8u);
}

TEST_F(PictureModelTest, AnglePicturesAreAddedAfterTheCurrentOne)
{
    const RegionPtr m = MakePngModel(Png(QStringLiteral("a.png"), 10, 4));
    scene.AppendRegion(m);
    // A missing file adds nothing, and no angle record is created.
    EXPECT_FALSE(AddAnglePicture(scene, m, dir.path() + "/missing.png"));
    EXPECT_EQ(scene.AngleRecordOf(m.get()), nullptr);
    // The first successful add creates the record holding the model's own picture (width 10)
    // followed by the new one (width 11), which becomes current.
    ASSERT_TRUE(AddAnglePicture(scene, m, Png(QStringLiteral("b.png"), 11, 4)));
    EXPECT_EQ(Widths(m), (std::vector<int>{10, 11}));
    EXPECT_EQ(Current(m), 1);
    // Two files added while A of [A, B] is current: [A, n1, n2, B], n2 current.
    ASSERT_TRUE(StepAnglePicture(scene, m, true));
    EXPECT_EQ(Current(m), 0);
    ASSERT_TRUE(AddAnglePicture(scene, m, Png(QStringLiteral("n1.png"), 12, 4)));
    ASSERT_TRUE(AddAnglePicture(scene, m, Png(QStringLiteral("n2.png"), 13, 6)));
    EXPECT_EQ(Widths(m), (std::vector<int>{10, 12, 13, 11}));
    EXPECT_EQ(Current(m), 2);
    EXPECT_EQ(m->texture.width(), 13);
    // The third quad corner becomes (13, 6), the new picture's width and height.
    EXPECT_EQ(m->quad[2], QPoint(13, 6));  // the quad follows the picture

    // An unreadable file adds nothing.
    QFile junk(dir.path() + "/junk.png");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("junk");
    junk.close();
    EXPECT_FALSE(AddAnglePicture(scene, m, junk.fileName()));
    // Four pictures remain, the same as before the failed add.
    EXPECT_EQ(Widths(m).size(), 4u);

    // The record made of the texture stays when the file proves unreadable.
    const RegionPtr other = MakePngModel(Png(QStringLiteral("c.png"), 8, 4));
    scene.AppendRegion(other);
    EXPECT_FALSE(AddAnglePicture(scene, other, junk.fileName()));
    EXPECT_EQ(Widths(other), std::vector<int>{8});
}

TEST_F(PictureModelTest, TurningAndDeletingFollowTheList)
{
    const RegionPtr m = MakePngModel(Png(QStringLiteral("a.png"), 10, 4));
    scene.AppendRegion(m);
    // With one picture there is no record: stepping fails and deleting does not apply.
    EXPECT_FALSE(StepAnglePicture(scene, m, true));  // a single picture: nothing
    EXPECT_EQ(DeleteAnglePicture(scene, m), AngleDeletion::NotApplicable);
    AddAnglePicture(scene, m, Png(QStringLiteral("b.png"), 11, 4));
    AddAnglePicture(scene, m, Png(QStringLiteral("c.png"), 12, 4));
    ASSERT_EQ(Current(m), 2);

    const struct {
        bool forward;
        int from, to;
    } steps[] = {{true, 2, 0}, {false, 0, 2}, {false, 2, 1}, {true, 1, 2}};
    for (const auto &s : steps) {
        EXPECT_EQ(Current(m), s.from);
        EXPECT_TRUE(StepAnglePicture(scene, m, s.forward));
        EXPECT_EQ(Current(m), s.to);
        EXPECT_EQ(m->texture.width(), 10 + s.to);
    }
    // Deleting the last while it is current leaves the one before it.
    EXPECT_EQ(DeleteAnglePicture(scene, m), AngleDeletion::Deleted);
    EXPECT_EQ(Widths(m), (std::vector<int>{10, 11}));
    EXPECT_EQ(Current(m), 1);
    EXPECT_EQ(m->texture.width(), 11);
    // Deleting the first while it is current leaves the next.
    StepAnglePicture(scene, m, true);
    EXPECT_EQ(DeleteAnglePicture(scene, m), AngleDeletion::Deleted);
    EXPECT_EQ(Widths(m), std::vector<int>{11});
    EXPECT_EQ(Current(m), 0);
    // The only remaining picture cannot be deleted.
    EXPECT_EQ(DeleteAnglePicture(scene, m), AngleDeletion::OnlyOne);
    EXPECT_EQ(Widths(m), std::vector<int>{11});
    EXPECT_FALSE(StepAnglePicture(scene, m, false));

    // Plain regions have no angles.
    const RegionPtr plain = test::RectRegion(kPlainRegion, QRect(0, 0, 4, 4));
    scene.AppendRegion(plain);
    EXPECT_EQ(DeleteAnglePicture(scene, plain), AngleDeletion::NotApplicable);
    // A null region cannot be stepped.
    EXPECT_FALSE(StepAnglePicture(scene, nullptr, true));
}

TEST_F(PictureModelTest, TheCurrentAngleSurvivesADocument)
{
    scene.background = FlatPicture(40, 30, 0xFF808080);
    const RegionPtr m = MakePngModel(Png(QStringLiteral("a.png"), 10, 4));
    scene.AppendRegion(m);
    AddAnglePicture(scene, m, Png(QStringLiteral("b.png"), 11, 4));
    AddAnglePicture(scene, m, Png(QStringLiteral("c.png"), 12, 4));
    // Stepping backward from 2 makes the width-11 picture current.
    StepAnglePicture(scene, m, false);
    ASSERT_EQ(Current(m), 1);

    ScriptedPrompts prompts;
    Scene back;
    test::NoRenderServices services;
    // The scene is written as a template document and read back into another scene, with services
    // that do not render.
    ASSERT_TRUE(ReadTemplateDocument(back, services, WriteTemplateDocument(scene)));
    const RegionPtr r = back.RegionAt(0);
    ASSERT_NE(back.AngleRecordOf(r.get()), nullptr);
    std::vector<int> widths;
    for (const QImage &p : back.AngleRecordOf(r.get())->anglePictures) widths.push_back(p.width());
    EXPECT_EQ(widths, (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(back.AngleRecordOf(r.get())->currentIndex, 1);
    EXPECT_EQ(r->texture.width(), 11);
    // The texture read back matches the original model's current picture pixel for pixel at (1,
    // 1).
    EXPECT_EQ(r->texture.pixel(1, 1), m->texture.pixel(1, 1));
    // Reading the document must put no text through the prompts.
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

}  // namespace
}  // namespace tav

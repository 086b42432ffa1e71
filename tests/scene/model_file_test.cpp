// Model files: the written bytes, reading them back every way, previews,
// extents, opening a model as the scene, and files that are cut short,
// empty or hold pictures beyond the limits.
#include "scene/document_fixture.h"

#include "platform/bytes.h"
#include "platform/prompts.h"
#include "scene/model_file.h"
#include "scene/region_ops.h"
#include "scene/template_document.h"
#include "support/jpeg_form.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tav;
using namespace tav::testing;

namespace {

// The prompt text expected whenever a file is refused as badly formed.
const QString kBad = QStringLiteral("文件格式不正确");

// Turns each region into the record form WriteModelBytes takes, keeping their order.
std::vector<TavPolygon> Records(std::initializer_list<RegionPtr> regions)
{
    std::vector<TavPolygon> records;
    for (const RegionPtr &r : regions) records.push_back(NormalizeModelCopy(*r));
    return records;
}

// A plain surface, a model with a light map and a third region with a light map.
QByteArray ThreeRegions()
{
    // The third argument of Region is the x offset: the model at 20 reads back with points from x
    // 20 to 29 for its 10-pixel picture.
    RegionPtr surface = Region(QStringLiteral("地面"), kPlainRegion);
    surface->texture = Picture(10, 10, Qt::red);
    surface->realWidth = 3000;
    RegionPtr model = Region(QStringLiteral("沙发"), kModelRegion, 20);
    model->texture = Picture(10, 10, Qt::green);
    model->lightMap = Picture(10, 10, Qt::white);
    model->realHeight = 2500;
    RegionPtr third = Region(QStringLiteral("桌"), kModelRegion, 40);
    third->lightMap = Picture(10, 10, Qt::black);
    // The null pointer means no angle record is written.
    return WriteModelBytes(Records({surface, model, third}), nullptr);
}

// A picture model whose angle record holds three pictures, the current at 1.
QByteArray PictureModel(int current, int count = 3)
{
    RegionPtr lamp = Region(QStringLiteral("吊灯"), kPictureModel);
    lamp->brightness = 450;
    TavPolygonEx angles;
    for (int i = 0; i < count; ++i)
        angles.anglePictures.push_back(Picture(6 + i, 5, QColor(40 * i, 0, 0, 100), QImage::Format_ARGB32));
    angles.currentIndex = current;
    lamp->texture = angles.anglePictures[static_cast<size_t>(current)];
    // With count 0, no angle record is passed.
    return WriteModelBytes(Records({lamp}), count > 0 ? &angles : nullptr);
}

// The same file with a picture of n bytes after the header.
QByteArray WithPreview(const QByteArray &file, const QByteArray &preview, uint8_t kind)
{
    // Per the reads below, bytes 8 to 11 hold the preview length, byte 12 its kind, and the
    // picture goes in at offset 20, pushing the region data back.
    QByteArray out = file;
    ByteWriter length;
    length.U32(static_cast<uint32_t>(preview.size()));
    out.replace(8, 4, length.Data());
    out[12] = static_cast<char>(kind);
    out.insert(20, preview);
    return out;
}

class ModelFileTest : public ::testing::Test {
protected:
    // Each test gets its own temporary folder, and prompts collects the texts shown, which the
    // tests read back with Texts().
    QString Path(const QString &name) { return dir.filePath(name); }
    QString Save(const QString &name, const QByteArray &bytes)
    {
        WriteAll(Path(name), bytes);
        return Path(name);
    }
    QTemporaryDir dir;
    ScriptedPrompts prompts;
};

TEST_F(ModelFileTest, WrittenHeaderAndRegionsReadBack)
{
    const QByteArray file = ThreeRegions();
    // Header layout: the "d2c." signature, the version byte 16, a zero preview length at 8, and
    // the region count 3 as little-endian at 16.
    EXPECT_EQ(file.left(4), QByteArrayLiteral("d2c."));
    EXPECT_EQ(static_cast<uint8_t>(file[4]), 16);
    EXPECT_EQ(file.mid(8, 4), QByteArray(4, '\0'));
    EXPECT_EQ(file.mid(16, 4), QByteArray::fromHex("03000000"));
    // Two textures and two light maps.
    const std::vector<QByteArray> jpegs = JpegStreamsIn(file);
    EXPECT_EQ(jpegs.size(), 4u);
    // Each of the four embedded JPEG streams is written in the same form, kWrittenJpegForm.
    for (const QByteArray &jpeg : jpegs) EXPECT_EQ(JpegForm(jpeg), kWrittenJpegForm);

    const ModelFileRegions model = ReadModelBytes(file);
    ASSERT_EQ(model.regions.size(), 3u);
    EXPECT_EQ(model.regions[0]->name, QStringLiteral("地面"));
    // Surfaces come in as models.
    for (const RegionPtr &r : model.regions) EXPECT_EQ(r->kind, kModelRegion);
    EXPECT_EQ(model.regions[1]->points, (std::vector<QPoint>{{20, 0}, {29, 0}, {29, 9}, {20, 9}}));
    EXPECT_EQ(model.regions[0]->texture.size(), QSize(10, 10));
    // Pictures that were absent when written read back as null images: the surface's light map and
    // the third region's texture.
    EXPECT_TRUE(model.regions[0]->lightMap.isNull());
    EXPECT_EQ(model.regions[1]->lightMap.size(), QSize(10, 10));
    EXPECT_TRUE(model.regions[2]->texture.isNull());
    EXPECT_FALSE(model.angles);
}

TEST_F(ModelFileTest, PictureModelKeepsItsAnglePictures)
{
    {
        const ModelFileRegions model = ReadModelBytes(PictureModel(1));
        ASSERT_EQ(model.regions.size(), 1u);
        const RegionPtr &lamp = model.regions[0];
        EXPECT_EQ(lamp->kind, kPictureModel);
        // The brightness of 450 set in PictureModel is not carried and reads back as 0.
        EXPECT_EQ(lamp->brightness, 0);
        // Written as ARGB32, the texture is read back in kModelFormat.
        EXPECT_EQ(lamp->texture.format(), kModelFormat);
        ASSERT_TRUE(model.angles);
        ASSERT_EQ(model.angles->anglePictures.size(), 3u);
        EXPECT_EQ(model.angles->currentIndex, 1);
        EXPECT_EQ(model.angles->anglePictures[0].width(), 6);
        // The texture is the same image as the current angle picture, not a separate decode.
        EXPECT_EQ(model.angles->anglePictures[1].cacheKey(), lamp->texture.cacheKey());
        EXPECT_EQ(model.angles->anglePictures[2].width(), 8);
    }
    // Without angle pictures the file ends with the count 1 and reads without a record.
    const QByteArray single = PictureModel(0, 0 + 1);
    EXPECT_EQ(single.right(4), QByteArray::fromHex("01000000"));
    EXPECT_FALSE(ReadModelBytes(single).angles);
    RegionPtr lamp = Region(QStringLiteral("灯"), kPictureModel);
    lamp->texture = Picture(4, 4, Qt::blue, QImage::Format_ARGB32);
    // A picture model written with no angle record also ends with the count 1.
    EXPECT_EQ(WriteModelBytes(Records({lamp}), nullptr).right(4), QByteArray::fromHex("01000000"));
}

TEST_F(ModelFileTest, PreviewIsReadPastAndShownAsThePreview)
{
    const QByteArray plain = ThreeRegions();
    const QByteArray jpeg = EncodeJpeg(Picture(7, 3, Qt::blue));
    const QByteArray withPreview = WithPreview(plain, jpeg, kPreviewJpeg);
    const ModelFileRegions a = ReadModelBytes(plain), b = ReadModelBytes(withPreview);
    ASSERT_EQ(b.regions.size(), a.regions.size());
    // The reader uses the length at bytes 8 to 11 to skip the preview, so the regions come out
    // identical with or without it.
    for (size_t i = 0; i < a.regions.size(); ++i) EXPECT_EQ(b.regions[i]->points, a.regions[i]->points);

    EXPECT_EQ(LoadModelPreview(Save(QStringLiteral("p.c2d"), withPreview)).size(), QSize(7, 3));
    // Without one, the first light map stands for the model: the second entry's.
    const QImage preview = LoadModelPreview(Save(QStringLiteral("n.c2d"), plain));
    ASSERT_EQ(preview.size(), QSize(10, 10));
    // The second region's white light map gives gray above 200. The first region's red texture
    // would give only about 87, since qGray weights red 11 of 32.
    EXPECT_GT(qGray(preview.pixel(9, 9)), 200);
    // A BMP preview (any kind but 1), and a picture model without any light map.
    EXPECT_EQ(LoadModelPreview(Save(QStringLiteral("b.c2d"), WithPreview(plain, EncodeBmp(Picture(5, 2, Qt::red)), 0)))
                  .size(),
              QSize(5, 2));
    EXPECT_TRUE(LoadModelPreview(Save(QStringLiteral("l.c2d"), PictureModel(1))).isNull());
    EXPECT_TRUE(LoadModelPreview(Path(QStringLiteral("missing.c2d"))).isNull());
    EXPECT_TRUE(prompts.Texts().isEmpty());
    // Previews are shown small: a large JPEG comes reduced to the thumbnail
    // limit; a bitmap past it makes the file bad.
    const QImage large = LoadModelPreview(
        Save(QStringLiteral("large.c2d"), WithPreview(plain, EncodeJpeg(Picture(3000, 2000, Qt::blue)), kPreviewJpeg)));
    // 3000 by 2000 is halved to 1500 by 1000, keeping its aspect ratio.
    EXPECT_EQ(large.size(), QSize(1500, 1000));
    EXPECT_TRUE(
        LoadModelPreview(Save(QStringLiteral("bmp.c2d"), WithPreview(plain, EncodeBmp(Picture(3000, 2000, Qt::red)), 0)))
            .isNull());
    // Of all the loads above, only the oversized bitmap raises a prompt.
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("文件格式不正确")});
}

TEST_F(ModelFileTest, ExtentIsTheLargestSingleRecord)
{
    int32_t w = -1, h = -1;
    ASSERT_TRUE(GetModelExtent(Save(QStringLiteral("e.c2d"), ThreeRegions()), w, h));
    // Each extent is the largest over the records: the width 3000 comes from the surface and the
    // height 2500 from the model.
    EXPECT_EQ(w, 3000);
    EXPECT_EQ(h, 2500);
    w = h = 7;
    EXPECT_FALSE(GetModelExtent(Path(QStringLiteral("missing.c2d")), w, h));
    EXPECT_TRUE(prompts.Texts().isEmpty());
    EXPECT_FALSE(GetModelExtent(Save(QStringLiteral("t.tav"), QByteArray(40, 'x')), w, h));
    // On failure the outputs keep their old values; a missing file stays silent, while 40 bytes of
    // junk prompt kBad once.
    EXPECT_EQ(w, 7);
    EXPECT_EQ(prompts.Texts(), QStringList{kBad});
}

TEST_F(ModelFileTest, PaddingAfterTheVersionByteDoesNotMatter)
{
    QByteArray file = ThreeRegions();
    // The bytes after the version byte and byte 13 are not checked by the reader.
    file[5] = '\x7F';
    file[6] = '\x01';
    file[7] = '\xFF';
    file[13] = '\x55';
    EXPECT_EQ(ReadModelBytes(file).regions.size(), 3u);
}

TEST_F(ModelFileTest, EveryTruncationIsRefusedWhole)
{
    for (const QByteArray &file : {ThreeRegions(), PictureModel(2)}) {
        // The step is a ninety-seventh of the size, at least 1, so a 970-byte file is cut at 0,
        // 10, … 960, always including an empty file.
        for (qsizetype n = 0; n < file.size(); n += std::max<qsizetype>(1, file.size() / 97)) {
            SCOPED_TRACE(n);
            EXPECT_THROW(ReadModelBytes(file.left(n)), TavError);
            Scene scene;
            // The scene is filled and snapshotted so the test can show that a refused opening
            // changes nothing and renders nothing.
            FillEverything(scene);
            const SceneState before(scene);
            FakeServices services;
            // Too short to hold the signature, the file is no model file at
            // all; it is refused as any other and leaves the scene.
            const DocumentOpening opening =
                OpenModelAsDocument(scene, services, Save(QStringLiteral("cut.c2d"), file.left(n)));
            EXPECT_EQ(opening.outcome, DocumentOutcome::Refused);
            ExpectSceneAsItWas(scene, before);
            EXPECT_EQ(services.renders, 0);
        }
    }
}

TEST_F(ModelFileTest, FileWithoutRegionsOrWithHugePicturesIsRefused)
{
    QByteArray empty = ThreeRegions().left(20);
    // Only the 20-byte header remains, with its region count set to zero.
    empty.replace(16, 4, QByteArray(4, '\0'));
    EXPECT_THROW(ReadModelBytes(empty), StreamError);

    // A picture whose header claims 60000 x 60000 pixels is never decoded.
    QByteArray huge = EncodeJpeg(Picture(4, 4, Qt::red));
    // The SOF0 marker is followed by 2 bytes of length and 1 of precision, so offset 5 is where
    // the height and width begin; 0xEA60 is 60000.
    huge.replace(huge.indexOf(QByteArray::fromHex("ffc0")) + 5, 4, QByteArray::fromHex("ea60ea60"));
    RegionPtr lamp = Region(QStringLiteral("灯"), kPictureModel);
    lamp->texture = Picture(4, 4, Qt::blue, QImage::Format_ARGB32);
    QByteArray file = WriteModelBytes(Records({lamp}), nullptr);
    const QByteArray small = EncodePng(lamp->texture);
    const qsizetype at = file.indexOf(small);
    ASSERT_GT(at, 0);
    // The record's texture length is that of the PNG blob.
    ByteWriter lengths;
    // Stored texture lengths are the blob size plus 1; the first match of the old length is
    // swapped for the new one.
    lengths.U32(static_cast<uint32_t>(small.size() + 1));
    lengths.U32(static_cast<uint32_t>(huge.size() + 1));
    file.replace(file.indexOf(lengths.Data().left(4)), 4, lengths.Data().mid(4));
    file.replace(at, small.size(), huge);
    EXPECT_THROW(ReadModelBytes(file), StreamError);

    Scene scene;
    FakeServices services;
    // The opening converts to false, and the user sees kBad.
    EXPECT_FALSE(OpenModelAsDocument(scene, services, Save(QStringLiteral("empty.c2d"), empty)));
    EXPECT_EQ(prompts.Texts(), QStringList{kBad});
}

TEST_F(ModelFileTest, OpensAsTheSceneOnABlankBackground)
{
    Scene scene;
    FakeServices services;
    scene.AppendRegion(Region(QStringLiteral("旧"), kPlainRegion));
    // An old region and an undo entry show that opening replaces the scene's regions and clears
    // its undo stack.
    scene.undoStack.push_back(std::make_unique<UndoObject>());
    const QString path = Save(QStringLiteral("m.c2d"), ThreeRegions());
    ASSERT_TRUE(OpenModelAsDocument(scene, services, path));
    ASSERT_EQ(scene.RegionCount(), 3);
    EXPECT_EQ(scene.ListText(1), QStringLiteral("沙发"));
    EXPECT_EQ(scene.RegionAt(0)->kind, kModelRegion);
    // The blank white background spans all regions: the third starts at x 40 and is 10 wide, so
    // the width is 50.
    EXPECT_EQ(scene.background.size(), QSize(50, 10));
    EXPECT_EQ(scene.background.pixel(3, 3), 0xFFFFFFFFu);
    EXPECT_EQ(scene.documentPath, path);
    EXPECT_TRUE(scene.undoStack.empty());
    EXPECT_EQ(services.renders, 1);

    ASSERT_TRUE(OpenModelAsDocument(scene, services, Save(QStringLiteral("lamp.c2d"), PictureModel(1))));
    ASSERT_EQ(scene.RegionCount(), 1);
    EXPECT_EQ(scene.RegionAt(0)->kind, kPictureModel);
    // The picture model's angle record is attached to its region in the scene.
    ASSERT_NE(scene.AngleRecordOf(scene.RegionAt(0).get()), nullptr);
    EXPECT_EQ(scene.AngleRecordOf(scene.RegionAt(0).get())->anglePictures.size(), 3u);
}

TEST_F(ModelFileTest, FailedSaveKeepsTheFileThatWasThere)
{
    const QString path = Save(QStringLiteral("keep.c2d"), QByteArrayLiteral("old model"));
    EXPECT_FALSE(SaveModelBytes(path, QByteArray()));
    EXPECT_FALSE(SaveModelBytes(Path(QStringLiteral("no/such/folder/x.c2d")), ThreeRegions()));
    EXPECT_EQ(ReadAll(path), QByteArrayLiteral("old model"));
    // Two failed saves leave the old bytes in place and produce a single prompt.
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("写文件失败。")});
    ASSERT_TRUE(SaveModelBytes(path, ThreeRegions()));
    // A successful save writes exactly the given bytes.
    EXPECT_EQ(ReadAll(path), ThreeRegions());
}

}  // namespace

/*
 * Checks how template documents, pattern files and model files treat pictures that are too large
 * or cut short. Each case builds its file in memory from the shared fixture: a version-16 header,
 * hand-written region entries, and the blobs that follow them. A template document that is refused
 * must show exactly one prompt and leave the filled scene as it was. A model file instead throws:
 * StreamError for a bad file, TavError for a picture that cannot be decoded.
 */
#include "document_fixture.h"
#include "platform/prompts.h"
#include "scene/model_file.h"
#include "scene/pattern_file.h"
#include "support/picture_fixtures.h"

#include <gtest/gtest.h>

using namespace tav;
using namespace tav::testing;

namespace {

// The message shown when a template document is refused over its picture budget.
const QString kBad = QStringLiteral("文件格式不正确");

uint32_t Length(const QByteArray &blob) { return static_cast<uint32_t>(blob.size()); }

// One region entry of a version-16 document with the given blobs behind it;
// a picture model gets an angle block of `angles` behind its texture.
QByteArray EntryWith(uint8_t kind, const QByteArray &texture, const QByteArray &lightMap = {},
                     const std::vector<QByteArray> &angles = {})
{
    RegionPtr r = Region(QStringLiteral("区"), kind);
    ByteWriter w;
    // The stored slots carry the blob lengths, so the texture and light map bytes must follow the
    // entry directly and in this order.
    w.Bytes(Entry(*r, 16, StoredRegionSlots{Length(texture), Length(lightMap), 0}));
    w.Bytes(texture);
    w.Bytes(lightMap);
    if (kind == kPictureModel) {
        // The count includes the texture as the first angle picture. Three angle blobs give a
        // count of 4, and one whole angle plus the texture reads back as two pictures.
        w.U32(static_cast<uint32_t>(angles.size() + 1));
        // The zero word is written only when angle blobs follow. A bare picture model stores a
        // count of 1 and nothing more.
        if (!angles.empty()) w.U32(0);
        for (const QByteArray &a : angles) {
            w.U32(Length(a));
            w.Bytes(a);
        }
    }
    return w.Data();
}

QByteArray Document(const QByteArray &background, const std::vector<QByteArray> &entries)
{
    QByteArray doc = Header(16, background, static_cast<int>(entries.size()));
    for (const QByteArray &e : entries) doc += e;
    // No groups, lights; no ambient tint.
    ByteWriter tail;
    tail.U32(0);
    tail.U32(0);
    // A third word of 0xFFFFFF stands for no ambient tint. The two zero words before it are the
    // group and lamp counts.
    tail.U32(0xFFFFFF);
    return doc + tail.Data();
}

}  // namespace

// The pictures declare huge sizes, yet each file stays small. For example, forty 5000 x 5000 angle
// pictures declare 40 × 25,000,000 = 1,000,000,000 pixels before the photo and texture are
// counted.
TEST(DocumentPictures, DocumentsPastThePictureBudgetAreRefusedUntouched)
{
    const QByteArray p5000 = ToBlob(JpegDeclaring(5000, 5000));
    const QByteArray p30000 = ToBlob(JpegDeclaring(30000, 30000));
    const QByteArray p60000 = ToBlob(JpegDeclaring(60000, 60000));
    const struct {
        const char *what;
        QByteArray doc;
    } cases[] = {
        {"forty angle pictures of 5000 x 5000",
         Document(p5000, {EntryWith(kPictureModel, p5000, {}, std::vector<QByteArray>(40, p5000))})},
        {"sixteen textures of 30000 x 30000",
         Document(ToBlob(EncodeJpeg(Picture(8, 8, Qt::blue))),
                  std::vector<QByteArray>(16, EntryWith(kPlainRegion, p30000)))},
        {"eight models with light maps of 60000 x 60000",
         Document(p60000, std::vector<QByteArray>(8, EntryWith(kModelRegion, p60000, p60000)))},
        {"a photo past the side limit", Document(ToBlob(JpegDeclaring(16385, 16)), {})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The files stay under 64 KiB, so a refusal can only come from the declared sizes and not
        // from the number of bytes in the file.
        ASSERT_LT(c.doc.size(), 64 * 1024);
        Scene scene;
        FillEverything(scene);
        const QImage photo = scene.background;
        const RegionPtr first = scene.RegionAt(0);
        const int regions = scene.RegionCount();
        FakeServices services;
        ScriptedPrompts prompts;
        EXPECT_FALSE(ReadTemplateDocument(scene, services, c.doc));
        EXPECT_EQ(prompts.Texts(), QStringList{kBad});
        EXPECT_EQ(scene.RegionCount(), regions);
        EXPECT_EQ(scene.RegionAt(0), first);
        EXPECT_EQ(scene.background, photo);
        EXPECT_EQ(scene.lamps.size(), 1u);
        // No render means the refusal happens before any region reaches the services.
        EXPECT_EQ(services.renders, 0);
    }
}

// This is the heaviest shape that must still open. It holds a 4000 x 3000 photo of 12,000,000
// pixels and 60 material pictures of 1414 × 1414 ≈ 2,000,000 pixels each, about 132 million pixels
// in all.
TEST(DocumentPictures, ATwelveMegapixelTemplateWithFortyRegionsOpens)
{
    const QByteArray photo = ToBlob(EncodeJpeg(Picture(4000, 3000, Qt::darkYellow)));
    const QByteArray material = ToBlob(EncodeJpeg(Picture(1414, 1414, Qt::gray)));
    std::vector<QByteArray> entries(20, EntryWith(kPlainRegion, material));
    // resize appends 20 model entries after the 20 plain ones, so index 39 is a model with a light
    // map.
    entries.resize(40, EntryWith(kModelRegion, material, material));
    FakeServices services;
    ScriptedPrompts prompts;
    Scene scene;
    ASSERT_TRUE(ReadTemplateDocument(scene, services, Document(photo, entries)));
    EXPECT_TRUE(prompts.records.empty());
    EXPECT_EQ(scene.RegionCount(), 40);
    EXPECT_EQ(scene.background.size(), QSize(4000, 3000));
    EXPECT_EQ(scene.RegionAt(39)->lightMap.size(), QSize(1414, 1414));
}

TEST(DocumentPictures, HalfAPictureIsRefusedWhereverItIs)
{
    const QByteArray photo = ToBlob(EncodeJpeg(Picture(8, 8, Qt::blue)));
    const QByteArray jpeg = EncodeJpeg(Detailed(64, 48));
    const QByteArray png = EncodePng(Detailed(64, 48).convertToFormat(kModelFormat));
    // Each half picture is tried twice: once simply cut off, and once with an end marker appended
    // so that it looks complete.
    for (bool endMarker : {false, true}) {
        SCOPED_TRACE(endMarker ? "with its end marker" : "cut short");
        const QByteArray half = ToBlob(HalfOf(jpeg, endMarker));
        const QByteArray whole = ToBlob(jpeg);
        const struct {
            const char *what;
            QByteArray doc;
        } refused[] = {
            {"photo", Document(half, {})},
            {"texture", Document(photo, {EntryWith(kPlainRegion, whole), EntryWith(kPlainRegion, half)})},
            {"light map", Document(photo, {EntryWith(kPlainRegion, whole), EntryWith(kModelRegion, whole, half)})},
            {"picture model", Document(photo, {EntryWith(kPlainRegion, whole), EntryWith(kPictureModel, half)})},
        };
        for (const auto &c : refused) {
            SCOPED_TRACE(c.what);
            FakeServices services;
            ScriptedPrompts prompts;
            Scene scene;
            FillEverything(scene);
            const SceneState before(scene);
            EXPECT_FALSE(ReadTemplateDocument(scene, services, c.doc));
            ASSERT_EQ(prompts.records.size(), 1u);
            // A picture that cannot be decoded is shown as an error, not as the budget message.
            EXPECT_EQ(prompts.records[0].kind, QStringLiteral("error"));
            // Nothing of the document stays, as for any document refused.
            ExpectSceneAsItWas(scene, before);
        }
        // Angle pictures that cannot be read are left out and the document
        // opens; no empty picture joins the angle list.
        const QByteArray halfPng = ToBlob(HalfOf(png));
        FakeServices services;
        ScriptedPrompts prompts;
        Scene scene;
        EXPECT_TRUE(ReadTemplateDocument(
            scene, services, Document(photo, {EntryWith(kPictureModel, ToBlob(png), {}, {half, halfPng, ToBlob(png)})})));
        EXPECT_TRUE(prompts.Texts().isEmpty());
        ASSERT_EQ(scene.angleRecords.size(), 1u);
        EXPECT_EQ(scene.angleRecords[0]->anglePictures.size(), 2u);
        for (const QImage &picture : scene.angleRecords[0]->anglePictures) EXPECT_FALSE(picture.isNull());
        // The whole picture opens.
        ASSERT_TRUE(ReadTemplateDocument(scene, services, Document(whole, {EntryWith(kModelRegion, whole, whole)})));
        EXPECT_EQ(scene.RegionAt(0)->lightMap.size(), QSize(64, 48));
    }
}

TEST(DocumentPictures, PatternPicturesAreSizedAndWhole)
{
    const QByteArray jpeg = EncodeJpeg(Detailed(64, 48));
    // This lambda writes a pattern file around one image: a signature, version 1, the image
    // length, the JPEG type tag, a field of 10, and the image bytes.
    const auto pattern = [](const QByteArray &image) {
        ByteWriter w;
        w.U32(kPatternSignature);
        w.U8(1);
        w.Zeros(3);
        w.U32(Length(image));
        w.U8(kPatternImageJpeg);
        w.Zeros(3);
        w.I32(10);
        w.Bytes(image);
        return w.Data();
    };
    int32_t tolerance = 0;
    {
        ScriptedPrompts prompts;
        const auto read = ReadPatternBytes(pattern(ToBlob(jpeg)), tolerance);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->size(), QSize(64, 48));
    }
    for (bool endMarker : {false, true}) {
        ScriptedPrompts prompts;
        EXPECT_FALSE(ReadPatternBytes(pattern(ToBlob(HalfOf(jpeg, endMarker))), tolerance).has_value());
        ASSERT_EQ(prompts.records.size(), 1u);
        EXPECT_EQ(prompts.records[0].kind, QStringLiteral("error"));
    }
    ScriptedPrompts prompts;
    EXPECT_FALSE(ReadPatternBytes(pattern(ToBlob(JpegDeclaring(30000, 30000))), tolerance).has_value());
    // An oversized pattern picture shows this message, which differs from both the template
    // refusal text and the decode error.
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("文件不合法。")});
}

TEST(DocumentPictures, ModelFilesHoldTheSameBudgetAndRefuseDamagedPictures)
{
    // The model header mirrors the template header with a "d2c." signature. It has no preview and
    // declares one region.
    ByteWriter header;
    header.Bytes("d2c.");
    header.U8(16);
    header.Zeros(3);
    header.U32(0);  // no preview
    header.Zeros(4);
    header.I32(1);
    const QByteArray p5000 = ToBlob(JpegDeclaring(5000, 5000));
    // A model file over the picture budget throws StreamError instead of showing a prompt.
    EXPECT_THROW(ReadModelBytes(header.Data() + EntryWith(kPictureModel, p5000, {}, std::vector<QByteArray>(40, p5000))),
                 StreamError);

    const QByteArray jpeg = EncodeJpeg(Detailed(64, 48));
    for (bool endMarker : {false, true}) {
        try {
            ReadModelBytes(header.Data() + EntryWith(kModelRegion, ToBlob(jpeg), ToBlob(HalfOf(jpeg, endMarker))));
            ADD_FAILURE() << "half a light map was read";
        } catch (const StreamError &) {
            ADD_FAILURE() << "refused as a bad file, not as a picture that cannot be decoded";
        } catch (const TavError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Bitmap image is not valid"));
        }
    }
    const ModelFileRegions whole = ReadModelBytes(header.Data() + EntryWith(kModelRegion, ToBlob(jpeg), ToBlob(jpeg)));
    ASSERT_EQ(whole.regions.size(), 1u);
    EXPECT_EQ(whole.regions[0]->lightMap.size(), QSize(64, 48));

    // An angle picture that cannot be read, or angle pictures without a
    // texture, make the file bad: no empty picture joins the angle list.
    const QByteArray png = ToBlob(EncodePng(Detailed(64, 48).convertToFormat(kModelFormat)));
    EXPECT_THROW(ReadModelBytes(header.Data() + EntryWith(kPictureModel, png, {}, {ToBlob(HalfOf(png))})), StreamError);
    // An empty texture followed by angle pictures makes the file bad.
    EXPECT_THROW(ReadModelBytes(header.Data() + EntryWith(kPictureModel, {}, {}, {png})), StreamError);
    // In a model file a damaged angle picture throws. A template document drops it instead, as in
    // the test above.
    EXPECT_EQ(ReadModelBytes(header.Data() + EntryWith(kPictureModel, png, {}, {png})).angles->anglePictures.size(), 2u);
}

/*
 * Tests the pattern-file writer and its two readers. WritePatternFile wraps an image file in a
 * header and a final byte. ReadPatternFile and ReadPatternBytes parse such bytes back into a
 * QImage, fill in the tolerance out-parameter and report failures as prompts, which
 * ScriptedPrompts records for the checks. Pattern builds headers by hand, so the readers can be
 * fed bytes the writer would never produce. The later tests cover MakePictureRegion, the MIME
 * lookup of FindImageEncoder and IsLampModel.
 */
#include "document_fixture.h"
#include "platform/prompts.h"
#include "scene/lamp_kinds.h"
#include "platform/bytes.h"
#include "scene/pattern_file.h"
#include "scene/template_document.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tav;
using namespace tav::testing;

namespace {

// A JPEG file of exactly 1000 bytes: decoders stop at its end marker.
QByteArray Jpeg1000()
{
    QByteArray jpeg = EncodeJpeg(Picture(8, 6, Qt::red));
    // The zero padding below is 1000 minus the encoded size, so this check guards that the 8 x 6
    // JPEG really fits in 1000 bytes.
    EXPECT_LT(jpeg.size(), 1000);
    jpeg.append(QByteArray(1000 - jpeg.size(), '\0'));
    return jpeg;
}

// Header layout: signature at 0, version at 4, three zero bytes, image length at 8, kind at 12,
// three zero bytes, tolerance at 16, and image bytes from 20. The length is a separate argument so
// a test can state one that disagrees with the image.
QByteArray Pattern(uint8_t version, uint8_t kind, int32_t tolerance, const QByteArray &image, uint32_t length)
{
    ByteWriter w;
    w.U32(kPatternSignature);
    w.U8(version);
    w.Zeros(3);
    w.U32(length);
    w.U8(kind);
    w.Zeros(3);
    w.I32(tolerance);
    w.Bytes(image);
    return w.Data();
}

}  // namespace

TEST(PatternFile, WritesTheHeaderImageAndFinalByte)
{
    QTemporaryDir dir;
    const QString jpegPath = dir.filePath(QStringLiteral("地砖.jpg"));
    const QByteArray jpeg = Jpeg1000();
    WriteAll(jpegPath, jpeg);
    const QString h2d = dir.filePath(QStringLiteral("地砖.h2d"));
    ASSERT_TRUE(WritePatternFile(h2d, jpegPath, 50));
    const QByteArray bytes = ReadAll(h2d);
    // 20 header bytes, 1000 image bytes and one trailing byte give 1021.
    ASSERT_EQ(bytes.size(), 1021);
    ByteReader in(bytes);
    EXPECT_EQ(in.Bytes(4), QByteArray("\x10\x04\x04\x20"));
    EXPECT_EQ(in.U8(), 1);
    in.Seek(8);
    // The stored length is 1001, so it counts the image and the final 0xFF checked below.
    EXPECT_EQ(in.U32(), 1001u);
    // Kind 1 is what a .jpg source produces here.
    EXPECT_EQ(in.U8(), 1);
    in.Seek(16);
    EXPECT_EQ(in.I32(), 50);
    EXPECT_EQ(in.Bytes(1000), jpeg);
    EXPECT_EQ(in.U8(), 0xFF);

    // A successful read must leave this recorder empty, as checked at the end.
    ScriptedPrompts prompts;
    // Starting at 10 shows that the reader overwrote it with the stored 50.
    int32_t tolerance = 10;
    const std::optional<QImage> picture = ReadPatternFile(h2d, tolerance);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->size(), QSize(8, 6));
    EXPECT_EQ(picture->format(), kSceneFormat);
    EXPECT_EQ(tolerance, 50);
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

// "a.BMP" and "b.bmp" get the same kind, so the extension is matched without regard to case, and
// ".jpeg" counts as JPEG.
TEST(PatternFile, ImageKindFollowsTheExtension)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        QByteArray image;
        uint8_t kind;
    } cases[] = {
        {"a.BMP", EncodeBmp(Picture(5, 4, Qt::green)), kPatternImageBmp},
        {"b.bmp", EncodeBmp(Picture(5, 4, Qt::green)), kPatternImageBmp},
        {"c.jpeg", EncodeJpeg(Picture(5, 4, Qt::green)), kPatternImageJpeg},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = dir.filePath(QString::fromLatin1(c.name));
        WriteAll(source, c.image);
        const QString h2d = source + QStringLiteral(".h2d");
        ASSERT_TRUE(WritePatternFile(h2d, source, 7));
        // Offset 12 is the kind byte, as laid out by Pattern.
        EXPECT_EQ(static_cast<uint8_t>(ReadAll(h2d)[12]), c.kind);
        int32_t tolerance = 0;
        ScriptedPrompts prompts;
        const auto picture = ReadPatternFile(h2d, tolerance);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->size(), QSize(5, 4));
        EXPECT_EQ(tolerance, 7);
    }
}

// A failed write neither creates the output nor touches an existing one. "old" survives the second
// attempt.
TEST(PatternFile, AnImageThatCannotBeReadLeavesNoFile)
{
    QTemporaryDir dir;
    const QString h2d = dir.filePath(QStringLiteral("x.h2d"));
    EXPECT_FALSE(WritePatternFile(h2d, dir.filePath(QStringLiteral("missing.jpg")), 50));
    EXPECT_FALSE(QFile::exists(h2d));
    WriteAll(h2d, "old");
    EXPECT_FALSE(WritePatternFile(h2d, dir.filePath(QStringLiteral("missing.jpg")), 50));
    EXPECT_EQ(ReadAll(h2d), QByteArray("old"));
    const QString source = dir.filePath(QStringLiteral("s.jpg"));
    WriteAll(source, "x");
    // The source exists but holds only "x", and the output folder "no" does not exist, so this
    // write fails as well.
    EXPECT_FALSE(WritePatternFile(dir.filePath(QStringLiteral("no/x.h2d")), source, 50));
}

// Version 2 is accepted and unknown kind 3 yields a present but null image with the tolerance
// still set. Each malformed input yields no image, one "not valid" prompt and an untouched
// tolerance: a bad signature, 12 bytes against a 20-byte header, a length one past the data, or
// 0xFFFFFFFF.
TEST(PatternFile, ReaderResults)
{
    const QByteArray jpeg = ToBlob(EncodeJpeg(Picture(3, 2, Qt::blue)));
    const auto length = static_cast<uint32_t>(jpeg.size());
    const QString notValid = QStringLiteral("文件不合法。");
    const struct {
        const char *what;
        QByteArray bytes;
        bool picture;  // a picture comes back
        bool empty;    // ... and it is empty
        QString message;
        int32_t tolerance;
    } cases[] = {
        {"version 2 reads like 1", Pattern(2, 1, 33, jpeg, length), true, false, {}, 33},
        {"unknown kind: empty picture", Pattern(1, 3, 44, jpeg, length), true, true, {}, 44},
        {"wrong signature", QByteArray("\x11\x04\x04\x20") + Pattern(1, 1, 9, jpeg, length).mid(4), false, false,
         notValid, -1},
        {"shorter than the header", Pattern(1, 1, 9, {}, 0).left(12), false, false, notValid, -1},
        {"image past the end", Pattern(1, 1, 9, jpeg, length + 1), false, false, notValid, -1},
        {"huge image length", Pattern(1, 1, 9, jpeg, 0xFFFFFFFF), false, false, notValid, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompts prompts;
        // -1 is a sentinel showing whether the reader wrote the tolerance at all.
        int32_t tolerance = -1;
        const auto picture = ReadPatternBytes(c.bytes, tolerance);
        EXPECT_EQ(picture.has_value(), c.picture);
        if (picture) {
            EXPECT_EQ(picture->isNull(), c.empty);
        }
        EXPECT_EQ(prompts.Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(tolerance, c.tolerance);
    }

    ScriptedPrompts prompts;
    int32_t tolerance = -1;
    // A missing file gets its own message, distinct from the one for bad contents.
    EXPECT_FALSE(ReadPatternFile(QStringLiteral("/nonexistent/p.h2d"), tolerance).has_value());
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("文件打不开。")});

    prompts.records.clear();
    // Length 5 matches the five bytes given, so the header and bounds checks pass and only the
    // image decode fails. That failure is reported once, as an "error" record.
    EXPECT_FALSE(ReadPatternBytes(Pattern(1, 1, 5, "junk\xFF", 5), tolerance).has_value());
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].kind, QStringLiteral("error"));
}

TEST(PatternFile, ListThumbnailsComeReducedOrNotAtAll)
{
    const auto pattern = [](uint8_t kind, const char *format) {
        QByteArray image;
        QBuffer buffer(&image);
        buffer.open(QIODevice::WriteOnly);
        Picture(3000, 2000, Qt::darkRed).save(&buffer, format);
        // As the writer does, a 0xFF byte is appended and counted in the length. 3000 x 2000 is
        // six megapixels.
        return Pattern(1, kind, 50, image + '\xFF', uint32_t(image.size() + 1));
    };
    const QByteArray jpeg = pattern(kPatternImageJpeg, "JPG");
    const QByteArray bmp = pattern(kPatternImageBmp, "BMP");
    ScriptedPrompts prompts;
    int32_t tolerance = 0;
    // Read whole for laying, as before.
    EXPECT_EQ(ReadPatternBytes(jpeg, tolerance).value_or(QImage()).size(), QSize(3000, 2000));
    EXPECT_EQ(ReadPatternBytes(bmp, tolerance).value_or(QImage()).size(), QSize(3000, 2000));
    EXPECT_TRUE(prompts.Texts().isEmpty());
    // Six megapixels for a list: the JPEG halved, the bitmap not shown.
    const auto small = ReadPatternBytes(jpeg, tolerance, PatternUse::Thumbnail);
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(small->size(), QSize(1500, 1000));
    EXPECT_EQ(small->format(), QImage::Format_RGB32);
    EXPECT_EQ(tolerance, 50);
    EXPECT_FALSE(ReadPatternBytes(bmp, tolerance, PatternUse::Thumbnail).has_value());
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("文件不合法。")});
}

// A 200 x 100 picture becomes a model of real size 1000 x 500. Its outline and quad are the pixel
// corners up to 199 and 99, forming one contour that ends at index 3. The picture serves as both
// the texture and the light map.
TEST(PictureRegion, ModelOfRealSize)
{
    const QImage picture = Picture(200, 100, Qt::red);
    RegionPtr r = MakePictureRegion(picture, QStringLiteral("画"));
    EXPECT_EQ(r->name, QStringLiteral("画"));
    EXPECT_EQ(r->kind, kModelRegion);
    EXPECT_EQ(r->realWidth, 1000);
    EXPECT_EQ(r->realHeight, 500);
    const std::vector<QPoint> outline{{0, 0}, {199, 0}, {199, 99}, {0, 99}};
    EXPECT_EQ(r->points, outline);
    EXPECT_EQ(r->contourEnds, std::vector<int32_t>{3});
    EXPECT_EQ(std::vector<QPoint>(r->quad.begin(), r->quad.end()), outline);
    EXPECT_EQ(r->texture, picture);
    EXPECT_EQ(r->lightMap, picture);
    EXPECT_EQ(r->scaleX, 100);
    EXPECT_EQ(r->meshFlag, 1);
    EXPECT_EQ(r->mixFlag, 1);
}

TEST(PictureRegion, ImageEncoderByExactMimeType)
{
    QByteArray format;
    EXPECT_GE(FindImageEncoder(QStringLiteral("image/png"), &format), 0);
    EXPECT_EQ(format, QByteArray("png"));
    // The MIME type must match exactly: the upper-case form finds nothing. The format out-pointer
    // may be left out.
    EXPECT_EQ(FindImageEncoder(QStringLiteral("IMAGE/PNG")), -1);
}

// Only kPictureModel regions whose PSTypeName names one of the five lamp kinds count. The key may
// follow other pairs joined by "&". A trailing space makes the match fail, and the same name on a
// kModelRegion is not a lamp.
TEST(LampKinds, OnlyPictureModelsOfTheFiveKinds)
{
    const struct {
        uint8_t kind;
        const char *info;
        bool lamp;
    } cases[] = {
        {kPictureModel, "PSTypeName=吊灯", true},      {kPictureModel, "PSTypeName=吸顶灯", true},
        {kPictureModel, "A=1&PSTypeName=台灯", true},  {kPictureModel, "PSTypeName=落地灯", true},
        {kPictureModel, "PSTypeName=壁灯", true},      {kPictureModel, "PSTypeName=壁灯 ", false},
        {kPictureModel, "PSTypeName=沙发", false},     {kModelRegion, "PSTypeName=吊灯", false},
    };
    for (const auto &c : cases) {
        RegionPtr r = NewRegion();
        r->kind = c.kind;
        r->partsInfo = QString::fromUtf8(c.info);
        EXPECT_EQ(IsLampModel(*r), c.lamp) << c.info;
    }
}

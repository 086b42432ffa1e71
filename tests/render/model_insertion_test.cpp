// Model files into and out of a scene: single models, picture models with
// their angle pictures, composite models built from their parts, and saving
// the selection as a model file with its thumbnail.
#include "imaging_test_support.h"
#include "region_test_support.h"
#include "scene/document_fixture.h"

#include "platform/prompts.h"
#include "render/model_editing.h"
#include "render/model_insertion.h"
#include "scene/geometry.h"
#include "scene/model_file.h"
#include "scene/region_ops.h"
#include "scene/scene.h"
#include "support/jpeg_form.h"
#include "support/save_in_child.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace tav {
namespace {

using testing::FakeServices;
using testing::Picture;
using testing::Region;
using testing::WriteAll;

// Turns each region into the record the model file stores, keeping input order; an empty list
// gives no records, which Save writes as a file of no regions.
std::vector<TavPolygon> Records(const std::vector<RegionPtr> &regions)
{
    std::vector<TavPolygon> records;
    for (const RegionPtr &r : regions) records.push_back(NormalizeModelCopy(*r));
    return records;
}

// Every test gets a fresh temporary folder, scripted prompt answers and an empty scene. `angles`
// holds the angle record made by the last Lamp call, so a test can pass it to Save or copy it into
// a scene.
class ModelInsertionTest : public test::ImagingTest {
protected:
    // Writes the records, plus the angle record when one is given, into the temporary folder and
    // returns the full path for InsertModelFile or ReadModelBytes to read.
    QString Save(const QString &name, const std::vector<RegionPtr> &regions, const TavPolygonEx *angles = nullptr)
    {
        const QString path = dir.filePath(name);
        WriteAll(path, WriteModelBytes(Records(regions), angles));
        return path;
    }
    // Builds a picture model with `count` angle pictures. Picture i is 6 + i wide and 5 high, with
    // green 40 * i, so a test can tell them apart by width. `current` must lie in [0, count) when
    // count is positive. With count 0 the texture is a 5 x 5 red picture and the record stays
    // empty.
    RegionPtr Lamp(int current, int count, int brightness = 0)
    {
        RegionPtr lamp = Region(QStringLiteral("吊灯"), kPictureModel);
        lamp->brightness = brightness;
        // Resets the record so that repeated Lamp calls in one test do not pile up pictures.
        angles = TavPolygonEx();
        for (int i = 0; i < count; ++i)
            angles.anglePictures.push_back(Picture(6 + i, 5, QColor(0, 40 * i, 0, 90), QImage::Format_ARGB32));
        angles.currentIndex = current;
        lamp->texture = count > 0 ? angles.anglePictures[static_cast<size_t>(current)]
                                  : Picture(5, 5, Qt::red, QImage::Format_ARGB32);
        return lamp;
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    Scene scene;
    TavPolygonEx angles;
};

// The wall region already in the scene puts the composite after it, at index 1. The file name
// "chair.set.c2d" names the parent "chair", the text before the first dot. Each part is listed
// with that name in brackets before its own name. The count of 4 is the parent plus three parts.
TEST_F(ModelInsertionTest, ThreeRegionsBecomeACompositeNamedAfterTheFile)
{
    scene.AppendRegion(Region(QStringLiteral("墙面"), kPlainRegion));
    RegionPtr a = Region(QStringLiteral("a"), kPlainRegion, 10);
    // Contour ends are the last point index of each contour. The parent joins the parts' ends,
    // shifting each part by the points before it: b's 3 moved by a's four points gives 7, and c's
    // 3 moved by eight gives 11. This matches the 12 points.
    a->contourEnds = {1, 3};
    a->contourCount = 2;
    a->texture = Picture(10, 10, Qt::red);
    RegionPtr b = Region(QStringLiteral("b"), kModelRegion, 30);
    b->contourEnds = {3};
    b->partsInfo = QStringLiteral("PSTypeName=帘身");
    // b's reflection of 30 is the value the parent is expected to carry.
    b->reflection = 30;
    RegionPtr c = Region(QStringLiteral("c"), kModelRegion, 50);
    const QString path = Save(QStringLiteral("chair.set.c2d"), {a, b, c});

    ASSERT_EQ(InsertModelFile(scene, path), 4);
    ASSERT_EQ(scene.RegionCount(), 5);
    const QStringList texts = {scene.ListText(1), scene.ListText(2), scene.ListText(3), scene.ListText(4)};
    EXPECT_EQ(texts, (QStringList{QStringLiteral("chair"), QStringLiteral("[chair]a"), QStringLiteral("[chair]b"),
                                  QStringLiteral("[chair]c")}));
    const RegionPtr parent = scene.RegionAt(1);
    EXPECT_EQ(parent->name, QStringLiteral("chair"));
    EXPECT_EQ(parent->kind, kModelRegion);
    EXPECT_EQ(parent->pointCount, 12);
    EXPECT_EQ(parent->contourEnds, (std::vector<int32_t>{1, 3, 7, 11}));
    EXPECT_EQ(parent->reflection, 30);
    EXPECT_EQ(parent->mixFlag, 0);
    for (int i = 2; i <= 4; ++i) {
        EXPECT_EQ(scene.RegionAt(i)->Parent(), parent);
        EXPECT_EQ(scene.RegionAt(i)->kind, kModelRegion);
        EXPECT_EQ(scene.RegionAt(i)->name, QString(QChar('a' + i - 2)));
    }
    // A surface with a texture and no light map lights itself.
    EXPECT_EQ(scene.RegionAt(2)->lightMap.size(), QSize(10, 10));
    // Columns 10..59 and rows 0..9: 5 mm a pixel.
    EXPECT_EQ(parent->realWidth, 250);
    EXPECT_EQ(parent->realHeight, 50);
    EXPECT_EQ(parent->texture.size(), QSize(50, 10));
    EXPECT_EQ(parent->lightMap.size(), QSize(50, 10));
    EXPECT_TRUE(IsQuadBoundingBox(*parent));
}

// The united box runs from column 10 to 109 and row 20 to 69, so it is 100 x 50 pixels. At 5 mm a
// pixel that is 500 x 250. The parent's texture has the box's size.
TEST_F(ModelInsertionTest, CompositeSizeFollowsItsParts)
{
    RegionPtr a = test::RectRegion(kModelRegion, QRect(QPoint(10, 20), QPoint(59, 69)));
    RegionPtr b = test::RectRegion(kModelRegion, QRect(QPoint(60, 30), QPoint(109, 40)));
    a->texture = Picture(50, 50, Qt::blue);
    b->texture = Picture(50, 11, Qt::yellow);
    RegionPtr parent = BuildCompositeModel({a, b}, QStringLiteral("柜"), true);
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->realWidth, 500);
    EXPECT_EQ(parent->realHeight, 250);
    EXPECT_EQ(parent->texture.size(), QSize(100, 50));
    EXPECT_EQ(a->Parent(), parent);
    // With no parts there is no composite, and a null pointer comes back.
    EXPECT_FALSE(BuildCompositeModel({}, QStringLiteral("空"), true));
}

TEST_F(ModelInsertionTest, PictureModelsBringTheirAnglePictures)
{
    struct Case {
        int current, count, expectedIndex;
        size_t expectedPictures;
    };
    // Each case is current index, picture count, expected index and expected picture count. A lamp
    // with a single picture gets no angle record, which is marked by expected index -1. The trace
    // value is current * 10 + count, for example 13.
    for (const Case k : {Case{1, 3, 1, 3}, Case{2, 3, 2, 3}, Case{0, 1, -1, 0}}) {
        SCOPED_TRACE(k.current * 10 + k.count);
        Scene s;
        RegionPtr lamp = Lamp(k.current, k.count, 450);
        ASSERT_EQ(InsertModelFile(s, Save(QStringLiteral("lamp.c2d"), {lamp}, &angles)), 1);
        const RegionPtr in = s.RegionAt(0);
        EXPECT_EQ(in->kind, kPictureModel);
        // The brightness of 450 the lamp was saved with is dropped to 0 for a picture model.
        EXPECT_EQ(in->brightness, 0);
        const TavPolygonEx *record = s.AngleRecordOf(in.get());
        if (k.expectedIndex < 0) {
            EXPECT_EQ(record, nullptr);
            continue;
        }
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record->anglePictures.size(), k.expectedPictures);
        EXPECT_EQ(record->currentIndex, k.expectedIndex);
        // An equal cache key shows that the texture and the record's current angle picture share
        // one image.
        EXPECT_EQ(record->anglePictures[static_cast<size_t>(k.expectedIndex)].cacheKey(), in->texture.cacheKey());
        for (size_t i = 0; i < record->anglePictures.size(); ++i)
            EXPECT_EQ(record->anglePictures[i].width(), 6 + static_cast<int>(i));
    }
    // A model keeps a brightness above 400.
    RegionPtr model = Region(QStringLiteral("m"), kModelRegion);
    model->brightness = 450;
    ASSERT_EQ(InsertModelFile(scene, Save(QStringLiteral("m.c2d"), {model})), 1);
    EXPECT_EQ(scene.RegionAt(0)->brightness, 450);
}

TEST_F(ModelInsertionTest, MissingOrBadFilesInsertNothing)
{
    // A missing file and a file of no regions both return 0 and raise no prompt. Only the
    // malformed and the truncated files below raise one.
    EXPECT_EQ(InsertModelFile(scene, dir.filePath(QStringLiteral("none.c2d"))), 0);
    // Nor does a model file of no regions.
    EXPECT_EQ(InsertModelFile(scene, Save(QStringLiteral("empty.c2d"), {})), 0);
    EXPECT_TRUE(prompts.Texts().isEmpty());
    const QString bad = dir.filePath(QStringLiteral("bad.c2d"));
    // These bytes are not a valid model header, so the format prompt is raised.
    WriteAll(bad, QByteArrayLiteral("vat.0123456789012345678901234"));
    EXPECT_EQ(InsertModelFile(scene, bad), 0);
    const QString cut = Save(QStringLiteral("cut.c2d"), {Region(QStringLiteral("a"), kModelRegion)});
    // Dropping the last three bytes cuts the only record short, and the whole file is refused.
    WriteAll(cut, testing::ReadAll(cut).chopped(3));
    EXPECT_EQ(InsertModelFile(scene, cut), 0);
    EXPECT_EQ(scene.RegionCount(), 0);
    EXPECT_EQ(prompts.Texts(), (QStringList{QStringLiteral("文件格式不正确"), QStringLiteral("文件格式不正确")}));
}

TEST_F(ModelInsertionTest, CompositePicturesPastTheBudgetAreRefusedBeforeTheyAreMade)
{
    // Makes a part whose contour and quad are both the box. Both scales are set to `scale`
    // percent, and meshFlag 1 gives it a shadow. Every part has an 8 x 8 texture, so any size
    // limit is hit by the pictures the composite would make, not by the inputs.
    const auto part = [](QRect box, int scale = 100, bool shadow = false) {
        RegionPtr r = Region(QStringLiteral("p"), kModelRegion);
        r->SetSingleContour({box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()});
        r->quad = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
        r->scaleX = r->scaleY = scale;
        r->meshFlag = shadow ? 1 : 0;
        r->texture = Picture(8, 8, Qt::darkGreen);
        return r;
    };
    std::vector<RegionPtr> eightLarge;
    // Eight 5000 x 5000 boxes, each shifted 10 pixels down and right from the last.
    for (int i = 0; i < 8; ++i) eightLarge.push_back(part(QRect(i * 10, i * 10, 5000, 5000), 100, true));
    const struct {
        const char *what;
        std::vector<RegionPtr> parts;
    } cases[] = {
        // The parent's pictures over the united box: four of 7068 x 7068.
        {"two small parts far apart", {part(QRect(0, 0, 8, 8)), part(QRect(7060, 7060, 8, 8))}},
        // A part scaled to 8000 x 8000: its texture would be resized to that.
        {"a part scaled far up", {part(QRect(0, 0, 8, 8), 100000), part(QRect(0, 0, 8, 8))}},
        // Eight shadow masks of 25 megapixels, each blurred in turn.
        {"eight large parts casting shadows", eightLarge},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case expects exactly one prompt, so the ones left over from the earlier case are
        // cleared first.
        prompts.records.clear();
        // Written by hand: the writer would store the scale as 100 %.
        ByteWriter w;
        w.Bytes("d2c.");
        w.U8(16);
        w.Zeros(3);
        w.U32(0);
        w.Zeros(4);
        w.I32(static_cast<int32_t>(c.parts.size()));
        for (const RegionPtr &r : c.parts) w.Bytes(testing::Entry(*r, 16));
        const QString path = dir.filePath(QStringLiteral("far.c2d"));
        WriteAll(path, w.Data());
        // The refusal happens before any picture is allocated. Nothing is inserted, and the same
        // format prompt is given as for a malformed file.
        EXPECT_EQ(InsertModelFile(scene, path), 0);
        EXPECT_EQ(scene.RegionCount(), 0);
        EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("文件格式不正确")});
    }
    // Within the budget the same parts make their composite.
    EXPECT_EQ(InsertModelFile(scene, Save(QStringLiteral("near.c2d"),
                                          {part(QRect(0, 0, 8, 8)), part(QRect(1000, 500, 8, 8), 100, true)})),
              3);
    EXPECT_EQ(scene.RegionAt(0)->texture.size(), QSize(1008, 508));
}

// Saves the chosen scene indexes through SaveSelectionAsModel. The 100 x 40 magenta picture stands
// as the shown scene picture from which the thumbnail is cut.
class SaveSelectionTest : public ModelInsertionTest {
protected:
    void SetUp() override
    {
        ModelInsertionTest::SetUp();
        scene.background = Picture(100, 40, Qt::darkCyan);
        picture = Picture(100, 40, Qt::magenta);
    }
    bool SaveSelection(const std::vector<int> &selected, const QString &name = QStringLiteral("sel.c2d"))
    {
        return SaveSelectionAsModel(scene, services, selected, picture, dir.filePath(name));
    }
    FakeServices services;
    QImage picture;
};

TEST_F(SaveSelectionTest, CompositeSavesItsPartsAndInsertsAsACompositeAgain)
{
    RegionPtr parent = Region(QStringLiteral("组合"), kModelRegion, 20);
    scene.AppendRegion(parent);
    for (int i = 0; i < 2; ++i) {
        RegionPtr part = Region(QStringLiteral("件%1").arg(i), kModelRegion, 20 + 10 * i);
        part->texture = Picture(10, 10, Qt::green);
        part->parent = parent;
        part->offsetX = 5;
        scene.AppendRegion(part);
    }
    // The upper-case extension is still replaced by ".jpg" for the thumbnail beside the file.
    ASSERT_TRUE(SaveSelection({0, 1, 2}, QStringLiteral("set.C2D")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("set.jpg"))));
    // The 32-bit count at offset 16 is 2. Only the two parts are stored, not the parent, which is
    // rebuilt on insertion.
    EXPECT_EQ(testing::ReadAll(dir.filePath(QStringLiteral("set.C2D"))).mid(16, 4), QByteArray::fromHex("02000000"));
    // The scene keeps the flattened parts.
    EXPECT_EQ(scene.RegionAt(1)->offsetX, 0);
    EXPECT_EQ(scene.RegionAt(1)->points[0], QPoint(25, 0));

    Scene other;
    // Insertion rebuilds the parent from the file name "set", so 3 regions come in and the parts
    // are listed under it.
    ASSERT_EQ(InsertModelFile(other, dir.filePath(QStringLiteral("set.C2D"))), 3);
    EXPECT_EQ(other.ListText(1), QStringLiteral("[set]件0"));
    // The thumbnail is the scene picture over the parts' box.
    EXPECT_EQ(LoadPicture(dir.filePath(QStringLiteral("set.jpg"))).size(), QSize(20, 10));
    EXPECT_EQ(testing::JpegFormOfFile(dir.filePath(QStringLiteral("set.jpg"))), testing::kWrittenJpegForm);
}

TEST_F(SaveSelectionTest, RefusalsAndThePictureModelAlone)
{
    RegionPtr shadow = Region(QStringLiteral("影"), kShadowRegion);
    RegionPtr model = Region(QStringLiteral("m"), kModelRegion, 10);
    RegionPtr lamp = Lamp(1, 3);
    scene.AppendRegion(shadow);
    scene.AppendRegion(model);
    scene.AppendRegion(lamp);
    // The scene owns the record, and its owner link is what lets the save find the lamp's angle
    // pictures.
    auto record = std::make_unique<TavPolygonEx>(angles);
    record->owner = lamp;
    scene.angleRecords.push_back(std::move(record));

    // An empty selection and a selection of only the shadow region both raise the no-selection
    // prompt. Mixing a model with the picture model raises the picture-model prompt. No file is
    // written in any of these cases.
    EXPECT_FALSE(SaveSelection({}));
    EXPECT_FALSE(SaveSelection({0}));
    EXPECT_FALSE(SaveSelection({1, 2}));
    EXPECT_EQ(prompts.Texts(), (QStringList{QStringLiteral("没有选中区域。"), QStringLiteral("没有选中区域。"),
                                            QStringLiteral("png模型不能包含多个区域。")}));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("sel.c2d"))));

    ASSERT_TRUE(SaveSelection({2}, QStringLiteral("lamp.c2d")));
    const ModelFileRegions back = ReadModelBytes(testing::ReadAll(dir.filePath(QStringLiteral("lamp.c2d"))));
    ASSERT_TRUE(back.angles);
    EXPECT_EQ(back.angles->anglePictures.size(), 3u);
    // A picture model's outline becomes its picture rectangle.
    EXPECT_EQ(back.regions[0]->points[2], QPoint(6, 4));
    EXPECT_EQ(LoadPicture(dir.filePath(QStringLiteral("lamp.jpg"))).size(), QSize(7, 5));
}

TEST_F(SaveSelectionTest, BurnInClearsTheSelectionSoTheSaveStops)
{
    scene.AppendRegion(Region(QStringLiteral("m"), kModelRegion));
    // This makes the services report blurred regions, so the save first asks whether to burn the
    // blur into the background.
    services.blurred = true;
    prompts.answers = {Answer::Yes};
    // Yes burns the blur in once. That clears the selection, so the save then stops with the
    // no-selection prompt and writes nothing.
    EXPECT_FALSE(SaveSelection({0}));
    EXPECT_EQ(services.burnIns, 1);
    EXPECT_EQ(prompts.Texts(), (QStringList{QStringLiteral("存在模糊区域，是否进行永久底图模糊？"),
                                            QStringLiteral("没有选中区域。")}));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("sel.c2d"))));
    // No keeps the blur and saves the selection.
    prompts.answers = {Answer::No};
    // No skips the burn-in, so the burn-in count stays at 1, and the selection is saved.
    EXPECT_TRUE(SaveSelection({0}));
    EXPECT_EQ(services.burnIns, 1);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("sel.c2d"))));
}

TEST_F(ModelInsertionTest, WrittenRegionReadsBackAsOneModel)
{
    RegionPtr r = Region(QStringLiteral("图"), kModelRegion, 3);
    r->texture = Picture(10, 10, Qt::red);
    r->lightMap = Picture(10, 10, Qt::white);
    r->offsetX = 4;
    r->parent = scene.RegionCount() ? scene.RegionAt(0) : r;
    const QString path = dir.filePath(QStringLiteral("one.c2d"));
    ASSERT_TRUE(WriteRegionAsModel(*r, path));
    const ModelFileRegions back = ReadModelBytes(testing::ReadAll(path));
    // The texture and the light map.
    const std::vector<QByteArray> jpegs = testing::JpegStreamsIn(testing::ReadAll(path));
    EXPECT_EQ(jpegs.size(), 2u);
    for (const QByteArray &jpeg : jpegs) EXPECT_EQ(testing::JpegForm(jpeg), testing::kWrittenJpegForm);
    ASSERT_EQ(back.regions.size(), 1u);
    // The offset of 4 is folded into the points: the first point moves from x 3 to x 7, and the
    // offset reads back as 0.
    EXPECT_EQ(back.regions[0]->points[0], QPoint(7, 0));
    EXPECT_EQ(back.regions[0]->offsetX, 0);
    EXPECT_FALSE(back.regions[0]->lightMap.isNull());
    // A ".c2d" extension in any case is replaced by ".jpg". Any other name gets ".jpg" added to
    // its end.
    EXPECT_EQ(ModelThumbnailPath(QStringLiteral("/a/b.C2D")), QStringLiteral("/a/b.jpg"));
    EXPECT_EQ(ModelThumbnailPath(QStringLiteral("/a/b.jpg")), QStringLiteral("/a/b.jpg.jpg"));
}

// 保存模型 writes the model file and its picture beside it, replaced
// together: on a disk that fills up part way a failure of either is said, and
// both keep their older bytes, the model too when only its picture failed.
TEST_F(SaveSelectionTest, AFullDiskKeepsTheOlderModelAndPicture)
{
    for (const bool modelFails : {true, false}) {
        // Each side can fail at both sizes, so every combination of failing file and size is
        // checked.
        for (const int size : {testing::kBufferedSize, testing::kUnbufferedSize}) {
            SCOPED_TRACE(::testing::Message() << (modelFails ? "model" : "picture") << " fails, " << size << " bytes");
            // The region covers the scene picture, which becomes the model's picture.
            const QImage shown = testing::PictureOfJpegSize(size);
            const int side = shown.width();
            // Builds an identical fresh scene on each call, because a save changes the scene it is
            // given. Only when the model is meant to fail does the chair carry the large picture,
            // which makes the model file large.
            const auto scene = [&] {
                auto made = std::make_unique<Scene>();
                RegionPtr chair = Region(QStringLiteral("椅子"), kModelRegion);
                const std::vector<QPoint> corners{QPoint(0, 0), QPoint(side - 1, 0), QPoint(side - 1, side - 1),
                                                  QPoint(0, side - 1)};
                chair->SetSingleContour(corners);
                chair->quad = {corners[0], corners[1], corners[2], corners[3]};
                if (modelFails) chair->texture = shown;
                made->AppendRegion(chair);
                return made;
            };
            // A save with no limit in a separate folder measures the model bytes and the thumbnail
            // bytes that a full save writes.
            QTemporaryDir probe;
            const QString probed = QDir(probe.path()).filePath(QStringLiteral("m.c2d"));
            ASSERT_TRUE(SaveSelectionAsModel(*scene(), services, {0}, shown, probed));
            const QByteArray model = testing::ReadAll(probed);
            // When the model is meant to fail, the fixed full-disk limit is used. Otherwise the
            // limit is exactly the model's size, so the model fits and the picture cannot.
            const rlim_t limit = modelFails ? testing::kFullDiskLimit : static_cast<rlim_t>(model.size());
            // The limit is always below the thumbnail's size, so the picture write fails in every
            // case.
            ASSERT_LT(limit, static_cast<rlim_t>(testing::ReadAll(ModelThumbnailPath(probed)).size()));

            QTemporaryDir folder;
            const QString path = QDir(folder.path()).filePath(QStringLiteral("椅子.c2d"));
            // Older bytes are put in place so the test can check that a failed save leaves both
            // files as they were.
            WriteAll(path, "older model");
            WriteAll(ModelThumbnailPath(path), EncodeJpeg(Picture(8, 8, Qt::red)));
            const auto before = testing::FilesIn(folder.path());
            // Runs the save under the byte limit and returns the prompts it raised, joined with
            // "|", followed by "(saved)" or "(failed)".
            const auto said = testing::SaveInChild(limit, [&] {
                ScriptedPrompts shownPrompts;
                const bool saved = SaveSelectionAsModel(*scene(), services, {0}, shown, path);
                return shownPrompts.Texts().join(QLatin1Char('|')) + (saved ? "(saved)" : "(failed)");
            });
            EXPECT_EQ(said, QStringLiteral("写文件失败。(failed)"));
            // The folder's names and bytes are exactly as before: neither file was replaced, and
            // no partial file was left behind.
            EXPECT_EQ(testing::FilesIn(folder.path()), before);

            // With room both are replaced, and nothing else is left beside them.
            ASSERT_TRUE(SaveSelectionAsModel(*scene(), services, {0}, shown, path));
            const auto after = testing::FilesIn(folder.path());
            // The same two names remain, so no temporary file is left beside them, and both now
            // hold the bytes the unlimited probe save wrote.
            EXPECT_EQ(after.keys(), before.keys());
            EXPECT_EQ(after.value(QStringLiteral("椅子.c2d")), model);
            EXPECT_EQ(after.value(QStringLiteral("椅子.jpg")), testing::ReadAll(ModelThumbnailPath(probed)));
        }
    }
}

}  // namespace
}  // namespace tav

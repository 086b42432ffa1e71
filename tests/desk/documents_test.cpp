// Scheme documents of the design program: reopening a saved scheme, the
// ambient colour of older versions, refused documents, and the open and save
// commands.
#include "desk_fixture.h"

#include "catalog/form_sample.h"
#include "platform/bytes.h"
#include "platform/prompts.h"
#include "render/picture_image.h"
#include "render/region_list_commands.h"
#include "render/model_insertion.h"
#include "render/region_painting.h"
#include "render/renderer.h"
#include "scene/region_meshes.h"
#include "scene/scene.h"
#include "scene/template_document.h"
#include "support/library_keys.h"
#include "support/picture_fixtures.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QTest>

namespace tav::desk::testing {
namespace {


// Fixture over the desk window: it builds test scenes in memory, writes documents under the
// fixture's folder with Touch and Path, reads files back, and lists the region list's texts in
// order so tests can compare them with a QStringList.
class DocumentsTest : public DeskWindowTest {
protected:
    // A scene of the test's own: a wall and a floor in a group, a model with
    // a light map, an ambient colour.
    void BuildScene(Scene &scene)
    {
        // The 320x240 photo sets the panel size checked after reopening: 322x242, two pixels more
        // each way.
        QImage photo(320, 240, QImage::Format_RGB32);
        photo.fill(QColor(180, 170, 160));
        scene.background = photo;
        scene.AppendRegion(Box(QStringLiteral("墙面"), kPlainRegion, QRect(10, 10, 120, 80)));
        scene.AppendRegion(Box(QStringLiteral("地面"), kPlainRegion, QRect(10, 150, 200, 80)));
        auto model = Box(QStringLiteral("沙发"), kModelRegion, QRect(150, 40, 100, 60), Qt::darkRed);
        QImage light(100, 60, QImage::Format_RGB32);
        light.fill(QColor(200, 200, 200));
        model->lightMap = light;
        model->mixFlag = 1;
        scene.AppendRegion(model);
        // LinkGroup returns an error text, empty on success; grouping regions 0 and 1 as 组 is what
        // makes their list entries read "[组]墙面" and "[组]地面".
        ASSERT_TRUE(LinkGroup(scene, {0, 1}, QStringLiteral("组")).isEmpty());
        // Tests read this value back after a reload and after refused loads, to tell whether the
        // scheme was replaced.
        scene.AmbientColor = 0x00336699;
        // Without rich the scene stops at three regions, the count the refused-document and
        // open-command tests expect; the rich scene has seven.
        if (!rich) return;
        // A composite of two parts, whose pictures JPEG keeps as they are:
        // the grey of a composite's ground, no drop shadows.
        const std::vector<RegionPtr> parts = {Box("A", kModelRegion, QRect(16, 96, 32, 32), QColor(128, 128, 128)),
                                              Box("B", kModelRegion, QRect(48, 96, 32, 32), QColor(128, 128, 128))};
        for (const RegionPtr &part : parts) part->meshFlag = 0;
        // The composite goes in before its parts, so it sits at index 3 and its parts at 4 and 5,
        // whose Parent() the round-trip test compares; RegionEntryText gives the parts their "[柜]"
        // list texts.
        scene.AppendRegion(BuildCompositeModel(parts, QStringLiteral("柜"), true));
        for (const RegionPtr &part : parts) scene.AppendRegion(part, RegionEntryText(scene, *part));
        // A lamp with three angle pictures, the second current.
        auto lamp = NewRegion();
        lamp->name = QStringLiteral("灯");
        lamp->kind = kPictureModel;
        lamp->partsInfo = QStringLiteral("PSTypeName=吸顶灯");
        auto angles = std::make_unique<TavPolygonEx>();
        // Three distinct colours let a reload be checked picture by picture: the third must still
        // read pure blue at (0, 0).
        for (const QColor colour : {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200)}) {
            QImage picture(20, 16, QImage::Format_ARGB32);
            picture.fill(colour);
            angles->anglePictures.push_back(picture);
        }
        // The current index and the region's texture both point at the second picture, so the two
        // agree when the document is written.
        angles->currentIndex = 1;
        // The record is tied to its region through owner; AngleRecordOf finds it again by region
        // pointer after loading.
        angles->owner = lamp;
        lamp->texture = angles->anglePictures[1];
        lamp->offsetX = 260;
        lamp->offsetY = 20;
        // Contour and quad run 0..19 by 0..15, the corners of the 20x16 pictures, placed at offset
        // (260, 20).
        lamp->SetSingleContour({{0, 0}, {19, 0}, {19, 15}, {0, 15}});
        lamp->quad = {QPoint(0, 0), QPoint(19, 0), QPoint(19, 15), QPoint(0, 15)};
        scene.AppendRegion(lamp);
        scene.angleRecords.push_back(std::move(angles));
        // A mesh on the wall.
        const std::vector<QPoint> grid = {{10, 10}, {129, 10}, {10, 89}, {129, 89}};
        // The grid points are the wall rectangle's corners: QRect(10, 10, 120, 80) ends at x
        // 10+120-1 = 129 and y 10+80-1 = 89. The same points serve as both grids.
        ASSERT_NE(SetRegionMesh(scene, scene.RegionAt(0), 2, 2, grid, grid), nullptr);
        // Rendered once, so that the lamp has its light.
        OffscreenRenderView view;
        // Rendering is what fills scene.lamps, which the document then carries; the reopened scene
        // is expected to have one lamp too.
        RegionRenderer(scene, view, kDeskRendering).RenderAllRegions();
        ASSERT_EQ(scene.lamps.size(), 1u);
    }
    bool rich = false;
    // Creates the file with the given bytes and returns its full path, ready for
    // LoadSchemeDocument.
    QString Write(const QString &name, const QByteArray &bytes)
    {
        Touch(name, bytes);
        return Path(name);
    }
    QStringList ListTexts() const
    {
        QStringList texts;
        for (int i = 0; i < window->ListBoxPoly->count(); ++i) texts << window->ListBoxPoly->item(i)->text();
        return texts;
    }
    // Gives an empty array when the file cannot be opened.
    QByteArray Read(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(DocumentsTest, ASavedSchemeReopensAsItWasAndSavesAgainByteForByte)
{
    rich = true;
    Scene original;
    BuildScene(original);
    const QString first = Write("tav/first.tav", WriteTemplateDocument(original));
    // Set away from 100 so that the load can be seen resetting the zoom, the slider and the zoom
    // box.
    window->TrackBarScale->setValue(50);
    // Records every prompt shown while it lives; after a good load none is expected.
    ScriptedPrompts prompts;
    ASSERT_TRUE(window->LoadSchemeDocument(first));
    EXPECT_TRUE(prompts.records.empty());
    // Wall, floor, sofa, cabinet, its two parts and the lamp.
    EXPECT_EQ(window->scene().RegionCount(), 7);
    EXPECT_EQ(ListTexts(), (QStringList{"[组]墙面", "[组]地面", "沙发", "柜", "[柜]A", "[柜]B", "灯"}));
    EXPECT_EQ(window->scene().RegionAt(4)->Parent(), window->scene().RegionAt(3));
    const TavPolygonEx *angles = window->scene().AngleRecordOf(window->scene().RegionAt(6).get());
    ASSERT_NE(angles, nullptr);
    EXPECT_EQ(angles->currentIndex, 1);
    ASSERT_EQ(angles->anglePictures.size(), 3u);
    EXPECT_EQ(angles->anglePictures[2].pixel(0, 0), QColor(0, 0, 200).rgb());
    EXPECT_EQ(window->scene().meshes.size(), 1u);
    EXPECT_EQ(window->scene().lamps.size(), 1u);
    EXPECT_EQ(window->scene().AmbientColor, 0x00336699u);
    EXPECT_EQ(window->zoom, 1.0f);
    EXPECT_EQ(window->TrackBarScale->value(), 100);
    EXPECT_EQ(window->EditScaleZoom->text(), QStringLiteral("100"));
    EXPECT_EQ(window->PanelImage->size(), QSize(322, 242));
    EXPECT_FALSE(window->scenePicture.isNull());
    // Loading starts with an empty undo history and leaves the title plain and the document path
    // empty, so the next save has to ask for a file.
    EXPECT_TRUE(window->scene().undoStack.empty());
    EXPECT_EQ(window->windowTitle(), kApplicationTitle);
    EXPECT_TRUE(window->scene().documentPath.isEmpty());

    // Saved, reopened and saved again: the same bytes.
    prompts.files = {Path("tav/second.tav"), Path("tav/third.tav")};
    EXPECT_TRUE(window->SpeedButtonSaveFileClick());
    ASSERT_TRUE(window->LoadSchemeDocument(Path("tav/second.tav")));
    EXPECT_EQ(ListTexts(), (QStringList{"[组]墙面", "[组]地面", "沙发", "柜", "[柜]A", "[柜]B", "灯"}));
    EXPECT_TRUE(window->SpeedButtonSaveFileClick());
    // Writing a reloaded scheme gives the same bytes, so a load-save round neither loses nor
    // changes anything.
    EXPECT_EQ(Read(Path("tav/third.tav")), Read(Path("tav/second.tav")));
    EXPECT_TRUE(window->scene().documentPath.isEmpty());
    EXPECT_EQ(window->windowTitle(), kApplicationTitle);
}

TEST_F(DocumentsTest, AnOlderVersionOpensWithoutTheAmbientColourOfTheOneBefore)
{
    Scene scene;
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(Qt::gray);
    scene.background = photo;
    scene.AmbientColor = 0x00112233;
    // Byte 4 holds the version; the writer's output is marked 15, the version with the ambient
    // block.
    QByteArray v15 = WriteTemplateDocument(scene);
    v15[4] = 15;
    // Version 14 has no ambient block: the last four bytes go.
    QByteArray v14 = v15.left(v15.size() - 4);
    v14[4] = 14;
    ASSERT_TRUE(window->LoadSchemeDocument(Write("v15.tav", v15)));
    EXPECT_EQ(window->scene().AmbientColor, 0x00112233u);
    ASSERT_TRUE(window->LoadSchemeDocument(Write("v14.tav", v14)));
    // Without the block the loader falls back to kNoAmbientTint rather than keeping the 0x00112233
    // of the previous document.
    EXPECT_EQ(window->scene().AmbientColor, kNoAmbientTint);
}

TEST_F(DocumentsTest, RefusedDocuments)
{
    Scene original;
    BuildScene(original);
    const QByteArray good = WriteTemplateDocument(original);
    // The good document puts three regions and ambient 0x00336699 in the window, the state each
    // refused load must leave as it was.
    ASSERT_TRUE(window->LoadSchemeDocument(Write("good.tav", good)));

    // A photo that declares more pixels than a picture may hold: refused
    // before anything changes, the ambient colour included.
    ByteReader header(good);
    header.Skip(8);
    const uint32_t length = header.U32();
    const QByteArray huge = tav::testing::JpegDeclaring(20000, 20000) + char(0xFF);
    // The JPEG replaces the photo block; everything after the old block is kept.
    QByteArray oversized = good.left(20) + huge + good.mid(20 + int(length));
    // The new length is written little-endian: a size of 0x000123AB would go in as AB, 23, 01, 00.
    oversized[8] = char(huge.size() & 0xFF);
    oversized[9] = char((huge.size() >> 8) & 0xFF);
    oversized[10] = char((huge.size() >> 16) & 0xFF);
    oversized[11] = char((huge.size() >> 24) & 0xFF);
    ScriptedPrompts prompts;
    EXPECT_FALSE(window->LoadSchemeDocument(Write("oversized.tav", oversized)));
    EXPECT_EQ(prompts.Texts(), QStringList{kBadDocument});
    // Still the three regions of good.tav.
    EXPECT_EQ(window->scene().RegionCount(), 3);
    EXPECT_EQ(window->scene().AmbientColor, 0x00336699u);

    // A wrong signature is refused as any bad document: the scheme stays,
    // its ambient colour included, and an undo still has nothing to do.
    prompts.records.clear();
    // Forty bytes of 'x' carry no valid signature.
    EXPECT_FALSE(window->LoadSchemeDocument(Write("bad.tav", QByteArray(40, 'x'))));
    EXPECT_EQ(prompts.Texts(), QStringList{kBadDocument});
    EXPECT_EQ(window->scene().RegionCount(), 3);
    EXPECT_EQ(window->ListBoxPoly->count(), 3);
    EXPECT_EQ(window->scene().AmbientColor, 0x00336699u);
    // The refused loads pushed no undo step, so undo leaves the three regions.
    window->UndoLastStep();
    EXPECT_EQ(window->scene().RegionCount(), 3);
}

TEST_F(DocumentsTest, OpenCommandEmptiesTheOverlayAndTheTemporaryFolder)
{
    Scene original;
    BuildScene(original);
    const QString path = Write("tav/room.tav", WriteTemplateDocument(original));
    ScriptedPrompts prompts;
    // Cancelled, or a file that is not there: nothing happens.
    window->SpeedButtonOpenFileClick();
    prompts.files = {Path("tav/absent.tav")};
    window->SpeedButtonOpenFileClick();
    EXPECT_EQ(window->scene().RegionCount(), 0);

    prompts.files = {path};
    window->SpeedButtonOpenFileClick();
    ASSERT_EQ(window->scene().RegionCount(), 3);
    // The first prompt of the open command is the file dialog.
    EXPECT_EQ(prompts.records[0].kind, QStringLiteral("file"));
    // A click on the picture draws outlines on the overlay; (10, 10) is the wall's top-left
    // corner.
    QTest::mousePress(window->Image1, Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_TRUE(window->outlineOverlay.IsDrawnAt(10, 10, kOverlayPenColour));
    // One file sits directly in temp and one in a subfolder: reopening deletes the first and keeps
    // the second.
    Touch("temp/temp_polyimage.jpg");
    Touch("temp/sub/keep.png");
    prompts.files = {path};
    window->SpeedButtonOpenFileClick();
    EXPECT_FALSE(window->outlineOverlay.IsDrawnAt(10, 10, kOverlayPenColour));
    EXPECT_FALSE(QFile::exists(Path("temp/temp_polyimage.jpg")));
    EXPECT_TRUE(QFile::exists(Path("temp/sub/keep.png")));
}

// Enter in the library's page box turns the page; it neither closes the
// library nor opens a template over the unsaved scheme.
TEST_F(DocumentsTest, EnterInTheLibrarysPageBoxTurnsThePageOverAnUnsavedScheme)
{
    QDir().mkpath(Path("db"));
    CreateProductDatabase(Path("db/product.cdb"));
    TDataModule_Manager module;
    // Seven templates go into the catalogue module, each with a document at temple/local/<id>.tav
    // written from the same test scene.
    tav::testing::AddSevenTemplates(module);
    Scene other;
    BuildScene(other);
    for (int id = 1; id <= 7; ++id) Write(QStringLiteral("temple/local/%1.tav").arg(id), WriteTemplateDocument(other));
    // tavdesk's library, without a border.
    TFormSample::Options options;
    options.framed = false;
    options.staging = false;
    TFormSample sample(options);
    // The global library pointer is set only for this click and cleared right after, before sample
    // goes out of scope.
    FormSample = &sample;
    UsePhoto(QSize(200, 150));
    // This is the region that would be lost if a template were opened over the scheme.
    Add(Box(QStringLiteral("未保存"), kPlainRegion, QRect(10, 10, 50, 40)));

    ScriptedPrompts prompts;
    // The one scripted modal runs the page turn by keys inside the library dialog; once used it is
    // removed, so an empty list shows the library did open.
    prompts.modals.push_back([&](QDialog &) { return tav::testing::TurnThePageByKeys(sample, prompts); });
    window->SpeedButtonLocalTemp->click();
    FormSample = nullptr;
    EXPECT_TRUE(prompts.modals.empty());
    // The scheme still holds only its unsaved region.
    EXPECT_EQ(ListTexts(), QStringList{QStringLiteral("未保存")});
}

TEST_F(DocumentsTest, SaveCommandAsksForAFileAndBeforeReplacingOne)
{
    ScriptedPrompts prompts;
    // With no regions the save is refused with kNoRegions before any dialog.
    EXPECT_FALSE(window->SpeedButtonSaveFileClick());
    EXPECT_EQ(prompts.Texts(), QStringList{kNoRegions});

    Scene original;
    BuildScene(original);
    ASSERT_TRUE(window->LoadSchemeDocument(Write("tav/room.tav", WriteTemplateDocument(original))));
    // An existing file whose content shows whether it was replaced.
    Touch("tav/old.tav", "old");
    prompts.records.clear();
    // No to the replace question shows the dialog again.
    prompts.files = {Path("tav/old.tav"), Path("tav/new.tav")};
    prompts.answers = {Answer::No};
    EXPECT_TRUE(window->SpeedButtonSaveFileClick());
    EXPECT_EQ(Read(Path("tav/old.tav")), QByteArray("old"));
    EXPECT_GT(Read(Path("tav/new.tav")).size(), 0);
    QStringList kinds;
    for (const auto &r : prompts.records) kinds << r.kind + ":" + r.text;
    const QString dialog = QStringLiteral("file:家居雅筑2D文件 (*.tav)");
    // Dialog, question, dialog, in that order.
    EXPECT_EQ(kinds, (QStringList{dialog, "ask:文件已存在，是否覆盖原文件？", dialog}));
}

}  // namespace
}  // namespace tav::desk::testing

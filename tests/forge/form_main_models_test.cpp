// The window's model commands through the program's own links: a model file
// opened from the command line, the selection saved as a model, local and
// web models inserted, the move handle and the context menu.
#include "forge_window_fixture.h"
#include "support/local_http_server.h"
#include "scene/document_fixture.h"

#include "catalog/form_load_type.h"
#include "catalog/form_product_ie.h"
#include "forge/form_main.h"
#include "platform/prompts.h"
#include "scene/geometry.h"
#include "scene/model_file.h"
#include "scene/region_ops.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>

namespace tav::testing {
namespace {

// Serialises normalised copies of the given regions into model-file bytes in memory, without
// writing them to disk.
QByteArray ModelBytes(std::initializer_list<RegionPtr> regions)
{
    std::vector<TavPolygon> records;
    for (const RegionPtr &r : regions) records.push_back(NormalizeModelCopy(*r));
    return WriteModelBytes(records, nullptr);
}

// Gives the scene a 200 x 100 background and points the globals FormLoadType and FormProductIE at
// dialogs the test owns, so that scripted modal answers can set their fields.
class ModelWindowTest : public EditingWindowTest {
protected:
    void SetUp() override
    {
        EditingWindowTest::SetUp();
        QImage photo(200, 100, QImage::Format_RGB32);
        photo.fill(QColor(200, 180, 150));
        window->scene().background = photo;
        FormLoadType = &loadType;
        FormProductIE = &productIE;
    }
    void TearDown() override
    {
        // The globals are cleared before the member dialogs are destroyed, so that they never
        // point at freed objects.
        FormLoadType = nullptr;
        FormProductIE = nullptr;
        EditingWindowTest::TearDown();
    }
    void Select(int entry)
    {
        // Sets both the current row and the selection, since some commands read the current entry
        // and others read the selected ones.
        window->ListBoxPoly->setCurrentRow(entry);
        window->ListBoxPoly->item(entry)->setSelected(true);
    }
    // The source dialog answers OK with the local or the web source.
    void ChooseSource(bool web)
    {
        // Queues one modal answer: the source dialog closes with OK and the chosen radio button
        // checked.
        prompts.modals.push_back([this, web](QDialog &) {
            (web ? loadType.RadioButtonWeb : loadType.RadioButtonLocal)->setChecked(true);
            return 1;
        });
    }

    ScriptedPrompts prompts;
    TFormLoadType loadType;
    TFormProductIE productIE;
};

TEST_F(ForgeFolderTest, ModelFileOnTheCommandLineOpensAsTheScene)
{
    // Box a reaches x 45 and y 35, box b reaches x 70 and y 70, so the scene opened from this file
    // gets a 70 x 70 background and a 72 x 72 image panel.
    WriteAll(Path("chair.c2d"), ModelBytes({Box("a", kPlainRegion, QRect(5, 5, 40, 30)),
                                            Box("b", kModelRegion, QRect(50, 10, 20, 60))}));
    ScriptedPrompts prompts;
    TFormMain::Options options;
    options.advertBrowser = false;
    options.arguments = {Path("chair.c2d")};
    TFormMain window(options);
    ShowStarted(window);
    ASSERT_EQ(window.scene().RegionCount(), 2) << prompts.Texts().join("|").toStdString();
    EXPECT_EQ(window.scene().RegionAt(0)->kind, kModelRegion);
    EXPECT_EQ(window.scene().background.size(), QSize(70, 70));
    EXPECT_EQ(window.PanelImage->size(), QSize(72, 72));
    // The title is the application title, two spaces and the opened path.
    EXPECT_EQ(window.windowTitle(), kApplicationTitle + "  " + Path("chair.c2d"));
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

TEST_F(ModelWindowTest, SelectionSavesAsAModelFileWithItsThumbnail)
{
    // With nothing selected, the command only prompts.
    window->ToolButtonSavec2dClick();
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("请先选中要保存的区域。")});
    window->scene().AppendRegion(Box("a", kModelRegion, QRect(5, 5, 40, 30)));
    window->RenderAllRegions();
    Select(0);
    prompts.files = {Path("tav/a.c2d")};
    QDir().mkpath(Path("tav"));
    window->ToolButtonSavec2dClick();
    EXPECT_EQ(ReadModelBytes(ReadAll(Path("tav/a.c2d"))).regions.size(), 1u);
    // Saved over: the program asks once, the dialog not at all.
    prompts.files = {Path("tav/a.c2d")};
    prompts.answers = {Answer::Yes};
    prompts.records.clear();
    window->ToolButtonSavec2dClick();
    ASSERT_EQ(prompts.records.size(), 2u);
    EXPECT_EQ(prompts.records[0].kind, QStringLiteral("file"));
    EXPECT_EQ(prompts.records[1].text, QStringLiteral("文件已存在，是否覆盖原文件？"));
    for (const FileDialogRequest &request : prompts.fileRequests) EXPECT_FALSE(request.confirmOverwrite);
    // The thumbnail is saved beside the model and has the region's 40 x 30 size.
    EXPECT_EQ(LoadPicture(Path("tav/a.jpg")).size(), QSize(40, 30));
}

TEST_F(ModelWindowTest, LocalModelGoesBesideTheSelectedWall)
{
    window->scene().AppendRegion(Box("北墙面", kPlainRegion, QRect(100, 10, 50, 50)));
    window->scene().AppendRegion(Box("地", kPlainRegion, QRect(0, 60, 200, 40)));
    WriteAll(Path("chair.c2d"), ModelBytes({Box("椅", kModelRegion, QRect(5, 5, 20, 20))}));
    // The wall at (100, 10) is selected, so the model's offset becomes the wall's top-left corner.
    Select(0);
    ChooseSource(false);
    prompts.files = {Path("chair.c2d")};
    window->NInserModelClick();
    ASSERT_EQ(window->scene().RegionCount(), 3) << prompts.Texts().join("|").toStdString();
    const RegionPtr model = window->scene().RegionAt(1);
    EXPECT_EQ(model->name, QStringLiteral("椅"));
    // Inserted at row 1, directly after the selected wall, the model becomes both the current
    // entry and the only selected one.
    EXPECT_EQ(window->ListBoxPoly->item(1)->text(), QStringLiteral("椅"));
    EXPECT_EQ(QPoint(model->offsetX, model->offsetY), QPoint(100, 10));
    EXPECT_EQ(window->scene().CurrentRegion.lock(), model);
    EXPECT_EQ(window->CurrentEntry(), 1);
    EXPECT_EQ(window->SelectedEntries(), std::vector<int>{1});
    EXPECT_EQ(loadType.windowTitle(), QStringLiteral("模型调用方式"));
}

TEST_F(ModelWindowTest, WebModelIsDownloadedOnceAndInserted)
{
    LocalHttpServer server;
    server.SetBytes("/m/chair.c2d", ModelBytes({Box("a", kModelRegion, QRect(0, 0, 10, 10)),
                                                Box("b", kModelRegion, QRect(10, 0, 10, 10))}));
    auto pick = [this](const QString &url) {
        prompts.modals.push_back([this, url](QDialog &) {
            productIE.PicUrl = url;
            return 1;
        });
    };
    ChooseSource(true);
    // The query part is left out of the saved file's name, which becomes product/c2d/chair.c2d.
    pick(server.Url("/m/chair.c2d?v=2"));
    window->NInserModelClick();
    ASSERT_EQ(window->scene().RegionCount(), 3) << prompts.Texts().join("|").toStdString();
    // Row 0 shows the model's name and row 2 shows member b under the "[chair]" prefix.
    EXPECT_EQ(window->ListBoxPoly->item(0)->text(), QStringLiteral("chair"));
    EXPECT_EQ(window->ListBoxPoly->item(2)->text(), QStringLiteral("[chair]b"));
    EXPECT_TRUE(QFileInfo::exists(Path("product/c2d/chair.c2d")));
    EXPECT_EQ(window->CurrentEntry(), 0);

    // A missing file, and addresses whose name is no plain file name, insert nothing.
    for (const QString &url : {server.Url("/m/gone.c2d"), server.Url("/m/"), server.Url("/m/..%5C..%5Cx.c2d/")}) {
        ChooseSource(true);
        pick(url);
        window->NInserModelClick();
    }
    EXPECT_EQ(window->scene().RegionCount(), 3);
    EXPECT_FALSE(QFileInfo::exists(Path("product/c2d/gone.c2d")));
    EXPECT_EQ(QDir(Path("product/c2d")).entryList(QDir::Files), QStringList{QStringLiteral("chair.c2d")});
    EXPECT_EQ(prompts.Texts(), (QStringList{QStringLiteral("下载失败,请咨询在线客服。"), QStringLiteral("未获得正确产品信息，请咨询客服。"),
                                            QStringLiteral("未获得正确产品信息，请咨询客服。")}));
}

TEST_F(ModelWindowTest, MoveHandleDragIsOneUndoStepAndTheMenuFollowsTheSelection)
{
    window->scene().AppendRegion(Box("椅", kModelRegion, QRect(5, 5, 20, 20)));
    window->RenderAllRegions();
    Select(0);
    // At zoom 2 each move of (9, 3) view pixels is converted on its own and truncated to (4, 1);
    // four moves give (16, 4), the move without a button adds nothing, and the whole drag becomes
    // a single undo step.
    window->zoom = 2.0f;
    for (int i = 0; i < 4; ++i) window->NodeMoveMouseMove(Qt::LeftButton, 9, 3);
    window->NodeMoveMouseMove(Qt::NoButton, 9, 3);
    window->NodeMoveMouseUp();
    EXPECT_EQ(window->scene().RegionAt(0)->offsetX, 16);
    EXPECT_EQ(window->scene().RegionAt(0)->offsetY, 4);
    EXPECT_EQ(window->scene().undoStack.size(), 1u);

    // The popup enables its entries according to the current selection; without a selection,
    // saving a model is disabled.
    window->PopupMenu2Popup();
    EXPECT_TRUE(window->NUpLayer->isEnabled());
    EXPECT_FALSE(window->NDownLayer->isEnabled());
    EXPECT_TRUE(window->NClearBackmap->isEnabled());
    window->NUpLayerClick();
    EXPECT_EQ(window->CurrentEntry(), 0);
    window->ListBoxPoly->clearSelection();
    window->PopupMenu2Popup();
    EXPECT_FALSE(window->NSaveModelFile->isEnabled());
    // With no current entry, moving a layer down prompts instead of acting.
    window->ListBoxPoly->setCurrentRow(-1);
    window->NDownLayerClick();
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("请选择模型")});
}

TEST_F(ModelWindowTest, MoveHandleDragRedrawsTheOutlineOrThePictureModelHandles)
{
    // A model and a shadow region: the outline follows every mouse move and
    // stands at the new place after the release.
    for (const uint8_t kind : {kModelRegion, kShadowRegion}) {
        window->scene().Clear();
        window->scene().AppendRegion(Box("椅", kind, QRect(5, 5, 20, 20)));
        window->RenderAllRegions();
        Select(0);
        // The 20 x 20 box spans x 5 to 25; after a move of 10 its left edge stands at x 15, and
        // nothing remains at the old edge, x 5.
        window->NodeMoveMouseMove(Qt::LeftButton, 10, 0);
        EXPECT_TRUE(window->outlineOverlay.IsDrawnAt(15, 15, window->OutlineColor)) << int(kind);
        EXPECT_FALSE(window->outlineOverlay.IsDrawnAt(5, 15, window->OutlineColor)) << int(kind);
        window->NodeMoveMouseUp();
        EXPECT_TRUE(window->outlineOverlay.IsDrawnAt(15, 15, window->OutlineColor)) << int(kind);
    }

    // A picture model shows its angle handles and hint again once released.
    window->scene().Clear();
    window->scene().AppendRegion(Box("灯", kPictureModel, QRect(0, 0, 20, 20)));
    window->RenderAllRegions();
    Select(0);
    // The hint is cleared first, so the text checked after the release must have been set again by
    // the release itself.
    window->LabelHelp->setText(QString());
    window->NodeMoveMouseMove(Qt::LeftButton, 10, 0);
    window->NodeMoveMouseUp();
    EXPECT_EQ(window->scene().RegionAt(0)->offsetX, 10);
    EXPECT_EQ(window->LabelHelp->text(), QStringLiteral("旋转模型角度请按快捷键R,或点击左右按钮"));
}

// Saving a model and resetting the perspective bake a model's offset into
// its outline; undoing the drag before them still puts it back.
TEST_F(ModelWindowTest, UndoAfterABakeReturnsTheModelToWhereItStoodBeforeTheDrag)
{
    struct Bake {
        const char *name;
        std::function<void()> run;
    };
    QDir().mkpath(Path("tav"));
    const std::vector<Bake> bakes = {
        {"保存模型", [&] {
             prompts.files = {Path("tav/saved.c2d")};
             window->NSaveModelFileClick();
         }},
        {"重置透视", [&] {
             prompts.answers = {Answer::Yes};
             window->ToolButtonIniTransClick();
         }},
    };
    WriteAll(Path("chair.c2d"), ModelBytes({Box("椅", kModelRegion, QRect(12, 7, 20, 20))}));
    for (const Bake &bake : bakes) {
        SCOPED_TRACE(bake.name);
        window->scene().Clear();
        window->ListBoxPoly->clear();
        window->scene().ClearUndo();
        ChooseSource(false);
        prompts.files = {Path("chair.c2d")};
        window->NInserModelClick();
        ASSERT_EQ(window->scene().RegionCount(), 1) << prompts.Texts().join("|").toStdString();
        const RegionPtr model = window->scene().RegionAt(0);
        // The position is the outline's lowest corner plus the offset, so it can be compared both
        // before a bake, when the offset is non-zero, and after it, when the offset has been
        // folded into the outline.
        const auto place = [&] { return RegionMinCorner(*model) + QPoint(model->offsetX, model->offsetY); };
        const QPoint before = place();
        window->NodeMoveMouseMove(Qt::LeftButton, 30, 0);
        window->NodeMoveMouseUp();
        ASSERT_EQ(place(), before + QPoint(30, 0));
        // A scale step on the model as well: the bake takes the scale too.
        auto scaled = std::make_unique<UndoObject>();
        scaled->kind = kUndoModelScaled;
        scaled->targetRegion = model;
        scaled->saved = NewRegion();
        scaled->saved->scaleX = scaled->saved->scaleY = 50;
        window->scene().undoStack.insert(window->scene().undoStack.begin(), std::move(scaled));
        Select(0);

        bake.run();
        // After the bake the offset is zero but the model stands where it did, and only one undo
        // step is left; undoing it brings back the place before the drag and a scale of 100.
        EXPECT_EQ(QPoint(model->offsetX, model->offsetY), QPoint(0, 0));
        EXPECT_EQ(place(), before + QPoint(30, 0));
        ASSERT_EQ(window->scene().undoStack.size(), 1u);
        window->UndoLastStep();
        EXPECT_EQ(place(), before);
        EXPECT_EQ(model->scaleX, 100);
        EXPECT_TRUE(window->scene().undoStack.empty());
    }
}

TEST_F(ModelWindowTest, ACopiedModelIsSelectedEvenWhileAnOutlineIsBeingDrawn)
{
    window->scene().AppendRegion(Box("椅", kModelRegion, QRect(5, 5, 20, 20)));
    window->RenderAllRegions();
    Select(0);
    window->ListBoxPolyClick();
    // The author starts drawing an outline, then copies the model.
    window->SpeedButtonStart->setChecked(true);
    window->NCopyModelClick();
    ASSERT_EQ(window->scene().RegionCount(), 2);
    const RegionPtr copy = window->scene().RegionAt(1);
    EXPECT_FALSE(window->SpeedButtonStart->isChecked());
    EXPECT_EQ(window->scene().CurrentRegion.lock(), copy);
    EXPECT_EQ(window->SelectedEntries(), std::vector<int>{1});
    // The copy's outline is shown where it lies, 15 pixels on.
    EXPECT_TRUE(window->outlineOverlay.IsDrawnAt(20, 30, window->OutlineColor));
}

}  // namespace
}  // namespace tav::testing

// The whole-scene commands: resize with its backup and restore, the blur
// burn-in (its own command and the question before saving), the picture
// export and the deletion of the temporary files. The window is linked to
// the real document code, so the backup and the saved files are real.
#include "forge_window_fixture.h"

#include "forge/document_links.h"
#include "platform/bitmap.h"
#include "platform/errors.h"
#include "platform/prompts.h"
#include "render/form_image_size.h"
#include "render/sprites.h"
#include "scene/stored_records.h"
#include "scene/template_document.h"
#include "support/jpeg_form.h"
#include "support/save_in_child.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

namespace tav::testing {
namespace {

const QString kBackup = QStringLiteral("tavbackup.tav");

// Reads documents back without a window.
class ReadBackServices : public DocumentServices {
public:
    void RenderAllRegions(Scene &) override {}
    std::unique_ptr<TLightObject> LightFromStored(const SLightObject &record) override
    {
        return LightFieldsFromStored(record);
    }
    bool AnyRegionBlurred(const Scene &) override { return false; }
    void BurnInBlurredRegions(Scene &) override {}
};

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A flat grey picture: JPEG at quality 100 gives it back unchanged, so a
// document read and written again is the same bytes.
QImage Grey(int w, int h, int level = 128)
{
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(QColor(level, level, level));
    return picture;
}

// Black and white stripes: a blur shows as grey.
QImage Stripes(int w, int h)
{
    QImage photo(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) photo.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return photo;
}

RegionPtr Rect(uint8_t kind, QRect box)
{
    auto region = NewRegion();
    region->kind = kind;
    region->name = QStringLiteral("区域");
    region->SetSingleContour({box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()});
    region->quad = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    region->realWidth = 3000;
    region->realHeight = 2000;
    return region;
}

class LinkedWindowTest : public ForgeFolderTest {
protected:
    void SetUp() override
    {
        ForgeFolderTest::SetUp();
        TFormMain::Options options;
        options.advertBrowser = false;
        window = std::make_unique<TFormMain>(options);  // the program's own document links
        window->show();
        QDir().mkpath(Path("tav"));
    }
    void SetPhoto(const QImage &photo)
    {
        window->scene().background = photo;
        window->scenePicture = photo;
        window->Image2->SetPicture(photo);
    }
    // The size dialog answers with these texts and OK.
    static std::function<int(QDialog &)> SizeAnswer(const QString &width, const QString &height)
    {
        return [width, height](QDialog &dialog) {
            auto &size = static_cast<TFormImageSize &>(dialog);
            size.EditWidth->setText(width);
            size.EditHeight->setText(height);
            size.setResult(0);
            size.ButtonOk->click();
            return size.result();
        };
    }
    std::unique_ptr<TFormMain> window;
};

class ResizeTest : public LinkedWindowTest {
protected:
    void SetUp() override
    {
        LinkedWindowTest::SetUp();
        SetPhoto(Grey(1000, 750));
        wall = Rect(kPlainRegion, QRect(333, 101, 300, 200));
        wall->texture = Grey(300, 200, 96);
        wall->mixFlag = 0;  // shows its texture as it is
        model = Rect(kModelRegion, QRect(0, 0, 100, 80));
        model->texture = Grey(100, 80, 160);
        model->offsetX = -7;
        model->offsetY = 3;
        window->scene().AppendRegion(wall);
        window->scene().AppendRegion(model);
        window->scene().documentPath = Path("tav/author.tav");
        ForgeDocumentServices(*window).RenderAllRegions(window->scene());
    }
    RegionPtr wall, model;
};

TEST_F(ResizeTest, ResizeKeepsTheAuthorsDocumentAndRestoreBringsBackTheSceneFromBefore)
{
    ScriptedPrompts prompts;
    ASSERT_TRUE(window->NSaveTavFileClick());
    const QByteArray before = FileBytes(Path("tav/author.tav"));
    window->TrackBarScale->setValue(200);
    window->scene().undoStack.push_back(std::make_unique<UndoObject>());

    prompts.modals = {SizeAnswer("500", "375")};
    window->NResizeImageClick();

    // The dialog was offered the photo's size and ratio.
    EXPECT_FLOAT_EQ(window->FormImageSize->AspectRatio, 1000.0f / 750.0f);
    EXPECT_EQ(prompts.Texts(), QStringList());
    // The backup is the scene from before, not the current document.
    EXPECT_EQ(FileBytes(Path(kBackup)), before);
    EXPECT_EQ(window->scene().documentPath, Path("tav/author.tav"));
    EXPECT_EQ(window->windowTitle(), kApplicationTitle + "  " + Path("tav/author.tav"));
    EXPECT_TRUE(window->NUndoFile->isEnabled());
    EXPECT_EQ(window->LabelHelp->text(), QStringLiteral("场景大小已经改变，你可以用文件菜单下的恢复命令复原场景。"));

    Scene &scene = window->scene();
    EXPECT_EQ(scene.background.size(), QSize(500, 375));
    EXPECT_EQ(scene.RegionAt(0)->points.front(), QPoint(167, 51));
    EXPECT_EQ(scene.RegionAt(1)->offsetX, -3);
    EXPECT_EQ(scene.RegionAt(1)->offsetY, 2);
    EXPECT_TRUE(scene.undoStack.empty());
    EXPECT_EQ(window->PanelImage->size(), QSize(502, 377));
    EXPECT_FLOAT_EQ(window->zoom, 1.0f);
    EXPECT_EQ(window->TrackBarScale->value(), 100);
    EXPECT_EQ(window->Image2->Picture().size(), QSize(500, 375));
    // The wall is painted from its scaled cache at its new place.
    EXPECT_EQ(wall->cached.size(), QSize(150, 100));
    EXPECT_EQ(qRed(window->scenePicture.pixel(200, 100)), 96);
    EXPECT_EQ(qRed(window->scenePicture.pixel(100, 100)), 128);

    // Save writes the author's file, with the new size.
    ASSERT_TRUE(window->NSaveTavFileClick());
    Scene saved;
    ReadBackServices services;
    ASSERT_TRUE(ReadTemplateDocument(saved, services, FileBytes(Path("tav/author.tav"))));
    EXPECT_EQ(saved.background.size(), QSize(500, 375));

    // Restore: the scene from before, the backup gone, the command off.
    window->NUndoFileClick();
    EXPECT_FALSE(QFile::exists(Path(kBackup)));
    EXPECT_FALSE(window->NUndoFile->isEnabled());
    EXPECT_EQ(window->scene().background.size(), QSize(1000, 750));
    EXPECT_EQ(window->scene().RegionAt(0)->points.front(), QPoint(333, 101));
    EXPECT_EQ(window->scene().documentPath, Path("tav/author.tav"));
    EXPECT_EQ(window->windowTitle(), kApplicationTitle + "  " + Path("tav/author.tav"));
    ASSERT_TRUE(window->NSaveTavFileClick());
    EXPECT_EQ(FileBytes(Path("tav/author.tav")), before);

    // A second restore finds no backup and reads nothing.
    window->NUndoFile->setEnabled(true);
    window->NUndoFileClick();
    EXPECT_FALSE(window->NUndoFile->isEnabled());
    EXPECT_EQ(window->scene().RegionCount(), 2);
}

TEST_F(ResizeTest, RefusedOrFailedResizesLeaveTheSceneAndWriteNoBackup)
{
    ScriptedPrompts prompts;
    const auto unchanged = [&](const char *why) {
        EXPECT_EQ(window->scene().background.size(), QSize(1000, 750)) << why;
        EXPECT_EQ(window->scene().RegionAt(0)->points.front(), QPoint(333, 101)) << why;
        EXPECT_FALSE(QFile::exists(Path(kBackup))) << why;
        EXPECT_FALSE(window->NUndoFile->isEnabled()) << why;
    };

    // The dialog closed without OK.
    window->NResizeImageClick();
    unchanged("closed");
    EXPECT_EQ(prompts.records.back().kind, "modal");

    // A side of 0 or beyond the picture limits.
    for (const auto &[w, h] : {std::pair{"0", "500"}, std::pair{"500", "0"}, std::pair{"20000", "500"}}) {
        prompts.records.clear();
        prompts.modals = {SizeAnswer(w, h)};
        window->NResizeImageClick();
        unchanged(w);
        ASSERT_EQ(prompts.Texts().size(), 1) << w << "x" << h;
    }

    // An empty box: the conversion error.
    prompts.records.clear();
    prompts.modals = {SizeAnswer("", "500")};
    RunGuarded([&] { window->NResizeImageClick(); });
    unchanged("empty");
    ASSERT_EQ(prompts.records.size(), 2u);
    EXPECT_EQ(prompts.records[1].kind, "error");

    // Both below 100: the dialog refuses and stays open (here: closes unanswered).
    prompts.records.clear();
    prompts.modals = {SizeAnswer("50", "80")};
    window->NResizeImageClick();
    unchanged("small");
    EXPECT_EQ(prompts.Texts(), QStringList{kImageSizeTooSmall});

    // A backup that cannot be written stops the resize.
    QDir().mkpath(Path(kBackup));
    prompts.records.clear();
    prompts.modals = {SizeAnswer("500", "375")};
    window->NResizeImageClick();
    EXPECT_EQ(window->scene().background.size(), QSize(1000, 750));
    EXPECT_FALSE(window->NUndoFile->isEnabled());
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("写文件失败。")});
    EXPECT_EQ(window->scene().documentPath, Path("tav/author.tav"));

    // No photo: refused before the dialog.
    window->scene().background = QImage();
    prompts.records.clear();
    window->NResizeImageClick();
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].kind, "message");
}

class BurnInTest : public LinkedWindowTest {
protected:
    void SetUp() override
    {
        LinkedWindowTest::SetUp();
        SetPhoto(Stripes(200, 100));
        left = Rect(kPlainRegion, QRect(10, 10, 40, 40));
        left->blur = 5;
        right = Rect(kPlainRegion, QRect(120, 10, 40, 40));
        right->blur = 8;
        sharp = Rect(kPlainRegion, QRect(60, 60, 40, 30));
        for (const RegionPtr &r : {left, sharp, right}) window->scene().AppendRegion(r);
        window->scene().documentPath = Path("tav/room.tav");
        // The side panel's blur controls, as the panel names them.
        blurSlider = new QSlider(window.get());
        blurSlider->setObjectName("TrackBarBlur");
        blurSwitch = new QAction(window.get());
        blurSwitch->setObjectName("NBlurOnOff");
        blurSwitch->setCheckable(true);
        blurSwitch->setChecked(true);
        window->ListBoxPoly->setSelectionMode(QAbstractItemView::MultiSelection);
        window->ListBoxPoly->item(0)->setSelected(true);
    }
    // The photo with the blurred boxes blanked.
    static QImage OutsideBlurredBoxes(QImage picture)
    {
        for (const QRect box : {QRect(10, 10, 40, 40), QRect(120, 10, 40, 40)})
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x) picture.setPixel(x, y, 0);
        return picture;
    }
    RegionPtr left, right, sharp;
    QSlider *blurSlider = nullptr;
    QAction *blurSwitch = nullptr;
};

TEST_F(BurnInTest, SavingAsksAndYesBurnsOnlyTheBlurredAreasIntoThePhoto)
{
    const QImage photo = window->scene().background.copy();
    ScriptedPrompts prompts;
    prompts.answers = {Answer::Yes};
    ASSERT_TRUE(window->NSaveTavFileClick());

    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].text, QStringLiteral("存在模糊区域，是否进行永久底图模糊？"));
    EXPECT_EQ(prompts.records[0].caption, kPromptCaption);
    const QImage burned = window->scene().background;
    EXPECT_NEAR(qRed(burned.pixel(30, 30)), 128, 16);
    EXPECT_NEAR(qRed(burned.pixel(140, 30)), 128, 16);
    EXPECT_EQ(OutsideBlurredBoxes(burned.convertToFormat(QImage::Format_RGB32)),
              OutsideBlurredBoxes(photo.convertToFormat(QImage::Format_RGB32)));
    EXPECT_EQ(left->blur, 0);
    EXPECT_EQ(right->blur, 0);
    // The window as after a burn-in, the scene rendered again.
    EXPECT_TRUE(window->ListBoxPoly->selectedItems().isEmpty());
    EXPECT_FALSE(blurSlider->isEnabled());
    EXPECT_FALSE(blurSwitch->isChecked());
    EXPECT_EQ(window->Image2->Picture().size(), QSize(200, 100));

    Scene saved;
    ReadBackServices services;
    ASSERT_TRUE(ReadTemplateDocument(saved, services, FileBytes(Path("tav/room.tav"))));
    for (const RegionPtr &r : saved.Regions()) EXPECT_EQ(r->blur, 0);
    EXPECT_NEAR(qRed(saved.background.pixel(30, 30)), 128, 16);
}

TEST_F(BurnInTest, SavingWithNoKeepsTheBlurAndThePhoto)
{
    const QImage photo = window->scene().background.copy();
    ScriptedPrompts prompts;
    prompts.answers = {Answer::No};
    ASSERT_TRUE(window->NSaveTavFileClick());
    EXPECT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(window->scene().background, photo);
    EXPECT_TRUE(blurSlider->isEnabled());
    Scene saved;
    ReadBackServices services;
    ASSERT_TRUE(ReadTemplateDocument(saved, services, FileBytes(Path("tav/room.tav"))));
    EXPECT_EQ(saved.RegionAt(0)->blur, 5);
    EXPECT_EQ(saved.RegionAt(1)->blur, 0);
    EXPECT_EQ(saved.RegionAt(2)->blur, 8);

    // Nothing blurred: no question.
    left->blur = right->blur = 0;
    prompts.records.clear();
    ASSERT_TRUE(window->NSaveTavFileClick());
    EXPECT_TRUE(prompts.records.empty());
}

TEST_F(BurnInTest, TheBurnInCommandAsksFirstAndShowsThePhotoAfterwards)
{
    const QImage photo = window->scene().background.copy();
    ScriptedPrompts prompts;
    prompts.answers = {Answer::No};
    window->ToolButtonSaveBlurClick();
    EXPECT_EQ(window->scene().background, photo);
    EXPECT_EQ(left->blur, 5);
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].text, QStringLiteral("模糊底图后将永久改变底图,是否继续?"));

    // The first region current and outlining on: the burn-in clears both.
    window->SetItemIndex(0);
    window->scene().CurrentRegion = left;
    window->SpeedButtonStart->setChecked(true);
    prompts.answers = {Answer::Yes};
    window->ToolButtonSaveBlurClick();
    EXPECT_EQ(window->ItemIndex(), -1);
    EXPECT_TRUE(window->scene().CurrentRegion.expired());
    EXPECT_FALSE(window->SpeedButtonStart->isChecked());
    EXPECT_EQ(left->blur, 0);
    EXPECT_EQ(right->blur, 0);
    EXPECT_NE(window->scene().background, photo);
    EXPECT_EQ(window->Image2->Picture(), window->scene().background);
    EXPECT_EQ(window->LabelHelp->text(), QStringLiteral("提示：要恢复最终效果请点击刷新按钮"));
    EXPECT_FALSE(blurSlider->isEnabled());
    EXPECT_FALSE(blurSwitch->isChecked());
    EXPECT_TRUE(window->ListBoxPoly->selectedItems().isEmpty());
}

using PictureExportTest = LinkedWindowTest;

TEST_F(PictureExportTest, WritesTheScenePictureAtQualityOneHundredAndAsksBeforeOverwriting)
{
    SetPhoto(Stripes(64, 48));
    Touch("old.jpg");
    ScriptedPrompts prompts;
    prompts.files = {Path("old.jpg"), Path("old.jpg"), QString()};
    prompts.answers = {Answer::No, Answer::Yes};
    window->NSaveImageClick();

    ASSERT_EQ(prompts.records.size(), 4u);
    EXPECT_EQ(prompts.records[0].kind, "file");
    EXPECT_EQ(prompts.records[0].text, QStringLiteral("保存文件(*.jpg)"));
    EXPECT_EQ(prompts.records[1].text, QStringLiteral("文件已存在，是否覆盖原文件？"));
    EXPECT_EQ(prompts.records[2].kind, "file");  // No: the dialog again
    EXPECT_EQ(prompts.records[3].kind, "ask");
    // The question is the program's own: the dialog is asked not to confirm.
    ASSERT_EQ(prompts.fileRequests.size(), 2u);
    for (const FileDialogRequest &request : prompts.fileRequests) EXPECT_FALSE(request.confirmOverwrite);
    EXPECT_EQ(JpegForm(FileBytes(Path("old.jpg"))), kWrittenJpegForm);
    EXPECT_EQ(QImage(Path("old.jpg")).size(), QSize(64, 48));

    // A new name is written without a question; cancel writes nothing.
    prompts.records.clear();
    prompts.files = {Path("new.jpg")};
    window->NSaveImageClick();
    EXPECT_TRUE(QFile::exists(Path("new.jpg")));
    EXPECT_EQ(prompts.records.size(), 1u);
    window->NSaveImageClick();
    EXPECT_EQ(prompts.records.size(), 2u);

    // A file that cannot be written is reported, not passed over.
    prompts.records.clear();
    prompts.files = {Path("no such folder/x.jpg")};
    window->NSaveImageClick();
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("写文件失败。")});
}

// 拍照 over an older picture on a disk that fills up part way: the write
// error is said and the older picture stays.
TEST_F(PictureExportTest, AFullDiskKeepsTheOlderPicture)
{
    ExpectFailedSavesKeepTheOlderFile({
        {"picture export", QStringLiteral("effect.jpg"),
         [&](const QString &path, int size) {
             SetPhoto(PictureOfJpegSize(size));
             ScriptedPrompts prompts;
             prompts.files = {path};
             prompts.answers = {Answer::Yes};  // replace the older picture
             window->NSaveImageClick();
             return prompts.Texts().join(QLatin1Char('|'));
         },
         QStringLiteral("文件已存在，是否覆盖原文件？|写文件失败。")},
    });
}

using TempFilesTest = LinkedWindowTest;

TEST_F(TempFilesTest, DeletesFilesBelowTheTemporaryFolderButNeverThroughALink)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString kept = outside.path() + "/precious.txt";
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    Touch("temp/a.jpg");
    Touch("temp/sub/b.jpg");
    ASSERT_TRUE(QFile::link(kept, Path("temp/link.txt")));
    ASSERT_TRUE(QFile::link(outside.path(), Path("temp/linkdir")));

    ScriptedPrompts prompts;
    window->DeleteFileNoUseClick();
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("本地冗余文件已经删除！")});
    EXPECT_FALSE(QFile::exists(Path("temp/a.jpg")));
    EXPECT_FALSE(QFile::exists(Path("temp/sub/b.jpg")));
    EXPECT_TRUE(QFileInfo(Path("temp/sub")).isDir());
    EXPECT_FALSE(QFileInfo(Path("temp/link.txt")).isSymLink());
    EXPECT_TRUE(QFile::exists(kept));

    // A temporary folder that is itself a link is left alone.
    QDir(Path("temp")).removeRecursively();
    ASSERT_TRUE(QFile::link(outside.path(), Path("temp")));
    prompts.records.clear();
    window->DeleteFileNoUseClick();
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_TRUE(prompts.records.empty());
}

}  // namespace
}  // namespace tav::testing

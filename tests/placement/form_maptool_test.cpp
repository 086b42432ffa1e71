// The pattern generator's window: undo by snapshots, the selection and crop,
// the perspective correction's mode, the keys and the close box, the files.
#include "maptool_test_support.h"
#include "placement/form_maptool.h"
#include "placement/maptool_pictures.h"
#include "placement/maptool_snapshots.h"
#include "platform/bitmap.h"
#include "platform/prompts.h"
#include "render/form_image_size.h"
#include "scene/bitmap_ops.h"
#include "scene/model_file.h"
#include "support/jpeg_form.h"
#include "support/mouse_on_controls.h"
#include "support/save_in_child.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QSlider>
#include <QTimer>
#include <QPushButton>
#include <QToolButton>

namespace tav {
namespace {

using test::AsymmetricPicture;
using test::SameBytes;

// Each test gets its own form, made after the shared setup and destroyed before the shared
// teardown, so the form is gone before anything MaptoolTest set up is taken down.
class FormMaptoolTest : public test::MaptoolTest {
protected:
    void SetUp() override
    {
        MaptoolTest::SetUp();
        form = std::make_unique<TFormMaptool>();
    }
    void TearDown() override
    {
        form.reset();
        MaptoolTest::TearDown();
    }
    // Sends only a key press, with no release, straight to the given widget, so the handler runs
    // before sendEvent returns.
    void Key(QWidget *to, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(to, &press);
    }
    // Checks the button before calling its click handler, which is the state a real click leaves
    // before the handler runs.
    void StartCorrection()
    {
        form->SButtonSkew->setChecked(true);
        form->SButtonSkewClick();
    }

    // The scripted prompts answer the form's dialogs from the queues a test fills and record every
    // message and dialog shown.
    ScriptedPrompts prompts;
    std::unique_ptr<TFormMaptool> form;
};

TEST_F(FormMaptoolTest, ThreeCommandsAndThreeUndos)
{
    const QImage first = AsymmetricPicture(40, 30);
    form->TakeNewPicture(first);
    form->FormShow();
    EXPECT_EQ(form->StatusBarImg[0]->text(), QStringLiteral("视图缩放:100%"));
    EXPECT_EQ(form->StatusBarImg[1]->text(), QStringLiteral("宽度:40  高度:30"));
    // The turn makes 40 × 30 into 30 × 40 and the copy doubles the width, giving 60 × 40; the
    // lighting keeps the size.
    form->SButtonRotClick();
    form->SButtonRcopyClick();
    form->SpeedButtonLightClick();
    EXPECT_EQ(form->Picture().size(), QSize(60, 40));
    EXPECT_TRUE(form->SButtonUndo->isEnabled());
    // Each of the three commands left one snapshot file, numbered from 1.
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(QFile::exists(SnapshotPath(n))) << n;

    for (int i = 0; i < 3; ++i) form->SButtonUndoClick();
    // The first picture is compared after conversion to the scene's format, since the form holds
    // it converted.
    EXPECT_TRUE(SameBytes(form->Picture(), ToScenePicture(first)));
    // With no snapshot left, the undo button is disabled.
    EXPECT_FALSE(form->SButtonUndo->isEnabled());
    // The next snapshot is number 1 again, written over the old one.
    const QImage before = form->Picture();
    form->SButtonUpClick();
    EXPECT_EQ(form->Snapshots().Paths(), QStringList{SnapshotPath(1)});
    form->SButtonUndoClick();
    EXPECT_TRUE(SameBytes(form->Picture(), before));
}

TEST_F(FormMaptoolTest, AMissingSnapshotDropsItsStepAndANewPictureDeletesThem)
{
    form->TakeNewPicture(AsymmetricPicture(20, 10));
    form->SButtonRotClick();
    form->SButtonRotClick();
    const QImage turnedTwice = form->Picture();
    // Deleting the second snapshot's file means the next undo finds nothing to load.
    ASSERT_TRUE(QFile::remove(SnapshotPath(2)));
    form->SButtonUndoClick();
    EXPECT_TRUE(SameBytes(form->Picture(), turnedTwice));  // the step is gone, nothing else changed
    // Only the first snapshot is left, so undo stays available.
    EXPECT_EQ(form->Snapshots().Count(), 1);
    EXPECT_TRUE(form->SButtonUndo->isEnabled());

    // A chosen picture deletes the snapshots; "回      退" stays enabled until clicked once.
    const QString file = dir.path() + "/stone.jpg";
    ASSERT_TRUE(SaveJpeg(AsymmetricPicture(64, 48), file));
    // The file dialog answers with this path.
    prompts.files.push_back(file);
    form->SButtonImageFileClick();
    EXPECT_EQ(form->Picture().size(), QSize(64, 48));
    EXPECT_TRUE(form->Snapshots().Empty());
    // The file of snapshot 1 is deleted along with the list.
    EXPECT_FALSE(QFile::exists(SnapshotPath(1)));
    EXPECT_TRUE(form->SButtonUndo->isEnabled());
    form->SButtonUndoClick();
    EXPECT_FALSE(form->SButtonUndo->isEnabled());
    // The main window's picture does the same.
    form->SButtonRotClick();
    form->TakeNewPicture(AsymmetricPicture(8, 8));
    EXPECT_TRUE(form->Snapshots().Empty());
    EXPECT_FALSE(QFile::exists(SnapshotPath(1)));
}

TEST_F(FormMaptoolTest, WithoutAPictureTheCommandsDoNothing)
{
    // A file name is queued for the save, but no dialog takes it, since the records stay empty.
    prompts.files.push_back(dir.path() + "/x.jpg");
    form->SButtonRotClick();
    form->SpeedButtonLightClick();
    form->SButtonCutClick();
    form->SButtonMDcopyClick();
    form->SButtonSaveClick();
    form->SpeedButtonModelClick();
    StartCorrection();
    EXPECT_FALSE(form->CorrectionRunning());
    // Without a picture the correction does not start, and the skew button is unchecked again.
    EXPECT_FALSE(form->SButtonSkew->isChecked());
    EXPECT_TRUE(form->Picture().isNull());
    EXPECT_TRUE(form->Snapshots().Empty());
    EXPECT_TRUE(prompts.records.empty());
}

TEST_F(FormMaptoolTest, SelectingAndCropping)
{
    form->TakeNewPicture(AsymmetricPicture(1600, 900));
    form->FormShow();  // zoom 50 from (7, 95)
    form->SButtonCutClick();
    // Cropping with no selection only shows the message.
    EXPECT_EQ(prompts.Texts(), QStringList{kMaptoolNoSelection});

    form->SButtonSelRect->setChecked(true);
    form->SButtonSelRectClick();
    EXPECT_EQ(form->ImageDraw->cursor().shape(), Qt::CrossCursor);
    // Dragged up and left from inside to outside the picture.
    form->ImageDrawMouseDown(Qt::LeftButton, QPoint(107, 195));
    form->ImageDrawMouseMove(Qt::LeftButton, QPoint(0, 0));
    form->ImageDrawMouseUp(Qt::LeftButton, QPoint(0, 0));
    ASSERT_TRUE(form->SelectionPresent());
    EXPECT_EQ(form->Selection(), (EdgeRect{7, 95, 107, 195}));
    EXPECT_TRUE(form->node1->isVisibleTo(form.get()));
    // The handle's top-left is 5 pixels up and left of the corner (107, 195), so its centre, the
    // grab point (5, 5), sits on the corner.
    EXPECT_EQ(form->node3->pos(), QPoint(102, 190));
    // The timer runs while a selection is shown and stops after the crop.
    EXPECT_TRUE(form->Timer1->isActive());
    // node3 dragged 100 view pixels further right; the grab point is the handle's centre.
    form->node1MouseMove(form->node3, Qt::LeftButton, Qt::NoModifier, QPoint(105, 5), QPoint(5, 5));
    EXPECT_EQ(form->Selection(), (EdgeRect{7, 95, 207, 195}));

    const QImage picture = form->Picture();
    form->SButtonCutClick();
    // At zoom 50 the view rect from (7, 95) to (207, 195) covers photo pixels 0 to 400 across and
    // 0 to 200 down.
    EXPECT_TRUE(SameBytes(form->Picture(), picture.copy(0, 0, 400, 200)));
    EXPECT_FALSE(form->SelectionPresent());
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_FALSE(form->SButtonSelRect->isChecked());

    // A click without a drag selects nothing croppable.
    form->SButtonSelRect->setChecked(true);
    form->ImageDrawMouseDown(Qt::LeftButton, QPoint(300, 300));
    form->ImageDrawMouseUp(Qt::LeftButton, QPoint(300, 300));
    const int snapshots = form->Snapshots().Count();
    form->SButtonCutClick();
    EXPECT_EQ(prompts.Texts().last(), kMaptoolNoSelection);
    // The refused crop takes no snapshot.
    EXPECT_EQ(form->Snapshots().Count(), snapshots);
}

TEST_F(FormMaptoolTest, CancellingTheCorrectionRestoresThePicture)
{
    const QImage picture = AsymmetricPicture(400, 300);
    form->TakeNewPicture(picture);
    form->FormShow();
    StartCorrection();
    ASSERT_TRUE(form->CorrectionRunning());
    EXPECT_TRUE(form->BitBtnOk->isVisibleTo(form.get()));
    EXPECT_FALSE(form->SButtonRot->isEnabled());
    EXPECT_TRUE(form->SButtonSkew->isEnabled());
    // Starting the correction takes one snapshot before any handle moves.
    EXPECT_EQ(form->Snapshots().Count(), 1);
    EXPECT_EQ(form->node1->pos(), QPoint(202, 165));
    // The preview: fuchsia lines between the handle centres.
    EXPECT_EQ(form->Overlay().pixel(300, 170), qRgb(255, 0, 255));

    form->node1MouseMove(form->node1, Qt::LeftButton, Qt::NoModifier, QPoint(45, 25), QPoint(5, 5));
    EXPECT_EQ(form->node1->pos(), QPoint(242, 185));
    // node5 is kept at the midpoint of node1 and node2. With node2 at (602, 165) and node1 at
    // (242, 185), that gives (422, 175).
    EXPECT_EQ(form->node5->pos(), (QPoint((242 + 602) / 2, (185 + 165) / 2)));
    // With Shift held, the top-edge handle moves only up or down, so a drag of (25, 10) leaves its
    // x at 422.
    form->node1MouseMove(form->node5, Qt::LeftButton, Qt::ShiftModifier, QPoint(30, 15), QPoint(5, 5));
    EXPECT_EQ(form->node5->x(), (242 + 602) / 2);

    // Esc cancels: the picture as it was, byte for byte; the snapshot stays.
    Key(form->SButtonSkew, Qt::Key_Escape);
    EXPECT_FALSE(form->CorrectionRunning());
    EXPECT_TRUE(SameBytes(form->Picture(), ToScenePicture(picture)));
    // Cancelling keeps the snapshot taken at the start.
    EXPECT_EQ(form->Snapshots().Count(), 1);
    EXPECT_FALSE(form->BitBtnOk->isVisibleTo(form.get()));
    EXPECT_TRUE(form->SButtonRot->isEnabled());
    EXPECT_FALSE(form->node1->isVisibleTo(form.get()));

    // Releasing the button cancels too.
    StartCorrection();
    form->node1MouseMove(form->node2, Qt::LeftButton, Qt::NoModifier, QPoint(-40, 30), QPoint(5, 5));
    form->SButtonSkew->setChecked(false);
    form->SButtonSkewClick();
    EXPECT_FALSE(form->CorrectionRunning());
    EXPECT_TRUE(SameBytes(form->Picture(), ToScenePicture(picture)));
}

TEST_F(FormMaptoolTest, ApplyingTheCorrection)
{
    form->TakeNewPicture(AsymmetricPicture(400, 300));
    form->FormShow();
    StartCorrection();
    // The handles pulled in by 50 pixels from left and right: a 301 × 301 cut.
    form->node1MouseMove(form->node7, Qt::LeftButton, Qt::ShiftModifier, QPoint(55, 5), QPoint(5, 5));
    form->node1MouseMove(form->node8, Qt::LeftButton, Qt::ShiftModifier, QPoint(-45, 5), QPoint(5, 5));
    Key(form->SButtonSkew, Qt::Key_Return);
    EXPECT_FALSE(form->CorrectionRunning());
    EXPECT_EQ(form->Picture().size(), QSize(301, 301));
    EXPECT_EQ(form->ProgressBar1->value(), 100);
    form->SButtonUndoClick();
    // The undo loads the snapshot the correction took when it started.
    EXPECT_EQ(form->Picture().size(), QSize(400, 300));

    // A crossed quad: the picture stays, the mode ends, a message says so.
    StartCorrection();
    // Dragging node1 by (400, 300) takes it past the opposite corner, so the quad crosses itself.
    form->node1MouseMove(form->node1, Qt::LeftButton, Qt::NoModifier, QPoint(405, 305), QPoint(5, 5));
    form->BitBtnOkClick();
    EXPECT_FALSE(form->CorrectionRunning());
    EXPECT_EQ(form->Picture().size(), QSize(400, 300));
    EXPECT_EQ(prompts.Texts().size(), 1);

    // Too large a picture.
    form->TakeNewPicture(AsymmetricPicture(2001, 100));
    form->FormShow();
    StartCorrection();
    form->BitBtnOkClick();
    EXPECT_EQ(prompts.Texts().last(), kMaptoolTooLarge);
    EXPECT_EQ(form->Picture().size(), QSize(2001, 100));
    EXPECT_FALSE(form->CorrectionRunning());
}

TEST_F(FormMaptoolTest, KeysAndTheCloseBox)
{
    form->TakeNewPicture(AsymmetricPicture(400, 300));
    form->show();
    ASSERT_TRUE(form->isVisible());
    StartCorrection();
    // During the correction the close box is refused with a message and the form stays shown. The
    // OK speed button does not close it either.
    form->close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(prompts.Texts(), QStringList{kMaptoolCloseRefused});
    form->SpeedButtonOKClick();
    EXPECT_TRUE(form->isVisible());
    Key(form->BitBtnOk, Qt::Key_Return);  // applies, does not close
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->CorrectionRunning());

    // Outside the mode Esc only resets the view and Enter does nothing.
    form->SButtonSelRect->setChecked(true);
    form->ImageDrawMouseDown(Qt::LeftButton, QPoint(250, 200));
    form->ImageDrawMouseUp(Qt::LeftButton, QPoint(350, 300));
    ASSERT_TRUE(form->SelectionPresent());
    // Outside the correction, Return leaves the selection as it is.
    Key(form->SButtonRot, Qt::Key_Return);
    EXPECT_TRUE(form->SelectionPresent());
    // Esc drops the selection and unchecks the selection button without closing the form.
    Key(form->SButtonRot, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->SelectionPresent());
    EXPECT_FALSE(form->SButtonSelRect->isChecked());

    // With the mode over, the close box hides the form and leaves a result of 2.
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), 2);
}

TEST_F(FormMaptoolTest, SavingAsJpeg)
{
    form->TakeNewPicture(AsymmetricPicture(30, 20));
    const QString path = dir.path() + "/tile.jpg";
    prompts.files.push_back(path);
    form->SButtonSaveClick();
    const QImage saved = LoadPicture(path);
    EXPECT_EQ(saved.size(), QSize(30, 20));
    // The file matches the form the program writes, as JpegFormOfFile reads it from the file.
    EXPECT_EQ(testing::JpegFormOfFile(path), testing::kWrittenJpegForm);
    // An empty name stands for a cancelled dialog. The second save records only its dialog, so
    // there are two records in all.
    prompts.files.push_back(QString());
    form->SButtonSaveClick();  // cancelled
    EXPECT_EQ(prompts.records.size(), 2u);
}

TEST_F(FormMaptoolTest, EdgeStrokeAndItsCancel)
{
    form->TakeNewPicture(AsymmetricPicture(30, 20));
    // No colour is queued, so the colour dialog comes back cancelled and no snapshot is taken.
    form->SButtonEdgeClick();  // colour dialog cancelled
    EXPECT_TRUE(form->Snapshots().Empty());
    prompts.colors.push_back(QColor(0, 0, 255));
    form->TrackBarThick->setValue(2);
    form->SButtonEdgeClick();
    EXPECT_EQ(form->Snapshots().Count(), 1);
    // With a width of 2, pixel 1 from the left edge is drawn in the stroke colour; the mask drops
    // the alpha byte.
    EXPECT_EQ(form->Picture().pixel(1, 10) & 0xFFFFFF, 0x0000FFu);
}

// The wheel over the 边宽 bar while another control has the focus leaves the
// width where the bar stands: 描边, clicked afterwards, strokes one pixel.
TEST_F(FormMaptoolTest, TheWheelOverTheEdgeWidthWithoutTheFocusLeavesIt)
{
    form->TakeNewPicture(AsymmetricPicture(30, 20));
    const QImage picture = form->Picture();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QSlider *bar = form->TrackBarThick;
    ASSERT_EQ(bar->value(), 1);
    form->SButtonEdge->setFocus();
    // Three wheel steps are turned over the bar while the button keeps the focus.
    testing::TurnWheelAt(bar, bar->rect().center(), 3);
    EXPECT_TRUE(form->SButtonEdge->hasFocus());
    EXPECT_EQ(bar->value(), 1);
    prompts.colors.push_back(QColor(0, 0, 255));
    // This is a real mouse click rather than a call to the handler, so the stroke reads the width
    // the bar shows.
    testing::ClickLeftAt(form->SButtonEdge, form->SButtonEdge->rect().center());
    EXPECT_EQ(form->Snapshots().Count(), 1);
    // The result matches a one-pixel stroke made directly from the picture.
    EXPECT_TRUE(SameBytes(form->Picture(), StrokePictureEdge(picture, QColor(0, 0, 255), 1)));
}

TEST_F(FormMaptoolTest, ResizingThroughTheSizeDialog)
{
    form->TakeNewPicture(AsymmetricPicture(400, 300));
    // Each answer queues a handler for the next modal dialog. The handler checks that the dialog
    // opened with the picture's size and ratio, types the given width and height, and returns
    // result as the dialog's outcome.
    auto answer = [&](QString width, QString height, int result) {
        prompts.modals.push_back([=, this](QDialog &dialog) {
            auto &size = static_cast<TFormImageSize &>(dialog);
            EXPECT_FLOAT_EQ(size.AspectRatio, float(form->Picture().width()) / float(form->Picture().height()));
            EXPECT_EQ(size.EditWidth->text(), QString::number(form->Picture().width()));
            EXPECT_EQ(size.EditHeight->text(), QString::number(form->Picture().height()));
            size.EditWidth->setText(width);
            size.EditHeight->setText(height);
            return result;
        });
    };
    answer("200", "150", 2);  // closed otherwise: nothing
    form->SButtonSizeClick();
    EXPECT_EQ(form->Picture().size(), QSize(400, 300));
    EXPECT_TRUE(form->Snapshots().Empty());

    // Result 1 accepts: the picture is resized, one snapshot is taken and the status bar shows the
    // new size.
    answer("200", "150", 1);
    form->SButtonSizeClick();
    EXPECT_EQ(form->Picture().size(), QSize(200, 150));
    EXPECT_EQ(form->Snapshots().Count(), 1);
    EXPECT_EQ(form->StatusBarImg[1]->text(), QStringLiteral("宽度:200  高度:150"));

    // Below two pixels, or beyond what the library can hold: refused, no step taken.
    answer("1", "150", 1);
    form->SButtonSizeClick();
    answer("200000", "150", 1);
    form->SButtonSizeClick();
    // Both refusals show their messages in order, and neither changes the picture.
    EXPECT_EQ(prompts.Texts(), (QStringList{kMaptoolSizeTooSmall, kMaptoolTooLarge}));
    EXPECT_EQ(form->Picture().size(), QSize(200, 150));
    EXPECT_EQ(form->Snapshots().Count(), 1);
}

TEST_F(FormMaptoolTest, SavingAsAModelFile)
{
    form->TakeNewPicture(AsymmetricPicture(40, 30));
    const QString path = dir.path() + "/tile.c2d";
    prompts.files.push_back(path);
    form->SpeedButtonModelClick();
    int32_t width = 0, height = 0;
    ASSERT_TRUE(GetModelExtent(path, width, height));
    // The extent is five times the pixel size here: 40 × 30 gives 200 × 150.
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 150);
    EXPECT_TRUE(prompts.Texts().isEmpty());

    // Replacing asks first; No opens the dialog again, Yes replaces.
    form->SButtonRcopyClick();
    prompts.files.push_back(path);
    // Answers are taken in order. The first No sends the file dialog round again, which then takes
    // the second path and the Yes.
    prompts.answers.push_back(Answer::No);
    prompts.files.push_back(path);
    prompts.answers.push_back(Answer::Yes);
    form->SpeedButtonModelClick();
    // Each offer to replace asks the same question once.
    EXPECT_EQ(prompts.Texts(), (QStringList{QStringLiteral("文件已存在，是否覆盖原文件？"), QStringLiteral("文件已存在，是否覆盖原文件？")}));
    ASSERT_TRUE(GetModelExtent(path, width, height));
    EXPECT_EQ(width, 400);
    // No, then a cancelled dialog: the file stays.
    form->SButtonRotClick();
    prompts.files.push_back(path);
    prompts.answers.push_back(Answer::No);
    form->SpeedButtonModelClick();
    ASSERT_TRUE(GetModelExtent(path, width, height));
    EXPECT_EQ(width, 400);
}

// 保存图像 over an older picture on a disk that fills up part way: the write
// error is said and the older picture stays.
TEST_F(FormMaptoolTest, SavingAsJpegOnAFullDiskKeepsTheOlderPicture)
{
    // Each case names the file and saves through the form with a picture of the given size. It
    // returns the messages shown joined by |, to be compared with the expected write error.
    testing::ExpectFailedSavesKeepTheOlderFile({
        {"pattern generator picture", QStringLiteral("tile.jpg"),
         [&](const QString &path, int size) {
             ScriptedPrompts shown;
             shown.files = {path};
             form->TakeNewPicture(testing::PictureOfJpegSize(size));
             form->SButtonSaveClick();
             return shown.Texts().join(QLatin1Char('|'));
         },
         QStringLiteral("写文件失败。")},
    });
}

// A snapshot for undo over an older one of that number, on a full disk: the
// step is not taken and the older snapshot keeps its bytes.
TEST_F(FormMaptoolTest, ASnapshotOnAFullDiskKeepsTheOlderOne)
{
    for (const int side : {30, 120}) {  // about 3 KB and 43 KB of bitmap
        SCOPED_TRACE(side);
        // The snapshot folder is made first so that an older file numbered 1 can be placed there.
        QDir().mkpath(QFileInfo(SnapshotPath(1)).absolutePath());
        QFile older(SnapshotPath(1));
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older snapshot");
        older.close();
        const auto before = testing::FilesIn(QFileInfo(SnapshotPath(1)).absolutePath());
        // A fresh set of snapshots writes its first push as number 1, over the older file.
        MaptoolSnapshots snapshots;
        // The push runs through SaveInChild under the full-disk limit and must report that no step
        // was taken.
        EXPECT_EQ(testing::SaveInChild(testing::kFullDiskLimit,
                                       [&] { return snapshots.Push(AsymmetricPicture(side, side)) ? "taken" : "not taken"; }),
                  QStringLiteral("not taken"));
        EXPECT_EQ(testing::FilesIn(QFileInfo(SnapshotPath(1)).absolutePath()), before);
    }
}

}  // namespace
}  // namespace tav

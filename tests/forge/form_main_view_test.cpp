// The window's zoom box and track bar, scroll bars, right panel and hint switches.
#include "forge_window_fixture.h"
#include "support/scene_view_cases.h"

#include "render/picture_image.h"
#include "render/outline_overlay.h"
#include "scene/view_zoom.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/prompts.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>
#include <QApplication>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace tav::testing {
namespace {

// Fixture for the view tests; its one helper drives the zoom box the way a typed Enter would.
class ViewTest : public OpenWindowTest {
protected:
    // Types the text into the zoom box and presses Enter; returns whether Enter was kept.
    bool Enter(const QString &text)
    {
        window->EditScaleZoom->setText(text);
        QChar key = QLatin1Char('\r');
        // The handler takes the key by reference and sets it to null when it swallows it, so the
        // return reads that change; the range test expects false for accepted and refused values
        // alike.
        window->EditScaleZoomKeyPress(key);
        return !key.isNull();
    }
};

TEST_F(ViewTest, TrackBarSetsZoomBoxAndShowsScrollBarsAboveOne)
{
    const QSize photo = window->scene().background.size();
    // The track bar value is the zoom in percent: 10 gives 0.1, and the zoom box shows the same
    // number as plain text.
    window->TrackBarScale->setValue(10);
    EXPECT_FLOAT_EQ(window->zoom, 0.1f);
    EXPECT_EQ(window->EditScaleZoom->text(), QStringLiteral("10"));
    EXPECT_EQ(window->PanelImage->size(), PanelSizeForZoom(photo, 0.1f));
    EXPECT_TRUE(log->calls.contains("reset"));

    // Scroll bars appear only once the zoom passes 1: 90 keeps them hidden and 110 shows both.
    window->TrackBarScale->setValue(90);
    EXPECT_FALSE(window->ScrollBarX->isVisible());
    EXPECT_FALSE(window->ScrollBarY->isVisible());
    window->TrackBarScale->setValue(110);
    EXPECT_TRUE(window->ScrollBarX->isVisible());
    EXPECT_TRUE(window->ScrollBarY->isVisible());
    // Zooming back does not hide them.
    window->TrackBarScale->setValue(100);
    EXPECT_TRUE(window->ScrollBarX->isVisible());
}

// The photo as the view paints it: each view pixel the photo pixel the zoom
// rule reads a click back to, the photo's exact zoomed size from the corner,
// opaque though byte X of a scene picture is 0.
TEST_F(ViewTest, ThePhotoIsPaintedPixelForPixelByTheZoomRule)
{
    QImage photo(101, 67, QImage::Format_RGB32);
    // Raw words are written so the top byte stays 0. Blue is 2x+1 and green is 3y+1, so every
    // pixel differs: the last pixel, (100,66), gives 201 and 199, still within a byte.
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            reinterpret_cast<QRgb *>(photo.scanLine(y))[x] = uint32_t(x * 2 + 1) | uint32_t(y * 3 + 1) << 8 | 0x400000u;
    window->scene().background = photo;
    window->Image2->SetPicture(photo);
    // The scene's photo and the view's picture are both replaced before the window is told, so
    // layout and painting read the same image.
    window->DocumentReplaced();
    // Zooms below, at and above 1 are tried, and 150 makes each photo pixel cover one or two view
    // pixels.
    for (const int percent : {100, 50, 200, 150}) {
        SCOPED_TRACE(percent);
        window->TrackBarScale->setValue(percent);
        const float z = window->zoom;
        // Converting to ARGB32 lets each view pixel be compared as a full word with the photo
        // pixel forced opaque.
        const QImage shown = window->Image2->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(shown.size(), window->PanelImage->size());
        const QRect area = window->Image2->PictureArea();
        EXPECT_EQ(area.topLeft(), QPoint(0, 0));
        // The last view pixel of the photo reads back to its last pixel, the next one past it.
        EXPECT_EQ(ViewToPicture(area.bottomRight(), z), QPoint(100, 66));
        const QPoint past = ViewToPicture(area.bottomRight() + QPoint(1, 1), z);
        EXPECT_GE(past.x(), 101);
        EXPECT_GE(past.y(), 67);
        // Only at 100 percent must the painted area match the photo's size exactly; at other zooms
        // the readback checks above fix its edges.
        if (percent == 100) {
            EXPECT_EQ(area.size(), photo.size());
        }
        int wrong = 0;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x) {
                const QPoint p = ViewToPicture(QPoint(x, y), z);
                // The OR sets the alpha byte, since the photo's top byte is 0 while the painted
                // view is opaque.
                if (shown.pixel(x, y) != (photo.pixel(p) | 0xFF000000u)) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
        // Painted again, the same pixels.
        EXPECT_EQ(window->Image2->grab().toImage().convertToFormat(QImage::Format_ARGB32), shown);
    }
}

TEST_F(ViewTest, TheProductPictureKeepsItsAspectCentredInItsBox)
{
    // In a 141 × 113 box, the 150 × 300 picture fills the height: 113·150/300 = 56.5 gives a width
    // of 56, and (141−56)/2 = 42.5 gives x = 42.
    EXPECT_EQ(window->ImageParts->size(), QSize(141, 113));
    QImage tall(150, 300, QImage::Format_RGB32);
    tall.fill(QColor(200, 40, 40));
    window->ImageParts->SetPicture(tall);
    const QRect area = window->ImageParts->PictureArea();
    EXPECT_EQ(area, QRect(42, 0, 56, 113));
    const QImage shown = window->ImageParts->grab().toImage();
    // The fill colour (200, 40, 40) is 0xC82828 in RGB, so the centre must show it.
    EXPECT_EQ(shown.pixel(area.center()) & 0xFFFFFFu, 0xC82828u);
    // Points at x = 20 and x = 120 lie outside columns 42 to 97, where only the box's background
    // shows.
    EXPECT_NE(shown.pixel(20, 56) & 0xFFFFFFu, 0xC82828u);
    EXPECT_NE(shown.pixel(120, 56) & 0xFFFFFFu, 0xC82828u);
    // A wide picture fills the width, centred from top to bottom; a small one is enlarged.
    window->ImageParts->SetPicture(QImage(300, 100, QImage::Format_RGB32));
    // 300 × 100 scaled to a width of 141 is 47 high, and (113−47)/2 = 33.
    EXPECT_EQ(window->ImageParts->PictureArea(), QRect(0, 33, 141, 47));
    window->ImageParts->SetPicture(QImage(10, 10, QImage::Format_RGB32));
    // 10 × 10 is enlarged to 113 square, and (141−113)/2 = 14.
    EXPECT_EQ(window->ImageParts->PictureArea(), QRect(14, 0, 113, 113));
}

TEST_F(EditingWindowTest, TheViewPaintsAndReadsClicksByTheZoomRuleAsTavdesksDoes)
{
    // The shared check gets UsePhoto so it can install photos of its own in this editing window.
    CheckTheViewPaintsAndReadsClicksByTheZoomRule(*window, [this](const QImage &photo) { UsePhoto(photo); });
}

TEST_F(ViewTest, TheProductBoxKeepsATallPicturesAspectAsTavdeskDoes) { CheckProductBoxKeepsTheAspect(*window); }

TEST_F(ViewTest, TheProductSizeBoxesTakeOnlyDigitsTypedOrPasted) { CheckProductSizeBoxesTakeOnlyDigits(*window); }

// The product box describes no product here.
TEST_F(ViewTest, EveryLabelOfTheRightPanelIsWholeOnBothScreensAsTavdesksIs) { CheckRightPanelLabelsAreWhole(*window, [] {}); }

// At 1366 × 768 the catalogue tabs show several categories and several
// products, each caption whole.
TEST_F(ViewTest, EveryToolBarLabelReadsInEveryStateAsTavdesksDoes)
{
    // Only buttons found under the object name ToolBar1 are checked.
    CheckToolBarLabelsReadInEveryState(window->findChild<QToolBar *>(QStringLiteral("ToolBar1"))->findChildren<QToolButton *>());
}

TEST_F(ViewTest, CatalogueTabsShowSeveralCategoriesAndWholeProductsAt1366By768)
{
    window->resize(1366, 768);
    struct Tab {
        QWidget *page;
        QTreeWidget *tree;
        QListWidget *list;
    };
    // Four captions of different lengths are cycled over twelve items, so the list holds more
    // products than fit.
    const QStringList captions = {QStringLiteral("仿古砖 米黄色 600×600"), QStringLiteral("实木复合地板 橡木"),
                                  QStringLiteral("墙纸"), QStringLiteral("欧式真皮三人沙发 深棕色")};
    // The same counts and fits are checked on both catalogue tabs.
    for (const Tab &tab : {Tab{window->TabSheetMat, window->TreeViewParts, window->ListViewParts},
                           Tab{window->TabSheetModel, window->TreeViewModel, window->ListViewModel}}) {
        SCOPED_TRACE(tab.page == window->TabSheetMat ? "材料" : "模型");
        {
            // The blocker is scoped so that only the tab switch runs without PageControlRight's
            // change signals.
            const QSignalBlocker quiet(window->PageControlRight);
            window->PageControlRight->setCurrentWidget(tab.page);
        }
        // As once the tab's tree is read.
        (tab.page == window->TabSheetMat ? window->EditShowMat : window->EditShowModel)->hide();
        tab.tree->clear();
        for (int i = 0; i < 12; ++i) tab.tree->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("类别%1").arg(i)}));
        tab.list->clear();
        QPixmap thumbnail(120, 90);
        thumbnail.fill(Qt::darkCyan);
        for (int i = 0; i < 12; ++i) tab.list->addItem(new QListWidgetItem(QIcon(thumbnail), captions[i % captions.size()]));
        // Pending layout runs here so the item rectangles measured below are final.
        QApplication::processEvents();

        int rows = 0;
        for (int i = 0; i < tab.tree->topLevelItemCount(); ++i)
            if (tab.tree->viewport()->rect().contains(tab.tree->visualItemRect(tab.tree->topLevelItem(i)))) ++rows;
        EXPECT_GE(rows, 5);
        int products = 0;
        const QFontMetrics metrics(tab.list->font());
        for (int i = 0; i < tab.list->count(); ++i) {
            const QRect cell = tab.list->visualItemRect(tab.list->item(i));
            // Cells cut off by the viewport are skipped, so only wholly shown products are counted
            // and measured.
            if (!tab.list->viewport()->rect().contains(cell)) continue;
            ++products;
            // The caption, wrapped to the cell, fits below the picture.
            const QRect text = metrics.boundingRect(QRect(0, 0, cell.width(), 1000), Qt::TextWordWrap | Qt::AlignHCenter,
                                                    tab.list->item(i)->text());
            EXPECT_LE(text.width(), cell.width()) << i;
            // The icon and the wrapped caption stacked together must fit the cell's height.
            EXPECT_LE(tab.list->iconSize().height() + text.height(), cell.height()) << i;
        }
        EXPECT_GE(products, 4);
    }
}

TEST_F(ViewTest, ZoomBoxAppliesOnlyFiftyToThreeHundred)
{
    const QSize photo = window->scene().background.size();
    // The prompts record each message instead of showing it, so the range message can be compared
    // as text.
    ScriptedPrompts prompts;
    // 10 is below 50, so the zoom stays at 1.0 and one range message is recorded.
    EXPECT_FALSE(Enter("10"));
    EXPECT_EQ(prompts.Texts(), QStringList{kZoomRangeMessage});
    EXPECT_FLOAT_EQ(window->zoom, 1.0f);

    EXPECT_FALSE(Enter("150"));
    EXPECT_FLOAT_EQ(window->zoom, 1.5f);
    // The panel is the photo scaled plus 2: a 101-pixel width would give Trunc(151.5 + 2) = 153.
    EXPECT_EQ(window->PanelImage->size(), QSize(Trunc(photo.width() * 1.5 + 2), Trunc(photo.height() * 1.5 + 2)));
    EXPECT_EQ(window->TrackBarScale->value(), 150);
    EXPECT_TRUE(log->calls.contains("select"));

    prompts.records.clear();
    // Both 400 and an empty box fall outside the range, each recording the message while the zoom
    // stays at 1.5.
    Enter("400");
    Enter("");
    EXPECT_EQ(prompts.Texts(), (QStringList{kZoomRangeMessage, kZoomRangeMessage}));
    EXPECT_FLOAT_EQ(window->zoom, 1.5f);
    // Leaving the box puts back the text of the zoom in force, not the last refused entry.
    window->EditScaleZoomExit();
    EXPECT_EQ(window->EditScaleZoom->text(), QStringLiteral("150"));

    // A text that is no number is the conversion error, and nothing changes.
    window->EditScaleZoom->setText(QStringLiteral("1x"));
    QChar key = QLatin1Char('\r');
    EXPECT_FALSE(RunGuarded([&] { window->EditScaleZoomKeyPress(key); }));
    EXPECT_FLOAT_EQ(window->zoom, 1.5f);

    // A digit and backspace (character 8) pass through unchanged, while a letter is nulled and so
    // never typed.
    for (const QChar c : {QChar(u'7'), QChar(8)}) {
        QChar k = c;
        window->EditScaleZoomKeyPress(k);
        EXPECT_EQ(k, c);
    }
    QChar letter = QLatin1Char('a');
    window->EditScaleZoomKeyPress(letter);
    EXPECT_TRUE(letter.isNull());
}

TEST_F(ViewTest, ScrollBarsMoveThePanelOverTheFreeRoom)
{
    window->scene().background = QImage(2000, 2000, QImage::Format_RGB32);
    window->LayOutForPhoto();
    // The panel is the photo's side plus 2.
    ASSERT_EQ(window->PanelImage->height(), 2002);
    // With the horizontal bar hidden, no bar height is taken from the vertical room, hence the 0
    // below.
    window->ScrollBarX->hide();
    window->ScrollBarY->setMaximum(100);
    const int Hb = window->PanelBack->height();
    window->ScrollBarYScroll(50);
    // The offset is position/maximum times the negative free room: if Hb were 700,
    // 50·(700−2002−2)/100 = −652.
    EXPECT_EQ(window->PanelImage->y(), 50 * (Hb - 2002 - 0 - 2) / 100);

    window->ScrollBarX->show();
    window->ScrollBarX->setMaximum(100);
    window->ScrollBarXScroll(100);
    const int Wb = window->PanelBack->width();
    // At the bar's end, the room also leaves out the vertical bar's width plus 2.
    EXPECT_EQ(window->PanelImage->x(), Wb - 2002 - (window->ScrollBarY->width() + 2) - 2);
    // No handle is shown yet, so scrolling has not touched the handles.
    EXPECT_FALSE(log->calls.contains("handles"));

    // With the handles shown, the end of the bar brings the lowest handle into view.
    for (QFrame *handle : window->handles) {
        handle->show();
        handle->move(10, 100);
    }
    // node3 sits 80 pixels below the back panel, so the vertical end must lift the panel a further
    // 80.
    window->node3->move(10, Hb + 80);
    window->ScrollBarX->hide();
    const int top = window->PanelImage->y();
    window->ScrollBarYScroll(100);
    EXPECT_EQ(window->PanelImage->y(), top - 80);
    EXPECT_TRUE(log->calls.contains("handles"));
}

TEST_F(ViewTest, RightPanelHidesAndComesBackAtItsWidth)
{
    // The panel's right edge is kept to check that the tab button and the restored panel line up
    // with it.
    const int right = window->PageControlRight->x() + window->PageControlRight->width();
    EXPECT_EQ(window->PageControlRight->width(), kForgeViewLayout.rightPanelWidth);
    const int backWidth = window->PanelBack->width();

    // Hiding the panel swaps which arrow shows, moves PanelBiaoqian to the old right edge and
    // widens PanelBack, which recentres the image.
    window->imgrightClick();
    EXPECT_EQ(window->RightPanelWidth(), 0);
    EXPECT_TRUE(window->imgright->isHidden());
    EXPECT_FALSE(window->imgleft->isHidden());
    EXPECT_EQ(window->PanelBiaoqian->x(), right - window->PanelBiaoqian->width());
    EXPECT_GT(window->PanelBack->width(), backWidth);
    const int hx = window->ScrollBarX->height(), wy = window->ScrollBarY->width();
    EXPECT_EQ(window->PanelImage->x(), CentredOffset(window->PanelBack->width(), wy, window->PanelImage->width()));
    EXPECT_EQ(window->PanelImage->y(), CentredOffset(window->PanelBack->height(), hx, window->PanelImage->height()));

    // Showing it again restores the panel's width and right edge, and puts back PanelBack's width.
    window->imgleftClick();
    EXPECT_EQ(window->PageControlRight->width(), kForgeViewLayout.rightPanelWidth);
    EXPECT_EQ(window->PageControlRight->x() + window->PageControlRight->width(), right);
    EXPECT_EQ(window->PanelBiaoqian->x(), window->PageControlRight->x() - window->PanelBiaoqian->width());
    EXPECT_FALSE(window->imgright->isHidden());
    EXPECT_TRUE(window->imgleft->isHidden());
    EXPECT_EQ(window->PanelBack->width(), backWidth);
}

TEST_F(ViewTest, HintSwitchesDoNotFollowEachOther)
{
    EXPECT_TRUE(window->NHelpOnOff->isChecked());
    EXPECT_FALSE(window->PanelHelp->isHidden());
    // The menu handler turns the check and the hint panel off together.
    window->NHelpOnOffClick();
    EXPECT_FALSE(window->NHelpOnOff->isChecked());
    EXPECT_TRUE(window->PanelHelp->isHidden());

    // The check box works inversely, where checked hides the panel, and it leaves the menu item's
    // check as it was.
    window->CheckBoxHelp->setChecked(false);
    window->CheckBoxHelpClick();
    EXPECT_FALSE(window->PanelHelp->isHidden());
    EXPECT_FALSE(window->NHelpOnOff->isChecked());
    window->CheckBoxHelp->setChecked(true);
    window->CheckBoxHelpClick();
    EXPECT_TRUE(window->PanelHelp->isHidden());

    // Triggering the checkable action checks it again, and the panel comes back with it.
    window->NHelpOnOff->trigger();  // the menu item itself
    EXPECT_TRUE(window->NHelpOnOff->isChecked());
    EXPECT_FALSE(window->PanelHelp->isHidden());
}

}  // namespace
}  // namespace tav::testing

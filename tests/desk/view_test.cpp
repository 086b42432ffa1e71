// The view: zoom by the bar and by a typed percentage, centring, the right
// panel's tab, the scroll bars on resize and the layout at 1366 x 768.
#include "desk_fixture.h"

#include "platform/prompts.h"
#include "render/picture_image.h"
#include "support/scene_view_cases.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace tav::desk::testing {
namespace {

// Every test starts over a 1000 x 800 photo, so at zoom z the picture panel is expected to be
// 1000z + 2 by 800z + 2 (the bevel adds one pixel on each side).
class ViewTest : public DeskWindowTest {
protected:
    void SetUp() override
    {
        DeskWindowTest::SetUp();
        // The photo size fixes each expected panel size below: zoom 0.5 gives 502 x 402, zoom 2
        // gives 2002 x 1602.
        UsePhoto(QSize(1000, 800));
    }
    // Types the text into the zoom box and presses Enter.
    void Type(const QString &text)
    {
        // Focus comes first so the key clicks land in the box; clearing it keeps earlier text from
        // running into the new value.
        window->EditScaleZoom->setFocus();
        window->EditScaleZoom->clear();
        QTest::keyClicks(window->EditScaleZoom, text);
        // The zoom checks after each call rely on this Return press to commit the typed text.
        QTest::keyClick(window->EditScaleZoom, Qt::Key_Return);
    }
    // True when the picture panel sits at the offset CentredOffset gives on both axes, each worked
    // out from the back panel's extent, the scroll bar lying along that side and the panel's own
    // extent.
    bool Centred() const
    {
        const QWidget *back = window->PanelBack;
        const QWidget *panel = window->PanelImage;
        // The horizontal offset uses the vertical bar's width and the vertical offset uses the
        // horizontal bar's height.
        return panel->x() == CentredOffset(back->width(), window->ScrollBarY->width(), panel->width()) &&
               panel->y() == CentredOffset(back->height(), window->ScrollBarX->height(), panel->height());
    }
};

TEST_F(ViewTest, TheBarSizesAndCentresThePicturePanel)
{
    // Moving the bar alone must set the zoom, the panel size and the box's text all at once.
    window->TrackBarScale->setValue(50);
    EXPECT_EQ(window->zoom, 0.5f);
    EXPECT_EQ(window->PanelImage->size(), QSize(502, 402));
    EXPECT_EQ(window->EditScaleZoom->text(), QStringLiteral("50"));
    EXPECT_TRUE(Centred());
    // The pictures fill the panel inside its bevel.
    EXPECT_EQ(window->Image1->geometry(), QRect(1, 1, 500, 400));
    // The bar's range of 10 to 200 is what the typed-zoom test counts on when 250 is typed.
    EXPECT_EQ(window->TrackBarScale->minimum(), 10);
    EXPECT_EQ(window->TrackBarScale->maximum(), 200);
}

TEST_F(ViewTest, TypedZoomFollowsTheBarWithinItsRange)
{
    // ScriptedPrompts records every message the window shows, so refusals can be counted.
    ScriptedPrompts prompts;
    // Below 200 the bar moves to its end: zoom 2, "200".
    Type("250");
    // The bar stops at its maximum, so the first 250 yields zoom 2, text "200" and a 2002 x 1602
    // panel.
    EXPECT_EQ(window->zoom, 2.0f);
    EXPECT_EQ(window->EditScaleZoom->text(), QStringLiteral("200"));
    EXPECT_EQ(window->PanelImage->size(), QSize(2002, 1602));
    // Already at 200, the bar stays and the typed zoom holds.
    Type("250");
    // 2.5 x 1000 + 2 = 2502 and 2.5 x 800 + 2 = 2002; the zoom now lies beyond the bar, which
    // stays at 200.
    EXPECT_EQ(window->zoom, 2.5f);
    EXPECT_EQ(window->EditScaleZoom->text(), QStringLiteral("250"));
    EXPECT_EQ(window->PanelImage->size(), QSize(2502, 2002));
    EXPECT_EQ(window->TrackBarScale->value(), 200);
    // 80 lies inside the bar's range, so the bar and the zoom agree again.
    Type("80");
    EXPECT_EQ(window->zoom, 0.8f);
    EXPECT_EQ(window->TrackBarScale->value(), 80);
    EXPECT_TRUE(prompts.records.empty());
    // 40, 301 and an empty box must each raise the range message exactly once and leave the zoom
    // at 0.8.
    for (const QString &refused : {QStringLiteral("40"), QStringLiteral("301"), QString()}) {
        SCOPED_TRACE(refused.toStdString());
        // Cleared on each pass so that every refusal is counted on its own.
        prompts.records.clear();
        Type(refused);
        EXPECT_EQ(prompts.Texts(), QStringList{kZoomRangeMessage});
        EXPECT_EQ(window->zoom, 0.8f);
    }
    // Only whole percentages can be typed.
    window->EditScaleZoom->clear();
    // The box drops the dot and the minus sign as they are typed, so "1.5-" keeps only "15".
    QTest::keyClicks(window->EditScaleZoom, "1.5-");
    EXPECT_EQ(window->EditScaleZoom->text(), QStringLiteral("15"));
}

TEST_F(ViewTest, TheRightPanelHidesAndComesBack217Wide)
{
    // The central widget's width is taken once and serves as the right edge that both layouts must
    // reach.
    const int width = window->centralWidget()->width();
    EXPECT_EQ(window->GroupBoxRight->width(), 217);
    // Hiding the panel swaps the two arrow buttons and stretches the label panel to the right
    // edge, while the picture stays centred.
    window->imgright->clicked();
    EXPECT_FALSE(window->GroupBoxRight->isVisible());
    EXPECT_FALSE(window->imgright->isVisible());
    EXPECT_TRUE(window->imgleft->isVisible());
    EXPECT_EQ(window->PanelBiaoqian->x() + window->PanelBiaoqian->width(), width);
    EXPECT_TRUE(Centred());
    // Showing the panel again brings back its 217 width, flush right, with the label panel ending
    // where the group box starts.
    window->imgleft->clicked();
    EXPECT_TRUE(window->GroupBoxRight->isVisible());
    EXPECT_EQ(window->GroupBoxRight->width(), 217);
    EXPECT_EQ(window->GroupBoxRight->x() + 217, width);
    EXPECT_EQ(window->PanelBiaoqian->x() + window->PanelBiaoqian->width(), window->GroupBoxRight->x());
    EXPECT_TRUE(Centred());
}

TEST_F(ViewTest, ResizingShowsBothScrollBars)
{
    // Both bars are hidden first, so the checks show that the resize itself brought them back.
    window->ScrollBarX->hide();
    window->ScrollBarY->hide();
    window->resize(1200, 700);
    // Lets the queued resize and layout events run before the checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->ScrollBarX->isVisible());
    EXPECT_TRUE(window->ScrollBarY->isVisible());
}

TEST_F(ViewTest, EverythingFitsAt1366By768)
{
    window->resize(1366, 768);
    QCoreApplication::processEvents();
    // A minimum size hint within 1366 x 768 means that the layout fits that screen without being
    // cut.
    EXPECT_LE(window->minimumSizeHint().width(), 1366);
    EXPECT_LE(window->minimumSizeHint().height(), 768);
    EXPECT_GE(window->GroupBoxRight->height(), window->GroupBoxRight->minimumSizeHint().height());
    EXPECT_GE(window->PanelBack->width(), 800);
    EXPECT_EQ(window->windowTitle(), kApplicationTitle);
    // Both product size boxes start at 600.
    EXPECT_EQ(window->EditPartsWidth->text(), QStringLiteral("600"));
    EXPECT_EQ(window->EditPartsHeight->text(), QStringLiteral("600"));
}

TEST_F(ViewTest, TheViewPaintsAndReadsClicksByTheZoomRule)
{
    // The shared check gets a callback through which it swaps in its own photos by way of
    // UsePhoto.
    tav::testing::CheckTheViewPaintsAndReadsClicksByTheZoomRule(*window, [this](const QImage &photo) { UsePhoto(photo); });
}

TEST_F(ViewTest, TheProductBoxKeepsThePicturesAspectCentred) { tav::testing::CheckProductBoxKeepsTheAspect(*window); }

TEST_F(ViewTest, TheProductSizeBoxesTakeOnlyDigitsTypedOrPasted)
{
    tav::testing::CheckProductSizeBoxesTakeOnlyDigits(*window);
}

TEST_F(ViewTest, EveryToolBarLabelReadsInEveryStateAsTavforgesDoes)
{
    // Every tool button that is a child of the banner is checked.
    tav::testing::CheckToolBarLabelsReadInEveryState(window->ImageBanner->findChildren<QToolButton *>());
}

TEST_F(ViewTest, EveryLabelOfTheRightPanelIsWholeOnBothScreens)
{
    // The lambda handed to the shared check fills the right panel with the demo's longest name and
    // seller.
    tav::testing::CheckRightPanelLabelsAreWhole(*window, [this] {
        // The demo's longest name and seller.
        ChosenProduct product;
        product.picture = QImage(60, 60, QImage::Format_RGB32);
        product.picture.fill(Qt::darkCyan);
        product.name = QStringLiteral("白色釉面墙砖");
        product.number = QStringLiteral("4-1004-1");
        product.price = QStringLiteral("65.00");
        product.seller = QStringLiteral("演示建材商行");
        product.size = {300, 600};
        window->SetCurrentProduct(product);
    });
}

}  // namespace
}  // namespace tav::desk::testing

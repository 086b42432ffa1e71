// Commands of the authoring window over the whole picture, driven through
// their buttons and menu items: laying with the automatic perspective, the
// bare photo and the final effect shown again, and the ambient colour.
#include "forge_window_fixture.h"

#include "placement/product_choice.h"
#include "platform/prompts.h"
#include "render/warps.h"
#include "scene/bitmap_ops.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <array>
#include <functional>
#include <utility>

namespace tav::testing {
namespace {

// Each test starts from a flat 200×160 photo, and the fixture's prompts member records every
// message, dialog and question the window shows, so a test can end by checking that none appeared.
class SceneCommandsTest : public EditingWindowTest {
protected:
    void SetUp() override
    {
        EditingWindowTest::SetUp();
        QImage photo(200, 160, QImage::Format_RGB32);
        photo.fill(QColor(120, 110, 100));
        // A single flat colour means any shown pixel that differs from the background must come
        // from a laid region.
        UsePhoto(photo);
    }
    // A click on the entry, as the author selects a region.
    void Select(int entry)
    {
        QListWidget *list = window->ListBoxPoly;
        // The click lands at the centre of the entry's visual rectangle, so the selection goes
        // through the list's own mouse handling; the assertion stops the test at once if the click
        // missed the entry.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(entry)).center());
        ASSERT_EQ(list->currentRow(), entry);
    }
    // Reads the picture the window displays, which can differ from scenePicture while the bare
    // photo is shown.
    QRgb Shown(QPoint p) const { return window->Image2->Picture().pixel(p); }
    // A plain region over the outline, its quad as given, 10 mm a pixel.
    RegionPtr Wall(const std::vector<QPoint> &outline, const std::array<QPoint, 4> &quad)
    {
        // Regions are appended in call order, so the first Wall becomes list entry 0 and the
        // second entry 1, as the Select calls below rely on.
        RegionPtr r = NewRegion();
        r->name = QStringLiteral("墙");
        r->kind = kPlainRegion;
        r->SetSingleContour(outline);
        r->quad = quad;
        r->realWidth = 1800;
        r->realHeight = 1200;
        window->scene().AppendRegion(r);
        return r;
    }

    ScriptedPrompts prompts;
};

TEST_F(SceneCommandsTest, AutomaticPerspectiveFitsTheQuadToTheOutlineBeforeWarping)
{
    // A trapezoid outline with a smaller quad inside it: the fit moves the quad.
    const std::vector<QPoint> outline{{40, 20}, {160, 20}, {190, 140}, {10, 140}};
    const std::array<QPoint, 4> inner{QPoint(60, 40), QPoint(140, 40), QPoint(160, 120), QPoint(40, 120)};
    const RegionPtr wall = Wall(outline, inner);
    std::array<QPoint, 4> fitted{};
    // A zero low byte, or a fitted quad equal to the inner one, would leave the later texture
    // comparison unable to tell a fitted warp from an unfitted one.
    ASSERT_NE(AutoFitQuad(*wall, fitted) & 0xFF, 0u);
    ASSERT_NE(fitted, inner);
    // The same region with the fitted quad already, laid as the reference.
    const RegionPtr reference = Wall(outline, fitted);
    QImage product(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) product.setPixel(x, y, qRgb(x * 6, y * 8, (x + y) % 2 ? 230 : 20));
    window->ImageParts->SetPicture(product);
    window->productKind = kProductMaterial;
    window->EditPartsWidth->setText(QStringLiteral("300"));
    window->EditPartsHeight->setText(QStringLiteral("200"));

    Select(1);
    window->BitBtnApply->click();
    ASSERT_FALSE(reference->texture.isNull()) << prompts.Texts().join('|').toStdString();
    // Laid with the automatic perspective still off, the reference keeps the fitted quad it was
    // given.
    EXPECT_EQ(reference->quad, fitted);

    ASSERT_FALSE(window->NAutoTrans->isChecked());
    // NAutoTrans is checkable, so one trigger turns it on.
    window->NAutoTrans->trigger();
    ASSERT_TRUE(window->NAutoTrans->isChecked());
    Select(0);
    window->BitBtnApply->click();
    EXPECT_EQ(wall->quad, fitted);
    ASSERT_FALSE(wall->texture.isNull());
    // The textures can only match if the wall's quad was replaced by the fit before the product
    // was warped into it.
    EXPECT_TRUE(wall->texture == reference->texture) << "warped into the quad it had before the fit";
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join('|').toStdString();
}

TEST_F(SceneCommandsTest, RestoreShowsTheBarePhotoAndRefreshTheFinalEffectAgain)
{
    window->scene().AppendRegion(Box(QStringLiteral("墙"), kPlainRegion, QRect(20, 20, 80, 60)));
    window->RenderAllRegions();
    const QPoint inside(50, 50);
    const QRgb laid = Shown(inside);
    ASSERT_NE(laid, window->scene().background.pixel(inside));

    // Each restore route is paired with each refresh route, six runs in all; the hint is cleared
    // first so each restore must set it again.
    const std::pair<const char *, std::function<void()>> restores[] = {
        {"ToolButtonBackImage", [this] { window->ToolButtonBackImage->click(); }},
        {"NBackImage", [this] { window->NBackImage->trigger(); }},
    };
    const std::pair<const char *, std::function<void()>> refreshes[] = {
        {"ToolButtonRenderAll", [this] { window->ToolButtonRenderAll->click(); }},
        {"N4", [this] { window->N4->trigger(); }},
        {"N15", [this] { window->N15->trigger(); }},
    };
    for (const auto &[restoreName, restore] : restores) {
        for (const auto &[refreshName, refresh] : refreshes) {
            SCOPED_TRACE(std::string(restoreName) + " then " + refreshName);
            window->LabelHelp->clear();
            restore();
            EXPECT_EQ(window->Image2->Picture(), window->scene().background);
            EXPECT_EQ(window->LabelHelp->text(), QStringLiteral("提示：要恢复最终效果请按刷新按钮"));
            refresh();
            EXPECT_EQ(Shown(inside), laid);
            EXPECT_EQ(window->Image2->Picture(), window->scenePicture);
        }
    }
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

TEST_F(SceneCommandsTest, AmbientColourIsChosenInTheColourDialogAndRepaintsTheScene)
{
    const RegionPtr wall = Box(QStringLiteral("墙"), kPlainRegion, QRect(20, 20, 80, 60));
    wall->texture.fill(QColor(200, 180, 160));
    window->scene().AppendRegion(wall);
    window->RenderAllRegions();
    const QPoint inside(50, 50);
    const QRgb untinted = Shown(inside);
    // The scene starts with white ambient colour.
    ASSERT_EQ(window->scene().AmbientColor, 0xFFFFFFu);

    // Cancelled: nothing changes.
    window->N46->trigger();
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].kind, QStringLiteral("color"));
    EXPECT_EQ(window->scene().AmbientColor, 0xFFFFFFu);
    EXPECT_EQ(Shown(inside), untinted);

    prompts.colors.push_back(QColor(255, 128, 0));
    window->N46->trigger();
    EXPECT_EQ(window->scene().AmbientColor, 0x0080FFu);  // stored as blue, green, red from the high byte down
    // The expected colour is found by tinting a one-pixel image of the untinted shown colour with
    // the same stored value.
    QImage texel(1, 1, QImage::Format_RGB32);
    texel.setPixel(0, 0, untinted);
    const QRgb tinted = TintBitmap(texel, 0x0080FFu).pixel(0, 0);
    // Alpha is left out of the comparison; the assertion makes sure the tint really changes the
    // colour, otherwise the checks below would pass without any repaint.
    ASSERT_NE(qRed(tinted) << 16 | qGreen(tinted) << 8 | qBlue(tinted),
              qRed(untinted) << 16 | qGreen(untinted) << 8 | qBlue(untinted));
    EXPECT_EQ(qRed(Shown(inside)), qRed(tinted));
    EXPECT_EQ(qGreen(Shown(inside)), qGreen(tinted));
    EXPECT_EQ(qBlue(Shown(inside)), qBlue(tinted));
    // A pixel outside the wall keeps the background colour after the new ambient colour is set.
    EXPECT_EQ(Shown(QPoint(150, 120)), window->scene().background.pixel(150, 120));
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

}  // namespace
}  // namespace tav::testing

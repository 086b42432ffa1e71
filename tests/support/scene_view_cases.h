#pragma once
// Cases that hold for both main windows alike, run against each through the
// real window, shown active and focused offscreen: whatever a window sets on
// its scene view, these are the same for a person using either. A window
// under test has the scene view's names (SceneViewForm), its product box
// ImageParts, productKind and the laying command BitBtnApplyClick; it
// stands at zoom 1 over a 400 × 300 photo without regions.
#include "placement/product_choice.h"
#include "platform/prompts.h"
#include "render/picture_image.h"
#include "scene/scene.h"
#include "support/main_window_fixture.h"
#include "view/scene_view.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tav::testing {

// Clicks on the photo outside every region, with none, one and two regions
// selected, without and with Control: no region is current, the list has no
// item index, the laying buttons are off, and the rows go (they stay with
// Control). "开始铺贴" then lays nothing, by its button or its handler.
template <class Window>
void CheckClicksOutsideEveryRegion(Window &window)
{
    SceneView &view = window.view();
    Scene &scene = window.scene();
    scene.AppendRegion(Box(QStringLiteral("左墙"), kPlainRegion, QRect(20, 20, 120, 100)));
    scene.AppendRegion(Box(QStringLiteral("右墙"), kPlainRegion, QRect(200, 20, 120, 100)));
    view.RenderAllRegions();
    QImage tile(32, 32, QImage::Format_RGB32);
    tile.fill(QColor(30, 60, 200));
    window.ImageParts->SetPicture(tile);
    window.productKind = kProductMaterial;
    ScriptedPrompts prompts;
    const auto click = [&](QPoint picture, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(view.Image1, Qt::LeftButton, modifiers, PictureToView(picture, view.zoom));
    };
    struct Case {
        const char *what;
        int selected;
        bool control;
    };
    const Case cases[] = {{"none selected", 0, false}, {"none selected, Ctrl", 0, true},
                          {"one selected", 1, false},  {"one selected, Ctrl", 1, true},
                          {"two selected", 2, false},  {"two selected, Ctrl", 2, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        view.ListBoxPoly->clearSelection();
        view.SetItemIndex(-1);
        if (c.selected >= 1) click({80, 70}, Qt::NoModifier);
        if (c.selected >= 2) click({260, 70}, Qt::ControlModifier);
        const std::vector<int> rows = view.SelectedEntries();
        ASSERT_EQ(rows.size(), size_t(c.selected));
        ASSERT_EQ(view.BitBtnApply->isEnabled(), c.selected > 0);

        click({380, 280}, c.control ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_TRUE(scene.CurrentRegion.expired());
        EXPECT_EQ(view.ItemIndex(), -1);
        EXPECT_EQ(view.SelectedEntries(), c.control ? rows : std::vector<int>{});
        EXPECT_FALSE(view.BitBtnApply->isEnabled());
        EXPECT_FALSE(view.SpeedButtonEffect->isEnabled());

        const QImage left = scene.RegionAt(0)->texture, right = scene.RegionAt(1)->texture;
        QTest::mouseClick(view.BitBtnApply, Qt::LeftButton);
        window.BitBtnApplyClick();
        EXPECT_TRUE(scene.undoStack.empty());
        EXPECT_EQ(scene.RegionAt(0)->texture.cacheKey(), left.cacheKey());
        EXPECT_EQ(scene.RegionAt(1)->texture.cacheKey(), right.cacheKey());
    }
}

}  // namespace tav::testing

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

// A 900 × 2100 door in the product box keeps its aspect: the height fills
// the box, the width follows (truncated), centred; nothing of it is drawn
// beside it.
template <class Window>
void CheckProductBoxKeepsTheAspect(Window &window)
{
    TImage &box = *window.ImageParts;
    QImage door(900, 2100, QImage::Format_RGB32);
    door.fill(QColor(200, 40, 40));
    box.SetPicture(door);
    const QSize size = box.size();
    const QRect area = box.PictureArea();
    EXPECT_EQ(area.height(), size.height());
    EXPECT_EQ(area.width(), size.height() * 900 / 2100);
    EXPECT_EQ(area.left(), (size.width() - area.width()) / 2);
    EXPECT_EQ(area.top(), 0);
    const QImage shown = box.grab().toImage();
    const QRgb red = qRgb(200, 40, 40);
    for (const QPoint p : {area.topLeft(), area.bottomRight(), area.center()})
        EXPECT_EQ(shown.pixel(p) | 0xFF000000u, red) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(area.left() - 1, area.center().y()), QPoint(area.right() + 1, area.center().y())})
        EXPECT_NE(shown.pixel(p) | 0xFF000000u, red) << p.x() << "," << p.y();
}

}  // namespace tav::testing

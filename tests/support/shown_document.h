#pragma once
// What a main window shows of its document (the rendering, the picture on
// screen, the view with its zoom and scrolling, the region list with its
// selection and the selection's overlays), to tell that something left it
// as it was. Both programs' windows name these parts alike.
#include "render/picture_image.h"
#include "scene/document_fixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace tav::testing {

struct ShownDocument {
    QImage rendering;
    qint64 renderingKey = 0;
    qint64 shownKey = 0;
    float zoom = 0;
    int scale = 0;
    QString scaleText;
    QRect panel;
    QPoint scroll;
    QStringList list;
    int currentRow = -1;
    QList<int> selectedRows;
    const void *currentRegion = nullptr;
    QImage outline;  // the selection's outline
    QImage quad;     // a model's quad
};

// Leaves the window as someone at work would: zoomed in, and a list entry
// clicked, which selects its region.
template <typename Window>
void ZoomAndClickRow(Window &window, int zoomPercent, int row)
{
    window.TrackBarScale->setValue(zoomPercent);
    const QRect item = window.ListBoxPoly->visualItemRect(window.ListBoxPoly->item(row));
    QTest::mouseClick(window.ListBoxPoly->viewport(), Qt::LeftButton, {}, item.center());
    ASSERT_EQ(window.ListBoxPoly->currentRow(), row);
    ASSERT_FALSE(window.scene().CurrentRegion.expired());
}

template <typename Window>
ShownDocument ShownDocumentOf(Window &window)
{
    ShownDocument shown;
    shown.rendering = window.scenePicture;
    shown.renderingKey = window.scenePicture.cacheKey();
    shown.shownKey = window.Image2->Picture().cacheKey();
    shown.zoom = window.zoom;
    shown.scale = window.TrackBarScale->value();
    shown.scaleText = window.EditScaleZoom->text();
    shown.panel = window.PanelImage->geometry();
    shown.scroll = QPoint(window.ScrollBarX->value(), window.ScrollBarY->value());
    for (int i = 0; i < window.ListBoxPoly->count(); ++i) {
        shown.list << window.ListBoxPoly->item(i)->text();
        if (window.ListBoxPoly->item(i)->isSelected()) shown.selectedRows << i;
    }
    shown.currentRow = window.ListBoxPoly->currentRow();
    shown.currentRegion = window.scene().CurrentRegion.lock().get();
    shown.outline = window.outlineOverlay.Image().copy();
    shown.quad = window.quadOverlay.Image().copy();
    return shown;
}

inline void ExpectShownAsBefore(const ShownDocument &now, const ShownDocument &before)
{
    EXPECT_EQ(now.renderingKey, before.renderingKey);
    EXPECT_TRUE(now.rendering == before.rendering);
    EXPECT_EQ(now.shownKey, before.shownKey);
    EXPECT_EQ(now.zoom, before.zoom);
    EXPECT_EQ(now.scale, before.scale);
    EXPECT_EQ(now.scaleText, before.scaleText);
    EXPECT_EQ(now.panel, before.panel);
    EXPECT_EQ(now.scroll, before.scroll);
    EXPECT_EQ(now.list, before.list);
    EXPECT_EQ(now.currentRow, before.currentRow);
    EXPECT_EQ(now.selectedRows, before.selectedRows);
    EXPECT_EQ(now.currentRegion, before.currentRegion);
    EXPECT_TRUE(now.outline == before.outline);
    EXPECT_TRUE(now.quad == before.quad);
}

// A refused document: reported once, and the scene and what the window
// shows of it as they were.
template <typename Window>
void ExpectRefusedLeaving(Window &window, ScriptedPrompts &prompts, const SceneState &scene, const ShownDocument &shown)
{
    ExpectRefusedOnce(prompts);
    ExpectSceneAsItWas(window.scene(), scene);
    ExpectShownAsBefore(ShownDocumentOf(window), shown);
}

}  // namespace tav::testing

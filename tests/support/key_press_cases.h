#pragma once
// Keys as a person presses them in either main window, each press delivered
// through the window to the focused control: one press acts once whichever
// control has the focus, and a key that moves the region list's current
// entry selects that entry as a click does. A window under test has the
// scene view's names (SceneViewForm) and stands at zoom 1 over a 400 × 300
// photo without regions.
#include "platform/prompts.h"
#include "scene/scene.h"
#include "support/main_window_fixture.h"
#include "support/mouse_on_controls.h"
#include "view/scene_view.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QWindow>
#include <vector>

namespace tav::testing {

// A key pressed and let go on the window's focused control, as the window
// system delivers it.
inline void PressKey(QWidget &window, Qt::Key key)
{
    ASSERT_NE(window.windowHandle(), nullptr);
    QTest::keyClick(window.windowHandle(), key);
    // What the press left for the event loop (the list's selection after
    // its move).
    QCoreApplication::processEvents();
}

// A click on the list's entry, as a person chooses a region there.
inline void ClickEntry(QListWidget &list, int row)
{
    list.scrollToItem(list.item(row));
    ClickLeftAt(list.viewport(), list.visualItemRect(list.item(row)).center());
    QCoreApplication::processEvents();
}

// A key pressed while a model is chosen, with the focus on a control.
struct NudgeCase {
    const char *what;
    int entry;         // the model's entry, chosen by a click on it
    QWidget *focused;  // the control given the focus after the click; null: the list
    Qt::Key key;
    QPoint moves;  // what the press adds to the model's offset
};

// Two models listed one after the other; each case chooses one by a click
// on its entry and presses a key with the focus where the case says: the
// press moves the model by one picture pixel, whatever the focused control
// does with the key (an arrow the list cannot use at its first or last
// entry goes on to its parents), and a text box keeps its arrow keys. The
// window's own controls add their cases.
template <class Window>
void CheckOneArrowPressNudgesOnce(Window &window, const std::vector<NudgeCase> &windowCases)
{
    SceneView &view = window.view();
    Scene &scene = window.scene();
    scene.AppendRegion(Box(QStringLiteral("沙发"), kModelRegion, QRect(40, 60, 120, 90), QColor(120, 40, 40)));
    scene.AppendRegion(Box(QStringLiteral("柜子"), kModelRegion, QRect(220, 60, 120, 90), QColor(40, 40, 120)));
    view.RenderAllRegions();
    ScriptedPrompts prompts;
    std::vector<NudgeCase> cases = {
        {"Right in the list", 0, nullptr, Qt::Key_Right, {1, 0}},
        {"Up on the list's first entry", 0, nullptr, Qt::Key_Up, {0, -1}},
        {"Down on the list's last entry", 1, nullptr, Qt::Key_Down, {0, 1}},
        {"Left in the list", 1, nullptr, Qt::Key_Left, {-1, 0}},
        {"Up in the brightness box", 0, view.EditLighten, Qt::Key_Up, {0, 0}},
    };
    cases.insert(cases.end(), windowCases.begin(), windowCases.end());
    for (const NudgeCase &c : cases) {
        SCOPED_TRACE(c.what);
        ClickEntry(*view.ListBoxPoly, c.entry);
        const RegionPtr model = scene.RegionAt(c.entry);
        ASSERT_EQ(scene.FindRegionIndex(scene.CurrentRegion.lock()), c.entry);
        QWidget *focused = c.focused ? c.focused : view.ListBoxPoly;
        focused->setFocus();
        ASSERT_TRUE(focused->hasFocus());
        const QPoint before(model->offsetX, model->offsetY);
        PressKey(window, c.key);
        EXPECT_EQ(model->offsetX - before.x(), c.moves.x());
        EXPECT_EQ(model->offsetY - before.y(), c.moves.y());
        EXPECT_EQ(view.ItemIndex(), c.entry);
    }
}

// Four walls listed, the second chosen by a click; Home, End, PageUp and
// PageDown in the list move its current entry, and that selects the entry's
// region as a click does: it is the current region and the only row
// selected, the side panel shows its brightness, the handles stand on it,
// and a brightness typed into the panel's box then goes to it, no other
// region changing.
template <class Window>
void CheckListKeysSelectAsAClick(Window &window)
{
    SceneView &view = window.view();
    Scene &scene = window.scene();
    const QStringList names = {QStringLiteral("天花"), QStringLiteral("背景墙"), QStringLiteral("左墙"),
                               QStringLiteral("地面")};
    for (int i = 0; i < names.size(); ++i) {
        RegionPtr wall = Box(names[i], kPlainRegion, QRect(10 + 95 * i, 40, 80, 200), QColor(60 * i, 90, 90));
        wall->brightness = 10 * (i + 1);
        scene.AppendRegion(wall);
    }
    view.RenderAllRegions();
    ScriptedPrompts prompts;
    struct Case {
        const char *what;
        Qt::Key key;
        int entry;
        const char *typed;
    };
    for (const Case c : {Case{"Home", Qt::Key_Home, 0, "55"}, Case{"End", Qt::Key_End, 3, "66"},
                         Case{"PageUp", Qt::Key_PageUp, 0, "77"}, Case{"PageDown", Qt::Key_PageDown, 3, "88"}}) {
        SCOPED_TRACE(c.what);
        ClickEntry(*view.ListBoxPoly, 1);
        ASSERT_EQ(scene.FindRegionIndex(scene.CurrentRegion.lock()), 1);
        ASSERT_TRUE(view.ListBoxPoly->hasFocus());
        PressKey(window, c.key);
        const RegionPtr chosen = scene.RegionAt(c.entry);
        EXPECT_EQ(view.ItemIndex(), c.entry);
        EXPECT_EQ(view.SelectedEntries(), std::vector<int>{c.entry});
        EXPECT_EQ(scene.FindRegionIndex(scene.CurrentRegion.lock()), c.entry);
        EXPECT_EQ(view.EditLighten->text(), QString::number(chosen->brightness));
        // Where the window shows a wall's handles, they stand on its corners.
        if (view.node1->isVisible()) {
            EXPECT_EQ(view.HandleToImagePoint(0).x(), chosen->quad[0].x());
            EXPECT_EQ(view.HandleToImagePoint(0).y(), chosen->quad[0].y());
        }

        std::vector<int32_t> others;
        for (int i = 0; i < scene.RegionCount(); ++i) others.push_back(scene.RegionAt(i)->brightness);
        ClickLeftAt(view.EditLighten, view.EditLighten->rect().center());
        ASSERT_TRUE(view.EditLighten->hasFocus());
        PressKey(window, Qt::Key_End);
        for (int i = 0; i < 4 && !view.EditLighten->text().isEmpty(); ++i) PressKey(window, Qt::Key_Backspace);
        ASSERT_TRUE(view.EditLighten->text().isEmpty());
        for (const char *digit = c.typed; *digit; ++digit) PressKey(window, Qt::Key(*digit));
        EXPECT_EQ(chosen->brightness, QByteArray(c.typed).toInt());
        for (int i = 0; i < scene.RegionCount(); ++i) {
            if (i == c.entry) continue;
            EXPECT_EQ(scene.RegionAt(i)->brightness, others[size_t(i)]) << names[i].toStdString();
        }
    }
}

}  // namespace tav::testing

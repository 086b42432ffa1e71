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
#include "support/local_http_server.h"
#include "support/main_window_fixture.h"
#include "support/mouse_on_controls.h"
#include "view/scene_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <functional>

namespace tav::testing {

// Clicks on the photo outside every region, with none, one and two regions
// selected, without and with Control, the focus in the list or in the zoom
// box: no region is current, the list has no item index, the laying buttons
// are off, and the rows go (they stay with Control). "开始铺贴" then lays
// nothing, by its button or its handler.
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
        bool focusElsewhere;
    };
    // The list, taking the focus from the zoom box, makes its first entry
    // current unless the click's choice is put back.
    const Case cases[] = {{"none selected", 0, false, false},      {"none selected, Ctrl", 0, true, false},
                          {"one selected", 1, false, false},       {"one selected, Ctrl", 1, true, false},
                          {"two selected", 2, false, false},       {"two selected, Ctrl", 2, true, false},
                          {"none selected, zoom box", 0, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        view.ListBoxPoly->clearSelection();
        view.SetItemIndex(-1);
        if (c.selected >= 1) click({80, 70}, Qt::NoModifier);
        if (c.selected >= 2) click({260, 70}, Qt::ControlModifier);
        const std::vector<int> rows = view.SelectedEntries();
        ASSERT_EQ(rows.size(), size_t(c.selected));
        ASSERT_EQ(view.BitBtnApply->isEnabled(), c.selected > 0);
        if (c.focusElsewhere) {
            view.EditScaleZoom->setFocus();
            ASSERT_TRUE(view.EditScaleZoom->hasFocus());
        }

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

// On a screen of 1366 × 768 and of 1920 × 1080, the window maximised under
// a window manager (its title bar and the screen's panel taking some rows),
// every label of the right panel shows its whole text in the programs' font,
// on every page of it. `describe` gives the product box the longest texts
// of the demo's products, where the window describes its product.
template <class Window, class Describe>
void CheckRightPanelLabelsAreWhole(Window &window, Describe describe)
{
    QWidget *panel = window.view().RightPanel();
    ASSERT_NE(panel, nullptr);
    describe();
    // Rows a window manager's title bar and a screen's panel take.
    constexpr int kWindowManagerRows = 48;
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
        }
    };
    auto *tabs = qobject_cast<QTabWidget *>(panel);
    int checked = 0;
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        window.showNormal();
        window.resize(screen.width(), screen.height() - kWindowManagerRows);
        settle();
        for (int page = 0; page < (tabs ? tabs->count() : 1); ++page) {
            if (tabs) {
                if (!tabs->isTabVisible(page)) continue;
                // Only the page shown, not what showing it reads.
                const QSignalBlocker quiet(tabs);
                tabs->setCurrentIndex(page);
                settle();
            }
            for (QWidget *widget : panel->findChildren<QWidget *>()) {
                if (!widget->isVisibleTo(&window)) continue;
                QString text;
                QSize room, needed;
                if (auto *label = qobject_cast<QLabel *>(widget)) {
                    text = label->text();
                    if (text.isEmpty()) continue;
                    const QFontMetrics metrics = label->fontMetrics();
                    room = label->contentsRect().size() - QSize(2 * label->margin(), 2 * label->margin());
                    needed = label->wordWrap()
                                 ? metrics.boundingRect(QRect(QPoint(0, 0), room), Qt::TextWordWrap, text).size()
                                 : QSize(metrics.horizontalAdvance(text), metrics.height());
                } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
                    // A button's caption in what the style leaves it inside
                    // the frame, beside the box or the icon.
                    text = button->text();
                    if (text.isEmpty()) continue;
                    QStyleOptionButton option;
                    option.initFrom(button);
                    option.text = text;
                    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
                    if (qobject_cast<QCheckBox *>(button)) contents = QStyle::SE_CheckBoxContents;
                    if (qobject_cast<QRadioButton *>(button)) contents = QStyle::SE_RadioButtonContents;
                    room = button->style()->subElementRect(contents, &option, button).size();
                    if (contents == QStyle::SE_PushButtonContents && !button->icon().isNull())
                        room.rwidth() -= button->iconSize().width() + 4;
                    needed = QSize(button->fontMetrics().horizontalAdvance(text), button->fontMetrics().height());
                } else {
                    continue;
                }
                ++checked;
                EXPECT_TRUE(needed.width() <= room.width() && needed.height() <= room.height())
                    << screen.width() << "x" << screen.height() << " page " << page << ": \"" << text.toStdString()
                    << "\" needs " << needed.width() << "x" << needed.height() << ", has " << room.width() << "x"
                    << room.height();
            }
        }
    }
    EXPECT_GE(checked, 20);
}

// The contrast of two colours as readers of a screen take it: the ratio of
// their relative luminances, each lightened by 0.05 (1 alike, 21 black on
// white).
inline double ContrastRatio(QRgb a, QRgb b)
{
    const auto luminance = [](QRgb c) {
        const auto linear = [](int v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every shown tool bar button's label reads against what it stands on, the
// button at rest, under the pointer, pressed, checked and disabled: its
// strongest pixel keeps a contrast of at least 4.5:1 (what normal text needs
// to be read) to the pixel behind it. The label's pixels are those that
// change when the label goes; a button is painted by what it stands on, as
// the screen shows it.
inline void CheckToolBarLabelsReadInEveryState(const QList<QToolButton *> &buttons)
{
    struct State {
        const char *what;
        std::function<void(QToolButton &, bool on)> set;
    };
    const auto hover = [](QToolButton &b, bool on) { b.setAttribute(Qt::WA_UnderMouse, on); };
    const State states[] = {
        {"at rest", [&](QToolButton &b, bool) { hover(b, false); }},
        {"under the pointer", hover},
        {"pressed",
         [&](QToolButton &b, bool on) {
             hover(b, on);
             b.setDown(on);
         }},
        {"checked",
         [checkable = false](QToolButton &b, bool on) mutable {
             const QSignalBlocker quiet(&b);
             if (on) checkable = b.isCheckable();
             b.setCheckable(on || checkable);
             b.setChecked(on);
         }},
        {"disabled", [](QToolButton &b, bool on) { b.setEnabled(!on); }},
    };
    int checked = 0;
    for (QToolButton *button : buttons) {
        const QString text = button->text();
        if (!button->isVisible() || text.isEmpty()) continue;
        ASSERT_TRUE(button->isEnabled()) << text.toStdString();
        QWidget *ground = button->parentWidget();
        for (const State &state : states) {
            SCOPED_TRACE(text.toStdString() + ", " + state.what);
            state.set(*button, true);
            const QImage shown = ground->grab(button->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
            button->setText(QString());
            const QImage behind = ground->grab(button->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
            button->setText(text);
            state.set(*button, false);
            ASSERT_EQ(shown.size(), behind.size());
            int pixels = 0;
            double strongest = 1;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (shown.pixel(x, y) != behind.pixel(x, y)) {
                        ++pixels;
                        strongest = std::max(strongest, ContrastRatio(shown.pixel(x, y), behind.pixel(x, y)));
                    }
            EXPECT_GE(pixels, 10) << "no label to be seen";
            EXPECT_GE(strongest, 4.5);
            ++checked;
        }
    }
    EXPECT_GE(checked, 5 * 5);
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

// The product size boxes hold whole millimetres: letters, "-" and "."
// typed into them or pasted are left out, the digits stay in their order.
template <class Window>
void CheckProductSizeBoxesTakeOnlyDigits(Window &window)
{
    QClipboard &clipboard = *QGuiApplication::clipboard();
    const QString before = clipboard.text();
    clipboard.setText(QStringLiteral("7b-.8"));
    for (QLineEdit *box : {window.EditPartsWidth, window.EditPartsHeight}) {
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_TRUE(box->hasFocus());
        box->clear();
        QTest::keyClicks(box, QStringLiteral("900a-.5"));
        EXPECT_EQ(box->text(), QStringLiteral("9005"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), QStringLiteral("900578"));
        for (int i = 0; i < 2; ++i) QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(box->text(), QStringLiteral("9005"));
    }
    clipboard.setText(before);
}

// The scene as the view paints it at 50, 100 and 200 %: each view pixel is
// the frame's pixel the zoom rule reads a click there back to, over the
// frame's exact zoomed extent from the corner; and a click on a pixel
// painted in a region's colour chooses that region, one painted as the
// photo none. `usePhoto` shows a photo of the test's at zoom 1, as opening
// a document does; the photo's odd size is where a stretch and the zoom
// rule part.
template <class Window, class UsePhoto>
void CheckTheViewPaintsAndReadsClicksByTheZoomRule(Window &window, UsePhoto usePhoto)
{
    SceneView &view = window.view();
    Scene &scene = window.scene();
    QImage photo(401, 301, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x % 200, 90 + y % 100, 40));
    usePhoto(photo);
    const QRect red(21, 21, 151, 101), blue(203, 151, 101, 81);
    for (const auto &[box, colour] : {std::pair{red, QColor(230, 0, 0)}, std::pair{blue, QColor(0, 0, 230)}}) {
        RegionPtr r = Box(QStringLiteral("墙"), kPlainRegion, box, colour);
        r->mixFlag = 0;
        scene.AppendRegion(r);
    }
    view.RenderAllRegions();
    const QImage &frame = view.scenePicture;
    ScriptedPrompts prompts;
    for (const int percent : {50, 100, 200}) {
        SCOPED_TRACE(percent);
        view.TrackBarScale->setValue(percent);
        const float z = view.zoom;
        const QImage shown = view.Image2->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect area = view.Image2->PictureArea();
        EXPECT_EQ(area.topLeft(), QPoint(0, 0));
        EXPECT_EQ(ViewToPicture(area.bottomRight(), z), QPoint(400, 300));
        int wrong = 0;
        for (int y = 0; y < std::min(area.height(), shown.height()); ++y)
            for (int x = 0; x < std::min(area.width(), shown.width()); ++x)
                if (shown.pixel(x, y) != (frame.pixel(ViewToPicture(QPoint(x, y), z)) | 0xFF000000u)) ++wrong;
        EXPECT_EQ(wrong, 0);

        // Clicks across the regions' left and right edges.
        for (const auto &[box, index] : {std::pair{red, 0}, std::pair{blue, 1}}) {
            const int row = PictureToView(box.center(), z).y();
            for (const int edge : {PictureToView(box.topLeft(), z).x(), PictureToView(box.bottomRight(), z).x()}) {
                for (int x = edge - 3; x <= edge + 3; ++x) {
                    const QRgb painted = shown.pixel(x, row);
                    const QRgb regionColour = index == 0 ? qRgb(230, 0, 0) : qRgb(0, 0, 230);
                    const QRgb photoColour = photo.pixel(ViewToPicture(QPoint(x, row), z)) | 0xFF000000u;
                    if (painted != regionColour && painted != photoColour) continue;  // an edge's blend
                    // From nothing chosen: a click beside a chosen region's
                    // outline is the authoring window's vertex editing.
                    QTest::mouseClick(view.Image1, Qt::LeftButton, Qt::NoModifier, PictureToView({380, 20}, z));
                    QTest::mouseClick(view.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(x, row));
                    EXPECT_EQ(view.ItemIndex(), painted == regionColour ? index : -1) << "view x " << x;
                }
            }
        }
    }
}

// One step of a drag of a handle by the mouse: pressed at its corner, moved
// one pixel right and down (the handle follows the pointer), released.
inline void DragHandleOnePixel(QWidget *handle)
{
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(handle->mapToGlobal(QPoint(1, 1))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
}

// A chosen model, then the view changed under it without a new choice (a
// zoom of 250 typed while the bar stands at its end, the right panel hidden
// and shown by its tab): a one-pixel drag of a corner handle then moves the
// quad by at most one picture pixel (a corner read back through a zoom of
// 2.5 may lose one).
template <class Window>
void CheckHandlesFollowThePicture(Window &window)
{
    SceneView &view = window.view();
    Scene &scene = window.scene();
    const RegionPtr door = Box(QStringLiteral("门"), kModelRegion, QRect(100, 100, 120, 80), QColor(120, 80, 40));
    scene.AppendRegion(door);
    view.RenderAllRegions();
    ScriptedPrompts prompts;
    view.TrackBarScale->setValue(std::min(200, view.TrackBarScale->maximum()));
    const auto chooseTheDoor = [&] {
        QTest::mouseClick(view.Image1, Qt::LeftButton, Qt::NoModifier, PictureToView({160, 140}, view.zoom));
        ASSERT_TRUE(view.node1->isVisible());
    };
    const auto dragAndCompare = [&] {
        const QuadPoints before = door->quad;
        DragHandleOnePixel(view.node1);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_LE(std::abs(door->quad[i].x() - before[i].x()), 1) << i;
            EXPECT_LE(std::abs(door->quad[i].y() - before[i].y()), 1) << i;
        }
    };
    {
        SCOPED_TRACE("a typed zoom of 250");
        chooseTheDoor();
        view.EditScaleZoom->clear();
        QTest::keyClicks(view.EditScaleZoom, QStringLiteral("250"));
        QTest::keyClick(view.EditScaleZoom, Qt::Key_Return);
        ASSERT_FLOAT_EQ(view.zoom, 2.5f);
        ASSERT_TRUE(view.node1->isVisible());
        dragAndCompare();
    }
    for (TImage *tab : {view.imgright, view.imgleft}) {
        SCOPED_TRACE(tab->objectName().toStdString());
        chooseTheDoor();
        QTest::mouseClick(tab, Qt::LeftButton);
        dragAndCompare();
    }
}

// A track bar of the region side panel, the kind of region it is worked on
// and the region's field it writes.
struct SidePanelBar {
    QSlider *bar;
    uint8_t kind;
    int32_t TavPolygon::*field;
    QLineEdit *box = nullptr;  // the number box beside it
};

// The tab pages that hold the control are turned to by a click on their tab,
// as a person turns to them.
inline void TurnToPagesOf(QWidget *control)
{
    for (QWidget *page = control; page; page = page->parentWidget()) {
        QWidget *stack = page->parentWidget();
        auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
        if (!tabs || tabs->indexOf(page) < 0 || tabs->currentWidget() == page) continue;
        QTabBar *bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tabs->indexOf(page)).center());
    }
}

// The side panel's track bars paged by the mouse: a press on the groove
// beside the handle moves the bar at once (the bar takes the focus), and the
// region keeps its value and its picture while the button is down; the
// release gives the region the bar's value and paints it again. A press
// held until the bar has paged on gives the value it reached, on release.
// A plain wall and a model stand on a chequered photo (so a blur shows).
// A plain wall (region 0) and a model (region 1) on a chequered photo
// (so a blur shows); the boxes they stand in.
struct WallAndModel {
    QRect wall{20, 20, 160, 120}, model{220, 60, 120, 100};
};

template <class Window, class UsePhoto>
WallAndModel PutWallAndModel(Window &window, UsePhoto usePhoto)
{
    QImage photo(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, ((x / 4 + y / 4) % 2) ? qRgb(230, 220, 200) : qRgb(40, 50, 60));
    usePhoto(photo);
    const WallAndModel boxes;
    RegionPtr wall = Box(QStringLiteral("墙"), kPlainRegion, boxes.wall, QColor(150, 150, 150));
    wall->mixFlag = 1;
    window.scene().AppendRegion(wall);
    window.scene().AppendRegion(Box(QStringLiteral("柜"), kModelRegion, boxes.model, QColor(120, 80, 40)));
    window.view().RenderAllRegions();
    return boxes;
}

// The region of the bar's kind chosen by a click on the picture, and the
// tab pages that hold the bar turned to; the region.
template <class Window>
RegionPtr ChooseRegionForBar(Window &window, const WallAndModel &boxes, const SidePanelBar &c)
{
    SceneView &view = window.view();
    const bool model = c.kind == kModelRegion;
    QTest::mouseClick(view.Image1, Qt::LeftButton, Qt::NoModifier,
                      PictureToView((model ? boxes.model : boxes.wall).center(), view.zoom));
    EXPECT_EQ(view.ItemIndex(), model ? 1 : 0);
    TurnToPagesOf(c.bar);
    return window.scene().RegionAt(model ? 1 : 0);
}

template <class Window, class UsePhoto>
void CheckGroovePressesActOnRelease(Window &window, UsePhoto usePhoto, const std::vector<SidePanelBar> &bars)
{
    SceneView &view = window.view();
    const WallAndModel boxes = PutWallAndModel(window, usePhoto);
    ScriptedPrompts prompts;
    for (const SidePanelBar &c : bars) {
        SCOPED_TRACE(c.bar->objectName().toStdString());
        const RegionPtr region = ChooseRegionForBar(window, boxes, c);
        ASSERT_TRUE(c.bar->isVisible());
        ASSERT_TRUE(c.bar->isEnabled());
        int32_t &field = (*region).*c.field;
        for (const bool held : {false, true}) {
            SCOPED_TRACE(held ? "held" : "clicked");
            const int32_t before = field;
            ASSERT_EQ(c.bar->value(), before);
            const QImage frame = view.scenePicture.copy();
            const QPoint at = GrooveBesideHandle(*c.bar, TowardsFartherEnd(*c.bar));
            PressLeftAt(c.bar, at);
            EXPECT_TRUE(c.bar->hasFocus());
            EXPECT_NE(c.bar->value(), before);
            if (held) WaitFor([&] { return PagedOn(*c.bar, before); });
            EXPECT_EQ(field, before);
            EXPECT_TRUE(view.scenePicture == frame);
            ReleaseLeftAt(c.bar, at);
            EXPECT_EQ(field, c.bar->value());
            EXPECT_TRUE(view.scenePicture != frame);
        }
    }
}

// The mouse wheel over a side panel's track bar while the region list has
// the focus: the bar, its number box and the region stay as they were, and
// so does the picture; the wheel goes on past the bar. With the focus on
// the bar, the wheel moves it and the region takes the value at once, as
// from an arrow key.
template <class Window, class UsePhoto>
void CheckTheWheelMovesOnlyAFocusedBar(Window &window, UsePhoto usePhoto, const std::vector<SidePanelBar> &bars)
{
    SceneView &view = window.view();
    const WallAndModel boxes = PutWallAndModel(window, usePhoto);
    ScriptedPrompts prompts;
    for (const SidePanelBar &c : bars) {
        SCOPED_TRACE(c.bar->objectName().toStdString());
        const RegionPtr region = ChooseRegionForBar(window, boxes, c);
        ASSERT_TRUE(c.bar->isVisible());
        ASSERT_TRUE(c.bar->isEnabled());
        const int32_t &field = (*region).*c.field;
        const int32_t before = field;
        view.ListBoxPoly->setFocus();
        const QImage frame = view.scenePicture.copy();
        TurnWheelAt(c.bar, c.bar->rect().center(), 3);
        EXPECT_TRUE(view.ListBoxPoly->hasFocus());
        EXPECT_EQ(c.bar->value(), before);
        EXPECT_EQ(c.box->text(), QString::number(before));
        EXPECT_EQ(field, before);
        EXPECT_TRUE(view.scenePicture == frame);

        c.bar->setFocus();
        TurnWheelAt(c.bar, c.bar->rect().center(), TowardsFartherEnd(*c.bar) ? 1 : -1);
        EXPECT_NE(c.bar->value(), before);
        EXPECT_EQ(field, c.bar->value());
        EXPECT_EQ(c.box->text(), QString::number(field));
    }
}

// The mouse wheel over the zoom bar while the region list has the focus: the
// bar, the zoom box, the zoom and the picture as shown stay as they were, and
// the wheel goes on past the bar. With the focus on the bar, a notch zooms at
// once, as an arrow key does.
template <class Window, class UsePhoto>
void CheckTheWheelZoomsOnlyWithTheFocus(Window &window, UsePhoto usePhoto)
{
    SceneView &view = window.view();
    PutWallAndModel(window, usePhoto);
    QSlider *bar = view.TrackBarScale;
    ASSERT_TRUE(bar->isVisible());
    ASSERT_TRUE(bar->isEnabled());
    const int before = bar->value();
    const float zoom = view.zoom;
    const QString shown = view.EditScaleZoom->text();
    const QRect panel = view.PanelImage->geometry();
    const QImage picture = view.Image2->grab().toImage();
    view.ListBoxPoly->setFocus();
    TurnWheelAt(bar, bar->rect().center(), 3);
    EXPECT_TRUE(view.ListBoxPoly->hasFocus());
    EXPECT_EQ(bar->value(), before);
    EXPECT_EQ(view.EditScaleZoom->text(), shown);
    EXPECT_EQ(view.zoom, zoom);
    EXPECT_EQ(view.PanelImage->geometry(), panel);
    EXPECT_TRUE(view.Image2->grab().toImage() == picture);

    bar->setFocus();
    TurnWheelAt(bar, bar->rect().center(), TowardsFartherEnd(*bar) ? 1 : -1);
    EXPECT_NE(bar->value(), before);
    EXPECT_EQ(view.EditScaleZoom->text(), QString::number(bar->value()));
    EXPECT_FLOAT_EQ(view.zoom, bar->value() * 0.01f);
    EXPECT_NE(view.PanelImage->geometry(), panel);
}

}  // namespace tav::testing

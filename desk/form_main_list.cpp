// The region list's commands (undo, delete), and how keys and the picture's
// mouse reach the window.
#include "desk/form_main.h"

#include "platform/errors.h"
#include "platform/input_state.h"
#include "platform/numbers.h"
#include "platform/prompts.h"
#include "platform/user_change.h"
#include "render/model_rendering.h"
#include "render/picture_image.h"
#include "render/region_list_commands.h"
#include "render/renderer.h"
#include "scene/region_hits.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QSlider>

namespace tav::desk {

namespace {

bool IsDigitOrBackspace(QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QChar(8); }

}  // namespace

// --- undo and the list's commands --------------------------------------------------------

void TFormMain::UndoLastStep()
{
    const UndoOutcome outcome = tav::UndoLastStep(Renderer());
    ShowScenePicture();
    if (!outcome.reverted) return;
    for (const int row : outcome.inserted)
        if (QListWidgetItem *item = ListBoxPoly->item(row)) item->setSelected(true);
    if (!outcome.inserted.empty()) SetItemIndex(outcome.focus);
    ListBoxPolyClick();
}

void TFormMain::NDeleteModelClick()
{
    if (prompts().Ask(kDeleteQuestion, kPromptCaption, Buttons::YesNo, Icon::Question) != Answer::Yes) return;
    if (!DeleteRegions(scene_, SelectedEntries(), ItemIndex())) {
        ShowMessage(kGroupMemberInSelection);
        return;
    }
    RepaintAllRegions();
    ClearListSelection();
}

// --- keys and events ---------------------------------------------------------------------------

bool TFormMain::FormShortCut(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Z && inputState().ControlDown()) {
        // One undo per press of Control.
        if (inputState().ControlPressedSinceLastAsked()) UndoLastStep();
        return false;
    }
    const RegionPtr current = scene_.CurrentRegion.lock();
    if (key == Qt::Key_R && current) {
        node8Click();
        return true;
    }
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down) return false;
    const RegionPtr m = HandledModel();
    if (scene_.RegionCount() == 0 || ItemIndex() < 0 || !current || !m || m->kind != kModelRegion ||
        (modifiers & Qt::AltModifier))
        return false;
    // A nudge repaints from the kept pictures, without a render.
    m->offsetX += key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
    m->offsetY += key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
    RepaintAllRegions();
    DrawSelectionOverlay(*m);
    PlaceModelHandles();
    // Only Left is the window's alone; the others go on to the focused
    // control, so the list moves on as after a click.
    return key == Qt::Key_Left;
}

bool TFormMain::ListEvent(QObject *watched, QEvent *event)
{
    if (!ListBoxPoly || event->type() != QEvent::KeyPress) return false;
    auto *press = static_cast<QKeyEvent *>(event);
    // The window sees its keys before the focused control does, whichever
    // control it is: Ctrl+Z undoes from a number box as from the list.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this) return false;
    const bool arrow = press->key() == Qt::Key_Left || press->key() == Qt::Key_Right ||
                       press->key() == Qt::Key_Up || press->key() == Qt::Key_Down;
    // Sliders and text boxes keep their arrow keys.
    if (arrow && (qobject_cast<QAbstractSlider *>(widget) || qobject_cast<QLineEdit *>(widget))) return false;
    bool consumed = false;
    RunGuarded([&] { consumed = FormShortCut(press->key(), press->modifiers()); });
    if (consumed) return true;
    // What the window leaves goes on to the box's own keys (the zoom box's
    // and the list's are the view's).
    if (watched == EditLighten || watched == EditReflect) {
        QChar c = TypedChar(*press);
        if (c.isNull()) return false;  // keys without a character (arrows, Delete) are the box's own
        if (!IsDigitOrBackspace(c) && !(watched == EditLighten && c == QLatin1Char('-'))) c = QChar();
        return c.isNull();
    }
    return false;
}

bool TFormMain::PictureEvent(QObject *watched, QEvent *event)
{
    if (watched != Image1 || event->type() != QEvent::MouseButtonPress) return false;
    auto *m = static_cast<QMouseEvent *>(event);
    const QPoint at = m->position().toPoint();
    RunGuarded([&] { Image1MouseDown(m->button(), m->modifiers(), at.x(), at.y()); });
    if (m->button() == Qt::RightButton && Image1Popup) Image1Popup->popup(m->globalPosition().toPoint());
    return true;
}

}  // namespace tav::desk

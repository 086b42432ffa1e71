#pragma once
// Key presses of edit boxes as the character their KeyPress handler sees:
// Backspace as character 8, a printable key as its character. Keys without
// one (arrows, Delete, Enter) are left to the box.
#include <QChar>
#include <functional>

class QEvent;

namespace tav {

// For a key press: runs the handler (guarded) on its character; true when the
// handler nulled it, so that the key does not reach the box. False for any
// other event.
bool FilterKeyPressCharacter(QEvent *event, const std::function<void(QChar &)> &handler);

}  // namespace tav

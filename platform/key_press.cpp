/*
 * Turns a key press into character 8 for Backspace or its first printable character, lets the
 * handler change or null it, and reports a nulled character so the caller swallows the key.
 */
#include "platform/key_press.h"

#include "platform/errors.h"

#include <QKeyEvent>

namespace tav {

bool FilterKeyPressCharacter(QEvent *event, const std::function<void(QChar &)> &handler)
{
    if (event->type() != QEvent::KeyPress) return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    QChar c;
    if (key->key() == Qt::Key_Backspace)
        c = QChar(8);
    else if (!key->text().isEmpty() && key->text().at(0).isPrint())
        c = key->text().at(0);
    else
        return false;
    RunGuarded([&] { handler(c); });
    return c.isNull();
}

}  // namespace tav

/*
 * Appends a form's menu items in order, writing each new action back through its reference.
 */
#include "view/menu_items.h"

#include <QMenu>

namespace tav {

void AddMenuItems(QMenu &menu, std::initializer_list<MenuItem> items)
{
    for (const MenuItem &entry : items) {
        if (entry.item)
            *entry.item = menu.addAction(QString::fromUtf8(entry.caption));
        else
            menu.addSeparator();
    }
}

}  // namespace tav

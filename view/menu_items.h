#pragma once
// A form's menu built from a list of its items, as the form describes it.
#include <initializer_list>

class QAction;
class QMenu;

namespace tav {

// An item of a menu: the form's reference it is made into, and its caption
// (UTF-8); an item without a reference is a separator.
struct MenuItem {
    QAction **item = nullptr;
    const char *caption = nullptr;
};

// The items appended to the menu in their order.
void AddMenuItems(QMenu &menu, std::initializer_list<MenuItem> items);

}  // namespace tav

#pragma once
// Enter as a person presses it in a dialog: the dialog shown and active, the
// focus in one of its controls, the key typed there.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace tav::testing {

// The push buttons of the dialog that Enter typed into `into` pressed, by
// object name, else caption. A dialog not shown yet is shown for it and
// hidden after.
inline QStringList PressedByEnter(QDialog &dialog, QWidget &into)
{
    QStringList pressed;
    std::vector<QMetaObject::Connection> watches;
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        const QString name = button->objectName().isEmpty() ? button->text() : button->objectName();
        watches.push_back(QObject::connect(button, &QPushButton::clicked, [&pressed, name] { pressed << name; }));
    }
    const bool shown = dialog.isVisible();
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    into.setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(into.hasFocus());
    QTest::keyClick(&into, Qt::Key_Return);
    for (const QMetaObject::Connection &watch : watches) QObject::disconnect(watch);
    if (!shown) dialog.hide();
    return pressed;
}

}  // namespace tav::testing

// Enter in a dialog presses the default button its form names, or the push
// button with the focus, and no other.
#include "platform/dialog_buttons.h"
#include "support/dialog_enter.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace tav::testing {
namespace {

TEST(DialogButtons, EnterPressesTheNamedDefaultOrTheFocusedButtonOnly)
{
    struct Case {
        const char *what;
        bool named;             // "ok" is the dialog's default button
        const char *focusFirst; // a button that had the focus before, or none
        const char *enterIn;    // "box", or the button with the focus
        QStringList pressed;
    };
    const Case cases[] = {
        {"a text box, no default", false, nullptr, "box", {}},
        {"a text box, after the first button had the focus", false, "first", "box", {}},
        {"a text box, with a default", true, nullptr, "box", {"ok"}},
        {"a text box, with a default, after another button had the focus", true, "first", "box", {"ok"}},
        {"a focused button, no default", false, nullptr, "first", {"first"}},
        {"a focused button beside the default", true, nullptr, "first", {"first"}},
        {"the focused default", true, nullptr, "ok", {"ok"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDialog dialog;
        auto *box = new QLineEdit(&dialog);
        auto *first = new QPushButton(QStringLiteral("first"), &dialog);
        first->setObjectName(QStringLiteral("first"));
        auto *ok = new QPushButton(QStringLiteral("ok"), &dialog);
        ok->setObjectName(QStringLiteral("ok"));
        auto *column = new QVBoxLayout(&dialog);
        for (QWidget *w : std::initializer_list<QWidget *>{box, first, ok}) column->addWidget(w);
        SetDialogDefaultButton(dialog, c.named ? ok : nullptr);
        QWidget *into = box;
        if (QLatin1String(c.enterIn) != QLatin1String("box"))
            into = dialog.findChild<QPushButton *>(QLatin1String(c.enterIn));
        if (c.focusFirst) {
            // The focus passes through the button before the box gets it back.
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            dialog.findChild<QPushButton *>(QLatin1String(c.focusFirst))->setFocus(Qt::TabFocusReason);
            box->setFocus(Qt::TabFocusReason);
        }
        EXPECT_EQ(PressedByEnter(dialog, *into), c.pressed);
    }
}

}  // namespace
}  // namespace tav::testing

#include "view/tool_bar_look.h"

#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>

namespace tav {

void SetToolBarLook(QWidget &bar, ToolBarGround ground)
{
    if (ground == ToolBarGround::Light) {
        // A style sheet would do the same for every state at the cost of the
        // style sheet machinery on every button of the window's tool bar.
        QPalette palette = bar.palette();
        const QColor disabled(0x66, 0x66, 0x66);
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
        palette.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
        palette.setColor(QPalette::Disabled, QPalette::Text, disabled);
        bar.setPalette(palette);
        return;
    }
    // Under the pointer the ground takes a veil of the label's colour, and
    // pressed or checked it darkens: neither comes near the white label. A
    // disabled label is a shade nearer the ground, still well apart from it.
    bar.setStyleSheet(QStringLiteral(
        "QToolButton{color:#FFFFFF;background:transparent;border:1px solid transparent;border-radius:3px;}"
        "QToolButton:hover{background:rgba(255,255,255,40);border-color:rgba(255,255,255,110);}"
        "QToolButton:pressed,QToolButton:checked{background:rgba(0,0,0,80);border-color:rgba(255,255,255,110);}"
        "QToolButton:disabled{color:#B4C0CE;background:transparent;border-color:transparent;}"));
}

}  // namespace tav

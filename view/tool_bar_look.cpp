#include "view/tool_bar_look.h"

namespace tav {

QString ToolBarButtonStyle(ToolBarGround ground)
{
    // Under the pointer the ground takes a veil of the label's colour, and
    // pressed or checked it darkens: neither comes near the label. A disabled
    // label is a shade nearer the ground, still well apart from it.
    const bool dark = ground == ToolBarGround::Dark;
    const QString label = dark ? QStringLiteral("#FFFFFF") : QStringLiteral("#000000");
    const QString veil = dark ? QStringLiteral("rgba(255,255,255,40)") : QStringLiteral("rgba(0,0,0,24)");
    const QString edge = dark ? QStringLiteral("rgba(255,255,255,110)") : QStringLiteral("rgba(0,0,0,60)");
    const QString down = dark ? QStringLiteral("rgba(0,0,0,80)") : QStringLiteral("rgba(0,0,0,48)");
    const QString disabled = dark ? QStringLiteral("#B4C0CE") : QStringLiteral("#666666");
    return QStringLiteral("QToolButton{color:%1;background:transparent;border:1px solid transparent;"
                          "border-radius:3px;}"
                          "QToolButton:hover{background:%2;border-color:%3;}"
                          "QToolButton:pressed,QToolButton:checked{background:%4;border-color:%3;}"
                          "QToolButton:disabled{color:%5;background:transparent;border-color:transparent;}")
        .arg(label, veil, edge, down, disabled);
}

}  // namespace tav

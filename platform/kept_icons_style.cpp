/*
 * Wraps a new style of the current style's name in a proxy that keeps each standard icon per
 * layout direction.
 */
#include "platform/kept_icons_style.h"

#include <QApplication>
#include <QStyleOption>

namespace tav {

KeptIconsStyle::KeptIconsStyle(const QString &baseStyleName) : QProxyStyle(baseStyleName) {}

QIcon KeptIconsStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                   const QWidget *widget) const
{
    const Qt::LayoutDirection direction = option ? option->direction : QGuiApplication::layoutDirection();
    const auto key = std::make_pair(standardIcon, direction);
    auto kept = icons_.find(key);
    // The first call's option and widget make the icon; later calls with other options get that
    // same icon.
    if (kept == icons_.end()) kept = icons_.emplace(key, QProxyStyle::standardIcon(standardIcon, option, widget)).first;
    return kept->second;
}

void KeepStandardIcons()
{
    if (qobject_cast<KeptIconsStyle *>(QApplication::style())) return;
    // The check makes a second call do nothing.
    QApplication::setStyle(new KeptIconsStyle(QApplication::style()->name()));
}

}  // namespace tav

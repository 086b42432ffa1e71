#pragma once
// The programs' application style: the style they would have, handing out
// each of its standard icons (the file dialogs' tool buttons and list icons,
// the message boxes' pictures) as the one icon it made at the first call.
//
// Qt's style makes a new icon, with pictures of its own, at every call. The
// pixmaps Qt keeps of an icon drawn at a size, in its process-wide pixmap
// cache, are keyed by those pictures, so every dialog left the pixmaps of its
// icons in the cache under keys no later dialog asks for, until the cache
// was full (10 MB, Qt's bound): each scheme opened through the file dialog
// grew the program by some 15 KB. With the icons kept, a dialog draws from
// the pixmaps the first one left.
#include <QIcon>
#include <QProxyStyle>
#include <map>
#include <utility>

namespace tav {

class KeptIconsStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Over a new style of the named kind (Qt's style names).
    explicit KeptIconsStyle(const QString &baseStyleName);

    // One icon per standard icon and layout direction: besides the icon
    // theme, which the programs never change, all Qt's styles make it from.
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

private:
    mutable std::map<std::pair<StandardPixmap, Qt::LayoutDirection>, QIcon> icons_;
};

// Makes the application's style keep its standard icons; called once the
// application exists, before any window. A second call does nothing more.
void KeepStandardIcons();

}  // namespace tav

// Loaded into a program under walk-through (LD_PRELOAD) and never linked into
// one: writes, several times a second, where the named widgets of every shown
// window lie on the screen, so the walk can point the X server's pointer at a
// control found by its object name. It only reads the widgets.
//
// One line per entry, tab separated, into the file TAV_WIDGET_MAP names
// ("%p" in it stands for the program's file name):
//   W name class window x y w h enabled text      a widget
//   I owner index text x y w h selected          a list or tree item
//   T owner index text x y w h current           a tab
//   A menu index text x y w h enabled            a menu entry or menu bar title
//   S count                                      how many maps were written
//                                                before this one (first line)
// Buttons and line edits without a name are listed by their class, so dialogs
// of the toolkit can be answered too.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

namespace {

QString Clean(QString text)
{
    text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString Geometry(const QRect &r) { return QStringLiteral("%1\t%2\t%3\t%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

QRect GlobalRect(const QWidget *w, const QRect &local) { return QRect(w->mapToGlobal(local.topLeft()), local.size()); }

QString TextOf(const QWidget *w)
{
    if (auto *b = qobject_cast<const QAbstractButton *>(w)) return b->text();
    if (auto *l = qobject_cast<const QLabel *>(w)) return l->text();
    if (auto *e = qobject_cast<const QLineEdit *>(w)) return e->text();
    if (auto *c = qobject_cast<const QComboBox *>(w)) return c->currentText();
    return QString();
}

// The entries of a menu or the titles of a menu bar.
template <class Holder>
void DescribeActions(Holder *holder, const QString &owner, QStringList &lines)
{
    const QList<QAction *> actions = holder->actions();
    for (int i = 0; i < actions.size(); ++i) {
        const QRect r = holder->actionGeometry(actions[i]);
        if (actions[i]->isSeparator() || !actions[i]->isVisible() || r.isEmpty()) continue;
        lines << QStringLiteral("A\t%1\t%2\t%3\t%4\t%5")
                     .arg(owner).arg(i).arg(Clean(actions[i]->text()), Geometry(GlobalRect(holder, r)))
                     .arg(actions[i]->isEnabled() ? 1 : 0);
    }
}

void Describe(QWidget *w, const QString &window, QStringList &lines)
{
    const bool listed = !w->objectName().isEmpty() || qobject_cast<QAbstractButton *>(w) ||
                        qobject_cast<QLineEdit *>(w) || w->isWindow();
    if (listed) {
        const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        lines << QStringLiteral("W\t%1\t%2\t%3\t%4\t%5\t%6")
                     .arg(Clean(name), QString::fromLatin1(w->metaObject()->className()), Clean(window),
                          Geometry(GlobalRect(w, w->rect())), QString::number(w->isEnabled() ? 1 : 0),
                          Clean(TextOf(w)));
    }
    const QString owner = w->objectName();
    if (auto *list = qobject_cast<QListWidget *>(w)) {
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem *item = list->item(i);
            const QRect r = list->visualItemRect(item);
            if (!r.isValid() || !list->viewport()->rect().intersects(r)) continue;
            lines << QStringLiteral("I\t%1\t%2\t%3\t%4\t%5")
                         .arg(owner).arg(i).arg(Clean(item->text()), Geometry(GlobalRect(list->viewport(), r)))
                         .arg(item->isSelected() ? 1 : 0);
        }
    } else if (auto *tree = qobject_cast<QTreeWidget *>(w)) {
        int index = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it, ++index) {
            const QRect r = tree->visualItemRect(*it);
            if (!r.isValid() || !tree->viewport()->rect().intersects(r)) continue;
            lines << QStringLiteral("I\t%1\t%2\t%3\t%4\t%5")
                         .arg(owner).arg(index).arg(Clean((*it)->text(0)), Geometry(GlobalRect(tree->viewport(), r)))
                         .arg((*it)->isSelected() ? 1 : 0);
        }
    } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
        const QString tabOwner = owner.isEmpty() && w->parentWidget() ? w->parentWidget()->objectName() : owner;
        for (int i = 0; i < tabs->count(); ++i)
            lines << QStringLiteral("T\t%1\t%2\t%3\t%4\t%5")
                         .arg(tabOwner).arg(i).arg(Clean(tabs->tabText(i)), Geometry(GlobalRect(tabs, tabs->tabRect(i))))
                         .arg(tabs->currentIndex() == i ? 1 : 0);
    } else if (auto *bar = qobject_cast<QMenuBar *>(w)) {
        // A menu bar's titles, named after the bar (its class when unnamed).
        DescribeActions(bar, owner.isEmpty() ? QStringLiteral("QMenuBar") : owner, lines);
    } else if (auto *menu = qobject_cast<QMenu *>(w)) {
        DescribeActions(menu, owner, lines);
    }
    for (QObject *child : w->children()) {
        auto *cw = qobject_cast<QWidget *>(child);
        if (cw && cw->isVisible() && !cw->isWindow()) Describe(cw, window, lines);
    }
}

void Dump(const QString &path)
{
    // The count tells the walk that the program has gone on running since
    // it acted: a map it has not seen yet was written after the action.
    static qint64 written = 0;
    QStringList lines{QStringLiteral("S\t%1").arg(written++)};
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        Describe(top, top->windowTitle(), lines);
    }
    if (QWidget *focus = QApplication::focusWidget())
        lines << QStringLiteral("F\t%1\t%2").arg(focus->objectName(), QString::fromLatin1(focus->metaObject()->className()));
    if (QWidget *active = QApplication::activeWindow())
        lines << QStringLiteral("X\t%1\t%2").arg(active->objectName(), Clean(active->windowTitle()));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return;
    out.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    out.commit();
}

void Start()
{
    QString path = QString::fromLocal8Bit(qgetenv("TAV_WIDGET_MAP"));
    if (path.isEmpty() || !qobject_cast<QApplication *>(QCoreApplication::instance())) return;
    // A program started by another inherits its map; "%p" keeps the two
    // apart by the program's file name.
    path.replace(QStringLiteral("%p"), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(150);
    QObject::connect(timer, &QTimer::timeout, [path] { Dump(path); });
    timer->start();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Start)

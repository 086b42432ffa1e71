#pragma once
// Where the programs take Qt's plugins from.
//
// Qt looks for plugins (pictures' formats, database drivers, styles, the
// window system's integration) in its own plugin folder, in the folders of
// QT_PLUGIN_PATH and in the folder of the running program, and loads the ones
// it finds there as code. The program folder takes files from downloads and
// update packages, and in a build or demo folder it is the program's own
// folder, so no plugin may come from it or from below it.
#include <QStringList>

namespace tav {

// The folders Qt's plugins may come from: Qt's own plugin folder and the
// absolute folders of QT_PLUGIN_PATH that exist and lie neither in nor below
// the running program's folder, TAV_HOME or the installed user's program
// folder. Read before the application exists, Qt's own folder is the one it
// was built with, never one that a "qt.conf" beside the program names.
QStringList SystemQtPluginFolders();

// Called by every program before its application object exists: plugins
// come from SystemQtPluginFolders only. Qt adds the running program's folder
// back while it makes the application object; that is undone as soon as the
// object's core is made, before styles, picture formats and every later
// plugin are looked for. (The window system's plugins are chosen by name
// while the object is made, Qt's own folder first.)
void UseSystemQtPlugins();

}  // namespace tav

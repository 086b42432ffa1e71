#pragma once
// Qt's own texts (message-box buttons, the file and colour dialogs, the
// context menus of text boxes) in Chinese, as every program of the system
// speaks. Each program calls it once at start, after creating its
// application object.
#include <QString>

namespace tav {

// Installs Qt's Chinese translation ("qt_zh_CN" from Qt's translation
// folder) on the running application. Returns false when the translation is
// not installed on this machine; Qt's texts then stay English. A second
// call does nothing more.
bool LoadQtChineseTranslation();

}  // namespace tav

#pragma once
// Qt's own texts (message-box buttons, the file and colour dialogs, the
// context menus of text boxes) in Chinese, as every program of the system
// speaks, and Qt's dates, sizes and kinds of files (the file dialog's
// columns) in the Chinese of China, whatever the machine's language.
#include <QByteArray>
#include <QString>
#include <optional>

namespace tav {

// Installs Qt's Chinese translation ("qt_zh_CN" from Qt's translation
// folder) on the running application. Returns false when the translation is
// not installed on this machine; Qt's texts then stay English. A second
// call does nothing more.
bool LoadQtChineseTranslation();

// Qt takes the locale of the dates, numbers and sizes it shows from the
// environment once, the first time anything asks for it (making the
// application object does). Made before any other call of Qt's and ended
// once the application exists, this gives Qt Chinese (China) there; ending
// it puts the environment back, so the C library and the programs started
// later keep the machine's locale, and makes Chinese (China) the default
// locale too (the names of the kinds of files).
class ChineseQtLocale {
public:
    ChineseQtLocale();
    ~ChineseQtLocale() { End(); }
    ChineseQtLocale(const ChineseQtLocale &) = delete;
    ChineseQtLocale &operator=(const ChineseQtLocale &) = delete;

    void End();

private:
    std::optional<QByteArray> saved_;
    bool ended_ = false;
};

}  // namespace tav
